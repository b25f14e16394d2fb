/*
 * Serves prepared texts to a view, one per role: setRows() hands the whole new list to the base
 * model with each row's id as its key, and data() reads the records back from there.
 */
#include "clients/gui/TextRowsModel.h"

void TextRowsModel::setRows(const QList<Row>& rows) {
    setRecords(RecordList<Row>(rows), [](const Row& row) { return row.id; });
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = record(index.row());
    switch (role) {
    // Views that know only the standard roles, as in keyboard search, get the title as well.
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case IdRole:
        return row.id;
    case SymbolRole:
        return row.symbol;
    case DetailRole:
        return row.detail;
    case LinkRole:
        return row.link;
    case TrailingRole:
        return row.trailing;
    case BodyRole:
        return row.body;
    default:
        return {};
    }
}
