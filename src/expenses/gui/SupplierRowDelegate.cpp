/*
 * Draws a supplier's row from the model's roles and reports the height it needs. paint() measures
 * the amounts first, sets them against the right edge, places the badge at the left and gives the
 * name the space between. sizeHint() uses the same fonts, gap and padding, so the two must change
 * together.
 */
#include "expenses/gui/SupplierRowDelegate.h"

#include "expenses/gui/SuppliersModel.h"
#include "ui/gui/LogoView.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int badge = 30;
constexpr int supplierRowSpacing = 10;
constexpr int supplierRowLineGap = 2;
constexpr int supplierRowPadding = 6;

void paintBadge(QPainter* painter, const QRect& square, const QString& name, const QPalette& palette,
                const QFont& base) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(square), square.width() * 0.22, square.width() * 0.22);
    // The clip rounds the corners of the plain fill below. It lasts until restore(), so nothing
    // after the badge is cut by it.
    painter->setClipPath(clip);
    painter->fillRect(square, Theme::withOpacity(Theme::accent(), 0.18));
    QFont font = base;
    // Adding 0.5 before the cut rounds to the nearest pixel: a width of 30 gives 12.5, so 12. The
    // minimum of 1 is there because a pixel size must be above zero.
    font.setPixelSize(qMax(1, int(square.width() * 0.4 + 0.5)));
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(Theme::appText(palette));
    painter->drawText(square, Qt::AlignCenter | Qt::TextSingleLine, LogoView::initials(name));
    painter->restore();
}
} // namespace

void SupplierRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(0, supplierRowPadding, 0, -supplierRowPadding);
    const QFont name = titleFont(option);
    const QFont caption = captionFont(option);
    const QFont body = Theme::font(Theme::TextStyle::body, option.font);
    const QString thisYear = index.data(SuppliersModel::ThisYearRole).toString();
    const QString all = index.data(SuppliersModel::AllRole).toString();
    const int trailingWidth = std::max(textWidth(body, thisYear), textWidth(caption, all));
    // QRect::right() is the last pixel inside, hence the + 1. With a right of 299 and a width of
    // 60 the column starts at 240.
    const QRect trailing(row.right() + 1 - trailingWidth, row.top(), trailingWidth, row.height());
    const QRect square = centredAt(row, row.left(), QSize(badge, badge));
    const int textsLeft = square.right() + 1 + supplierRowSpacing;
    // With the badge at 0 to 29 the text starts at 40; amounts starting at 240 leave it 240 - 10 -
    // 40 = 190. A very narrow row gives 0, not a negative width.
    const QRect texts(textsLeft, row.top(), std::max(0, trailing.left() - supplierRowSpacing - textsLeft),
                      row.height());

    painter->save();
    // The hover tint covers the whole item, padding included, so it has no gaps between rows.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, Theme::withOpacity(option.palette.color(QPalette::Highlight), 0.08));
    paintBadge(painter, square, index.data(SuppliersModel::InitialsRole).toString(), option.palette,
               option.font);
    const QColor text = option.palette.color(QPalette::WindowText);
    const QColor secondary = Theme::secondary(option.palette);
    const QString detail = index.data(SuppliersModel::DetailRole).toString();
    // Without a contact line the name gets the full row height, not just the upper half.
    if (detail.isEmpty()) {
        paintLine(painter, texts, index.data(SuppliersModel::NameRole).toString(), name, text);
    } else {
        const auto [top, bottom] = twoLines(texts, name, caption, supplierRowLineGap);
        paintLine(painter, top, index.data(SuppliersModel::NameRole).toString(), name, text);
        paintLine(painter, bottom, detail, caption, secondary);
    }
    const auto [top, bottom] = twoLines(trailing, body, caption, supplierRowLineGap);
    paintLine(painter, top, thisYear, body, text, Qt::AlignRight);
    paintLine(painter, bottom, all, caption, secondary, Qt::AlignRight);
    painter->restore();
}

// The taller of text and badge sets the height: text of 24 gives 30 + 12 = 42, text of 34 gives
// 46.
QSize SupplierRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(titleFont(option), captionFont(option), supplierRowLineGap);
    return {badge + supplierRowSpacing, std::max(texts, badge) + 2 * supplierRowPadding};
}
