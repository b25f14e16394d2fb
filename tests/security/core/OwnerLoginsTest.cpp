/*
 * Tests how the logins of a client or project, kept as records in the store, stay in step with
 * their passwords, kept in the keyring. Each test builds an `Owners`, acts through `OwnerLogins`
 * as a tab being opened, edited or left would, then reads the result back from the store or the
 * fake keyring. Undo covers the records but not the keyring, so several tests check both sides of
 * one action. Keyring work may be answered later: `Answered::settle()` has to come between leaving
 * or removing and a check of what reached the keyring.
 */
#include "Answered.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "security/core/LoginVault.h"
#include "security/core/OwnerLogins.h"

#include <QPair>
#include <QSet>
#include <QTest>

namespace OwnerLoginsTestFile {

// Fixed ids let a test name a record again without searching for it. The owners take 1 and 2 and
// `login` counts from 101, so an owner's id is never a login's.
const QUuid clientId = testId(1);
const QUuid projectId = testId(2);

// The id is `testId(100 + n)`, so `login(3, ...)` is the login a test later addresses as
// `testId(103)`. Without a name it is a blank login, which leaving a project's tab may drop.
Credential login(int n, CredentialKind kind, const QString& name = {}) {
    Credential credential;
    credential.id = testId(100 + n);
    credential.kind = kind;
    credential.name = name;
    return credential;
}

// Keeps the list's order and its repeats, so comparing one string checks which slots there are,
// how many of each and where they stand.
QString kinds(const QList<Credential>& logins) {
    QStringList names;
    for (const Credential& c : logins)
        names << rawValue(c.kind);
    return names.join(QLatin1Char(' '));
}

// A client and a project with the given logins, in a fresh store with nothing to undo.
struct Owners {
    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up. The store takes its options from the directory, and both vaults are given the
    // keyring's address, so the keyring has to be there before them and go after them.
    FreshDataDir dir;
    Store store{dir.options()};
    FakeKeyring keyring;
    LoginVault clients{QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                       QStringLiteral("Unnamed client"), &keyring};
    LoginVault projects{QStringLiteral(".project"), QStringLiteral("Tamrel Studio project – "),
                        QStringLiteral("Unnamed project"), &keyring};
    // `std::nullopt` gives an owner with no list of logins at all, which is not the same as an
    // empty list; a test chooses which of the two it starts from.
    Owners(const std::optional<QList<Credential>>& clientLogins,
           const std::optional<QList<Credential>>& projectLogins) {
        store.update([&](Database& db) {
            Client client;
            client.id = clientId;
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 2, 2);
            client.credentials = clientLogins;
            db.clients << client;
            Project project;
            project.id = projectId;
            project.name = QStringLiteral("Site");
            project.number = QStringLiteral("P-0003");
            project.startDate = project.createdAt = localTime(2026, 2, 2);
            project.logins = projectLogins;
            db.projects << project;
        });
        // Adding the two owners is itself a change to the store. It is cleared here so that a
        // later `canUndo()` speaks only of what the test did.
        store.clearUndoHistory();
    }
    // Waits for the answer, so a test can save in one line. An empty result means the password was
    // saved, which is why callers write `QVERIFY(!owners.save(...))`. The star takes the answer
    // out of what `Answered::value` returns; the answer is itself an optional failure.
    std::optional<Vault::Failure> save(LoginVault& vault, LoginOwner kind, const QUuid& owner,
                                       const QUuid& credential, const QString& password) {
        // Has to outlive the wait: `savePassword` doesn't call back once its context is gone, and
        // the wait would then have no answer to end on.
        QObject context;
        return *Answered::value<std::optional<Vault::Failure>>([&](LoginVault::FailureAnswer done) {
            OwnerLogins::savePassword(store, vault, kind, owner, credential, password, &context,
                                      [done](std::optional<Vault::Failure> failure) {
                                          // The true returned after this says the failure has been
                                          // shown to the user, so it doesn't go to the store's
                                          // `lastError()` as well.
                                          done(failure);
                                          return true;
                                      });
        });
    }
    QList<Credential> of(LoginOwner kind) const {
        return OwnerLogins::stored(store.db(), kind, kind == LoginOwner::client ? clientId : projectId);
    }
};

class OwnerLoginsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each of its data rows, so the variable is
    // set before any `Owners` builds its vaults.
    void init() { qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault"); }
    void cleanupTestCase() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void aClientGetsTheSlotsItLacks_data() {
        QTest::addColumn<QList<Credential>>("stored");
        QTest::addColumn<QString>("after");
        // A full client has eight slots: one for each of the four hosts and four services. Here
        // the list is there but empty; a client without any list is covered by the history test
        // below.
        QTest::addRow("none") << QList<Credential>()
                              << "webHost mailHost ftpHost dnsHost service service service service";
        // A login of kind "login" and a second web host stay: only missing slots are added.
        QTest::addRow("older shapes kept")
            << QList<Credential>{login(1, CredentialKind::login, "Admin"), login(2, CredentialKind::webHost),
                                 login(3, CredentialKind::webHost, "Second"),
                                 login(4, CredentialKind::service)}
            << "login webHost webHost service mailHost ftpHost dnsHost service service service";
        // All eight slots are there in another order. The order alone is no reason to touch the
        // list, so the result equals the input and no change is expected.
        QTest::addRow("complete")
            << QList<Credential>{login(1, CredentialKind::service), login(2, CredentialKind::dnsHost),
                                 login(3, CredentialKind::ftpHost), login(4, CredentialKind::mailHost),
                                 login(5, CredentialKind::webHost), login(6, CredentialKind::service),
                                 login(7, CredentialKind::service), login(8, CredentialKind::service)}
            << "service dnsHost ftpHost mailHost webHost service service service";
    }
    // The slots that are missing go after the logins already there. In "older shapes kept", four
    // logins include one web host too many and one service, so the three other hosts and three
    // services are added, which makes ten.
    void aClientGetsTheSlotsItLacks() {
        QFETCH(QList<Credential>, stored);
        QFETCH(QString, after);
        Owners owners(stored, std::nullopt);
        int changes = 0;
        connect(&owners.store, &Store::changed, this, [&] { ++changes; });
        OwnerLogins::appear(owners.store, LoginOwner::client, clientId);
        QCOMPARE(kinds(owners.of(LoginOwner::client)), after);
        // However many slots are added, they arrive as one change. A complete list must cause
        // none, or merely opening the tab would count as an edit of the store.
        QCOMPARE(changes, kinds(stored) == after ? 0 : 1);
        QVERIFY(!owners.store.canUndo()); // opening the tab is no undo step
        // The logins that were there keep their place and their id. The id matters most: the
        // keyring item files each password under it, so a new id would cut the login off from its
        // password.
        for (int i = 0; i < stored.size(); ++i)
            QCOMPARE(owners.of(LoginOwner::client).at(i).id, stored.at(i).id);
    }

    // Opening the tab puts the same slots into every state undo and redo can reach; the states
    // that shared the owner's record (or its whole list) share the repaired copy, so a long history
    // costs one copy.
    void theHistoryKeepsSharingTheRepairedRecord_data() {
        QTest::addColumn<int>("owner");
        QTest::addRow("client") << int(LoginOwner::client);
        QTest::addRow("project") << int(LoginOwner::project);
    }
    // Builds a history in which some states share the owner's record, notes who shares with whom,
    // opens the tab and checks that the same sharing holds afterwards. Run for each kind of owner,
    // with the other kind as the one whose edits leave the tested owner alone.
    void theHistoryKeepsSharingTheRepairedRecord() {
        QFETCH(int, owner);
        const LoginOwner kind = LoginOwner(owner);
        const LoginOwner other = kind == LoginOwner::client ? LoginOwner::project : LoginOwner::client;
        const QUuid id = kind == LoginOwner::client ? clientId : projectId;
        Owners owners(std::nullopt, std::nullopt);
        Store& store = owners.store;
        const auto rename = [&](LoginOwner which, const QString& name) {
            store.update([&](Database& db) {
                if (which == LoginOwner::client)
                    db.clients.editById(clientId)->name = name;
                else
                    db.projects.editById(projectId)->name = name;
            });
            // Ends the undo step, so each renaming is a step of its own. Five renamings and two
            // undos leave the three undo states and two redo states counted below.
            store.checkpoint();
        };
        // Two steps that leave the owner alone, its renaming, two more; the last two undone.
        rename(other, QStringLiteral("Other 1"));
        rename(other, QStringLiteral("Other 2"));
        rename(kind, QStringLiteral("Renamed"));
        rename(other, QStringLiteral("Other 3"));
        rename(other, QStringLiteral("Other 4"));
        store.undo();
        store.undo();

        // Lists the undo states first, then the redo states, then the current one: indexes 0 to 2,
        // 3 to 4, and 5. The checks before and after compare by index, so this order has to stay
        // the same. Call it again after the store changes, as the pointers belong to the history
        // as it was.
        const auto states = [&] {
            QList<const Database*> all;
            for (const Database& snapshot : store.undoStack())
                all << &snapshot;
            for (const Database& snapshot : store.redoStack())
                all << &snapshot;
            return all << &store.db();
        };
        // Gives the record's address, to tell whether two states hold the very same record and not
        // just equal ones. The two kinds have different types, hence the plain pointer.
        const auto record = [&](const Database& db) -> const void* {
            return kind == LoginOwner::client ? static_cast<const void*>(db.clients.byId(clientId))
                                              : static_cast<const void*>(db.projects.byId(projectId));
        };
        // Asks about the owner's whole list, a wider sharing than that of one record: two lists
        // can be separate and still hold the same record.
        const auto listShared = [&](const Database& a, const Database& b) {
            return kind == LoginOwner::client ? a.clients.sharesStorageWith(b.clients)
                                              : a.projects.sharesStorageWith(b.projects);
        };
        const auto ids = [&](const Database& db) {
            QList<QUuid> out;
            for (const Credential& c : OwnerLogins::stored(db, kind, id))
                out << c.id;
            return out;
        };
        // These addresses are only compared with each other later, not followed, so it doesn't
        // matter that opening the tab replaces the records they point to.
        QList<const void*> before;
        QStringList names;
        for (const Database* db : states()) {
            before << record(*db);
            names << OwnerLogins::ownerName(*db, kind, id);
        }
        // Two records for six states: one for the states before the owner's own renaming, one for
        // those from it on. Renaming the other owner copies neither.
        QCOMPARE(QSet<const void*>(before.begin(), before.end()).size(), 2);
        QSet<QPair<qsizetype, qsizetype>> sharedBefore;
        for (qsizetype i = 0; i < states().size(); ++i)
            for (qsizetype j = 0; j < i; ++j)
                if (listShared(*states()[i], *states()[j]))
                    sharedBefore << qMakePair(i, j);
        // Without a shared pair to begin with, the list check in the loop below would pass without
        // testing anything.
        QVERIFY(!sharedBefore.isEmpty());

        OwnerLogins::appear(store, kind, id);
        const QList<QUuid> slots = ids(store.db());
        // Neither owner had a list, so a client gets its full eight slots and a project its one
        // login.
        QCOMPARE(slots.size(), kind == LoginOwner::client ? 8 : 1);
        QCOMPARE(store.undoStack().size(), 3);
        QCOMPARE(store.redoStack().size(), 2);
        const QList<const Database*> after = states();
        for (qsizetype i = 0; i < after.size(); ++i) {
            // The ids have to match and not just the kinds. If each state got slots with ids of
            // its own, a password saved now would belong to no login after an undo.
            QCOMPARE(ids(*after[i]), slots);
            QCOMPARE(OwnerLogins::ownerName(*after[i], kind, id), names[i]);
            for (qsizetype j = 0; j < i; ++j) {
                // Checks both directions. States 0 and 1 shared a record and must still do so;
                // states 2 and 3 lie on either side of the renaming and must still differ, or the
                // repair would have carried one state's name into another.
                QCOMPARE(record(*after[i]) == record(*after[j]), before[i] == before[j]);
                if (sharedBefore.contains(qMakePair(i, j)))
                    QVERIFY(listShared(*after[i], *after[j]));
            }
        }

        // Every state undo and redo go to offers the same slots.
        while (store.canUndo()) {
            store.undo();
            QCOMPARE(ids(store.db()), slots);
        }
        // The three undos above went back to the start, so this takes all five steps forward
        // again. Index 3 is the first redo state; the owner keeps its new name from there to the
        // end, so that name fits the last state too.
        while (store.canRedo()) {
            store.redo();
            QCOMPARE(ids(store.db()), slots);
        }
        QCOMPARE(OwnerLogins::ownerName(store.db(), kind, id), names.at(3)); // the last step's state
    }

    // Opening the tab gives four hosts and four services, and adding gives a fifth service. The
    // string has one character for each login in order: eight fixed ones and then the removable
    // ninth.
    void onlyServicesAfterTheFourthAreRemovable() {
        Owners owners(std::nullopt, std::nullopt);
        OwnerLogins::appear(owners.store, LoginOwner::client, clientId);
        OwnerLogins::add(owners.store, LoginOwner::client, clientId);
        QString removable;
        for (const Credential& c : owners.of(LoginOwner::client))
            removable +=
                OwnerLogins::removable(owners.store.db(), LoginOwner::client, clientId, c.id) ? 'r' : '-';
        QCOMPARE(removable, QStringLiteral("--------r"));
        QCOMPARE(owners.of(LoginOwner::client).last().kind, CredentialKind::service);
        QVERIFY(owners.store.canUndo()); // adding is the user's action
    }

    void removalAsksWhenThereIsSomethingToLose_data() {
        QTest::addColumn<int>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addRow("blank, nothing saved") << int(LoginOwner::client) << ""
                                              << ""
                                              << "";
        // A name alone is enough to be asked about, as no password is saved in this row.
        QTest::addRow("named") << int(LoginOwner::client) << "Mailchimp"
                               << ""
                               << "Mailchimp and its saved password will be deleted.";
        QTest::addRow("unnamed service with a password")
            << int(LoginOwner::client) << ""
            << "pw"
            << "This service and its saved password will be deleted.";
        QTest::addRow("unnamed project login with a password")
            << int(LoginOwner::project) << ""
            << "pw"
            << "This login and its saved password will be deleted.";
    }
    // Both owners get the same single login, `testId(101)`, but only the one the row names is
    // used. A client's login is made a service and a project's a plain login, which is what the
    // unnamed rows see in the wording.
    void removalAsksWhenThereIsSomethingToLose() {
        QFETCH(int, owner);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, question);
        const LoginOwner kind = LoginOwner(owner);
        const QList<Credential> logins{
            login(1, kind == LoginOwner::client ? CredentialKind::service : CredentialKind::login, name)};
        Owners owners(logins, logins);
        const QUuid id = kind == LoginOwner::client ? clientId : projectId;
        LoginVault& vault = kind == LoginOwner::client ? owners.clients : owners.projects;
        // The row without a password leaves the vault untouched, since saving an empty one would
        // be a clearing and not the same as never having saved.
        if (!password.isEmpty())
            QVERIFY(!owners.save(vault, kind, id, testId(101), password));
        QCOMPARE(
            OwnerLogins::removalQuestion(owners.store.db(), vault, kind, id, testId(101)).value_or(QString()),
            question);
    }

    void removingDropsTheRecordThenThePassword() {
        const QList<Credential> logins{login(1, CredentialKind::service, "Xero"),
                                       login(2, CredentialKind::service, "Kept")};
        Owners owners(logins, std::nullopt);
        QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, testId(101), "one"));
        QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, testId(102), "two"));
        const ActionTrace trace = traceAction(owners.store, [&] {
            OwnerLogins::remove(owners.store, owners.clients, LoginOwner::client, clientId, testId(101));
        });
        // The trace covers the change to the record; the password's removal from the keyring may
        // still be under way, so the item is read only after this.
        QVERIFY(Answered::settle());
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QCOMPARE(owners.of(LoginOwner::client).size(), 1);
        // An owner has one keyring item for all its logins, with an entry for each login under its
        // id in capitals and without braces. Removing one login must take out its entry alone and
        // leave the item there for the other.
        QCOMPARE(LoginVault::readEntries(owners.keyring.items().first().data)->keys(),
                 QStringList{testId(102).toString(QUuid::WithoutBraces).toUpper()});
        // Undone, the record comes back without its password: the keyring is no part of undo.
        owners.store.undo();
        QCOMPARE(owners.of(LoginOwner::client).size(), 2);
        // An empty text is an answer: the keyring was read and holds nothing for this login.
        QCOMPARE(*owners.clients.password(clientId, testId(101)), QString());
    }

    void aProjectIsOfferedABlankLoginThatGoesIfLeftBlank() {
        Owners owners(std::nullopt, std::nullopt);
        OwnerLogins::appear(owners.store, LoginOwner::project, projectId);
        QCOMPARE(kinds(owners.of(LoginOwner::project)), QStringLiteral("login"));
        OwnerLogins::leave(owners.store, owners.projects, LoginOwner::project, projectId);
        QVERIFY(Answered::settle());
        // The list itself is gone, not just emptied, so the project is back to what it was before
        // its tab was opened, and as the next line shows there is nothing to undo.
        QVERIFY(!owners.store.db().projects.byId(projectId)->logins);
        QVERIFY(!owners.store.canUndo());
    }

    void leavingKeepsBlankLoginsThatHoldAPassword_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("kept");
        QTest::addRow("readable") << false << "Named|(blank with password)";
        // Unreadable: a blank record may hold a password there, so nothing is dropped.
        QTest::addRow("refused") << true << "Named|(blank)|(blank with password)";
    }
    void leavingKeepsBlankLoginsThatHoldAPassword() {
        QFETCH(bool, refused);
        QFETCH(QString, kept);
        const QList<Credential> logins{login(1, CredentialKind::login, "Named"),
                                       login(2, CredentialKind::login), login(3, CredentialKind::login)};
        Owners owners(std::nullopt, logins);
        QVERIFY(!owners.save(owners.projects, LoginOwner::project, projectId, testId(103), "pw"));
        // Makes `leave` ask the keyring. With the password just saved still in memory, the vault
        // could answer without a read, and the refused row would test nothing.
        owners.projects.clearCache();
        owners.keyring.setRefuseReads(refused);
        OwnerLogins::leave(owners.store, owners.projects, LoginOwner::project, projectId);
        QVERIFY(Answered::settle());
        QStringList names;
        for (const Credential& c : owners.of(LoginOwner::project))
            names << (c.name.isEmpty() ? (c.id == testId(103) ? "(blank with password)" : "(blank)")
                                       : c.name);
        QCOMPARE(names.join(QLatin1Char('|')), kept);
        // Dropping a blank record must not take the owner's keyring item along, as it still holds
        // the third login's password.
        QCOMPARE(owners.keyring.items().size(), 1);
    }

    void leavingCarriesANewNameIntoTheLabel() {
        Owners owners(std::nullopt, QList<Credential>{login(1, CredentialKind::login, "Admin")});
        QVERIFY(!owners.save(owners.projects, LoginOwner::project, projectId, testId(101), "pw"));
        // A project's label carries its number as well as its name. Checking it before the
        // renaming shows that the later label comes from `leave` and not from the first save.
        QCOMPARE(owners.keyring.items().first().label, QStringLiteral("Tamrel Studio project – P-0003 Site"));
        owners.store.update(
            [](Database& db) { db.projects.editById(projectId)->name = QStringLiteral("Shop"); });
        OwnerLogins::leave(owners.store, owners.projects, LoginOwner::project, projectId);
        QVERIFY(Answered::settle());
        QCOMPARE(owners.keyring.items().first().label, QStringLiteral("Tamrel Studio project – P-0003 Shop"));
    }

    // Leaving carries the name, user names and notes edited in the rows into the item beside the
    // passwords, whatever the admin lock's state: with the texts dropped (the lock closed) the item
    // is read again for it, and no text stays in memory after.
    void leavingCarriesTheDetailsWhateverTheLock_data() {
        QTest::addColumn<bool>("keepsTexts");
        QTest::addRow("lock open") << true;
        QTest::addRow("lock closed") << false;
    }
    void leavingCarriesTheDetailsWhateverTheLock() {
        QFETCH(bool, keepsTexts);
        const QList<Credential> logins{login(1, CredentialKind::webHost, "Krystal"),
                                       login(2, CredentialKind::service, "Xero")};
        Owners owners(logins, std::nullopt);
        QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, testId(101), "pw1"));
        QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, testId(102), "pw2"));
        // Taken from the item while both texts are certainly known, to build the expected data
        // below even when the vault has dropped its own.
        const LoginVault::Passwords passwords = *LoginVault::readEntries(owners.keyring.items().first().data);
        owners.clients.setKeepsTexts(keepsTexts);
        OwnerLogins::edit(owners.store, LoginOwner::client, clientId, testId(101), [](Credential& c) {
            c.username = QStringLiteral("admin");
            c.notes = QStringLiteral("cPanel");
        });
        owners.store.update(
            [](Database& db) { db.clients.editById(clientId)->name = QStringLiteral("Acme Ltd"); });
        // Counted after the two saves, so that only reads made by leaving, and by asking for the
        // password afterwards, show up in the differences.
        const int finds = owners.keyring.finds();
        OwnerLogins::leave(owners.store, owners.clients, LoginOwner::client, clientId);
        QVERIFY(Answered::settle());
        const FakeKeyring::Item item = owners.keyring.items().first();
        QCOMPARE(item.label, QStringLiteral("Tamrel Studio – Acme Ltd"));
        // Compares the whole item: the new user name and notes must be in it and both passwords
        // unchanged, including that of the login nobody edited.
        QCOMPARE(item.data, LoginVault::entriesJson(owners.of(LoginOwner::client), passwords));
        // The line above builds its expected value with the vault's own writer. This one looks for
        // the text itself, so a writer that left the user name out would still be caught.
        QVERIFY(item.data.contains("\"username\":\"admin\""));
        QCOMPARE(owners.keyring.finds(), finds + (keepsTexts ? 0 : 1));
        // Without the texts kept the vault still knows which logins have one, and reads for more.
        QVERIFY(owners.clients.hasPassword(clientId, testId(102)));
        QCOMPARE(*owners.clients.password(clientId, testId(102)), QStringLiteral("pw2"));
        // With the texts dropped there are two reads in all: one when leaving, to rewrite the item
        // without losing its passwords, and one to fetch this password. With the texts kept, both
        // are served from memory.
        QCOMPARE(owners.keyring.finds(), finds + (keepsTexts ? 0 : 2));
    }

    // An owner this run never read is left alone when its tab is left: no read, no prompt.
    void leavingAnUnreadOwnerAsksNothing() {
        Owners owners(QList<Credential>{login(1, CredentialKind::webHost, "Krystal")}, std::nullopt);
        // Put straight into the keyring and not saved through the vault, so the item exists while
        // the vault has not yet read this owner.
        owners.keyring.put({owners.clients.service(), LoginVault::idText(clientId)},
                           {QStringLiteral("Tamrel Studio – Acme"), "[]"});
        owners.clients.setKeepsTexts(false);
        OwnerLogins::leave(owners.store, owners.clients, LoginOwner::client, clientId);
        QVERIFY(Answered::settle());
        QCOMPARE(owners.keyring.finds(), 0);
        QCOMPARE(owners.keyring.stores(), 0);
    }

    // A refused save reaches the user: on the screen that took it while that shows it, else in
    // the window's error, naming the login and its owner and saying why as far as the keyring said.
    // A clearing turned down loses nothing (the keyring still holds the password): its row and the
    // quit say so, the window doesn't.
    void aRefusedSaveIsToldWhereverTheUserIs_data() {
        QTest::addColumn<int>("screen"); // 0 gone, 1 left (hidden), 2 shown
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<QString>("told"); // in the window; empty: nothing
        const QString of = QStringLiteral("The password of “Web host – Krystal” for Acme couldn't be saved ");
        const QString unavailable =
            of + QStringLiteral("because the keyring wasn't available. It hasn't been stored.");
        QTest::newRow("screen gone") << 0 << "refuses writes" << unavailable;
        QTest::newRow("screen left") << 1 << "refuses writes" << unavailable;
        QTest::newRow("screen shown") << 2 << "refuses writes" << QString();
        QTest::newRow("taken, screen gone") << 0 << "takes it" << QString();
        QTest::newRow("locked, screen gone")
            << 0 << "locked"
            << of + QStringLiteral(
                        "because your keyring is locked and wasn't unlocked. It hasn't been stored.");
        QTest::newRow("access turned down, screen gone")
            << 0 << "denies the item"
            << of + QStringLiteral("because your keyring didn't allow it. It hasn't been stored.");
        QTest::newRow("nothing open, screen gone")
            << 0 << "has nothing open"
            << of + QStringLiteral("because your keyring has nothing open to keep passwords in. It hasn't "
                                   "been stored.");
        QTest::newRow("clearing turned down, screen gone") << 0 << "declines the clearing" << QString();
        QTest::newRow("clearing turned down, screen left") << 1 << "declines the clearing" << QString();
    }
    // The keyring is set up to fail in the row's way and then held, so the screen can go away
    // while the save is still out. What the window then says is read from the store's
    // `lastError()`.
    void aRefusedSaveIsToldWhereverTheUserIs() {
        QFETCH(int, screen);
        QFETCH(QString, keyring);
        QFETCH(QString, told);
        Owners owners(QList<Credential>{login(1, CredentialKind::webHost, "Krystal")}, std::nullopt);
        const FakeKeyring::Key item{owners.clients.service(), LoginVault::idText(clientId)};
        QString password = QStringLiteral("pw");
        // Clearing means saving an empty password, and there has to be one to clear. Removals are
        // declined only after that first save has gone through.
        if (keyring == QLatin1String("declines the clearing")) {
            QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, testId(101), "kept"));
            owners.keyring.setDeclinesRemovals(true);
            password.clear();
        } else if (keyring != QLatin1String("has nothing open")) {
            // A locked or refused item is one that is there.
            owners.keyring.put(item, {QString(), "[]"});
        }
        if (keyring == QLatin1String("refuses writes"))
            owners.keyring.setRefuseWrites(true);
        else if (keyring == QLatin1String("locked"))
            owners.keyring.setLocked(true);
        else if (keyring == QLatin1String("denies the item"))
            owners.keyring.setItemDenied(item, true);
        else if (keyring == QLatin1String("has nothing open"))
            owners.keyring.setRefuseReads(true, Keyring::Found::Refusal::nothingOpen);
        owners.keyring.hold();
        auto context = std::make_unique<QObject>();
        bool answered = false;
        // The callback's result decides who tells the user: true means the screen has shown the
        // failure, false leaves it to the window. A hidden screen is still called, but answers
        // false.
        OwnerLogins::savePassword(owners.store, owners.clients, LoginOwner::client, clientId, testId(101),
                                  password, context.get(), [&](std::optional<Vault::Failure>) {
                                      answered = true;
                                      return screen == 2;
                                  });
        // Has to come before the release, while the answer is still held back; afterwards the
        // callback might already have run.
        if (screen == 0)
            context.reset();
        owners.keyring.release();
        QVERIFY(Answered::settle());
        // With the context gone the callback isn't run at all, yet the window must still report
        // the failure, so the message can't depend on the callback being reached.
        QCOMPARE(answered, screen != 0);
        QCOMPARE(owners.store.lastError().value_or(QString()), told);
    }

    // A login may still carry a value in its own record from before. It must stay until the
    // keyring has taken the new password: if it went first, a refused save would leave the login
    // with neither.
    void savingDropsAnOlderValueOnlyOnceSaved() {
        Credential older = login(1, CredentialKind::service, "Old");
        older.encryptedPassword = QStringLiteral("b2xk");
        Owners owners(QList<Credential>{older}, std::nullopt);
        owners.keyring.setRefuseWrites(true);
        QCOMPARE(owners.save(owners.clients, LoginOwner::client, clientId, older.id, "new"),
                 std::optional(Vault::Failure::noKey));
        QVERIFY(owners.of(LoginOwner::client).first().encryptedPassword);
        owners.keyring.setRefuseWrites(false);
        // An empty password counts as saved too, so clearing drops the older value as well;
        // otherwise the old password would outlive its clearing.
        QVERIFY(!owners.save(owners.clients, LoginOwner::client, clientId, older.id, ""));
        QVERIFY(!owners.of(LoginOwner::client).first().encryptedPassword);
    }
};

TAMREL_TEST(OwnerLoginsTest)

} // namespace OwnerLoginsTestFile
#include "OwnerLoginsTest.moc"
