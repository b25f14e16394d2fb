#pragma once

#include "ui/gui/Theme.h"

#include <QWidget>

#include <functional>

// Plain text that wraps to at most a few lines and shrinks (down to a set scale) before it is
// cut with an ellipsis. Its colour is taken from the palette at paint time, so it follows a
// theme switch. Never reads its text as markup.
class FitLabel : public QWidget {
    Q_OBJECT
public:
    using ColorRole = std::function<QColor(const QPalette&)>;

    explicit FitLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextStyle(Theme::TextStyle style, int weight = -1);
    void setColorRole(ColorRole role);
    // 0 lets the text wrap to as many lines as it needs.
    void setMaxLines(int lines);
    void setMinimumScale(double scale);
    void setAlignment(Qt::Alignment alignment);

    // What the text looks like at `width`: its scale, its lines and whether it was cut.
    struct Fitted {
        double scale = 1;
        QFont font;
        QStringList lines;
        bool cut = false;
    };
    Fitted fitted(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList wrap(const QFont& font, int width, bool* fits) const;
    QFont scaledFont(double scale) const;

    QString m_text;
    ColorRole m_color;
    int m_maxLines = 0;
    double m_minimumScale = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
