/*
 * Picks a project's contact person from its client's contacts and builds the text and the mail
 * link for one. Client lookups go through of(), which turns a missing client into an empty list,
 * so afterClientChange() has one empty case to handle.
 */
#include "projects/core/ProjectContacts.h"

#include "model/core/Database.h"
#include "projects/core/ProjectWords.h"

#include <QRegularExpression>

QList<Contact> ProjectContacts::of(const Database& db, const std::optional<QUuid>& clientId) {
    if (!clientId)
        return {};
    const Client* client = db.clients.byId(*clientId);
    return client ? client->contacts : QList<Contact>();
}

QString ProjectContacts::choiceText(const Contact& contact) {
    const QString name = contact.name.isEmpty() ? QStringLiteral("Unnamed contact") : contact.name;
    const QString detail = contact.jobTitle.isEmpty() ? ProjectWords::role(contact.role) : contact.jobTitle;
    return name + QStringLiteral(" \u2013 ") + detail;
}

std::optional<QUuid> ProjectContacts::afterClientChange(const Database& db, const std::optional<QUuid>& clientId,
                                                        const std::optional<QUuid>& currentContactId) {
    const QList<Contact> contacts = of(db, clientId);
    if (contacts.isEmpty())
        return std::nullopt;
    // Without a current contact nothing matches here. This loop has to run before the search for a
    // primary contact, or a valid choice would be replaced.
    for (const Contact& contact : contacts)
        if (currentContactId == contact.id)
            return contact.id;
    for (const Contact& contact : contacts)
        if (contact.role == ContactRole::primary)
            return contact.id;
    return contacts.first().id;
}

std::optional<QUrl> ProjectContacts::emailUrl(const QString& address) {
    // Anchored at both ends, so the whole text has to match; no dot is required after the "@".
    static const QRegularExpression plain(QStringLiteral("^[^@\\s,;?&#/:<>\"]+@[^@\\s,;?&#/:<>\"]+$"));
    const QString trimmed = address.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // setPath() takes decoded text, so a "%" in the address stands for itself and doesn't start an
    // escape.
    url.setPath(trimmed);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
