/*
 * Checks that the admin password, a project login and a client file can be stored, read back and
 * removed, and hands each outcome to StudioRun::check. The three parts run in turn and pass no
 * data to one another. The first works on the shared AdminLock, the second on the vaults with a
 * local copy of a project, and the third on the live store. Each removes the password, vault item
 * or attachment it made.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "clients/core/ClientFiles.h"
#include "model/core/Json.h"
#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "store/core/Attachments.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace StudioChecks {

namespace {
// The test's own passwords: 13, 5 and 11 characters.
const QString securityRight = QStringLiteral("Tamrel-lock-7");
const QString securityWrong = QStringLiteral("wrong");
const QString securityLogin = QStringLiteral("hunter-2-go");

// Clears the shared lock at both ends: the first check needs it unset, and later code must not
// meet the test password.
void securityAdminLock(StudioRun& run) {
    AdminLock& lock = AdminLock::shared();
    lock.removeForTests();
    run.check(QStringLiteral("admin password starts unset and locked"), !lock.isSet() && !lock.isUnlocked());
    lock.setPassword(securityRight);
    // Locks straight after setting the password, so that the wrong password is tried from a locked
    // state and the right one has something to open.
    lock.lock();
    const bool wrong = lock.unlock(securityWrong);
    run.check(QStringLiteral("wrong admin password refused"), !wrong && !lock.isUnlocked());
    const bool right = lock.unlock(securityRight);
    run.check(QStringLiteral("right admin password unlocks"), right && lock.isUnlocked());
    lock.lock();
    run.check(QStringLiteral("lock now locks"), !lock.isUnlocked());
    lock.removeForTests();
}

void securityProjectLogin(StudioRun& run) {
    Store& store = run.store;
    // The second project is used below, so with fewer than two the check is failed here and at(1)
    // is not reached.
    if (store.db().projects.size() < 2) {
        run.check(QStringLiteral("project login password reads back"), false);
        return;
    }
    // This is a copy: the login is added to it alone, and the project in the store stays as it
    // was.
    Project p = store.db().projects.at(1);
    Credential c;
    c.id = QUuid::createUuid();
    c.kind = CredentialKind::login;
    c.name = QStringLiteral("Shopwave admin");
    c.username = QStringLiteral("admin");
    p.logins = QList<Credential>{c};
    LoginVault& projects = LoginVault::projects();
    projects.setPassword(securityLogin, c.id, p.id, p.numberedName(), *p.logins);
    // Without its cache the vault has to fetch the password again, so the check covers what was
    // really stored.
    projects.clearCache();
    run.check(QStringLiteral("project login password reads back"),
              projects.password(p.id, c.id) == securityLogin);
    // The same two ids are looked up in the client vault, which must not share items with the
    // project vault.
    run.check(QStringLiteral("project password not in client vault"),
              LoginVault::clients().password(p.id, c.id) == QString());
    run.check(QStringLiteral("project password not in saved data"),
              !QString::fromUtf8(Json::encode(p)).contains(securityLogin));
    projects.remove(p.id);
    projects.clearCache();
    // An empty optional fails the check, so a vault that can't be read doesn't pass for one with
    // nothing left.
    const std::optional<LoginVault::Passwords> left = projects.passwords(p.id);
    run.check(QStringLiteral("project login removed with project"), left && left->isEmpty());
}

// Needs a first client without files: the attachment is taken as the first in the list, and the
// list must be empty after the removal.
void securityClientFile(StudioRun& run) {
    Store& store = run.store;
    const std::optional<QUuid> clientId = run.firstClientId();
    const QString path = QDir(store.folder()).filePath(QStringLiteral("contract.pdf"));
    // QSaveFile writes to a temporary file, and contract.pdf appears under its own name at
    // commit().
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("pdf");
        file.commit();
    }
    std::optional<ProjectFile> stored;
    if (clientId) {
        Attachments::addClientFiles(store, *clientId, {path},
                                    ClientFiles::label(ClientFileCategory::contract));
        const std::optional<Client> client = Lookups::client(store.db(), clientId);
        if (client && !client->fileList().isEmpty())
            stored = client->fileList().first();
    }
    // A value in stored implies that clientId has one, which makes the dereference valid here and
    // in the removal below.
    const std::optional<QString> where =
        stored ? Attachments::fileUrl(store, *clientId, *stored) : std::nullopt;
    run.check(QStringLiteral("client file stored with category"),
              stored && stored->category == QStringLiteral("Contract") && where && QFile::exists(*where));
    if (stored)
        Attachments::removeClientFile(store, *clientId, stored->id);
    const std::optional<Client> after = Lookups::client(store.db(), clientId);
    run.check(QStringLiteral("client file removed"), after && after->fileList().isEmpty());
}
} // namespace

void adminLockVaultFiles(StudioRun& run) {
    securityAdminLock(run);
    securityProjectLogin(run);
    securityClientFile(run);
}

} // namespace StudioChecks
