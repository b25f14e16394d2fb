#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// A status label: a coloured dot and a short text in a tinted capsule. Keeps its own size.
class QPainter;

class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setText(const QString& text);
    void setColor(const QColor& color);

    QSize sizeHint() const override;

    // The same pill painted by a list delegate: its size, and the pill drawn at `topLeft`.
    static QSize sizeFor(const QString& text);
    static void paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                      const QPalette& palette);
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QFont textFont();

    QString m_text;
    QColor m_color;
};
