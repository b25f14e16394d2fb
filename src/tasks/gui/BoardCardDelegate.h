#pragma once

#include "ui/gui/RowDelegate.h"

#include <QPixmap>
#include <QUuid>

#include <optional>

// Paints a board card from TaskListModel's roles: the title, the project line and a row with the
// priority pill and the due date, on a rounded card; over the card a drag is about to land in
// front of, the insertion marker.
class BoardCardDelegate : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int gap = 8; // between cards, above each

    using RowDelegate::RowDelegate;

    std::optional<QUuid> dropBefore() const { return m_dropBefore; }
    void setDropBefore(const std::optional<QUuid>& id) { m_dropBefore = id; }

    // The card itself within its row.
    static QRect cardRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The card's rounded fill and outline for this size and palette, drawn once: stroking the
    // antialiased outline anew for every card took half of a board's repaint.
    const QPixmap& frame(const QSize& size, const QPalette& palette, qreal ratio) const;

    std::optional<QUuid> m_dropBefore;
    mutable QPixmap m_frame;
    mutable QRgb m_frameFill = 0;
    mutable QRgb m_frameOutline = 0;
};
