#pragma once

#include <QStyledItemDelegate>
#include <QUuid>

class QAbstractItemView;

// The pencil in the narrow last column of a time table: painted for every row, never a widget
// per row. A click asks for that row's entry (editRequested); the pointing hand shows over it.
class EditTimeButton : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `idRole` gives a row's entry id.
    EditTimeButton(QAbstractItemView* view, int column, int idRole);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void editRequested(const QUuid& id);

private:
    QAbstractItemView* m_view;
    int m_column;
    int m_idRole;
};
