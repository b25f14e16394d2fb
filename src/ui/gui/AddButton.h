#pragma once

#include <QToolButton>

// The circular "+" of page titles; its label is its help text and accessible name.
class AddButton : public QToolButton {
    Q_OBJECT
public:
    explicit AddButton(const QString& label, QWidget* parent = nullptr);

    // The circle and its plus, as drawn in `rect`.
    static void paintCircle(QPainter& painter, const QRect& rect, bool down, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
};
