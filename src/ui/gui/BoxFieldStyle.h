#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <optional>

// The boxed look of every single-line text field: no bezel, 5 by 3 pixels of padding, a rounded
// rectangle in the text background colour with a hairline border. Also the marks the platform
// style draws too faintly in a dark palette: a chosen segment or toggle (a checked tool button)
// is filled with the accent colour, tick boxes have a clear edge, and a text button with a menu
// shows its arrow beside the text instead of over it. Installed once for the whole application
// (QApplication::setStyle) on top of the platform style.
class BoxFieldStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit BoxFieldStyle(QStyle* base = nullptr);

    static constexpr int paddingX = 5;
    static constexpr int paddingY = 3;
    static constexpr double radius = 4;
    // A push button with this property set draws its text in the red of a destructive action.
    static constexpr const char* destructiveProperty = "destructive";

    // The palette the application is painted in: it stands in for the desktop's when Qt asks the
    // style for the application palette. The palette is kept as given, so every widget shares it
    // and the style's pixmap cache, keyed by the palette, finds its entries again.
    void setThemePalette(const QPalette& palette);
    using QProxyStyle::polish;
    void polish(QPalette& palette) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    std::optional<QPalette> m_themePalette;
};
