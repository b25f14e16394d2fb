/*
 * Defines a dated log entry with its kind, summary and optional author, a factory that stamps it
 * with a new id and the current time, and the field list that gives its stored form.
 */
#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(ActivityKind, email, call, meeting, other)

// One entry of a client's log of calls, meetings and messages.
struct Activity {
    QUuid id;
    QDateTime date; // when it took place
    ActivityKind kind = ActivityKind::call;
    QString summary;
    std::optional<QUuid> authorId;

    static Activity create(ActivityKind kind = ActivityKind::call, const QString& summary = {},
                           std::optional<QUuid> authorId = std::nullopt) {
        // The values follow the order in which the members are declared, so a new or moved member
        // must be matched here.
        return {QUuid::createUuid(), Clock::now(), kind, summary, authorId};
    }

    static auto fields() {
        using A = Activity;
        return fieldList(field("id", &A::id), field("date", &A::date), field("kind", &A::kind),
                         field("summary", &A::summary), field("authorId", &A::authorId));
    }
};
