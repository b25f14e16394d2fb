#include "clients/gui/TextRowsModel.h"

void TextRowsModel::setRows(const QList<Row>& rows) {
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TextRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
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
