/*
 * Holds a note's data, makes new notes with a fresh id and the current time, and pairs each member
 * with a key.
 */
#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// A private note about a client, written by a team member.
struct Note {
    QUuid id;
    QDateTime date;
    std::optional<QUuid> authorId;
    QString text;
    std::optional<QUuid> projectId;

    static Note create(const QString& text = {}, std::optional<QUuid> authorId = std::nullopt) {
        // The values go in by position, so they must keep the order in which the members are
        // declared.
        return {QUuid::createUuid(), Clock::now(), authorId, text, std::nullopt};
    }

    static auto fields() {
        using N = Note;
        return fieldList(field("id", &N::id), field("date", &N::date), field("authorId", &N::authorId),
                         field("text", &N::text), field("projectId", &N::projectId));
    }
};
