/*
 * Sorts a project's tasks by status and tells the view where each status group begins. The group
 * roles rely on the sort having put equal statuses side by side: a row starts a group when the row
 * above has another status.
 */
#include "projects/core/ProjectTaskRows.h"

#include "projects/core/ProjectWords.h"
#include "tasks/core/TaskListModel.h"

namespace {
TaskStatus statusAt(const QModelIndex& index) {
    return TaskStatus(index.data(TaskListModel::StatusRole).toInt());
}
} // namespace

bool ProjectTaskRows::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const TaskStatus a = statusAt(left);
    const TaskStatus b = statusAt(right);
    // Groups follow the numeric order of the enum, so reordering its values reorders the groups.
    // Equal statuses fall back to the source row, which keeps the stored order.
    if (a != b)
        return int(a) < int(b);
    return left.row() < right.row();
}

QVariant ProjectTaskRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != GroupStartRole && role != GroupHeaderRole))
        return TaskListProxy::data(index, role);
    const TaskStatus status = statusAt(index);
    if (role == GroupHeaderRole)
        return ProjectWords::taskStatus(status);
    // Row 0 is tested first because it has no row above to compare with.
    return index.row() == 0 || statusAt(this->index(index.row() - 1, 0)) != status;
}
