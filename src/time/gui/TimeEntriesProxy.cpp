#include "time/gui/TimeEntriesProxy.h"

#include "time/core/TimeLog.h"
#include "time/gui/TimeEntriesModel.h"

TimeEntriesProxy::TimeEntriesProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // The model keeps the order: sorting 60,000 rows through the proxy took longer than a frame.
    setDynamicSortFilter(true);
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
// Dates read straight from the rows: filtering 60,000 entries goes through no QVariant.
QDateTime dateAt(const QAbstractItemModel* model, int row) {
    if (const auto* entries = qobject_cast<const TimeEntriesModel*>(model))
        return entries->row(row).entry.date;
    return model->index(row, 0).data(TimeEntriesModel::DateRole).toDateTime();
}
} // namespace

bool TimeEntriesProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return TimeLog::inRange(dateAt(sourceModel(), sourceRow), m_start);
}
