#include "Answered.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace LoginVaultPurgeTestFile {

const QUuid clientId = testId(1);

FakeKeyring& keyring() {
    return static_cast<FakeKeyring&>(Keyring::system());
}

// One change that adds the client.
void addClient(Store& store, const QString& name, const QList<Credential>& logins = {}) {
    store.update([&](Database& db) {
        Client client;
        client.id = clientId;
        client.name = name;
        client.createdAt = localTime(2026, 2, 2);
        if (!logins.isEmpty())
            client.credentials = logins;
        db.clients << client;
    });
}

// A client emptied from the bin takes its keyring item along; when the keyring keeps it, the
// user is told whose logins stay there.
class LoginVaultPurgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "purge-test");
        keyring() = FakeKeyring();
        LoginVault::clients().clearCache();
    }
    void cleanup() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void aPurgeTheKeyringRefusesSaysWhoseLoginsStay_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addRow("unlocked keyring") << "open" << QString();
        // Its question before a delete turned down (KeePassXC's): open, so not said to be locked.
        QTest::addRow("delete turned down")
            << "declines"
            << QStringLiteral(
                   "The saved logins of “Acme & Co” couldn't be removed from the keyring. They stay "
                   "there as “Tamrel Studio – Acme & Co”; remove them in your keyring app (Passwords "
                   "and Keys, KDE Wallet).");
        // Its question left open when the user stopped waiting: the keyring may still remove it, so
        // it isn't told as kept (the quit names it while it stays).
        QTest::addRow("its question left open") << "asking" << QString();
        QTest::addRow("locked keyring")
            << "locked"
            << QStringLiteral(
                   "The saved logins of “Acme & Co” couldn't be removed from the keyring while it's "
                   "locked. They stay there as “Tamrel Studio – Acme & Co”; unlock the keyring and "
                   "remove them in your keyring app (Passwords and Keys, KDE Wallet).");
    }
    void aPurgeTheKeyringRefusesSaysWhoseLoginsStay() {
        QFETCH(QString, state);
        QFETCH(QString, message);
        const bool kept = state != QLatin1String("open");
        FreshDataDir dir;
        Store store(dir.options());
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        addClient(store, QStringLiteral("Acme & Co"));
        const FakeKeyring::Key item{LoginVault::clients().service(), LoginVault::idText(clientId)};
        keyring().put(item, {QStringLiteral("Tamrel Studio – Acme & Co"), "[]"});
        Bin::binClient(store, clientId);
        keyring().setLocked(state == QLatin1String("locked"));
        keyring().setDeclinesRemovals(state == QLatin1String("declines"));
        std::optional<AskingKeyring> asking;
        if (state == QLatin1String("asking"))
            asking.emplace(keyring());
        Bin::emptyBin(store);
        if (asking) {
            TRY_COMPARE(keyring().openRemovalQuestions(), 1);
            purge.stopWaiting();
        }
        QVERIFY(Answered::settle());
        QVERIFY(!store.db().clients.byId(clientId));
        QCOMPARE(keyring().items().contains(item), kept);
        QCOMPARE(store.lastError().value_or(QString()), message);
        // Named for the quit while the keyring keeps it.
        QCOMPARE(LoginVault::clients().leftBehind().size(), kept ? 1 : 0);
    }

    // A password saved for a new client whose creation is then undone: the item stays while a
    // redo can bring the client back, and goes once nothing can (a new change drops the redo, or
    // the history goes as at quit), without the user's say and without a read of its own.
    void anItemNoOneCanReachGoes_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("kept");
        QTest::newRow("redo still possible") << QStringLiteral("nothing") << true;
        QTest::newRow("redone") << QStringLiteral("redo") << true;
        QTest::newRow("a new change") << QStringLiteral("change") << false;
        QTest::newRow("history cleared (quit)") << QStringLiteral("clear") << false;
        QTest::newRow("binned, history cleared") << QStringLiteral("bin") << true;
        // Deleted in a change not yet an undo step: only the undo base holds the client.
        QTest::newRow("deleted, in the undo base") << QStringLiteral("delete") << true;
    }
    void anItemNoOneCanReachGoes() {
        QFETCH(QString, then);
        QFETCH(bool, kept);
        FreshDataDir dir;
        Store store(dir.options());
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        store.clearUndoHistory();
        Credential webHost = Credential::create(CredentialKind::webHost);
        addClient(store, QStringLiteral("New client"), {webHost});
        OwnerLogins::savePassword(store, LoginVault::clients(), LoginOwner::client, clientId, webHost.id,
                                  QStringLiteral("typed"), &store,
                                  [](std::optional<Vault::Failure>) { return true; });
        QVERIFY(Answered::settle());
        const FakeKeyring::Key item{LoginVault::clients().service(), LoginVault::idText(clientId)};
        QVERIFY(keyring().items().contains(item));
        if (then == QLatin1String("bin")) {
            Bin::binClient(store, clientId);
        } else if (then == QLatin1String("delete")) {
            store.clearUndoHistory();
            store.update(
                [](Database& db) { db.clients.removeIf([](const Client& c) { return c.id == clientId; }); });
            QVERIFY(store.undoBase() && store.undoStack().isEmpty() && store.redoStack().isEmpty());
        } else {
            store.undo();
        }
        QVERIFY(Answered::settle());
        QVERIFY(keyring().items().contains(item));
        const int finds = keyring().finds();
        if (then == QLatin1String("redo")) {
            store.redo();
        } else if (then == QLatin1String("change")) {
            store.update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
            QVERIFY(store.saveNow().ok());
        } else if (then == QLatin1String("clear") || then == QLatin1String("bin")) {
            store.clearUndoHistory();
        }
        QVERIFY(Answered::settle());
        QCOMPARE(keyring().items().contains(item), kept);
        QCOMPARE(keyring().finds(), finds);
    }

    // An owner's item takes the owner's new name as its label whatever gave it (its page, an
    // undo), without reading the item: one kept from an earlier run included.
    void anItemTakesItsOwnersNewName_data() {
        QTest::addColumn<int>("owner");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("relabels");
        QTest::newRow("client renamed") << int(LoginOwner::client) << QStringLiteral("rename")
                                        << QStringLiteral("Tamrel Studio – Acme Ltd") << 1;
        QTest::newRow("renamed, then undone") << int(LoginOwner::client) << QStringLiteral("undo")
                                              << QStringLiteral("Tamrel Studio – Acme") << 2;
        QTest::newRow("another field") << int(LoginOwner::client) << QStringLiteral("other")
                                       << QStringLiteral("Tamrel Studio – Acme") << 0;
        QTest::newRow("project renamed") << int(LoginOwner::project) << QStringLiteral("rename")
                                         << QStringLiteral("Tamrel Studio project – P-0004 Acme Ltd") << 1;
    }
    void anItemTakesItsOwnersNewName() {
        QFETCH(int, owner);
        QFETCH(QString, change);
        QFETCH(QString, label);
        QFETCH(int, relabels);
        const LoginOwner kind = LoginOwner(owner);
        FreshDataDir dir;
        Store store(dir.options());
        addClient(store, QStringLiteral("Acme"));
        store.update([](Database& db) {
            Project project = Project::create(QStringLiteral("Acme"));
            project.id = clientId;
            project.number = QStringLiteral("P-0004");
            db.projects << project;
        });
        store.clearUndoHistory();
        const QString before = kind == LoginOwner::client
                                   ? QStringLiteral("Tamrel Studio – Acme")
                                   : QStringLiteral("Tamrel Studio project – P-0004 Acme");
        const FakeKeyring::Key item{OwnerLogins::vaultOf(kind).service(), LoginVault::idText(clientId)};
        keyring().put(item, {before, "[]"});
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        store.update([&](Database& db) {
            if (change == QLatin1String("other"))
                db.clients.editById(clientId)->website = QStringLiteral("acme.example");
            else if (kind == LoginOwner::client)
                db.clients.editById(clientId)->name = QStringLiteral("Acme Ltd");
            else
                db.projects.editById(clientId)->name = QStringLiteral("Acme Ltd");
        });
        QVERIFY(Answered::settle());
        if (change == QLatin1String("undo")) {
            QCOMPARE(keyring().items().value(item).label, QStringLiteral("Tamrel Studio – Acme Ltd"));
            store.undo();
            QVERIFY(Answered::settle());
        }
        QCOMPARE(keyring().items().value(item).label, label);
        QCOMPARE(keyring().relabels(), relabels);
        QCOMPARE(keyring().finds(), 0);
    }

    // The kept copies are read a block at a time: an id anywhere in a copy is found, across a
    // block's end too, in either case, and a FIFO among them holds nothing up.
    void aKeptCopyNamesTheOwnerAnywhereInIt_data() {
        QTest::addColumn<qsizetype>("at"); // -1: nowhere
        QTest::addColumn<bool>("lowerCase");
        QTest::addColumn<QString>("beside"); // another copy's name: a FIFO, or a file no one may read
        QTest::addColumn<bool>("held");
        const qsizetype block = 1 << 20;
        QTest::newRow("at the start") << qsizetype(0) << false << QString() << true;
        QTest::newRow("across the first block's end") << block - 17 << false << QString() << true;
        QTest::newRow("right after it") << block << false << QString() << true;
        QTest::newRow("across the second block's end, lower case")
            << 2 * block - 1 << true << QString() << true;
        QTest::newRow("at the end") << 3 * block - 36 << false << QString() << true;
        QTest::newRow("nowhere") << qsizetype(-1) << false << QString() << false;
        QTest::newRow("across a block's end, a FIFO beside it") << block - 3 << false << "fifo" << true;
        QTest::newRow("nowhere, a FIFO beside it") << qsizetype(-1) << false << "fifo" << false;
        // It may name the owner: nothing is removed on its word.
        QTest::newRow("nowhere, a copy beside it that can't be read")
            << qsizetype(-1) << false << "unreadable" << true;
    }
    void aKeptCopyNamesTheOwnerAnywhereInIt() {
        QFETCH(qsizetype, at);
        QFETCH(bool, lowerCase);
        QFETCH(QString, beside);
        QFETCH(bool, held);
        FreshDataDir dir;
        const QString backups = dir.file(QStringLiteral("Backups"));
        QVERIFY(QDir().mkpath(backups));
        QByteArray copy(3 << 20, 'x');
        const QByteArray id = LoginVault::idText(clientId).toLatin1();
        if (at >= 0)
            copy.replace(at, id.size(), lowerCase ? id.toLower() : id);
        writeFile(backups + QStringLiteral("/VedoveRevuze-auto-2026-01-01.json"), copy);
        const QString other = backups + QStringLiteral("/VedoveRevuze-auto-2026-01-02.json");
        if (beside == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
        if (beside == QLatin1String("unreadable")) {
            writeFile(other, "{}");
            QVERIFY(QFile::setPermissions(other, {}));
            // Root reads past the permissions: a copy another user owns isn't read either.
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
        }
        QCOMPARE(LoginVaultPurge::inKeptCopies(dir.path(), clientId), held);
    }

    // What an earlier quit left in its note is taken up only from a plain file of the user's,
    // read without waiting on it, and only with the mark of what the item held.
    void theNoteIsTakenUpOnlyFromAPlainFile_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a plain file") << QStringLiteral("file") << true;
        QTest::newRow("an id without a mark (an older note)") << QStringLiteral("id only") << false;
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("a link to a note") << QStringLiteral("link") << false;
    }
    void theNoteIsTakenUpOnlyFromAPlainFile() {
        QFETCH(QString, note);
        QFETCH(bool, removed);
        FreshDataDir dir;
        Store store(dir.options());
        LoginVaultPurge purge(store);
        const FakeKeyring::Key item{LoginVault::clients().service(), LoginVault::idText(clientId)};
        const QByteArray data = "[]";
        keyring().put(item, {QStringLiteral("Tamrel Studio – Acme"), data});
        const QByteArray line = "client " + LoginVault::idText(clientId).toLatin1();
        const QString path = LoginVaultPurge::leftBehindNote(dir.path());
        if (note == QLatin1String("file")) {
            writeFile(path, line + ' ' + LoginVault::mark(data) + '\n');
        } else if (note == QLatin1String("id only")) {
            writeFile(path, line + '\n');
        } else if (note == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            writeFile(dir.file(QStringLiteral("elsewhere.txt")), line + ' ' + LoginVault::mark(data) + '\n');
            QVERIFY(QFile::link(dir.file(QStringLiteral("elsewhere.txt")), path));
        }
        LoginVaultPurge::takeUpLeftBehind(dir.path());
        QVERIFY(Answered::settle());
        QCOMPARE(!keyring().items().contains(item), removed);
    }
};

TAMREL_TEST(LoginVaultPurgeTest)

} // namespace LoginVaultPurgeTestFile
#include "LoginVaultPurgeTest.moc"
