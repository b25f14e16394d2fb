/*
 * Draws one search hit from its model roles and reports a fixed row height. The highlight comes
 * from the model's HighlightedRole and not from the view's own selection state. Symbol and label
 * take their room at the two ends first, and title and subtitle share what is left between them.
 */
#include "dashboard/gui/SearchRowDelegate.h"

#include "dashboard/core/SearchHitModel.h"
#include "ui/gui/Theme.h"

#include <QPainter>

namespace {
constexpr int searchRowGap = 1; // each side, so rows stand 2 apart
constexpr int searchRowSpacing = 10;
constexpr int searchRowSymbolFrame = 22;
constexpr int searchRowSymbolSize = 17;
} // namespace

void SearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    // A row of 46 is painted 44 high, leaving one pixel free above and below.
    const QRect row = option.rect.adjusted(0, searchRowGap, 0, -searchRowGap);
    const bool highlighted = index.data(SearchHitModel::HighlightedRole).toBool();
    if (highlighted)
        Theme::paintRounded(*painter, row, 6, Theme::accent());
    const QColor white(Qt::white);
    const QColor primary = highlighted ? white : Theme::appText(option.palette);
    const QColor secondary = highlighted ? Theme::withOpacity(white, 0.85) : Theme::secondary(option.palette);
    const QFont body = bodyFont(option);
    const QFont caption = captionFont(option);

    const QRect inner = row.adjusted(10, 6, -10, -6);
    // The symbol is asked for at the device's pixel ratio to stay sharp on dense screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap glyph = symbol(index.data(SearchHitModel::SymbolRole).toString(), searchRowSymbolSize,
                                 highlighted ? white : Theme::accent(), ratio);
    // Centres the symbol: (22 - 17) / 2 gives 2 pixels from the left in whole numbers, and an
    // inner height of 32 gives 7 from the top.
    painter->drawPixmap(QPoint(inner.left() + (searchRowSymbolFrame - searchRowSymbolSize) / 2,
                               inner.top() + (inner.height() - searchRowSymbolSize) / 2),
                        glyph);

    const QString label = index.data(SearchHitModel::LabelRole).toString();
    const int labelWidth = textWidth(caption, label);
    // QRect::right() is left + width - 1, so the 1 is added back to end the label flush with the
    // inner edge.
    const QRect labelBox(inner.right() + 1 - labelWidth, inner.top(), labelWidth, inner.height());
    paintLine(painter, labelBox, label, caption, secondary);

    const int left = inner.left() + searchRowSymbolFrame + searchRowSpacing;
    // A long label could leave less than nothing; the width then stops at 0.
    const QRect column(left, inner.top(), qMax(0, labelBox.left() - searchRowSpacing - left), inner.height());
    const auto [top, bottom] = twoLines(column, body, caption, 1);
    paintLine(painter, top, index.data(SearchHitModel::TitleRole).toString(), body, primary);
    paintLine(painter, bottom, index.data(SearchHitModel::SubtitleRole).toString(), caption, secondary);
    painter->restore();
}

QSize SearchRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The height must equal the rowHeight that SearchPalette::showBody() multiplies to size the
    // list.
    return {200, rowHeight};
}
