#pragma once

#include "ui/gui/RowDelegate.h"

#include <QListView>
#include <QPointer>

// The list every list screen shows: rows painted by a RowDelegate, all of one height, on the base
// colour, no selection, the pointer followed so the delegate's buttons show hover; and, in place of
// the rows while the model has none, an empty state. A press on a row's button belongs to that
// button: its release is no click on the row, and a double-click on it is no second action.
class RowListView : public QListView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Space around the rows, scrolled with them horizontally but not vertically.
    void setContentMargins(const QMargins& margins);

    // Shown over the list while the model has no rows; the view takes it.
    void setEmptyState(QWidget* state);
    QWidget* emptyState() const { return m_emptyState; }

    // The delegate's button `id` on the row as laid out now; null when there is none.
    RowAction action(const QModelIndex& index, int id) const;

    // As tall as its rows (or its empty state), never scrolling itself: a list inside a page
    // that scrolls.
    void setFitsRows(bool fits);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateEmptyState();
    QStyleOptionViewItem rowOption(const QModelIndex& index) const;
    // The delegate's button under `point` (in the viewport) as the rows lie now; null when none.
    RowAction actionAt(const QPoint& point) const;

    // Whether the left button's press under way is on a row's button.
    bool m_buttonPress = false;
    // Whether the last press of the left button was on a row's button (kept past its release).
    bool m_lastPressOnButton = false;

    QPointer<QWidget> m_emptyState;
    bool m_fitsRows = false;
    QList<QMetaObject::Connection> m_modelConnections;
};
