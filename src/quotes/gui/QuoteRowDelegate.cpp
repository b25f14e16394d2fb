/*
 * Draws a quote's row from the right edge inwards. The status pill gets a column of fixed width,
 * the amount takes the width it measures, and the two text lines get what is left. paint() reads
 * its values from the index by role, so the delegate keeps no state between rows. sizeHint() uses
 * the same fonts, line gap and padding, so a change to one of these in either method has to be
 * made in both.
 */
#include "quotes/gui/QuoteRowDelegate.h"

#include "quotes/core/QuoteListModel.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int quoteRowSpacing = 12;
constexpr int nameGap = 6;
constexpr int quoteRowLineGap = 2;
constexpr int quoteRowPadding = 3;
constexpr int pillColumn = 74;
} // namespace

void QuoteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(0, quoteRowPadding, 0, -quoteRowPadding);
    const QString status = index.data(QuoteListModel::StatusRole).toString();
    const QSize pill = Pill::sizeFor(status);
    // QRect::right() is left + width - 1, hence the + 1. In a row 600 wide from 0 the pill column
    // starts at 526; an amount 60 wide then starts at 454 and leaves 442 for the texts.
    const QRect pillBox(row.right() + 1 - pillColumn, row.top(), pillColumn, row.height());

    const QFont number = titleFont(option);
    const QFont body = bodyFont(option);
    const QFont caption = captionFont(option);
    const QString amount = index.data(QuoteListModel::AmountRole).toString();
    const int amountWidth = textWidth(body, amount);
    const QRect amountBox(pillBox.left() - quoteRowSpacing - amountWidth, row.top(), amountWidth,
                          row.height());
    // A narrow row could make this width negative, so it stops at zero.
    const QRect texts(row.left(), row.top(), qMax(0, amountBox.left() - quoteRowSpacing - row.left()),
                      row.height());

    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QColor text = option.palette.color(QPalette::WindowText);
    const QColor secondary = Theme::secondary(option.palette);
    const auto [first, second] = twoLines(texts, number, caption, quoteRowLineGap);
    const QString numberText = index.data(QuoteListModel::NumberRole).toString();
    // The number is served first and may fill the line; the client gets the rest, down to nothing.
    const int numberWidth = qMin(first.width(), textWidth(number, numberText));
    paintLine(painter, QRect(first.left(), first.top(), numberWidth, first.height()), numberText, number,
              text);
    const int clientLeft = first.left() + numberWidth + nameGap;
    paintLine(painter,
              QRect(clientLeft, first.top(), qMax(0, first.right() + 1 - clientLeft), first.height()),
              index.data(QuoteListModel::ClientRole).toString(), body, text);
    paintLine(painter, second, index.data(QuoteListModel::DatesRole).toString(), caption, secondary);
    paintLine(painter, amountBox, amount, body, text, Qt::AlignRight);
    // The pill sits against the right edge. Dividing by 2.0 keeps the half pixel when the spare
    // height is odd.
    const QPointF pillAt(pillBox.right() + 1 - pill.width(),
                         pillBox.top() + (pillBox.height() - pill.height()) / 2.0);
    Pill::paint(*painter, pillAt, status, index.data(QuoteListModel::StatusColorRole).value<QColor>(),
                option.palette);
    painter->restore();
}

QSize QuoteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row is as tall, so the view can take one row's height for all.
    const int texts = linesHeight(titleFont(option), captionFont(option), quoteRowLineGap);
    // The sample word is measured for its height alone. The padding counts twice, as paint() trims
    // it at top and bottom: content 36 high gives a row of 42.
    return {pillColumn + quoteRowSpacing,
            qMax(texts, Pill::sizeFor(QStringLiteral("Draft")).height()) + 2 * quoteRowPadding};
}
