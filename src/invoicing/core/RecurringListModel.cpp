/*
 * Keeps a sorted copy of the recurring templates and serves it to a view row by row. Each store
 * change runs storeChanged, which replaces the copy and announces every row as changed. The texts
 * are worked out in data from the live database, so that announcement is what makes a view ask for
 * them again.
 */
#include "invoicing/core/RecurringListModel.h"

#include "invoicing/core/RecurringTemplates.h"
#include "store/core/Store.h"

RecurringListModel::RecurringListModel(Store& store, QObject* parent)
    : RecordListModel<RecurringInvoice>(parent), m_store(store) {
    connect(&store, &Store::changed, this, &RecurringListModel::storeChanged);
    // The signal reports later changes only, so the first fill is done by hand.
    storeChanged();
}

void RecurringListModel::storeChanged() {
    // Client names and the currency come from elsewhere in the workspace, so rows that stay are
    // told as changed too.
    setRecords(RecordList<RecurringInvoice>(RecurringTemplates::byNextDate(m_store.db())),
               [](const RecurringInvoice& tmpl) { return tmpl.id; });
    // With no rows, the last index would be row -1, which is invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

QVariant RecurringListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecurringInvoice& tmpl = record(index.row());
    const Database& db = m_store.db();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole:
        return RecurringTemplates::title(db, tmpl);
    case CaptionRole:
    case Qt::AccessibleDescriptionRole:
        return RecurringTemplates::caption(db, tmpl);
    case AmountRole:
        return RecurringTemplates::amountText(db, tmpl);
    case ActiveRole:
        return tmpl.active;
    case IdRole:
        return tmpl.id;
    default:
        return {};
    }
}

int RecurringListModel::rowOf(const QUuid& id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (record(row).id == id)
            return row;
    // -1 means no row has this id.
    return -1;
}
