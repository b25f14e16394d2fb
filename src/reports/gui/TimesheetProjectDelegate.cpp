/*
 * Paints the project cell in two passes: the style draws the item with its text removed, then the
 * name and the client are drawn on top from the model's roles. The size hint leaves room for both
 * lines whatever the row holds, so one height can serve the whole grid.
 */
#include "reports/gui/TimesheetProjectDelegate.h"

#include "reports/gui/TimesheetGridModel.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QPainter>

void TimesheetProjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // initStyleOption fills in the display text; left there, the style would draw the name a
    // second time under the one painted below.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area = option.rect.adjusted(6, 2, -6, -2);
    QFont nameFont = option.font;
    if (index.data(TimesheetGridModel::IsTotalRole).toBool())
        nameFont.setWeight(QFont::DemiBold);
    const QString client = index.data(TimesheetGridModel::ClientRole).toString();
    const QFont captionFont = Theme::font(Theme::TextStyle::caption, option.font);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int height = nameHeight + (client.isEmpty() ? 0 : QFontMetrics(captionFont).height());
    // Centres the block of one or two lines: in an area 40 high, a name of 18 and a caption of 14
    // start 4 down, a name alone 11 down.
    QRect line(area.left(), area.top() + (area.height() - height) / 2, area.width(), nameHeight);

    painter->save();
    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(line, Qt::AlignLeading | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, line.width()));
    if (!client.isEmpty()) {
        // QRect::bottom() is the last row inside the rectangle, so one more starts the caption
        // directly under the name.
        line = QRect(line.left(), line.bottom() + 1, line.width(), QFontMetrics(captionFont).height());
        painter->setFont(captionFont);
        painter->setPen(Theme::secondary(option.palette));
        painter->drawText(line, Qt::AlignLeading | Qt::AlignVCenter,
                          QFontMetrics(captionFont).elidedText(client, Qt::ElideRight, line.width()));
    }
    painter->restore();
}

QSize TimesheetProjectDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFont captionFont = Theme::font(Theme::TextStyle::caption, option.font);
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Of the 8 spare pixels, paint() trims 4 as its top and bottom margins.
    size.setHeight(QFontMetrics(option.font).height() + QFontMetrics(captionFont).height() + 8);
    return size;
}
