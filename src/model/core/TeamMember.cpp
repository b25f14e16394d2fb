/*
 * Creates team members with a random id; email and hourlyCost keep their defaults.
 */
#include "model/core/TeamMember.h"

TeamMember TeamMember::create(const QString& name, TeamRole role) {
    TeamMember member;
    member.id = QUuid::createUuid();
    member.name = name;
    member.role = role;
    return member;
}
