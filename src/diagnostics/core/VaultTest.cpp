/*
 * Exercises the login vault on the first two clients and reports each finding as a "VAULT:" line.
 * Client A starts with a password in the older encrypted form, which is migrated into the vault,
 * while client B's is set through the vault directly. Both are read back with the cache cleared,
 * then B's is emptied and its item must disappear. The findings go to the sink as true or false,
 * and the return value tells only whether the test was allowed to run.
 */
#include "diagnostics/core/VaultTest.h"

#include "model/core/Database.h"
#include "security/core/Keyring.h"
#include "security/core/LegacyPasswords.h"
#include "security/core/LoginVault.h"
#include "store/core/Store.h"

#include <variant>

namespace VaultTest {

namespace {
const QString passwordA = QStringLiteral("Tr0ub4dor&3xy");  // 13 characters
const QString passwordB = QStringLiteral("correct-horse9"); // 14 characters

QString vaultTestFailure(Vault::Failure failure) {
    return failure == Vault::Failure::noKey ? QStringLiteral("the keyring has no key or refused it")
                                            : QStringLiteral("a stored value can't be read");
}

// Gives a pointer into the store's client list, or null for an unknown id. Use it before the next
// change to the store and don't keep it.
const Client* vaultTestClient(const Store& store, const QUuid& id) {
    for (const Client& client : store.db().clients)
        if (client.id == id)
            return &client;
    return nullptr;
}

// Replaces the client's whole list of logins; an id that matches no client changes nothing.
void vaultTestSetLogins(Store& store, const QUuid& client, const QList<Credential>& logins) {
    store.update([&](Database& db) {
        for (Client& each : db.clients)
            if (each.id == client)
                each.credentials = logins;
    });
}

QString truth(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// Gives false when a precondition isn't met, before anything has been changed. A keyring error
// later on still gives true, with the error in the output.
bool run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment,
         Keyring& keyring, LoginVault& vault, LegacyPasswords& legacy) {
    if (!environment.contains(QLatin1String(Vault::serviceVariable))) {
        sink(QStringLiteral("VAULT: refusing without test service"));
        return false;
    }
    // It overwrites the first two clients' logins: never on a workspace not set aside for it.
    if (environment.value(QStringLiteral("BRINDLEPAD_DATA_DIR")).isEmpty()) {
        sink(QStringLiteral("VAULT: refusing without test data folder"));
        return false;
    }
    if (store.db().clients.size() < 2) {
        sink(QStringLiteral("VAULT: need 2 clients"));
        return false;
    }
    const QUuid a = store.db().clients.at(0).id;
    const QUuid b = store.db().clients.at(1).id;

    // Takes both clients' vault items and the legacy key out of the keyring. The sample logins
    // written to the two clients stay in the workspace.
    const auto cleanUp = [&] {
        vault.remove(a);
        vault.remove(b);
        legacy.removeKey();
    };
    // Cleans up as a full run does, so an early end leaves no test items behind.
    const auto fail = [&](const QString& description) {
        sink(QStringLiteral("VAULT: error ") + description);
        cleanUp();
        return true;
    };

    // A's web host with a password in the older encrypted form.
    QList<Credential> loginsA = Credential::normalized(std::nullopt);
    loginsA[0].name = QStringLiteral("Hostwise");
    loginsA[0].url = QStringLiteral("cp.hostwise.example");
    loginsA[0].username = QStringLiteral("studio-admin");
    // The result holds either the encrypted text or a failure. The failure has to be ruled out
    // first, as std::get would throw on the wrong one.
    const std::variant<QString, Vault::Failure> sealed = legacy.encrypt(passwordA);
    if (const auto* failure = std::get_if<Vault::Failure>(&sealed))
        return fail(vaultTestFailure(*failure));
    loginsA[0].encryptedPassword = std::get<QString>(sealed);
    // The id is kept because the password is looked up by it after the migration.
    const QUuid loginA = loginsA[0].id;
    vaultTestSetLogins(store, a, loginsA);

    // The login must be in the store by now, since the migration takes its data from there. The
    // client is fetched after it, so the pointer belongs to the changed data.
    legacy.migrateNow(store, vault);
    const Client* clientA = vaultTestClient(store, a);
    // No credentials, an empty list, or a first login without encryptedPassword each count as
    // cleared.
    sink(QStringLiteral("VAULT: legacy field cleared = ") +
         truth(clientA && (!clientA->credentials || clientA->credentials->isEmpty() ||
                           !clientA->credentials->first().encryptedPassword)));

    // B's first service login with a password set through the vault.
    QList<Credential> loginsB = Credential::normalized(std::nullopt);
    // Index 4 is the first service login in the normalized list, as index 0 is the web host.
    loginsB[4].name = QStringLiteral("Mailbird");
    loginsB[4].url = QStringLiteral("app.mailbird.example");
    loginsB[4].username = QStringLiteral("hello@studio.example");
    const QUuid loginB = loginsB[4].id;
    vaultTestSetLogins(store, b, loginsB);
    const QString nameB = store.db().clients.at(1).name;
    if (const auto failure = vault.setPassword(passwordB, loginB, b, nameB, loginsB))
        return fail(vaultTestFailure(*failure));

    store.saveNow();
    // Dropping the cache makes the reads below fetch from the keyring and not from what
    // setPassword left in memory.
    vault.clearCache();
    sink(QStringLiteral("VAULT: A reads back = ") + truth(vault.password(a, loginA) == passwordA));
    sink(QStringLiteral("VAULT: B reads back = ") + truth(vault.password(b, loginB) == passwordB));
    // Asks for B's login id under A's item, which must hold no password for it.
    sink(QStringLiteral("VAULT: A cannot see B's password = ") +
         truth(vault.password(a, loginB) == QString()));
    for (const QUuid& owner : {a, b}) {
        // The client's id in capitals and without braces is the name under which the item is
        // looked up, so it has to match the vault's own form exactly.
        const std::optional<QString> label =
            keyring.label(vault.service(), owner.toString(QUuid::WithoutBraces).toUpper());
        sink(QStringLiteral("VAULT: label = ") + label.value_or(QStringLiteral("missing")));
    }

    // An empty password clears the entry. It was B's only one, so the whole item should go with
    // it.
    if (const auto failure = vault.setPassword(QString(), loginB, b, nameB, loginsB))
        return fail(vaultTestFailure(*failure));
    vault.clearCache();
    // Without a value the read itself failed, and that is reported as false and not as an item
    // that has gone.
    const std::optional<LoginVault::Passwords> left = vault.passwords(b);
    sink(QStringLiteral("VAULT: B item gone after clearing = ") + truth(left && left->isEmpty()));

    cleanUp();
    return true;
}

} // namespace VaultTest
