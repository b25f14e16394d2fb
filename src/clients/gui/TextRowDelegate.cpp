/*
 * Places, paints and measures one row of texts. Everything starts from layout(), which turns the
 * row's texts and the option's fonts into rectangles: paint() draws into them, actions() gives out
 * the link's one as a button, and sizeHint() reads the height from them. Because all three share
 * it, the link is clickable where it is drawn and the wrapped body gets the height it was measured
 * at. A part's rectangle that is null means there is nothing to draw for it.
 */
#include "clients/gui/TextRowDelegate.h"

#include "clients/gui/TextRowsModel.h"
#include "ui/gui/Theme.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int textRowPadding = 4;
constexpr int symbolWidth = 20;
constexpr int textRowSpacing = 10;
constexpr int textRowGap = 6;

// A log entry's title is a small heading over its text; a record's title is the row's name.
QFont entryTitleFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool heading = !index.data(TextRowsModel::BodyRole).toString().isEmpty();
    QFont font = Theme::font(heading ? Theme::TextStyle::caption : Theme::TextStyle::body, option.font);
    font.setWeight(heading ? QFont::DemiBold : QFont::Medium);
    return font;
}

// Empty text is 0 wide, without the extra pixel, and layout() relies on that to drop the spacing
// beside an absent trailing text.
int widthOf(const QFont& font, const QString& text) {
    return text.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text) + 1;
}

// The width the rows are laid out at: the view's, as rows of these lists wrap their text.
int rowWidth(const QStyleOptionViewItem& option) {
    // A size may be asked for before the row has a rectangle, so the viewport's width stands in,
    // and 400 when there is no view either.
    if (option.rect.width() > 0)
        return option.rect.width();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return 400;
}
} // namespace

// Space on the first line is given out by priority: the trailing text first, then the title, the
// detail and the link, each cut at what is left. In a row 400 wide from 0 with a trailing text of
// 50, that text starts at 350 and the limit is 340. A title of 120 ends at 119, the detail starts
// at 126, and if it is 61 wide the link starts at 193 with at most 147.
TextRowDelegate::Layout TextRowDelegate::layout(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    Layout laid;
    const int width = rowWidth(option);
    const QRect row(option.rect.left(), option.rect.top() + textRowPadding, width,
                    qMax(0, option.rect.height() - 2 * textRowPadding));
    int left = row.left();
    if (!index.data(TextRowsModel::SymbolRole).toString().isEmpty()) {
        laid.symbol = QRect(left, row.top(), symbolWidth, symbolWidth);
        left += symbolWidth + textRowSpacing;
    }
    const QFont title = entryTitleFont(option, index);
    const QFont caption = captionFont(option);
    const int lineHeight = QFontMetrics(title).height();
    const QString trailing = index.data(TextRowsModel::TrailingRole).toString();
    const int trailingWidth = widthOf(caption, trailing);
    // QRect::right() is the last pixel inside the rectangle, so the edge itself is one further;
    // the same + 1 recurs below.
    laid.trailing = QRect(row.right() + 1 - trailingWidth, row.top(), trailingWidth, lineHeight);
    const int limit = laid.trailing.left() - (trailingWidth > 0 ? textRowSpacing : 0);
    laid.title = QRect(left, row.top(),
                       qMin(widthOf(title, index.data(TextRowsModel::TitleRole).toString()), limit - left),
                       lineHeight);
    int x = laid.title.right() + 1 + textRowGap;
    const QString detail = index.data(TextRowsModel::DetailRole).toString();
    laid.detail = QRect(x, row.top(), qMax(0, qMin(widthOf(caption, detail), limit - x)), lineHeight);
    // Without a detail, x stays put and the link moves up beside the title with a single gap.
    if (!detail.isEmpty())
        x = laid.detail.right() + 1 + textRowGap;
    const QString link = index.data(TextRowsModel::LinkRole).toString();
    // Left null when there is no link text, which is what actions() and paint() test. The extra 4
    // in width and 2 in height are a margin around the text that paint() takes off again.
    if (!link.isEmpty())
        laid.link =
            QRect(x, row.top() - 1, qMax(0, qMin(widthOf(caption, link) + 4, limit - x)), lineHeight + 2);
    const QString body = index.data(TextRowsModel::BodyRole).toString();
    if (!body.isEmpty()) {
        const int bodyWidth = qMax(1, row.right() + 1 - left);
        // The height of 100000 is only a bound that wrapped text won't reach; the height that
        // comes back is what the body needs at this width.
        const QRect needed =
            QFontMetrics(option.font).boundingRect(QRect(0, 0, bodyWidth, 100000), Qt::TextWordWrap, body);
        laid.body = QRect(left, row.top() + lineHeight + 4, bodyWidth, needed.height());
    }
    return laid;
}

QList<RowAction> TextRowDelegate::actions(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // The button's area is laid out afresh from the same option and index, so it follows any
    // change of width or text.
    const Layout laid = layout(option, index);
    if (laid.link.isNull())
        return {};
    return {RowAction::flat(link, laid.link, QIcon(), 0, index.data(TextRowsModel::LinkRole).toString())};
}

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    // The view uses one painter for its rows, so the font, pen and hints set here must not leak
    // into the next one.
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QColor text = option.palette.color(QPalette::WindowText);
    const QColor secondary = Theme::secondary(option.palette);
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (!laid.symbol.isNull())
        painter->drawPixmap(
            laid.symbol.topLeft() + QPoint(2, 0),
            symbol(index.data(TextRowsModel::SymbolRole).toString(), 16, Theme::accent(), ratio));
    const QFont caption = captionFont(option);
    paintLine(painter, laid.title, index.data(TextRowsModel::TitleRole).toString(),
              entryTitleFont(option, index), text);
    paintLine(painter, laid.detail, index.data(TextRowsModel::DetailRole).toString(), caption, secondary);
    paintLine(painter, laid.trailing, index.data(TextRowsModel::TrailingRole).toString(), caption, secondary);
    if (!laid.link.isNull()) {
        // Undoes the margin layout() put around the link, which brings the text back to the first
        // line's top and height.
        const QRect box = laid.link.adjusted(2, 1, -2, -1);
        paintLine(painter, box, index.data(TextRowsModel::LinkRole).toString(), caption,
                  Theme::appText(option.palette));
        const int underline = box.top() + QFontMetrics(caption).ascent() + 2;
        painter->fillRect(QRect(box.left(), underline, box.width(), 1), Theme::withOpacity(secondary, 0.6));
    }
    if (!laid.body.isNull()) {
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(laid.body, Qt::TextWordWrap, index.data(TextRowsModel::BodyRole).toString());
    }
    painter->restore();
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Laid out at the top left with no height, so the bottoms below can be read as heights. The
    // width is kept, as it decides where the body wraps.
    QStyleOptionViewItem sized = option;
    sized.rect = QRect(0, 0, rowWidth(option), 0);
    const Layout laid = layout(sized, index);
    const int lines = laid.body.isNull() ? QFontMetrics(entryTitleFont(option, index)).height() + 4
                                         : laid.body.bottom() + 1;
    // A null symbol has its bottom at -1 and so adds 0 here. With a title line of 16 and neither
    // body nor symbol, the height is 20 + 8 + 2 = 30; a symbol reaches down to 24 and makes it 34.
    return {sized.rect.width(), qMax(lines, laid.symbol.bottom() + 1) + 2 * textRowPadding + 2};
}
