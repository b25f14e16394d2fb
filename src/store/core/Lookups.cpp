/*
 * Finds records in a workspace by id, by owner or by state, using linear scans over its lists. Two
 * templates do the scanning: one stops at the first matching id, the other collects every record a
 * test accepts. The public functions choose the list and the test, and some then sort the result.
 * Since results are copies, changing one leaves the workspace as it was.
 */
#include "store/core/Lookups.h"

#include <QCollator>

#include <algorithm>

namespace {
// An unset id and an id that no record has both give nullopt, so callers can pass optional
// references straight in.
template <class List>
auto firstWithId(const List& list, const std::optional<QUuid>& id)
    -> std::optional<typename List::value_type> {
    if (!id)
        return std::nullopt;
    for (const auto& record : list)
        if (record.id == *id)
            return record;
    return std::nullopt;
}

// Matches keep the order of the workspace list, which the stable sorts below rely on for ties.
template <class T, class Owned> QList<T> recordsWhere(const RecordList<T>& list, Owned owned) {
    QList<T> out;
    for (const T& record : list)
        if (owned(record))
            out.append(record);
    return out;
}
} // namespace

std::optional<Client> Lookups::client(const Database& db, const std::optional<QUuid>& id) {
    return firstWithId(db.clients, id);
}

std::optional<Project> Lookups::project(const Database& db, const std::optional<QUuid>& id) {
    return firstWithId(db.projects, id);
}

std::optional<Invoice> Lookups::invoice(const Database& db, const std::optional<QUuid>& id) {
    return firstWithId(db.invoices, id);
}

std::optional<TaskItem> Lookups::task(const Database& db, const std::optional<QUuid>& id) {
    return firstWithId(db.tasks, id);
}

QList<Project> Lookups::projectsFor(const Database& db, const QUuid& clientId) {
    return recordsWhere(db.projects, [&](const Project& project) { return project.clientId == clientId; });
}

QList<Invoice> Lookups::invoicesFor(const Database& db, const QUuid& clientId) {
    QList<Invoice> out =
        recordsWhere(db.invoices, [&](const Invoice& invoice) { return invoice.clientId == clientId; });
    // Invoices issued on the same date stay in workspace order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Invoice& a, const Invoice& b) { return a.issueDate > b.issueDate; });
    return out;
}

QList<TaskItem> Lookups::tasksFor(const Database& db, const QUuid& projectId) {
    return recordsWhere(db.tasks, [&](const TaskItem& task) { return task.projectId == projectId; });
}

QList<Client> Lookups::activeClients(const Database& db) {
    QList<Client> out = recordsWhere(db.clients, [](const Client& client) { return !client.archived; });
    // The collator orders names by the rules of the locale instead of by character code; names it
    // finds equal keep their workspace order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(),
                     [&](const Client& a, const Client& b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

std::optional<TeamMember> Lookups::me(const Database& db) {
    // A meId whose member is no longer in the team falls through to the first member; only an
    // empty team gives nothing.
    if (db.settings.meId)
        if (auto member = firstWithId(db.team, db.settings.meId))
            return member;
    if (db.team.isEmpty())
        return std::nullopt;
    return db.team.first();
}

QString Lookups::clientName(const Database& db, const std::optional<QUuid>& clientId) {
    return db.knownClientName(clientId).value_or(QStringLiteral("No client"));
}

std::optional<Contact> Lookups::contact(const Database& db, const std::optional<QUuid>& contactId,
                                        const std::optional<QUuid>& clientId) {
    if (!contactId)
        return std::nullopt;
    // The search is confined to this client's own contacts, so a contact id belonging to another
    // client finds nothing, as does a missing client.
    const auto owner = firstWithId(db.clients, clientId);
    if (!owner)
        return std::nullopt;
    return firstWithId(owner->contacts, contactId);
}
