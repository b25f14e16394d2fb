#pragma once

#include "model/core/Fields.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

TAMREL_LABELLED(CredentialKind, webHost, mailHost, ftpHost, dnsHost, service, login)

// "Web host", "Mail host", "FTP host", "DNS host", "Service", "Login".
QString label(CredentialKind kind);

// One login the studio holds for a client or a project. The password itself lives in the
// keyring under the login's id, never here.
struct Credential {
    QUuid id;
    CredentialKind kind = CredentialKind::service;
    QString name; // provider, service or account
    QString url;
    QString username;
    // A password sealed by an older version; the login vault moves it into the keyring.
    std::optional<QString> encryptedPassword;
    QString notes;

    // The host kinds every client login list starts with, in this order.
    static constexpr std::array<CredentialKind, 4> hostKinds{
        CredentialKind::webHost, CredentialKind::mailHost, CredentialKind::ftpHost, CredentialKind::dnsHost};

    static Credential create(CredentialKind kind = CredentialKind::service);

    // A blank entry: nothing typed (nothing is trimmed) and no legacy password.
    bool isEmpty() const;

    // A client's logins in their fixed shape: one entry per host kind, then the service entries
    // padded with blank ones to at least four. Blank entries get new ids on every call, so
    // callers store the result.
    static QList<Credential> normalized(const std::optional<QList<Credential>>& logins);

    static auto fields() {
        using C = Credential;
        return fieldList(field("id", &C::id),
                         field("kind", &C::kind),
                         field("name", &C::name),
                         field("url", &C::url),
                         field("username", &C::username),
                         field("encryptedPassword", &C::encryptedPassword),
                         field("notes", &C::notes));
    }
};
