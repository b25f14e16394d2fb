#pragma once

#include <QAbstractButton>
#include <QColor>

// A colour well: a swatch of the colour; a click opens the colour chooser (opaque colours only)
// and a colour picked there is reported. Showing a colour never reports it.
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorWell(const QString& title, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

Q_SIGNALS:
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    QString m_title;
    QColor m_color;
};
