#pragma once

#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// A dated note on a project; an instruction when `isInstruction` is true, which can be marked
// carried out.
struct ProjectUpdate {
    QUuid id;
    QDateTime date;
    QString text;
    std::optional<QUuid> authorId;
    std::optional<bool> isInstruction; // absent or false: a plain update
    std::optional<QDateTime> completedAt;
    std::optional<QUuid> completedBy;

    static auto fields() {
        using U = ProjectUpdate;
        return fieldList(field("id", &U::id),
                         field("date", &U::date),
                         field("text", &U::text),
                         field("authorId", &U::authorId),
                         field("isInstruction", &U::isInstruction),
                         field("completedAt", &U::completedAt),
                         field("completedBy", &U::completedBy));
    }
};
