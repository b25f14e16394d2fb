/*
 * Lays out and paints a backup row from the right: the button takes its own width at the right
 * edge, and the two lines of text share what remains. paint() takes the button's place from
 * actions(), so both work from one geometry. sizeHint() measures with the same fonts, gap and
 * padding, which have to stay in step with paint().
 */
#include "store/gui/AutoBackupRowDelegate.h"

#include "store/core/AutoBackupListModel.h"
#include "ui/gui/Theme.h"

#include <QPainter>

namespace {
constexpr int lineGap = 2;
constexpr int rowPadding = 2;
const QString restoreText = QStringLiteral("Restore\u2026");

// The padding taken off here, above and below, is what sizeHint() adds as 2 * rowPadding.
QRect rowRect(const QStyleOptionViewItem& option) {
    return option.rect.adjusted(0, rowPadding, 0, -rowPadding);
}
} // namespace

QList<RowAction> AutoBackupRowDelegate::actions(const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
    const QRect row = rowRect(option);
    const QSize size = pushButtonSize(option, restoreText);
    // QRect::right() is the last pixel inside, hence the + 1: a row from 0 that is 300 wide has
    // right() 299, so a button 80 wide starts at 220 and ends flush.
    return {RowAction::button(restore, centredAt(row, row.right() + 1 - size.width(), size), restoreText)};
}

void AutoBackupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QRect row = rowRect(option);
    const QRect button = actions(option, index).constFirst().rect;
    // The style's spacing between widgets in a row, as the row's buttons once had.
    const QStyle* style = option.widget ? option.widget->style() : nullptr;
    // A style may answer with a negative number when it has no single spacing; that case and a
    // missing widget both fall back to 6 pixels.
    const int metric =
        style ? style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, option.widget) : -1;
    const int spacing = metric >= 0 ? metric : 6;
    // In a row too narrow for the button the width stops at 0 rather than going negative.
    const QRect texts(row.left(), row.top(), qMax(0, button.left() - spacing - row.left()), row.height());
    const QFont caption = Theme::font(Theme::TextStyle::caption, option.font);
    const auto [dayBox, countsBox] = twoLines(texts, option.font, caption, lineGap);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintLine(painter, dayBox, index.data(AutoBackupListModel::DayRole).toString(), option.font,
              option.palette.color(QPalette::WindowText));
    paintLine(painter, countsBox, index.data(AutoBackupListModel::CountsRole).toString(), caption,
              Theme::secondary(option.palette));
    painter->restore();
    paintActions(painter, option, index);
}

QSize AutoBackupRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(option.font, Theme::font(Theme::TextStyle::caption, option.font), lineGap);
    // The taller of texts and button decides: 34 and 28 give 34 + 4 = 38. The width is 0, so the
    // row asks for none of its own.
    return {0, qMax(texts, pushButtonSize(option, restoreText).height()) + 2 * rowPadding};
}
