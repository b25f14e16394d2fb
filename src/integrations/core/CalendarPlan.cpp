/*
 * Turns the workspace's open work and unpaid invoices into a flat list of calendar items, and maps
 * the task choice to and from its stored text. It only reads the database; CalendarSync compares
 * the list with the calendar's events. Each key joins a record kind and id, so a renamed or moved
 * record still finds its event, while a record left out here loses its event at the next sync.
 */
#include "integrations/core/CalendarPlan.h"

#include "integrations/core/UpperId.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"

namespace {
namespace CalendarPlanFile {

// The local conversion must come before date(): 23:30 UTC on 4 March is 01:30 on 5 March at UTC+2,
// so the entry belongs to the 5th.
QDateTime startOfLocalDay(const QDateTime& date) {
    return date.toLocalTime().date().startOfDay();
}

// The leading space is part of the result, so callers append it unconditionally: "Acme" gives "
// (Acme)", an unknown or empty name gives nothing.
QString clientPart(const Database& db, const Project& project) {
    const std::optional<QString> name = db.knownClientName(project.clientId);
    return name && !name->isEmpty() ? QStringLiteral(" (") + *name + u')' : QString();
}

// A project that isn't open drops its milestones along with its deadline; an open one without a
// due date still lists its milestones.
void addProject(QList<CalendarItem>& out, const Database& db, const Project& project) {
    if (!isOpen(project.status))
        return;
    const QString client = clientPart(db, project);
    if (project.dueDate)
        out.append({QStringLiteral("project-") + upperId(project.id),
                    QStringLiteral("Due: ") + project.numberedName() + client,
                    startOfLocalDay(*project.dueDate), QStringLiteral("Project deadline in Tamrel Studio.")});
    for (const Milestone& milestone : project.milestones) {
        if (milestone.done)
            continue;
        out.append({QStringLiteral("milestone-") + upperId(milestone.id),
                    project.name + QStringLiteral(": ") + milestone.title, startOfLocalDay(milestone.dueDate),
                    QStringLiteral("Milestone") + client + QStringLiteral(" in Tamrel Studio.")});
    }
}

// A task whose project id matches no project is also labelled internal.
QString taskNotes(const Database& db, const TaskItem& task) {
    if (task.projectId)
        for (const Project& project : db.projects)
            if (project.id == *task.projectId)
                return QStringLiteral("Project: ") + project.name;
    return QStringLiteral("Internal task");
}

} // namespace CalendarPlanFile
} // namespace

QString CalendarPlan::tasksText(CalendarTasks tasks) {
    switch (tasks) {
    case CalendarTasks::none:
        return QStringLiteral("None");
    case CalendarTasks::everyone:
        return QStringLiteral("Everyone's");
    case CalendarTasks::mine:
        // Leaving the switch here lets the final return also cover a value outside the enum.
        break;
    }
    return QStringLiteral("Mine");
}

CalendarTasks CalendarPlan::tasksFromText(const QString& text) {
    if (text == u"None")
        return CalendarTasks::none;
    if (text == u"Everyone's")
        return CalendarTasks::everyone;
    return CalendarTasks::mine;
}

QList<CalendarItem> CalendarPlan::items(const Database& db, const std::optional<QUuid>&, CalendarTasks tasks,
                                        bool invoices) {
    QList<CalendarItem> out;
    for (const Project& project : db.projects)
        CalendarPlanFile::addProject(out, db, project);
    if (tasks != CalendarTasks::none)
        for (const TaskItem& task : db.tasks)
            if (task.status != TaskStatus::done && task.dueDate)
                out.append({QStringLiteral("task-") + upperId(task.id), QStringLiteral("Task: ") + task.title,
                            CalendarPlanFile::startOfLocalDay(*task.dueDate),
                            CalendarPlanFile::taskNotes(db, task)});
    if (invoices)
        for (const Invoice& invoice : db.invoices) {
            const double balance = invoice.balance();
            // Amounts are doubles, so a settled invoice can keep a tiny remainder: 0.001 counts as
            // paid, 0.01 is still listed.
            if (invoice.voided || !invoice.sentAt || balance <= 0.004)
                continue;
            // The balance is part of the notes, so a part payment makes the next sync rewrite the
            // event under the same key.
            out.append(
                {QStringLiteral("invoice-") + upperId(invoice.id),
                 QStringLiteral("Invoice ") + invoice.number + QStringLiteral(" due – ") +
                     db.knownClientName(invoice.clientId).value_or(QString()),
                 CalendarPlanFile::startOfLocalDay(invoice.dueDate),
                 QStringLiteral("Balance ") + Fmt::money(balance, invoice.currency(db.settings)) + u'.'});
        }
    return out;
}
