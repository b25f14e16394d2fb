/*
 * Turns time entries into invoice lines and works out what billing them would charge. The lines
 * and both charge functions go through linesAt(), so an amount shown beforehand comes from the
 * same grouping and rounding as the lines. The charge functions leave out entries that already
 * have an invoice before they get there; timeLines() takes the entries it is given as they are.
 */
#include "invoicing/core/TimeLines.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"

#include <algorithm>
#include <cmath>

// Scheduled payments count only together with a fixed or retainer budget; under another budget
// type the answer is false even when payments exist.
bool TimeLines::hasAgreedPrice(const Project& project) {
    return (project.budgetType == BudgetType::fixed || project.budgetType == BudgetType::retainer) &&
           (project.budget > 0 || !project.payments.isEmpty());
}

QList<TimeEntry> TimeLines::uninvoicedCompletedTaskTime(const Database& db, const QUuid& projectId) {
    const Project* project = db.projects.byId(projectId);
    if (!project)
        return {};
    // Finished tasks are gathered first, so each entry then needs one set lookup. Entries that are
    // not billable are returned too; linesAt() marks them as free of charge.
    QSet<QUuid> doneTasks;
    for (const TaskItem& task : db.tasks)
        if (task.projectId == projectId && task.status == TaskStatus::done)
            doneTasks.insert(task.id);
    QList<TimeEntry> out;
    for (const TimeEntry& entry : project->timeEntries)
        if (!entry.invoiceId && entry.taskId && doneTasks.contains(*entry.taskId) && entry.hours > 0)
            out.append(entry);
    return out;
}

namespace {
// The lines for the entries, billable time priced at `rate` when charged.
QList<InvoiceLine> linesAt(const Database& db, const Project* project, const QList<TimeEntry>& entries,
                           bool charge, double rate) {
    if (!project)
        return {};
    auto taskOf = [&](const std::optional<QUuid>& id) { return id ? db.tasks.byId(*id) : nullptr; };

    // Time of finished tasks first, in the order they were finished; the rest by date.
    auto completion = [&](const TimeEntry& entry) -> QDateTime {
        if (const TaskItem* task = taskOf(entry.taskId); task && task->completedAt)
            return *task->completedAt;
        // Entries with no task, an unknown task or one without a completion date share this far
        // date: they sort behind the finished ones and, being equal here, among themselves by
        // their own date.
        return QDate(9999, 12, 31).startOfDay(Qt::UTC);
    };
    QList<TimeEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TimeEntry& a, const TimeEntry& b) {
        const QDateTime ca = completion(a), cb = completion(b);
        if (ca != cb)
            return ca < cb;
        return a.date < b.date;
    });

    struct Group {
        std::optional<QUuid> taskId;
        bool billable;
        QList<TimeEntry> entries;
    };
    QList<Group> groups;
    // A group stands where its first entry stood in the sorted list. A task with both billable and
    // free time gets two groups, and so two lines, because a line has a single price.
    for (const TimeEntry& entry : sorted) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.taskId == entry.taskId && g.billable == entry.billable;
        });
        if (it == groups.end())
            groups.append(Group{entry.taskId, entry.billable, {entry}});
        else
            it->entries.append(entry);
    }
    // Every task line before the "Other work" lines, whatever their dates.
    std::stable_partition(groups.begin(), groups.end(), [](const Group& g) { return g.taskId.has_value(); });

    const bool agreedPrice = TimeLines::hasAgreedPrice(*project);
    QList<InvoiceLine> lines;
    for (const Group& group : groups) {
        QString title;
        if (!group.taskId)
            title = QStringLiteral("Other work");
        else if (const TaskItem* task = taskOf(group.taskId))
            title = task->title;
        else
            title = QStringLiteral("Task");

        double hours = 0;
        QStringList notes;
        QList<QUuid> ids;
        for (const TimeEntry& entry : group.entries) {
            hours += entry.hours;
            ids.append(entry.id);
            const QString note = entry.note.trimmed();
            if (!note.isEmpty() && !notes.contains(note))
                notes.append(note);
        }
        QString description = title;
        // A lone note that repeats the title is dropped. For a task "Logo" with the notes "Draft",
        // "Draft " and "Fix", trimming and the duplicate check leave "Logo – Draft; Fix" before
        // the hours.
        if (!notes.isEmpty() && !(notes.size() == 1 && notes.first() == title))
            description += QStringLiteral(" – ") + notes.join(QStringLiteral("; "));
        description += QStringLiteral(" (") + Fmt::hours(hours) + QLatin1Char(')');

        double price = 0;
        // Free time is marked as such even when `charge` is set. Billable time that is neither
        // charged nor covered by an agreed price stays at 0 without a remark.
        if (!group.billable)
            description += QStringLiteral(" – no charge");
        else if (charge)
            price = rate;
        else if (agreedPrice)
            description += QStringLiteral(" – included in the agreed price");

        // Hours are rounded once, on the sum: three entries of 0.333 give 0.999 and a line of
        // 1.00, where rounding each entry first would give 0.99.
        lines.append(InvoiceLine::create(description, std::round(hours * 100) / 100, price,
                                         db.settings.defaultVAT, ids));
    }
    return lines;
}
} // namespace

QList<InvoiceLine> TimeLines::timeLines(const Database& db, const QUuid& projectId,
                                        const QList<TimeEntry>& entries, bool charge) {
    const Project* project = db.projects.byId(projectId);
    return linesAt(db, project, entries, charge, project ? project->hourlyRate : 0);
}

QList<TimeEntry> TimeLines::stillUnbilled(const Project& project, const QList<TimeEntry>& entries) {
    // Only the ids are taken from the caller's list. Hours and invoice state come from the
    // project, so an entry billed since the list was made drops out, and one listed twice counts
    // once.
    QSet<QUuid> wanted;
    for (const TimeEntry& entry : entries)
        wanted.insert(entry.id);
    QList<TimeEntry> out;
    for (const TimeEntry& entry : project.timeEntries)
        if (!entry.invoiceId && wanted.contains(entry.id))
            out.append(entry);
    return out;
}

double TimeLines::charge(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries,
                         double rate) {
    const Project* project = db.projects.byId(projectId);
    if (!project)
        return 0;
    return LineTotals::subtotal(linesAt(db, project, stillUnbilled(*project, entries), true, rate));
}

QList<TimeEntry> TimeLines::unbilledBillable(const Project& project) {
    QList<TimeEntry> out;
    for (const TimeEntry& entry : project.timeEntries)
        if (entry.billable && !entry.invoiceId)
            out.append(entry);
    return out;
}

double TimeLines::unbilledCharge(const Database& db, const Project& project) {
    const QList<TimeEntry> billable = unbilledBillable(project);
    if (billable.isEmpty())
        return 0;
    return LineTotals::subtotal(linesAt(db, &project, billable, true, project.hourlyRate));
}
