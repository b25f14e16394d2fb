#pragma once

#include <QWidget>

// The strip behind the title area of the detail column: the window colour, slightly
// translucent, with a divider along its bottom edge. Holds whatever the page puts in its title
// area (a PageTitle, toolbar buttons).
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
