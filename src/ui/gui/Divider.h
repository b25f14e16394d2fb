#pragma once

#include <QWidget>

// A hairline across a screen in the separator colour, which follows the theme.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
