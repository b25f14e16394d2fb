#include "time/core/TimeLog.h"

#include "invoicing/core/TimeLines.h"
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
    made.at.reserve(project.timeEntries.size());
    made.made.reserve(project.timeEntries.size());
    QHash<QUuid, qsizetype> previousAt; // filled only when entries moved within the project
    for (qsizetype e = 0; e < project.timeEntries.size(); ++e) {
        const TimeEntry& entry = project.timeEntries.at(e);
        made.at.push_back(entry.date.isValid() ? entry.date.toMSecsSinceEpoch()
                                               : std::numeric_limits<qint64>::min());
        made.made.push_back(-1);
        if (!previous || previous->rows.isEmpty())
            continue;
        // Only rows already made are kept: an entry as it was stays the same record.
        qsizetype old = e < previous->made.size() ? previous->made.at(e) : -1;
        if (old < 0 || previous->rows.at(old).id != entry.id) {
            if (previousAt.isEmpty())
                for (qsizetype i = 0; i < previous->rows.size(); ++i)
                    previousAt.insert(previous->rows.at(i).id, i);
            old = previousAt.value(entry.id, -1);
        }
        if (old >= 0 && previous->rows.at(old).entry == entry &&
            previous->rows.at(old).projectId == project.id) {
            made.made.back() = made.rows.size();
            made.rows.appendShared(previous->rows, old);
        }
    }
    return made;
}

void RowCache::appendRow(const Database& db, qsizetype p, qsizetype e, RecordList<Row>& out) {
    ProjectRows& project = m_made[p];
    if (project.made.at(e) < 0) {
        const Project& record = db.projects.at(p);
        const TimeEntry& entry = record.timeEntries.at(e);
        project.made[e] = project.rows.size();
        project.rows.append(Row{entry.id, record.id, entry});
    }
    out.appendShared(project.rows, project.made.at(e));
}

RecordList<Row> RowCache::rows(const Database& db, const std::optional<QDateTime>& start) {
    // A project that is the same record keeps its rows; another record of it keeps those of its
    // unchanged entries; only new or edited entries make new rows.
    QList<ProjectRows> made;
    made.reserve(db.projects.size());
    QHash<QUuid, qsizetype> placeOf; // filled only when the projects moved
    QList<qsizetype> remade;         // projects at their old places whose rows were made again
    bool samePlaces = db.projects.size() == m_projects.size() && !m_sorted.empty();
    for (qsizetype j = 0; j < db.projects.size(); ++j) {
        const QUuid& id = db.projects.at(j).id;
        qsizetype old = j < m_projects.size() && m_projects.at(j).id == id ? j : -1;
        if (old < 0 && !m_projects.isEmpty()) {
            if (placeOf.isEmpty())
                for (qsizetype i = 0; i < m_projects.size(); ++i)
                    placeOf.insert(m_projects.at(i).id, i);
            old = placeOf.value(id, -1);
        }
        samePlaces = samePlaces && old == j;
        if (old >= 0 && m_projects.sharesWith(old, db.projects, j)) {
            made.append(m_made.at(old));
            continue;
        }
        made.append(make(db.projects.at(j), old >= 0 ? &m_made.at(old) : nullptr));
        remade.append(j);
    }
    m_projects = db.projects;
    m_made = std::move(made);

    // Every row's place, later first, then stored order: when a few projects at their old places
    // changed, their places are taken out and the new ones merged in; else all are sorted.
    auto placesOf = [this](qsizetype p, std::vector<Keyed>& out) {
        const QList<qint64>& at = m_made.at(p).at;
        for (qsizetype e = 0; e < at.size(); ++e)
            out.push_back({at.at(e), p, e});
    };
    constexpr qsizetype fewProjects = 8;
    if (samePlaces && remade.size() <= fewProjects) {
        if (!remade.isEmpty()) {
            std::vector<Keyed> added;
            for (const qsizetype p : std::as_const(remade))
                placesOf(p, added);
            std::sort(added.begin(), added.end(), before);
            std::vector<Keyed> merged;
            merged.reserve(m_sorted.size() + added.size());
            auto kept = [&](const Keyed& key) { return !remade.contains(key.project); };
            auto next = added.cbegin();
            for (const Keyed& key : m_sorted) {
                if (!kept(key))
                    continue;
                while (next != added.cend() && before(*next, key))
                    merged.push_back(*next++);
                merged.push_back(key);
            }
            merged.insert(merged.end(), next, added.cend());
            m_sorted = std::move(merged);
        }
    } else {
        m_sorted.clear();
        for (qsizetype p = 0; p < m_made.size(); ++p)
            placesOf(p, m_sorted);
        std::sort(m_sorted.begin(), m_sorted.end(), before);
    }

    // As inRange(): an unreadable date is before every start, an unreadable start after nothing.
    const qint64 from =
        start && start->isValid() ? start->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    RecordList<Row> result;
    result.reserve(qsizetype(m_sorted.size()));
    for (const Keyed& key : m_sorted) {
        if (key.at < from)
            break; // the rest are earlier still
        appendRow(db, key.project, key.entry, result);
    }
    return result;
}

bool RowCache::before(const Keyed& a, const Keyed& b) {
    if (a.at != b.at)
        return a.at > b.at;
    return a.project != b.project ? a.project < b.project : a.entry < b.entry;
}

namespace {
// One project's part of the figures; the sums add the parts in stored order.
Figures timeLogPart(const Database& db, const Project& project, const std::optional<QDateTime>& start) {
    Figures part;
    for (const TimeEntry& entry : project.timeEntries) {
        if (!inRange(entry.date, start))
            continue;
        part.total += entry.hours;
        if (entry.billable)
            part.billable += entry.hours;
    }
    // What invoicing this time would charge, line by line as billing rounds it. The lines group by
    // task id and take their hours and rate from the project, so the figure is the project's own.
    part.unbilledValue = TimeLines::unbilledCharge(db, project);
    return part;
}

void timeLogAdd(Figures& sum, const Figures& part) {
    sum.total += part.total;
    sum.billable += part.billable;
    sum.unbilledValue += part.unbilledValue;
}
} // namespace

Figures figures(const Database& db, const std::optional<QDateTime>& start) {
    // The sums of rows(), without copying or sorting them.
    Figures result;
    for (const Project& project : db.projects)
        timeLogAdd(result, timeLogPart(db, project, start));
    return result;
}

Figures FigureCache::figures(const Database& db, const std::optional<QDateTime>& start) {
    if (start != m_start) {
        m_parts.clear();
        m_start = start;
    }
    m_parts.update(db.projects, [&](const Project& project) { return timeLogPart(db, project, start); });
    Figures result;
    for (const Figures& part : m_parts.values())
        timeLogAdd(result, part);
    return result;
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
