#pragma once

#include "model/core/Client.h"

struct Database;

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The project's contact person among its client's contacts.
namespace ProjectContacts {

// The contacts of the project's client in stored order; empty without a client or for one that
// is gone.
QList<Contact> of(const Database& db, const std::optional<QUuid>& clientId);
// "Ann – Art director": the name (or "Unnamed contact"), then the job title or the role's word.
QString choiceText(const Contact& contact);
// The contact the project should have once moved to `clientId`: the current one when it is among
// that client's contacts, else the first primary contact, else the first; none without contacts.
std::optional<QUuid> afterClientChange(const Database& db, const std::optional<QUuid>& clientId,
                                       const std::optional<QUuid>& currentContactId);

// "mailto:" for a checked address (one "@", no spaces, commas or "?"); nothing otherwise, so a
// stored text can never add headers or more recipients to the link.
std::optional<QUrl> emailUrl(const QString& address);

} // namespace ProjectContacts
