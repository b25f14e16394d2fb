#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A status label: a coloured dot and a short text in a tinted capsule. Keeps its own size.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setText(const QString& text);
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    // The capsule as drawn in `box`, for rows painted by a delegate; sizeFor() is what it needs.
    static void paint(QPainter& painter, const QRectF& box, const QString& text, const QColor& color,
                      const QPalette& palette);
    static QSize sizeFor(const QString& text);
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QFont textFont();

    QString m_text;
    QColor m_color;
};
