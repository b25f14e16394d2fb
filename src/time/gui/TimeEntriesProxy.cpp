#include "time/gui/TimeEntriesProxy.h"

#include "time/core/TimeLog.h"
#include "time/gui/TimeEntriesModel.h"

TimeEntriesProxy::TimeEntriesProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    sort(TimeEntriesModel::date, Qt::AscendingOrder);
}

void TimeEntriesProxy::setStart(const std::optional<QDateTime>& start) {
    // Kept in UTC: every entry's date is compared with it, and a local one would consult the
    // time zone each time.
    const std::optional<QDateTime> utc = start ? std::optional(start->toUTC()) : std::nullopt;
    if (utc == m_start)
        return;
    m_start = utc;
    invalidateFilter();
}

namespace {
// Dates read straight from the rows: sorting 50,000 entries goes through no QVariant.
QDateTime dateAt(const QAbstractItemModel* model, int row) {
    if (const auto* entries = qobject_cast<const TimeEntriesModel*>(model))
        return entries->row(row).entry.date;
    return model->index(row, 0).data(TimeEntriesModel::DateRole).toDateTime();
}
} // namespace

bool TimeEntriesProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return TimeLog::inRange(dateAt(sourceModel(), sourceRow), m_start);
}

bool TimeEntriesProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // "Less" is "listed first": the later date, then the earlier workspace position.
    const QDateTime a = dateAt(sourceModel(), left.row());
    const QDateTime b = dateAt(sourceModel(), right.row());
    if (a != b)
        return a > b;
    return left.row() < right.row();
}
