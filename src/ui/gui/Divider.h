#pragma once

#include <QWidget>

// A hairline in the separator colour between the parts of a page; it follows the theme.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
