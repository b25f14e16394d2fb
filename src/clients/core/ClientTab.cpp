/*
 * Names the tabs of a client page and holds one pending request for the next page to open. Labels
 * serve both as shown text and as lookup keys, so fromLabel and initial walk all() and compare
 * with label(). The request lives in two process-wide slots that set fills together; takeNext and
 * takeHighlightContact empty one each, so taking the tab leaves the contact for a later call.
 */
#include "clients/core/ClientTab.h"

namespace {
// Each part with the client it was asked for.
std::optional<std::pair<QUuid, ClientTab>>& next() {
    static std::optional<std::pair<QUuid, ClientTab>> value;
    return value;
}
std::optional<std::pair<QUuid, QUuid>>& highlight() {
    static std::optional<std::pair<QUuid, QUuid>> value;
    return value;
}
} // namespace

QList<ClientTab> ClientTabs::all() {
    return {ClientTab::details, ClientTab::contacts, ClientTab::files,    ClientTab::logins,
            ClientTab::notes,   ClientTab::activity, ClientTab::projects, ClientTab::invoices};
}

QString ClientTabs::label(ClientTab tab) {
    switch (tab) {
    case ClientTab::details:
        return QStringLiteral("Details");
    case ClientTab::contacts:
        return QStringLiteral("Contacts");
    case ClientTab::files:
        return QStringLiteral("Files");
    case ClientTab::logins:
        return QStringLiteral("Logins");
    case ClientTab::notes:
        return QStringLiteral("Notes");
    case ClientTab::activity:
        return QStringLiteral("Activity");
    case ClientTab::projects:
        return QStringLiteral("Projects");
    case ClientTab::invoices:
        break;
    }
    // Reached for invoices, which leaves the switch by break, so every path returns a label.
    return QStringLiteral("Invoices");
}

std::optional<ClientTab> ClientTabs::fromLabel(const QString& text) {
    for (ClientTab tab : all())
        if (label(tab) == text)
            return tab;
    return std::nullopt;
}

ClientTab ClientTabs::initial(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--client-tab"));
    // The flag needs a word after it: when it is the last argument, at + 1 equals size() and the
    // page opens on Details.
    if (at < 0 || at + 1 >= arguments.size())
        return ClientTab::details;
    // The argument is not lower-cased: "Invoices" matches no tab.
    const QString wanted = arguments.at(at + 1);
    for (ClientTab tab : all())
        if (label(tab).toLower() == wanted)
            return tab;
    return ClientTab::details;
}

void ClientTabRequest::set(const QUuid& clientId, ClientTab tab, const std::optional<QUuid>& contactId) {
    next() = std::pair(clientId, tab);
    // A request without a contact empties this slot, so a contact left over from an earlier
    // request can't be picked out.
    highlight() = contactId ? std::optional(std::pair(clientId, *contactId)) : std::nullopt;
}

std::optional<ClientTab> ClientTabRequest::takeNext(const QUuid& clientId) {
    // The slot is emptied before the clients are compared: a request for client A taken by B's
    // page gives nullopt and is then gone for A as well.
    const auto request = std::exchange(next(), std::nullopt);
    return request && request->first == clientId ? std::optional(request->second) : std::nullopt;
}

std::optional<QUuid> ClientTabRequest::takeHighlightContact(const QUuid& clientId) {
    const auto request = std::exchange(highlight(), std::nullopt);
    return request && request->first == clientId ? std::optional(request->second) : std::nullopt;
}

void ClientTabRequest::clear() {
    next().reset();
    highlight().reset();
}
