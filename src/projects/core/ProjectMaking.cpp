/*
 * Makes new projects, blank or copied, and sets a project's status. blank() and copyOf() only
 * build a value; create(), duplicate() and setStatus() write to the workspace, each through a
 * single Store::update(). A blank project is therefore not in the workspace until it is passed to
 * create().
 */
#include "projects/core/ProjectMaking.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"

Project ProjectMaking::blank() {
    // Read once, so the start date and the creation time are exactly equal.
    const QDateTime now = Clock::now();
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("New project");
    project.priority = Priority::medium;
    project.status = ProjectStatus::planned;
    project.budgetType = BudgetType::fixed;
    project.startDate = now;
    project.createdAt = now;
    return project;
}

// The project is taken by value, so the lead, client and number set here don't reach the caller's
// own; any values it had for them are replaced.
QUuid ProjectMaking::create(Store& store, Project project, const std::optional<QUuid>& clientId) {
    project.leadId = store.db().settings.meId;
    project.clientId = clientId;
    project.number.reset();
    store.update([&](Database& db) { db.projects.append(project); });
    return project.id;
}

Project ProjectMaking::copyOf(const Project& source) {
    // Starts from everything and then strips what belongs to the source, so a field added to
    // Project later is copied unless it is reset here.
    Project copy = source;
    copy.id = QUuid::createUuid();
    copy.name = source.name + QStringLiteral(" (copy)");
    copy.status = ProjectStatus::planned;
    copy.createdAt = Clock::now();
    copy.files.clear();
    copy.updates.clear();
    copy.timeEntries.clear();
    copy.localFolder.reset();
    copy.number.reset();
    copy.expenses.reset();
    copy.logins.reset();
    for (Milestone& milestone : copy.milestones) {
        milestone.id = QUuid::createUuid();
        milestone.done = false;
    }
    for (Requirement& requirement : copy.requirements) {
        requirement.id = QUuid::createUuid();
        requirement.done = false;
        // The task belongs to the source project: left linked, the copy would tick off when
        // someone finishes the original's task.
        requirement.taskId.reset();
    }
    // Amounts, due dates and tax shares stay. A kept invoice id would make PaymentSplit treat the
    // copy's payment as invoiced and refuse to replace it.
    for (ScheduledPayment& payment : copy.payments) {
        payment.id = QUuid::createUuid();
        payment.invoiceId.reset();
    }
    return copy;
}

std::optional<QUuid> ProjectMaking::duplicate(Store& store, const QUuid& projectId) {
    const Project* source = store.db().projects.byId(projectId);
    if (!source)
        return std::nullopt;
    // Copied before the update, because the source pointer leads into the list that the append
    // changes.
    const Project copy = copyOf(*source);
    store.update([&](Database& db) { db.projects.append(copy); });
    return copy.id;
}

void ProjectMaking::setStatus(Store& store, const QUuid& projectId, ProjectStatus status) {
    store.update([&](Database& db) {
        // Looked up read-only first, so an unknown id or an unchanged status returns false before
        // anything is edited. The same id is then known to exist for editById().
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project || project->status == status)
            return false;
        db.projects.editById(projectId)->status = status;
        return true;
    });
}
