/*
 * Lays a row out from right to left: the pill takes the width it needs, the amount sits beside it,
 * and the title and caption share what is left. sizeHint and paint use the same fonts, line gap
 * and padding, so the two must change together.
 */
#include "invoicing/gui/RecurringRowDelegate.h"

#include "invoicing/core/RecurringListModel.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int recurringRowSpacing = 12;
constexpr int recurringRowLineGap = 2;
constexpr int recurringRowPadding = 6;
constexpr int sidePadding = 8;
} // namespace

void RecurringRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect row =
        option.rect.adjusted(sidePadding, recurringRowPadding, -sidePadding, -recurringRowPadding);
    const bool active = index.data(RecurringListModel::ActiveRole).toBool();
    const QString pillText = active ? QStringLiteral("Active") : QStringLiteral("Paused");
    const QColor pillColor = Theme::status(active ? StatusColor::green : StatusColor::grey, option.palette);
    const QFont caption = captionFont(option);
    const QFont body = Theme::font(Theme::TextStyle::body, option.font);
    const QString amount = index.data(RecurringListModel::AmountRole).toString();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // The pill: a dot and the word in a tinted capsule, at the right.
    const int pillWidth = 8 + 6 + 6 + textWidth(caption, pillText) + 8;
    const int pillHeight = int(std::ceil(QFontMetricsF(caption).height())) + 6;
    // right() is the last pixel inside the rectangle, hence the + 1: with right() at 291 and a
    // pill 70 wide, the pill starts at 222 and covers 222 to 291.
    const QRect pill(row.right() + 1 - pillWidth, row.center().y() - pillHeight / 2, pillWidth, pillHeight);
    Theme::paintRounded(*painter, pill, pillHeight / 2.0, Theme::withOpacity(pillColor, 0.15));
    painter->setBrush(pillColor);
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(QRectF(pill.left() + 8, pill.center().y() - 2.5, 6, 6));
    // The 20 on the left is the margin of 8, the dot of 6 and the gap of 6 already counted in
    // pillWidth, which leaves exactly textWidth for the word.
    paintLine(painter, pill.adjusted(8 + 6 + 6, 0, -8, 0), pillText, caption, pillColor);

    const int amountWidth = textWidth(body, amount);
    const QRect amountBox(pill.left() - recurringRowSpacing - amountWidth, row.top(), amountWidth,
                          row.height());
    paintLine(painter, amountBox, amount, body, option.palette.color(QPalette::WindowText), Qt::AlignRight);

    // In a narrow row the amount can reach past the left edge; qMax then gives the texts a width
    // of 0 instead of a negative one.
    const QRect texts(row.left(), row.top(), qMax(0, amountBox.left() - recurringRowSpacing - row.left()),
                      row.height());
    const QFont title = titleFont(option);
    const auto [titleBox, captionBox] = twoLines(texts, title, caption, recurringRowLineGap);
    paintLine(painter, titleBox, index.data(RecurringListModel::TitleRole).toString(), title,
              option.palette.color(QPalette::WindowText));
    paintLine(painter, captionBox, index.data(RecurringListModel::CaptionRole).toString(), caption,
              Theme::secondary(option.palette));
    painter->setPen(Theme::separator(option.palette));
    // Drawn from option.rect, not the padded row, so the line lies on the item's bottom edge,
    // starting 8 in and running to the right edge.
    painter->drawLine(option.rect.bottomLeft() + QPoint(sidePadding, 0), option.rect.bottomRight());
    painter->restore();
}

QSize RecurringRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // paint takes 6 off the top and 6 off the bottom, so 12 is added here to leave the two lines
    // their full height.
    return {200, linesHeight(titleFont(option), captionFont(option), recurringRowLineGap) +
                     2 * recurringRowPadding};
}
