#include "clients/core/ClientTab.h"

namespace {
std::optional<ClientTab>& next() {
    static std::optional<ClientTab> value;
    return value;
}
std::optional<QUuid>& highlight() {
    static std::optional<QUuid> value;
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
    if (at < 0 || at + 1 >= arguments.size())
        return ClientTab::details;
    // The argument is not lower-cased: "Invoices" matches no tab.
    const QString wanted = arguments.at(at + 1);
    for (ClientTab tab : all())
        if (label(tab).toLower() == wanted)
            return tab;
    return ClientTab::details;
}

void ClientTabRequest::set(ClientTab tab, const std::optional<QUuid>& contactId) {
    next() = tab;
    highlight() = contactId;
}

std::optional<ClientTab> ClientTabRequest::takeNext() {
    return std::exchange(next(), std::nullopt);
}

std::optional<QUuid> ClientTabRequest::takeHighlightContact() {
    return std::exchange(highlight(), std::nullopt);
}

void ClientTabRequest::clear() {
    next().reset();
    highlight().reset();
}
