/*
 * Lays out and paints a row of the bin. layout() is the one place that computes positions, working
 * from the right edge inwards; actions() hands out its buttons and paint() draws the icon and
 * texts in its rectangles. sizeHint() doesn't use layout(), so it repeats the fonts, gap and
 * padding, and a change to one must be made in the other.
 */
#include "store/gui/BinRowDelegate.h"

#include "store/core/BinListModel.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The icon's column is wider than the icon, which is centred in it: (22 - 18) / 2 leaves 2 pixels
// on each side.
constexpr int iconWidth = 22;
constexpr int iconSize = 18;
constexpr int purgeIconSize = 16;
constexpr int spacing = 10;
constexpr int binRowLineGap = 2;
constexpr int binRowPadding = 3;

const QString binRowRestoreText = QStringLiteral("Restore");
const QString purgeText = QStringLiteral("Delete for good");
} // namespace

BinRowDelegate::Layout BinRowDelegate::layout(const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    Layout laid;
    const QRect row = option.rect.adjusted(0, binRowPadding, 0, -binRowPadding);
    // From the right: the flat delete button, "Restore", the days left; the texts take what is left.
    const QSize purgeSize = toolButtonSize(option, purgeIconSize);
    // The pixel ratio is passed on so that the symbol is made for the screen's density; without a
    // widget it counts as 1.
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
    const RowAction purgeAction = RowAction::flat(
        purge, centredAt(row, row.right() + 1 - purgeSize.width(), purgeSize),
        symbolIcon(QStringLiteral("trash"), purgeIconSize, Theme::secondary(option.palette), ratio),
        purgeIconSize, purgeText);
    const QSize restoreSize = pushButtonSize(option, binRowRestoreText);
    // Placed from the delete button's left edge, so that button has to be laid out first. With
    // that edge at 270 and a width of 70, "Restore" starts at 270 - 10 - 70 = 190.
    const RowAction restoreAction = RowAction::button(
        restore, centredAt(row, purgeAction.rect.left() - spacing - restoreSize.width(), restoreSize),
        binRowRestoreText);
    const QFont caption = captionFont(option);
    const QString daysLeft = index.data(BinListModel::DaysLeftRole).toString();
    // Rounded up, since a fraction of a pixel cut off could clip the last letter: 41.2 becomes 42.
    const QSize daysSize(int(std::ceil(QFontMetricsF(caption).horizontalAdvance(daysLeft))),
                         int(std::ceil(QFontMetricsF(caption).height())));
    laid.daysLeft = centredAt(row, restoreAction.rect.left() - spacing - daysSize.width(), daysSize);
    laid.icon = centredAt(row, row.left() + (iconWidth - iconSize) / 2, QSize(iconSize, iconSize));
    // For a row starting at 0 the texts start at 22 + 10 = 32, whatever the icon.
    const int textsLeft = row.left() + iconWidth + spacing;
    // The days left keep their full width and the texts give way, down to a width of 0 in a narrow
    // row.
    laid.texts =
        QRect(textsLeft, row.top(), qMax(0, laid.daysLeft.left() - spacing - textsLeft), row.height());
    // The order matches the Action enum and runs from left to right on screen.
    laid.actions = {restoreAction, purgeAction};
    return laid;
}

QList<RowAction> BinRowDelegate::actions(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return layout(option, index).actions;
}

void BinRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    // Taken from the device being painted on, while layout() has only the option's widget to ask.
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->drawPixmap(laid.icon.topLeft(), symbol(index.data(BinListModel::SymbolRole).toString(), iconSize,
                                                    Theme::accent(), ratio));
    const QFont title = titleFont(option);
    const QFont caption = captionFont(option);
    const auto [titleBox, detailBox] = twoLines(laid.texts, title, caption, binRowLineGap);
    const QColor secondary = Theme::secondary(option.palette);
    paintLine(painter, titleBox, index.data(BinListModel::TitleRole).toString(), title,
              option.palette.color(QPalette::WindowText));
    paintLine(painter, detailBox, index.data(BinListModel::DetailRole).toString(), caption, secondary);
    paintLine(painter, laid.daysLeft, index.data(BinListModel::DaysLeftRole).toString(), caption, secondary);
    // The painter's state is put back before the buttons are painted, so the font, pen and hint
    // set for the texts don't carry over to them.
    painter->restore();
    paintActions(painter, option, index);
}

QSize BinRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row is as tall, so the view can take one row's height for all.
    const int texts = linesHeight(titleFont(option), captionFont(option), binRowLineGap);
    const int buttons = qMax(pushButtonSize(option, binRowRestoreText).height(),
                             toolButtonSize(option, purgeIconSize).height());
    // The tallest part decides: texts 36, buttons 28 and icon 18 give 36 + 6 = 42. The width
    // covers only the icon's column and its gap, 32, as the texts can shrink.
    return {iconWidth + spacing, std::max({texts, buttons, iconSize}) + 2 * binRowPadding};
}
