#pragma once

#include <QProxyStyle>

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
};
