#include "time/core/TimeLog.h"

#include "model/core/Database.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace TimeLog {

bool inRange(const QDateTime& date, const std::optional<QDateTime>& start) {
    return !start || date >= *start;
}

RecordList<Row> rows(const Database& db, const std::optional<QDateTime>& start) {
    return RowCache().rows(db, start);
}

RowCache::ProjectRows RowCache::make(const Project& project, const ProjectRows* previous) {
    ProjectRows made;
    made.rows.reserve(project.timeEntries.size());
    made.at.reserve(size_t(project.timeEntries.size()));
    QHash<QUuid, qsizetype> previousAt; // filled only when entries moved within the project
    for (qsizetype e = 0; e < project.timeEntries.size(); ++e) {
        const TimeEntry& entry = project.timeEntries.at(e);
        qsizetype old = -1;
        if (previous) {
            old = e < previous->rows.size() && previous->rows.at(e).id == entry.id ? e : -1;
            if (old < 0) {
                if (previousAt.isEmpty())
                    for (qsizetype i = 0; i < previous->rows.size(); ++i)
                        previousAt.insert(previous->rows.at(i).id, i);
                old = previousAt.value(entry.id, -1);
            }
            if (old >= 0 &&
                !(previous->rows.at(old).entry == entry && previous->rows.at(old).projectId == project.id))
                old = -1;
        }
        if (old >= 0) {
            made.rows.appendShared(previous->rows, old);
            made.at.push_back(previous->at[size_t(old)]);
        } else {
            made.rows.append(Row{entry.id, project.id, entry});
            made.at.push_back(entry.date.isValid() ? entry.date.toMSecsSinceEpoch()
                                                   : std::numeric_limits<qint64>::min());
        }
    }
    return made;
}

RecordList<Row> RowCache::rows(const Database& db, const std::optional<QDateTime>& start) {
    // A project that is the same record keeps its rows; another record of it keeps those of its
    // unchanged entries; only new or edited entries make new rows.
    QList<ProjectRows> made;
    made.reserve(db.projects.size());
    QHash<QUuid, qsizetype> before; // filled only when the projects moved
    for (qsizetype j = 0; j < db.projects.size(); ++j) {
        const QUuid& id = db.projects.at(j).id;
        qsizetype old = j < m_projects.size() && m_projects.at(j).id == id ? j : -1;
        if (old < 0 && !m_projects.isEmpty()) {
            if (before.isEmpty())
                for (qsizetype i = 0; i < m_projects.size(); ++i)
                    before.insert(m_projects.at(i).id, i);
            old = before.value(id, -1);
        }
        if (old >= 0 && m_projects.sharesWith(old, db.projects, j))
            made.append(m_made.at(old));
        else
            made.append(make(db.projects.at(j), old >= 0 ? &m_made.at(old) : nullptr));
    }
    m_projects = db.projects;
    m_made = made;

    // Sorted on the instants kept beside the rows: later first, then stored order.
    // As inRange(): an unreadable date is before every start, an unreadable start after nothing.
    const qint64 from =
        start && start->isValid() ? start->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    struct Keyed {
        qint64 at;
        qsizetype project;
        qsizetype entry;
    };
    std::vector<Keyed> keys;
    for (qsizetype p = 0; p < m_made.size(); ++p) {
        const std::vector<qint64>& at = m_made.at(p).at;
        for (size_t e = 0; e < at.size(); ++e)
            if (at[e] >= from)
                keys.push_back({at[e], p, qsizetype(e)});
    }
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.at != b.at)
            return a.at > b.at;
        return a.project != b.project ? a.project < b.project : a.entry < b.entry;
    });
    RecordList<Row> result;
    result.reserve(qsizetype(keys.size()));
    for (const Keyed& key : keys)
        result.appendShared(m_made.at(key.project).rows, key.entry);
    return result;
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
