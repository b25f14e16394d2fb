#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

#include <optional>

// Which side a requirement comes from.
TAMREL_LABELLED(RequirementOwner, client, team)

// Something the project needs, from the client or from the studio.
struct Requirement {
    QUuid id;
    QString text;
    RequirementOwner owner = RequirementOwner::client;
    bool done = false;           // ticked by hand
    std::optional<QUuid> taskId; // the task made from it

    static auto fields() {
        using R = Requirement;
        return fieldList(field("id", &R::id), field("text", &R::text), field("owner", &R::owner),
                         field("done", &R::done), field("taskId", &R::taskId));
    }
};
