/*
 * Builds blank login entries, tells whether one holds anything, and puts a client's list into its
 * fixed shape. normalized() works on a copy in two passes, first adding what is missing through
 * create(), then picking entries out in display order.
 */
#include "model/core/Credential.h"

#include <algorithm>

Credential Credential::create(CredentialKind kind) {
    Credential credential;
    credential.id = QUuid::createUuid();
    credential.kind = kind;
    return credential;
}

bool Credential::isEmpty() const {
    return name.isEmpty() && url.isEmpty() && username.isEmpty() && notes.isEmpty() &&
           (!encryptedPassword || encryptedPassword->isEmpty());
}

QList<Credential> Credential::normalized(const std::optional<QList<Credential>>& logins) {
    QList<Credential> working = logins.value_or(QList<Credential>());
    auto hasKind = [&](CredentialKind kind) {
        return std::any_of(working.cbegin(), working.cend(),
                           [&](const Credential& c) { return c.kind == kind; });
    };
    // Every host kind must be present after this loop, because the lookup further down
    // dereferences its result unchecked.
    for (CredentialKind kind : hostKinds)
        if (!hasKind(kind))
            working.append(create(kind));
    const auto services = std::count_if(working.cbegin(), working.cend(), [](const Credential& c) {
        return c.kind == CredentialKind::service;
    });
    // Two service entries gain two blanks; four or more gain none.
    for (auto i = services; i < 4; ++i)
        working.append(create(CredentialKind::service));

    QList<Credential> result;
    result.reserve(working.size());
    // The first entry of a host kind wins; a second one of that kind isn't carried over, nor are
    // entries of kind login.
    for (CredentialKind kind : hostKinds)
        result.append(*std::find_if(working.cbegin(), working.cend(),
                                    [&](const Credential& c) { return c.kind == kind; }));
    for (const Credential& c : working)
        if (c.kind == CredentialKind::service)
            result.append(c);
    return result;
}

QString label(CredentialKind kind) {
    switch (kind) {
    case CredentialKind::webHost:
        return QStringLiteral("Web host");
    case CredentialKind::mailHost:
        return QStringLiteral("Mail host");
    case CredentialKind::ftpHost:
        return QStringLiteral("FTP host");
    case CredentialKind::dnsHost:
        return QStringLiteral("DNS host");
    case CredentialKind::service:
        return QStringLiteral("Service");
    // Shares the return below, which also gives the function a result for a value outside the
    // enumeration.
    case CredentialKind::login:
        break;
    }
    return QStringLiteral("Login");
}
