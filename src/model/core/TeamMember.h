#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

TAMREL_LABELLED(TeamRole, owner, admin, member, freelancer)

// One member of the studio's team.
struct TeamMember {
    QUuid id;
    QString name;
    QString email;
    TeamRole role = TeamRole::member;
    double hourlyCost = 0; // what an hour of the member's time costs the studio

    static TeamMember create(const QString& name = {}, TeamRole role = TeamRole::member);

    static auto fields() {
        using M = TeamMember;
        return fieldList(field("id", &M::id), field("name", &M::name), field("email", &M::email),
                         field("role", &M::role), field("hourlyCost", &M::hourlyCost));
    }
};
