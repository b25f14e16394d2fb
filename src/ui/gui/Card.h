#pragma once

#include <QWidget>

class FitLabel;
class QHBoxLayout;
class QVBoxLayout;

// A titled panel: the title with an optional control at its right, then the content.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(const QString& title, QWidget* content = nullptr, QWidget* trailing = nullptr,
                  QWidget* parent = nullptr);

    QString title() const;
    void setContent(QWidget* content);
    void setTrailing(QWidget* trailing);
    QWidget* content() const { return m_content; }
    QWidget* trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FitLabel* m_title;
    QHBoxLayout* m_header;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QWidget* m_trailing = nullptr;
};
