#pragma once

#include <QWidget>

class QLabel;

// The title bar of a list screen: the title (never shrunk) and its add control 10 pixels apart,
// 8 pixels in from the leading edge. It also becomes the page's window title.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    PageTitle(const QString& title, QWidget* addControl = nullptr, QWidget* parent = nullptr);

    QString title() const;
    QWidget* addControl() const { return m_add; }
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title;
    QWidget* m_add;
};
