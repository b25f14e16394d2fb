#pragma once

#include "tasks/core/TaskListProxy.h"

// A project's tasks as its Tasks tab lists them: grouped by status (to do, in progress, review,
// done), each group in the task list's stored order, its first row carrying the status as header.
class ProjectTaskRows : public TaskListProxy {
    Q_OBJECT
public:
    using TaskListProxy::TaskListProxy;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
