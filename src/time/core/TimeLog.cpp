#include "time/core/TimeLog.h"

#include "model/core/Database.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace TimeLog {

bool inRange(const QDateTime& date, const std::optional<QDateTime>& start) {
    return !start || date >= *start;
}

RecordList<Row> rows(const Database& db, const std::optional<QDateTime>& start) {
    // Copied in stored order, where the entries lie side by side, then sorted on instants read
    // once: 60,000 entries are listed within a couple of frames.
    RecordList<Row> walked;
    struct Keyed {
        qint64 at;
        qsizetype walk;
    };
    std::vector<Keyed> keys;
    for (const Project& project : db.projects)
        for (const TimeEntry& entry : project.timeEntries)
            if (inRange(entry.date, start)) {
                keys.push_back({entry.date.isValid() ? entry.date.toMSecsSinceEpoch()
                                                     : std::numeric_limits<qint64>::min(),
                                walked.size()});
                walked.append(Row{entry.id, project.id, entry});
            }
    std::sort(keys.begin(), keys.end(),
              [](const Keyed& a, const Keyed& b) { return a.at != b.at ? a.at > b.at : a.walk < b.walk; });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const Keyed& key : keys)
        order.push_back(key.walk);
    walked.reorder(order);
    return walked;
}

double unbilledValue(const Database& db) {
    double sum = 0;
    for (const Project& project : db.projects)
        sum += project.unbilledHours() * project.hourlyRate;
    return sum;
}

Figures figures(const Database& db, const std::optional<QDateTime>& start) {
    // The sums of rows(), without copying or sorting them.
    Figures result;
    for (const Project& project : db.projects)
        for (const TimeEntry& entry : project.timeEntries) {
            if (!inRange(entry.date, start))
                continue;
            result.total += entry.hours;
            if (entry.billable)
                result.billable += entry.hours;
        }
    result.unbilledValue = unbilledValue(db);
    return result;
}

QString dateText(const QDateTime& date) {
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString projectText(const Database& db, const QUuid& projectId) {
    const Project* project = db.projects.byId(projectId);
    return project ? project->name : QStringLiteral("No project");
}

QString clientText(const Database& db, const QUuid& projectId) {
    const Project* project = db.projects.byId(projectId);
    const auto name = project ? db.knownClientName(project->clientId) : std::nullopt;
    return name.value_or(QStringLiteral("No client"));
}

QString noteText(const Database& db, const TimeEntry& entry) {
    if (!entry.note.isEmpty())
        return entry.note;
    const TaskItem* task = entry.taskId ? db.tasks.byId(*entry.taskId) : nullptr;
    return task ? task->title : QString();
}

Billing billing(const TimeEntry& entry) {
    if (entry.invoiceId)
        return Billing::invoiced;
    return entry.billable ? Billing::unbilled : Billing::nonBillable;
}

QString billingText(Billing billing) {
    switch (billing) {
    case Billing::invoiced:
        return QStringLiteral("Invoiced");
    case Billing::unbilled:
        return QStringLiteral("Unbilled");
    case Billing::nonBillable:
        return QStringLiteral("Non-billable");
    }
    return {};
}

} // namespace TimeLog
