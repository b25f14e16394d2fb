#pragma once

#include "model/core/Database.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Record lookups over a workspace (the store's `db()`, or the copy an update edits). Each gives
// the first record with the id, as a copy.
namespace Lookups {

std::optional<Client> client(const Database& db, const std::optional<QUuid>& id);
std::optional<Project> project(const Database& db, const std::optional<QUuid>& id);
std::optional<Invoice> invoice(const Database& db, const std::optional<QUuid>& id);
std::optional<TaskItem> task(const Database& db, const std::optional<QUuid>& id);
QList<Project> projectsFor(const Database& db, const QUuid& clientId);
QList<Invoice> invoicesFor(const Database& db, const QUuid& clientId); // newest issue date first
QList<TaskItem> tasksFor(const Database& db, const QUuid& projectId);
QList<Client> activeClients(const Database& db); // not archived, by name
// The member named by Settings.meId, else the first member.
std::optional<TeamMember> me(const Database& db);
// The client's name, also of one that is gone (see Database::knownClientName); else "No client".
QString clientName(const Database& db, const std::optional<QUuid>& clientId);
std::optional<Contact> contact(const Database& db, const std::optional<QUuid>& contactId,
                               const std::optional<QUuid>& clientId);

} // namespace Lookups
