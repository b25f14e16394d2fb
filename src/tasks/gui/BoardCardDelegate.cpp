/*
 * Draws one board card and states how tall its row must be. paint and sizeHint build the same
 * stack from the same constants and font heights (gap, padding, title, project line, pill row,
 * padding), so a change to one needs the same change in the other. The card's texts come from the
 * index's roles, and its background from a pixmap held in the delegate and redrawn when size,
 * pixel ratio or colours differ.
 */
#include "tasks/gui/BoardCardDelegate.h"

#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskRules.h"
#include "tasks/gui/TaskColors.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int boardCardPadding = 10;
constexpr int boardCardLineGap = 6;

int height(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Measured on a fixed sample, so a card without a pill is as tall as one with it.
int pillRowHeight(const QFont& caption) {
    return qMax(Pill::sizeFor(QStringLiteral("Urgent")).height(), height(caption));
}
} // namespace

QRect BoardCardDelegate::cardRect(const QRect& row) {
    return row.adjusted(0, gap, 0, 0);
}

void BoardCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect card = cardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->drawPixmap(card.topLeft(),
                        frame(card.size(), option.palette, painter->device()->devicePixelRatioF()));

    const QRect inner =
        card.adjusted(boardCardPadding, boardCardPadding, -boardCardPadding, -boardCardPadding);
    const QFont title = titleFont(option);
    const QFont caption = captionFont(option);
    QRect line(inner.left(), inner.top(), inner.width(), height(title));
    paintLine(painter, line, index.data(TaskListModel::TitleRole).toString(), title,
              Theme::appText(option.palette));
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1: a line at 10 with
    // height 17 has bottom 26, and the next starts at 26 + 1 + 6 = 33.
    line = QRect(inner.left(), line.bottom() + 1 + boardCardLineGap, inner.width(), height(caption));
    paintLine(painter, line, index.data(TaskListModel::ProjectLineRole).toString(), caption,
              Theme::secondary(option.palette));

    // The bottom row, from the right: the due date, then the priority pill.
    const QRect bottom(inner.left(), line.bottom() + 1 + boardCardLineGap, inner.width(),
                       pillRowHeight(captionFont(option)));
    int right = bottom.right() + 1;
    const QString due = index.data(TaskListModel::DueTextRole).toString();
    if (!due.isEmpty()) {
        const int width = int(std::ceil(QFontMetricsF(caption).horizontalAdvance(due)));
        paintLine(painter, QRect(right - width, bottom.top(), width, bottom.height()), due, caption,
                  TaskColors::due(index.data(TaskListModel::DueLateRole).toBool(), option.palette));
        right -= width + 8;
    }
    const auto priority = Priority(index.data(TaskListModel::PriorityRole).toInt());
    if (const auto color = TaskColors::priorityPill(priority, option.palette)) {
        const QString text = TaskRules::priorityLabel(priority);
        const QSize size = Pill::sizeFor(text);
        Pill::paint(*painter,
                    QPointF(right - size.width(), bottom.top() + (bottom.height() - size.height()) / 2.0),
                    text, *color, option.palette);
    }

    if (m_dropBefore && index.data(TaskListModel::IdRole).toUuid() == *m_dropBefore) {
        // The marker fits the 8 pixels of gap above the card: it covers 2 to 6 of them, leaving 2
        // free on either side.
        const QRectF marker(card.left(), card.top() - 6, card.width(), 4);
        Theme::paintRounded(*painter, marker, 2, Theme::accent());
    }
    painter->restore();
}

// The reference shows this card's frame only until the next call, which may redraw the one held
// pixmap, so paint draws it at once.
const QPixmap& BoardCardDelegate::frame(const QSize& size, const QPalette& palette, qreal ratio) const {
    const QColor fill = palette.color(QPalette::Base);
    const QColor outline = Theme::separator(palette);
    if (m_frame.deviceIndependentSize() != QSizeF(size) || m_frame.devicePixelRatio() != ratio ||
        m_frameFill != fill.rgba() || m_frameOutline != outline.rgba()) {
        m_frame = QPixmap(size * ratio);
        m_frame.setDevicePixelRatio(ratio);
        // A new pixmap holds undefined pixels, and the corners outside the rounding are not
        // painted over.
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        Theme::paintRounded(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 8,
                            fill, outline);
        m_frameFill = fill.rgba();
        m_frameOutline = outline.rgba();
    }
    return m_frame;
}

// With a title of 17, a caption of 14 and a pill row of 18, the content is 17 + 6 + 14 + 6 + 18 =
// 61 and the row 8 + 10 + 61 + 10 = 89.
QSize BoardCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int content = height(titleFont(option)) + boardCardLineGap + height(captionFont(option)) +
                        boardCardLineGap + pillRowHeight(captionFont(option));
    return {200, gap + boardCardPadding + content + boardCardPadding};
}
