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

    // A pill's size and its drawing at `topLeft`, for delegates that paint rows without widgets.
    static QSize sizeFor(const QString& text);
    static void paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                      const QPalette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QFont textFont();

    QString m_text;
    QColor m_color;
};
