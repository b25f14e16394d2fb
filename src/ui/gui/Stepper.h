#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

// A stepper row: its label, which carries the value, and a − and a + button that move the value
// by one step; there is no typing. The owner says which way a step can go.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setStepsEnabled(bool down, bool up);

    QAbstractButton* downButton() const { return m_down; }
    QAbstractButton* upButton() const { return m_up; }

Q_SIGNALS:
    void stepped(bool up);

private:
    QLabel* m_label;
    QAbstractButton* m_down;
    QAbstractButton* m_up;
};
