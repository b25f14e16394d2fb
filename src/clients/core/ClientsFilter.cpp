/*
 * Decides which clients are listed, how two of them are ordered and what an empty list says.
 * accepts runs its tests in turn (archive side, status, search) and the first that fails rejects
 * the client, while within the search one matching field is enough.
 */
#include "clients/core/ClientsFilter.h"

#include "model/core/Database.h"

#include <QCollator>

bool ClientsFilter::accepts(const Client& client) const {
    if (client.archived != showArchived)
        return false;
    if (status && client.status != *status)
        return false;
    if (search.isEmpty())
        return true;
    auto has = [this](const QString& text) { return text.contains(search, Qt::CaseInsensitive); };
    if (has(client.name) || has(client.industry))
        return true;
    for (const Contact& contact : client.contacts)
        if (has(contact.name) || has(contact.email))
            return true;
    return false;
}

bool ClientsFilter::nameLess(const Client& a, const Client& b) {
    // Made on the first call and kept, as a sort compares many pairs.
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a.name, b.name) < 0;
}

ClientsFilter::EmptyState ClientsFilter::emptyState(const Database& db) const {
    EmptyState state;
    state.noun = showArchived ? QStringLiteral("archived clients") : QStringLiteral("clients");
    bool anyOnThisSide = false;
    for (const Client& client : db.clients)
        anyOnThisSide = anyOnThisSide || client.archived == showArchived;
    // True only when the search or status has clients to hide: with three clients, none archived,
    // searching the archived side still gives false.
    state.filtered = searching() && anyOnThisSide;
    if (!showArchived)
        state.hint = db.clients.isEmpty()
                         ? QStringLiteral("Add your first client with the + button.")
                         : QStringLiteral("All your clients are archived. Press Archived to see them.");
    return state;
}
