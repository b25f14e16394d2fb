#include "ui/gui/BoxFieldStyle.h"

#include "ui/gui/Theme.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace {

// Only framed line edits are boxed; the frameless ones inside spin boxes and combo boxes keep
// their owner's look.
bool isBoxedField(const QStyleOption* option) {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame && frame->lineWidth > 0;
}

// QLineEdit adds 2 pixels of its own on each side of the text.
constexpr int lineEditInnerMargin = 2;

} // namespace

BoxFieldStyle::BoxFieldStyle(QStyle* base) : QProxyStyle(base) {}

void BoxFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element == PE_PanelLineEdit && isBoxedField(option)) {
        Theme::paintRounded(*painter, QRectF(option->rect), radius, option->palette.color(QPalette::Base),
                            Theme::separator(option->palette));
        return;
    }
    if (element == PE_FrameLineEdit && isBoxedField(option))
        return;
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
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
