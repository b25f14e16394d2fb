#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

// A table model over a list of rows known by a text key. `setRows` tells views what changed (rows
// removed, rows inserted, the kept ones changed) so selection and scroll survive a new period or a
// change of the workspace; kept rows that change order are told as a reset.
template <class Row> class KeyedRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    const QList<Row>& rows() const { return m_rows; }

protected:
    template <class KeyOf> void setRows(const QList<Row>& next, KeyOf keyOf);
    void resetRows(const QList<Row>& next) {
        beginResetModel();
        m_rows = next;
        endResetModel();
    }

private:
    QList<Row> m_rows;
};

template <class Row>
template <class KeyOf>
void KeyedRowsModel<Row>::setRows(const QList<Row>& next, KeyOf keyOf) {
    QHash<QString, qsizetype> nextRow;
    for (qsizetype j = 0; j < next.size(); ++j)
        nextRow.insert(keyOf(next[j]), j);
    if (nextRow.size() != next.size())
        return resetRows(next);
    qsizetype previous = -1;
    for (const Row& row : std::as_const(m_rows)) {
        const qsizetype at = nextRow.value(keyOf(row), -1);
        if (at < 0)
            continue;
        if (at < previous)
            return resetRows(next);
        previous = at;
    }

    // Rows that went, from the bottom so earlier rows keep their numbers.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (nextRow.contains(keyOf(m_rows[i])))
            continue;
        qsizetype first = i;
        while (first > 0 && !nextRow.contains(keyOf(m_rows[first - 1])))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    // What is left is next's kept rows in next's order: put the new ones in between.
    for (qsizetype j = 0; j < next.size(); ++j) {
        if (j < m_rows.size() && keyOf(m_rows[j]) == keyOf(next[j])) {
            m_rows[j] = next[j];
            continue;
        }
        beginInsertRows({}, int(j), int(j));
        m_rows.insert(j, next[j]);
        endInsertRows();
    }
    if (!m_rows.isEmpty())
        Q_EMIT this->dataChanged(this->index(0, 0),
                                 this->index(int(m_rows.size()) - 1, this->columnCount() - 1));
}
