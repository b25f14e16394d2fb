/*
 * Decides when a project's requirement is done and turns a requirement into a task. Done is worked
 * out on each call from the tick and the linked task, so finishing that task closes the
 * requirement without writing to it. Making a task runs through one store update that adds the
 * task and stores its id in the requirement, which is the link the done test follows later.
 */
#include "projects/core/Requirements.h"

#include "model/core/Database.h"
#include "projects/core/ProjectWords.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"

bool Requirements::isDone(const Requirement& requirement, const Database& db) {
    if (requirement.done)
        return true;
    // The tick was tested first, so it holds even while the linked task is open. From here on only
    // the task decides, and clearing the tick does not reopen a requirement whose task is done.
    if (!requirement.taskId)
        return false;
    const TaskItem* task = db.tasks.byId(*requirement.taskId);
    return task && task->status == TaskStatus::done;
}

int Requirements::openCount(const Project& project, const Database& db) {
    int open = 0;
    for (const Requirement& requirement : project.requirements)
        if (!isDone(requirement, db))
            ++open;
    return open;
}

TaskItem Requirements::newTask(const QUuid& projectId, const QString& title, const QString& notes) {
    TaskItem task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.notes = notes;
    task.projectId = projectId;
    task.status = TaskStatus::todo;
    task.priority = Priority::medium;
    task.estimateHours = 0;
    task.createdAt = Clock::now();
    return task;
}

TaskItem Requirements::taskFrom(const Requirement& requirement, const QUuid& projectId) {
    return newTask(projectId, requirement.text,
                   requirement.owner == RequirementOwner::client ? QStringLiteral("From the client's requirements.")
                                                                 : QString());
}

std::optional<TaskItem> Requirements::makeTask(Store& store, const QUuid& projectId, const QUuid& requirementId) {
    // Filled inside the update and returned after it; it stays empty when the project or
    // requirement isn't found.
    std::optional<TaskItem> made;
    store.update([&](Database& db) {
        // The search goes through a const view, and each way out with false comes before the first
        // write.
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project)
            return false;
        for (const Requirement& requirement : project->requirements)
            if (requirement.id == requirementId) {
                made = taskFrom(requirement, projectId);
                break;
            }
        if (!made)
            return false;
        db.tasks.append(*made);
        // The project was found above in this same callback, so the result is used without a null
        // test.
        for (Requirement& requirement : db.projects.editById(projectId)->requirements)
            if (requirement.id == requirementId) {
                requirement.taskId = made->id;
                break;
            }
        return true;
    });
    return made;
}

std::optional<Requirement> Requirements::fromDraft(const QString& draft, RequirementOwner owner) {
    // The trimmed text is only for this test; the draft itself goes into the requirement
    // untrimmed.
    if (ProjectWords::trimmedBlanks(draft).isEmpty())
        return std::nullopt;
    return Requirement{QUuid::createUuid(), draft, owner, false, std::nullopt};
}
