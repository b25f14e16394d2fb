#include "ui/gui/BoxFieldStyle.h"

#include "ui/gui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>

namespace {

// Only framed line edits are boxed; the frameless ones inside spin boxes and combo boxes keep
// their owner's look.
bool isBoxedField(const QStyleOption* option) {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame && frame->lineWidth > 0;
}

// QLineEdit adds 2 pixels of its own on each side of the text.
constexpr int lineEditInnerMargin = 2;

// The arrow of a text button with a menu, and the room it takes beside the text.
constexpr int menuArrowSize = 8;
constexpr int menuArrowRoom = menuArrowSize + 6;

// A button with text that opens its menu when pressed: the platform style squeezes its arrow
// into the corner, over the end of the text.
const QStyleOptionToolButton* textMenuButton(const QStyleOption* option) {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button || !(button->features & QStyleOptionToolButton::HasMenu) ||
        (button->features & QStyleOptionToolButton::MenuButtonPopup))
        return nullptr;
    if (button->text.isEmpty() || button->toolButtonStyle == Qt::ToolButtonIconOnly)
        return nullptr;
    return button;
}

// A checked tool button: a chosen segment or a toggle that is on. (Its panel is drawn from a
// plain copy of the button's option.)
bool chosenToolButton(const QStyleOption* option) {
    return option->state & QStyle::State_On;
}

void paintTickBox(const QStyleOption* option, QPainter* painter) {
    const QPalette& palette = option->palette;
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool ticked = option->state & QStyle::State_On;
    const bool mixed = option->state & QStyle::State_NoChange;
    painter->save();
    if (!(option->state & QStyle::State_Enabled))
        painter->setOpacity(painter->opacity() * 0.45);
    if (ticked || mixed) {
        Theme::paintRounded(*painter, box, 3, palette.color(QPalette::Highlight));
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(palette.color(QPalette::HighlightedText), qMax(1.5, box.width() / 8));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        const double w = box.width(), h = box.height();
        if (ticked) {
            QPainterPath tick;
            tick.moveTo(box.left() + w * 0.24, box.top() + h * 0.52);
            tick.lineTo(box.left() + w * 0.42, box.top() + h * 0.70);
            tick.lineTo(box.left() + w * 0.76, box.top() + h * 0.32);
            painter->drawPath(tick);
        } else {
            painter->drawLine(QPointF(box.left() + w * 0.26, box.center().y()),
                              QPointF(box.right() - w * 0.26, box.center().y()));
        }
    } else {
        // The edge at the strength of secondary text, so the box reads on either background.
        Theme::paintRounded(*painter, box, 3, palette.color(QPalette::Base),
                            Theme::withOpacity(palette.color(QPalette::WindowText), 0.45));
    }
    painter->restore();
}

} // namespace

BoxFieldStyle::BoxFieldStyle(QStyle* base) : QProxyStyle(base) {}

void BoxFieldStyle::setThemePalette(const QPalette& palette) {
    m_themePalette = palette;
}

void BoxFieldStyle::polish(QPalette& palette) {
    if (m_themePalette)
        palette = *m_themePalette;
    else
        QProxyStyle::polish(palette);
}

void BoxFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element == PE_PanelLineEdit && isBoxedField(option)) {
        Theme::paintRounded(*painter, QRectF(option->rect), radius, option->palette.color(QPalette::Base),
                            Theme::separator(option->palette));
        return;
    }
    if (element == PE_FrameLineEdit && isBoxedField(option))
        return;
    if (element == PE_IndicatorCheckBox) {
        paintTickBox(option, painter);
        return;
    }
    // The keyboard on a chosen segment or a toggle that is on: the base style rings it in the
    // accent colour it is filled with, where the ring can't be seen.
    if (element == PE_FrameFocusRect && chosenToolButton(option) &&
        (option->state & State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.color(QPalette::HighlightedText), 1.5));
        painter->setBrush(Qt::NoBrush);
        // Just inside the fill's edge (the base style's ring stands 3 pixels in).
        painter->drawRoundedRect(QRectF(option->rect).adjusted(-1, -1, 1, 1), radius - 1, radius - 1);
        painter->restore();
        return;
    }
    if (element == PE_PanelButtonTool && chosenToolButton(option)) {
        Theme::paintRounded(*painter, QRectF(option->rect).adjusted(1, 1, -1, -1), radius,
                            option->palette.color(QPalette::Highlight));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect BoxFieldStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
    if (element == SE_LineEditContents && isBoxedField(option)) {
        const int x = 1 + qMax(0, paddingX - lineEditInnerMargin);
        const int y = 1 + paddingY;
        return option->rect.adjusted(x, y, -x, -y);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize BoxFieldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    if (type == CT_LineEdit && isBoxedField(option)) {
        const int x = 1 + qMax(0, paddingX - lineEditInnerMargin);
        const int y = 1 + paddingY;
        return size + QSize(2 * x, 2 * y);
    }
    if (type == CT_ToolButton && textMenuButton(option))
        return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(menuArrowRoom, 0);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void BoxFieldStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == CE_ToolButtonLabel && chosenToolButton(option) &&
        qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        // White on the accent fill.
        auto chosen = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
        chosen.palette.setColor(QPalette::ButtonText, chosen.palette.color(QPalette::HighlightedText));
        QProxyStyle::drawControl(element, &chosen, painter, widget);
        return;
    }
    if (element == CE_PushButtonLabel && widget && widget->property(destructiveProperty).toBool()) {
        // Red text on a plain button. Set here rather than as the button's own palette: the style
        // keeps each button face it draws under its palette's key, and a palette of its own
        // would be a new key for every button made.
        QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton*>(option);
        label.palette.setColor(QPalette::ButtonText, Theme::status(StatusColor::red, option->palette));
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void BoxFieldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    const QStyleOptionToolButton* button = control == CC_ToolButton ? textMenuButton(option) : nullptr;
    if (!button) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The button without its corner arrow, its label left of the room the size gave the arrow,
    // and the arrow there, centred on the text.
    QStyleOptionToolButton panel = *button;
    panel.features &= ~QStyleOptionToolButton::HasMenu;
    panel.text.clear();
    panel.icon = QIcon();
    QProxyStyle::drawComplexControl(control, &panel, painter, widget);

    const int frame = pixelMetric(PM_DefaultFrameWidth, button, widget);
    QStyleOptionToolButton label = *button;
    label.features &= ~QStyleOptionToolButton::HasMenu;
    label.rect = button->rect.adjusted(frame, frame, -frame - menuArrowRoom + 4, -frame);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    QStyleOption arrow = *button;
    const QRect room(label.rect.right() - 2, button->rect.top(), menuArrowRoom - 4, button->rect.height());
    arrow.rect = QRect(0, 0, menuArrowSize, menuArrowSize);
    arrow.rect.moveCenter(room.center());
    // The button's own palette, untouched: the style keeps the arrow it draws under the palette's
    // key, and a palette changed here would be a new key on every paint.
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
}
