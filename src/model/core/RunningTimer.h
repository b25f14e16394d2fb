#pragma once

#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The one timer that is running now (the workspace's "timer" while it runs).
struct RunningTimer {
    QUuid projectId;
    std::optional<QUuid> taskId;
    QString note; // carried onto the logged time entry
    QDateTime start;

    static auto fields() {
        using T = RunningTimer;
        return fieldList(field("projectId", &T::projectId), field("taskId", &T::taskId),
                         field("note", &T::note), field("start", &T::start));
    }
};
