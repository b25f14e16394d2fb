/*
 * Serves ranked search hits to a list view by role and keeps one row highlighted, with both new
 * hits and new selections passing through the same clamping.
 */
#include "dashboard/core/SearchHitModel.h"

#include <algorithm>

SearchHitModel::SearchHitModel(QObject* parent) : RecordListModel<SearchHit>(parent) {}

void SearchHitModel::setHits(const QList<SearchHit>& hits) {
    setRecords(RecordList<SearchHit>(hits), [](const SearchHit& hit) { return hit.id; });
    // The row number stays as it was, so after fewer hits it may lie past the end: row 7 of 3 hits
    // becomes 2.
    setSelected(m_selected);
}

void SearchHitModel::setSelected(int row) {
    row = std::clamp(row, 0, std::max(0, rowCount() - 1));
    if (row == m_selected)
        return;
    const int before = m_selected;
    m_selected = row;
    // The old row may be gone after the hits shrank, so only rows still there are announced.
    for (int changed : {before, row})
        if (changed < rowCount())
            Q_EMIT dataChanged(index(changed), index(changed), {HighlightedRole});
    Q_EMIT selectedChanged(row);
}

QVariant SearchHitModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SearchHit& hit = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole:
        return hit.title;
    case SubtitleRole:
        return hit.subtitle;
    case LabelRole:
        return label(hit.kind);
    case SymbolRole:
        return symbol(hit.kind);
    case HighlightedRole:
        return index.row() == m_selected;
    default:
        return {};
    }
}
