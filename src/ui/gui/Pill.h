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
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The same capsule drawn by a list row's delegate, its top-left corner at `at`.
    static QSize sizeFor(const QString& text);
    static void paint(QPainter& painter, const QPointF& at, const QString& text, const QColor& color,
                      const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QFont textFont();
    static void paint(QPainter& painter, const QPointF& at, const QString& text, const QColor& color,
                      const QPalette& palette, const QSizeF& size);

    QString m_text;
    QColor m_color;
};
