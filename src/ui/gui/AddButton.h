#pragma once

#include <QToolButton>

// The circular "+" of a screen's title: the application colour, the label as its help text.
class AddButton : public QToolButton {
    Q_OBJECT
public:
    explicit AddButton(const QString& label, QWidget* parent = nullptr);

    QString label() const { return toolTip(); }

    // The circular plus filling `button`, a little lighter while pressed.
    static void paintRound(QAbstractButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
};
