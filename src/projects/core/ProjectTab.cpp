/*
 * Gives the tabs of a project page their order, their names and the text on each segment, keeping
 * no state of its own. The labels are the one source of the words: the starting tab is found by
 * comparing them, and a segment's text is the label with a count of open items behind it. The
 * counts come from the project and database passed in, so a caller has to ask again after a
 * change.
 */
#include "projects/core/ProjectTab.h"

#include "model/core/Database.h"
#include "projects/core/Requirements.h"

QList<ProjectTab> ProjectTabs::all() {
    return {ProjectTab::brief,    ProjectTab::requirements, ProjectTab::milestones,
            ProjectTab::tasks,    ProjectTab::payments,     ProjectTab::expenses,
            ProjectTab::files,    ProjectTab::logins,       ProjectTab::time};
}

QString ProjectTabs::label(ProjectTab tab) {
    switch (tab) {
    case ProjectTab::brief:
        return QStringLiteral("Brief");
    case ProjectTab::requirements:
        return QStringLiteral("Requirements");
    case ProjectTab::milestones:
        return QStringLiteral("Milestones");
    case ProjectTab::tasks:
        return QStringLiteral("Tasks");
    case ProjectTab::payments:
        return QStringLiteral("Payments");
    case ProjectTab::expenses:
        return QStringLiteral("Expenses");
    case ProjectTab::files:
        return QStringLiteral("Files");
    case ProjectTab::logins:
        return QStringLiteral("Logins");
    case ProjectTab::time:
        return QStringLiteral("Time");
    }
    return {};
}

// The labels themselves are compared, so renaming a tab also changes the value that opens it.
// "TASKS" gives Tasks, while "task" and " tasks" match nothing and give Brief.
ProjectTab ProjectTabs::initial(const std::optional<QString>& value) {
    if (!value)
        return ProjectTab::brief;
    const QString wanted = value->toLower();
    for (ProjectTab tab : all())
        if (label(tab).toLower() == wanted)
            return tab;
    return ProjectTab::brief;
}

QString ProjectTabs::segmentText(ProjectTab tab, const Project& project, const Database& db) {
    int count = 0;
    switch (tab) {
    case ProjectTab::requirements:
        count = Requirements::openCount(project, db);
        break;
    // Tasks sit in one list for the whole workspace, so they are picked out by project id. In
    // progress and review still count as open.
    case ProjectTab::tasks:
        for (const TaskItem& task : db.tasks)
            if (task.projectId == project.id && task.status != TaskStatus::done)
                ++count;
        break;
    // Open means still to be recharged: an expense that is not rechargeable, or is already on an
    // invoice, is left out.
    case ProjectTab::expenses:
        for (const Expense& expense : project.expenseList())
            if (expense.rechargeable && !expense.invoiceId)
                ++count;
        break;
    default:
        break;
    }
    return count > 0 ? label(tab) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')') : label(tab);
}
