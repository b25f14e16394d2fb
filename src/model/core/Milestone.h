/*
 * Describes one step of a project, whose done flag Project::progress() counts, and pairs each
 * member with a key.
 */
#pragma once

#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

struct Milestone {
    QUuid id;
    QString title;
    QDateTime dueDate;
    bool done = false;

    static auto fields() {
        using M = Milestone;
        return fieldList(field("id", &M::id), field("title", &M::title), field("dueDate", &M::dueDate),
                         field("done", &M::done));
    }
};
