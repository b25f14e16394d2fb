#include "AlertScript.h"
#include "Answered.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "app/gui/Themes.h"
#include "security/core/LockTriggers.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/AdminPasswordSettingsSection.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"
#include "store/core/Bin.h"
#include "store/gui/RecentlyDeletedView.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/GrowingTextField.h"
#include "ui/gui/Icons.h"
#include "ui/gui/SymbolView.h"
#include "ui/gui/WideFormStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace LoginsViewTestFile {

const QUuid clientId = testId(1);
const QUuid projectId = testId(2);

// A client and a project, the client vault and the project vault on one keyring in memory, and a
// scripted admin lock.
struct Fixture {
    FreshDataDir dir;
    Store store{dir.options()};
    ScriptedLock scripted;
    SensitiveClipboard clipboard;
    LoginVault clients{QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                       QStringLiteral("Unnamed client"), &scripted.keyring};
    LoginVault projects{QStringLiteral(".project"), QStringLiteral("Tamrel Studio project – "),
                        QStringLiteral("Unnamed project"), &scripted.keyring};
    Fixture(const std::optional<QList<Credential>>& clientLogins = std::nullopt) {
        // Under valgrind a hash at the program's rounds takes many seconds.
        scripted.lock.setNewRounds(1000);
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
            project.startDate = project.createdAt = localTime(2026, 2, 2);
            db.projects << project;
        });
        store.clearUndoHistory();
    }
    // Nothing still out on the keyring these vaults use when they go.
    ~Fixture() { Answered::settle(); }
    std::unique_ptr<LoginsView> show(LoginOwner kind) {
        auto view = std::make_unique<LoginsView>(
            store, kind, kind == LoginOwner::client ? clientId : projectId,
            kind == LoginOwner::client ? clients : projects, scripted.lock, clipboard);
        view->resize(760, 900);
        view->show();
        Answered::settle();
        return view;
    }
};

QString headings(const LoginsView& view) {
    QStringList shown;
    for (CredentialEditor* editor : view.editors())
        shown << (editor->removeButton() ? QStringLiteral("r") : QStringLiteral("-"));
    return shown.join(QString());
}

// The keyring's entries of the owner's item: login ids and passwords.
LoginVault::Passwords itemEntries(const FakeKeyring& keyring, const LoginVault& vault, const QUuid& owner) {
    const FakeKeyring::Key key{vault.service(), owner.toString(QUuid::WithoutBraces).toUpper()};
    return LoginVault::readEntries(keyring.items().value(key).data).value_or(LoginVault::Passwords());
}

QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Gives the view's window the focus, as the user's clicks do.
bool activate(QWidget* view) {
    view->activateWindow();
    return QTest::qWaitForWindowActive(view, busyMachineMs);
}

// The client's tab, the admin lock open, "kept" typed into its first row and saved; none when
// the tab didn't take the focus.
std::unique_ptr<LoginsView> showWithKeptPassword(Fixture& fixture) {
    if (!fixture.scripted.lock.setPassword(QStringLiteral("admin pass")) ||
        !fixture.scripted.lock.unlock(QStringLiteral("admin pass")))
        return nullptr;
    auto view = fixture.show(LoginOwner::client);
    if (!activate(view.get()))
        return nullptr;
    QLineEdit* field = view->editors().first()->passwordField()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("kept"));
    QTest::keyClick(field, Qt::Key_Tab);
    Answered::settle();
    return view;
}

// Runs the layout passes that changes set off until none is left, so that a place read next is
// where the widget stays: a wait on time would race a relayout under load.
void settleLayouts(QWidget* root) {
    bool redone = true;
    for (int pass = 0; redone && pass < 100; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        redone = false;
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : std::as_const(widgets))
            if (QLayout* layout = widget->layout(); layout && widget->isVisible())
                redone = layout->activate() || redone;
    }
}

// A keyring whose first read waits until the test answers (as one waits on an unlock prompt).
struct WaitingKeyring : FakeKeyring {
    QSemaphore answer;
    bool timedOut = false;
    Found find(const QString& service, const QString& account) override {
        if (finds() == 0)
            timedOut = !answer.tryAcquire(1, 10000);
        return FakeKeyring::find(service, account);
    }
};

class LoginsViewTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;

private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void aNewClientShowsEightFixedLogins() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        QCOMPARE(view->editors().size(), 8);
        QCOMPARE(headings(*view), QStringLiteral("--------"));
        QVERIFY(!fixture.store.canUndo());
        QCOMPARE(view->footerText(),
                 QStringLiteral(
                     "Passwords are saved in this computer's keyring as “Tamrel Studio – Acme”. Search for "
                     "the client's name in your keyring app (Passwords and Keys, KDE Wallet) to find them. "
                     "They aren't included in Tamrel Studio backups. Copied passwords are cleared from the "
                     "clipboard after 90 seconds."));

        view->addButton()->click();

        QVERIFY(Answered::settle());
        QCOMPARE(headings(*view), QStringLiteral("--------r"));
        view->editors().last()->removeButton()->click(); // blank, nothing saved: no question
        QVERIFY(Answered::settle());
        QCOMPARE(view->editors().size(), 8);
    }

    void aTypedPasswordIsSavedWhenTheFieldIsLeft() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        LockedPasswordField* field = view->editors().first()->passwordField();
        QTest::keyClicks(field->field(), QStringLiteral("s3cret"));
        QVERIFY(fixture.scripted.keyring.items().isEmpty()); // not per keystroke
        Q_EMIT field->field()->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(fixture.scripted.keyring.items().size(), 1);
        QCOMPARE(*fixture.clients.password(clientId, view->editors().first()->credentialId()),
                 QStringLiteral("s3cret"));
        QCOMPARE(fixture.scripted.keyring.items().first().label, QStringLiteral("Tamrel Studio – Acme"));
    }

    // A new login's password typed while unlocked: once the lock closes the row shows as every
    // locked row does (eight dots and Unlock: no length hinted, no eye, no copy); unlocked again,
    // typing goes on from the saved text, never from a placeholder.
    void aNewLoginsPasswordIsMaskedOnceTheLockCloses() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        auto view = fixture.show(LoginOwner::client);
        LockedPasswordField* field = view->editors().first()->passwordField();
        QTest::keyClicks(field->field(), QStringLiteral("abc"));
        Q_EMIT field->field()->editingFinished();
        QVERIFY(Answered::settle());
        QVERIFY(field->revealButton()->isVisible());
        fixture.scripted.lock.lock();
        fixture.clients.dropPasswords();
        QVERIFY(Answered::settle());
        QVERIFY(field->isMasked());
        QVERIFY(field->dots()->isVisible());
        QCOMPARE(field->dots()->text(), QStringLiteral("••••••••"));
        QVERIFY(field->unlockButton()->isVisible());
        QVERIFY(!field->field()->isVisible());
        QVERIFY(!field->revealButton()->isVisible());
        QVERIFY(!field->copyButton()->isVisible());
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        QVERIFY(Answered::settle());
        QCOMPARE(field->field()->text(), QStringLiteral("abc"));
        QTest::keyClicks(field->field(), QStringLiteral("def"));
        Q_EMIT field->field()->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(*fixture.clients.password(clientId, view->editors().first()->credentialId()),
                 QStringLiteral("abcdef"));
    }

    // Right after typing, one click on the eye shows the text and one on the copy button copies
    // it; the typed password is saved as the field is left.
    void theEyeAndCopyTakeTheFirstClickAfterTyping() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        auto view = fixture.show(LoginOwner::client);
        view->activateWindow();
        LockedPasswordField* field = view->editors().at(1)->passwordField();
        field->field()->setFocus();
        QTest::keyClicks(field->field(), QStringLiteral("typed-1"));
        // The eye shows as the first character is typed; the click lands where it is drawn.
        QTest::qWait(0);
        QTest::mouseClick(field->revealButton(), Qt::LeftButton);
        TRY_VERIFY(field->isRevealed());
        field->field()->setFocus();
        QTest::mouseClick(field->copyButton(), Qt::LeftButton);
        TRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed-1"));
        field->field()->clearFocus();
        QVERIFY(Answered::settle());
        QCOMPARE(*fixture.clients.password(clientId, view->editors().at(1)->credentialId()),
                 QStringLiteral("typed-1"));
        QVERIFY(fixture.scripted.dialogs.asked.isEmpty());
    }

    // A lock closing while a password is typed (the screensaver, logind, the auto-lock) leaves
    // the focus in the field: the rest of the password goes there, no half of it is saved and
    // nothing lands in the notes.
    void aLockWhileTypingKeepsTheKeysInThePassword_data() {
        QTest::addColumn<QString>("source");
        QTest::addRow("screensaver") << QStringLiteral("screensaver");
        QTest::addRow("logind") << QStringLiteral("logind");
        QTest::addRow("auto-lock") << QStringLiteral("auto");
    }
    void aLockWhileTypingKeepsTheKeysInThePassword() {
        QFETCH(QString, source);
        Credential webHost = Credential::create(CredentialKind::webHost);
        webHost.notes = QStringLiteral("cPanel");
        Fixture fixture(QList<Credential>{webHost});
        fixture.scripted.keyring.put(
            {QStringLiteral("test-vault.client"), idText(clientId)},
            {QString(),
             LoginVault::entriesJson({webHost}, {{idText(webHost.id), QStringLiteral("OldPass")}})});
        AdminLock& lock = fixture.scripted.lock;
        QVERIFY(lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(lock.unlock(QStringLiteral("admin pass")));
        // As the program wires them: the buses' triggers lock, and a lock drops the texts.
        LockTriggers triggers(QDBusConnection(QStringLiteral("none")),
                              QDBusConnection(QStringLiteral("none")));
        QObject::connect(&triggers, &LockTriggers::lockRequested, &lock, &AdminLock::lock);
        QObject::connect(&lock, &AdminLock::changed, &lock,
                         [&] { fixture.clients.setKeepsTexts(lock.isUnlocked()); });
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        CredentialEditor* editor = view->editors().first();
        QLineEdit* field = editor->passwordField()->field();
        QCOMPARE(field->text(), QStringLiteral("OldPass"));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NewPass"));
        if (source == u"screensaver") {
            QVERIFY(QMetaObject::invokeMethod(&triggers, "screenSaverChanged", Q_ARG(bool, true)));
        } else if (source == u"logind") {
            QVERIFY(QMetaObject::invokeMethod(&triggers, "sessionLocked"));
        } else {
            lock.setMinuteLength(std::chrono::milliseconds(1));
            lock.scheduleLock();
            TRY_VERIFY(!lock.isUnlocked());
        }
        QVERIFY(!lock.isUnlocked());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("word-1"));
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId).value(idText(webHost.id)),
                 QStringLiteral("OldPass"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Answered::settle());
        QCOMPARE(fixture.store.db().clients.byId(clientId)->credentials->first().notes,
                 QStringLiteral("cPanel"));
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId).value(idText(webHost.id)),
                 QStringLiteral("NewPassword-1"));
        QVERIFY(editor->passwordField()->isMasked());
        QVERIFY(!editor->passwordField()->field()->isVisible());
    }

    // A login removed while its typed password waits on the keyring: the keyring ends without
    // that password, under no id at all.
    void aLoginRemovedRightAfterTypingLeavesNoPassword() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::project);
        CredentialEditor* editor = view->editors().first();
        const QUuid removed = editor->credentialId();
        {
            HeldKeyring held(fixture.scripted.keyring);
            QTest::keyClicks(editor->passwordField()->field(), QStringLiteral("typed"));
            Q_EMIT editor->passwordField()->field()->editingFinished();
            AlertScript alerts({QStringLiteral("Remove")}); // it has a password on its way
            editor->removeButton()->click();
            TRY_VERIFY(OwnerLogins::stored(fixture.store.db(), LoginOwner::project, projectId).isEmpty());
            QVERIFY(fixture.projects.unsaved().isEmpty());
        }
        QVERIFY(Answered::settle());
        QVERIFY(
            !itemEntries(fixture.scripted.keyring, fixture.projects, projectId).contains(idText(removed)));
        QVERIFY(fixture.projects.refused().isEmpty());
    }

    // "Add login", a password, undo, another tab, redo: the login comes back with its password.
    void anUndoneLoginKeepsItsPasswordForRedo() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::project);
        view->addButton()->click();
        QVERIFY(Answered::settle());
        CredentialEditor* added = view->editors().last();
        const QUuid id = added->credentialId();
        QTest::keyClicks(added->passwordField()->field(), QStringLiteral("redo-me"));
        Q_EMIT added->passwordField()->field()->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.projects, projectId).value(idText(id)),
                 QStringLiteral("redo-me"));
        fixture.store.undo();
        view->hide(); // another tab
        QVERIFY(Answered::settle());
        fixture.store.redo();
        view->show();
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.projects, projectId).value(idText(id)),
                 QStringLiteral("redo-me"));
        QCOMPARE(*fixture.projects.password(projectId, id), QStringLiteral("redo-me"));
    }

    // The tab goes with the focus in a password field while a save holds the keyring lane and
    // the wait shows: nothing it held is reached as it goes.
    void theTabGoesWithTheFocusInsideDuringAWait() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        HeldKeyring held(fixture.scripted.keyring);
        LockedPasswordField* first = view->editors().at(0)->passwordField();
        LockedPasswordField* second = view->editors().at(1)->passwordField();
        first->field()->setFocus();
        QTest::keyClicks(first->field(), QStringLiteral("one"));
        QTest::mouseClick(second->field(), Qt::LeftButton);
        QTest::keyClicks(second->field(), QStringLiteral("two"));
        TRY_VERIFY(view->isWaiting());
        QVERIFY(second->field()->hasFocus());
        view.reset();
        QCoreApplication::processEvents();
    }

    // Typing an address shows its link in space kept for it, and a wait shows its line in
    // place: the fields below stay under the pointer.
    void nothingMovesWhileTyping() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        CredentialEditor* editor = view->editors().first();
        const auto places = [&] {
            settleLayouts(view.get());
            QList<QPoint> at;
            for (QWidget* field : {static_cast<QWidget*>(editor->usernameField()),
                                   static_cast<QWidget*>(editor->passwordField()->field()),
                                   static_cast<QWidget*>(view->editors().at(1)->nameField())})
                at << field->mapTo(view.get(), QPoint(0, 0));
            return at;
        };
        const QList<QPoint> before = places();
        editor->urlField()->setFocus();
        QTest::keyClicks(editor->urlField(), QStringLiteral("my.krystal.uk"));
        QVERIFY(editor->link()->isVisible());
        QCOMPARE(places(), before);
        HeldKeyring held(fixture.scripted.keyring);
        LockedPasswordField* typedIn = view->editors().at(1)->passwordField();
        typedIn->field()->setFocus();
        QTest::keyClicks(typedIn->field(), QStringLiteral("pw"));
        Q_EMIT typedIn->field()->editingFinished();
        TRY_VERIFY(view->isWaiting());
        QVERIFY(typedIn->isWaiting());
        QCOMPARE(places(), before);
    }

    // A password typed again after the keyring refused one is the one it holds, and the row's
    // sentence goes.
    void typingAfterARefusalStoresTheNewPassword() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        CredentialEditor* editor = view->editors().first();
        QLineEdit* field = editor->passwordField()->field();
        fixture.scripted.keyring.setDropsWrites(true);
        QTest::keyClicks(field, QStringLiteral("first"));
        Q_EMIT field->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(editor->message(),
                 QStringLiteral("The password couldn't be saved because the keyring wasn't "
                                "available. It hasn't been stored."));
        QCOMPARE(fixture.clients.refused().size(), 1);
        fixture.scripted.keyring.setDropsWrites(false);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("second"));
        Q_EMIT field->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId)
                     .value(idText(editor->credentialId())),
                 QStringLiteral("second"));
        QCOMPARE(editor->message(), QString());
        QVERIFY(fixture.clients.refused().isEmpty());
    }

    // Tab out of a password while the keyring waits: the next field takes the keys, and the
    // password is stored once the keyring answers.
    void tabOutDuringAWaitStoresThePassword() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        CredentialEditor* editor = view->editors().first();
        {
            HeldKeyring held(fixture.scripted.keyring);
            editor->passwordField()->field()->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("waited"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            TRY_VERIFY(view->isWaiting());
            QWidget* next = QApplication::focusWidget();
            QVERIFY(next != editor->passwordField()->field());
            QTest::keyClicks(next, QStringLiteral("note"));
            QVERIFY(!editor->passwordField()->field()->text().contains(QStringLiteral("note")));
        }
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId)
                     .value(idText(editor->credentialId())),
                 QStringLiteral("waited"));
    }

    // "Add login" right after typing a password, the admin lock closed: the rebuilt row shows
    // the saved password masked, not an empty row open for a new one.
    void aPasswordJustSavedShowsAfterAddingALogin() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        fixture.clients.setKeepsTexts(false);
        auto view = fixture.show(LoginOwner::client);
        const QUuid id = view->editors().first()->credentialId();
        {
            HeldKeyring held(fixture.scripted.keyring);
            QTest::keyClicks(view->editors().first()->passwordField()->field(), QStringLiteral("abc"));
            view->addButton()->click();
            QCoreApplication::processEvents();
        }
        QVERIFY(Answered::settle());
        CredentialEditor* editor = view->editors().first();
        QCOMPARE(editor->credentialId(), id);
        QVERIFY(editor->passwordField()->isMasked());
        QVERIFY(!editor->passwordField()->isAddingNew());
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        QCOMPARE(*fixture.clients.password(clientId, id), QStringLiteral("abc"));
    }

    // The notice stays until the user tries again, or the keyring is unlocked in its own app:
    // then the password shows without Try again and without a read that may prompt.
    void aRefusedItemShowsTheNoticeUntilTriedAgain_data() {
        QTest::addColumn<bool>("locked"); // else every read refused
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QString>("why");
        // Nothing said why: what may help is said without another platform's choices.
        const QString unsaid = QStringLiteral("Try again, and unlock your keyring if your desktop asks.");
        const QString locked =
            QStringLiteral("Your keyring is locked and wasn't unlocked. Choose Try again to unlock it.");
        QTest::addRow("reads refused") << false << false << unsaid;
        QTest::addRow("locked keyring") << true << false << locked;
        QTest::addRow("locked keyring, unlocked in its app") << true << true << locked;
    }
    void aRefusedItemShowsTheNoticeUntilTriedAgain() {
        QFETCH(bool, locked);
        QFETCH(bool, elsewhere);
        QFETCH(QString, why);
        Fixture fixture;
        const QString account = clientId.toString(QUuid::WithoutBraces).toUpper();
        Credential webHost = Credential::create(CredentialKind::webHost);
        fixture.store.update([&](Database& db) {
            db.clients.editById(clientId)->credentials = QList<Credential>{webHost};
            return true;
        });
        const QByteArray saved = LoginVault::entriesJson(
            {webHost}, {{webHost.id.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("kept")}});
        fixture.scripted.keyring.put({QStringLiteral("test-vault.client"), account}, {QString(), saved});
        fixture.scripted.keyring.setRefuseReads(!locked);
        fixture.scripted.keyring.setLocked(locked);
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(view->noticeShown());
        QVERIFY(Shots::findText(
            view.get(),
            QStringLiteral(
                "Tamrel Studio couldn't open this client's keyring item, so passwords are hidden. ") +
                why));
        QVERIFY(!view->editors().first()->passwordField()->isEnabled());
        // Leaving writes nothing over the item it couldn't read.
        view->hide();
        view->show();
        QVERIFY(Answered::settle());
        QCOMPARE(fixture.scripted.keyring.items().value({QStringLiteral("test-vault.client"), account}).data,
                 saved);
        QCOMPARE(fixture.scripted.keyring.stores(), 0);
        QCOMPARE(fixture.scripted.keyring.removes(), 0);
        if (elsewhere) {
            const int finds = fixture.scripted.keyring.finds();
            fixture.scripted.keyring.unlockElsewhere();
            TRY_VERIFY(!view->noticeShown());
            QVERIFY(Answered::settle());
            QCOMPARE(fixture.scripted.keyring.finds(), finds);
        } else {
            fixture.scripted.keyring.setRefuseReads(false);
            fixture.scripted.keyring.setLocked(false);
            view->tryAgainButton()->click();
            QVERIFY(Answered::settle());
        }
        QVERIFY(!view->noticeShown());
        QVERIFY(view->editors().first()->passwordField()->isEnabled());
        QVERIFY(view->editors().first()->passwordField()->isMasked());
    }

    // An item under the client's name that isn't the program's list, the keyring open: nothing
    // says to unlock it, the logins take passwords, and the first one saved replaces it.
    void anItemThatIsntTheProgramsListLeavesTheLoginsUsable() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        const FakeKeyring::Key key{QStringLiteral("test-vault.client"), idText(clientId)};
        fixture.scripted.keyring.put(key, {QString(), "not the program's"});
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        QVERIFY(!view->noticeShown());
        LockedPasswordField* field = view->editors().first()->passwordField();
        QVERIFY(field->isEnabled());
        QCOMPARE(field->password(), QString());
        // Leaving with nothing typed leaves it as it is.
        view->hide();
        view->show();
        QVERIFY(Answered::settle());
        QCOMPARE(fixture.scripted.keyring.items().value(key).data, QByteArray("not the program's"));
        field = view->editors().first()->passwordField();
        QTest::keyClicks(field->field(), QStringLiteral("typed"));
        Q_EMIT field->field()->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId),
                 (LoginVault::Passwords{
                     {idText(view->editors().first()->credentialId()), QStringLiteral("typed")}}));
        QVERIFY(!view->noticeShown());
    }

    // Saves refused while the keyring went locked leave the owner's item unread: a password shown
    // in clear before doesn't stay readable, greyed, under the notice.
    void aRevealedPasswordGoesWhenTheItemCantBeOpened() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        LockedPasswordField* shown = view->editors().first()->passwordField();
        QTest::keyClicks(shown->field(), QStringLiteral("kept"));
        Q_EMIT shown->field()->editingFinished();
        QVERIFY(Answered::settle());
        QTest::mouseClick(shown->revealButton(), Qt::LeftButton);
        TRY_VERIFY(shown->isRevealed());
        {
            HeldKeyring held(fixture.scripted.keyring);
            for (int row : {1, 2}) {
                QLineEdit* field = view->editors().at(row)->passwordField()->field();
                QTest::keyClicks(field, QStringLiteral("typed"));
                Q_EMIT field->editingFinished();
            }
            fixture.scripted.keyring.setLocked(true);
        }
        QVERIFY(Answered::settle());
        // The next save reads the item again, which stays locked.
        QLineEdit* again = view->editors().at(1)->passwordField()->field();
        QTest::keyClicks(again, QStringLiteral("-2"));
        Q_EMIT again->editingFinished();
        QVERIFY(Answered::settle());
        QVERIFY(view->noticeShown());
        QVERIFY(!shown->isEnabled());
        QVERIFY(!shown->isRevealed());
        QCOMPARE(shown->field()->text(), QString());
        QVERIFY(!shown->revealButton()->isVisible());
    }

    // "Try again" keeps the tab where it was, whether the item opens now or not.
    void tryingAgainKeepsTheTabInPlace_data() {
        QTest::addColumn<bool>("opens");
        QTest::addRow("still refused") << false;
        QTest::addRow("opens") << true;
    }
    void tryingAgainKeepsTheTabInPlace() {
        QFETCH(bool, opens);
        Fixture fixture;
        fixture.scripted.keyring.put({fixture.clients.service(), idText(clientId)},
                                     {QString(), LoginVault::entriesJson({}, {})});
        fixture.scripted.keyring.setRefuseReads(true);
        auto view = fixture.show(LoginOwner::client);
        view->resize(760, 500);
        QVERIFY(activate(view.get()));
        QVERIFY(view->noticeShown());
        auto* form = view->findChild<QScrollArea*>();
        QVERIFY(form->verticalScrollBar()->maximum() > 0);
        const int before = form->verticalScrollBar()->value();
        fixture.scripted.keyring.setRefuseReads(!opens);
        QTest::mouseClick(view->tryAgainButton(), Qt::LeftButton);
        QVERIFY(Answered::settle());
        QCoreApplication::processEvents();
        QCOMPARE(view->noticeShown(), !opens);
        QCOMPARE(form->verticalScrollBar()->value(), before);
    }

    // A save whose read the keyring refuses (its prompt dismissed) makes the item unavailable:
    // the notice with "Try again" shows at once, not only when the tab is entered again, and
    // the editor says its password wasn't saved.
    void aSaveRefusedAtItsReadShowsTheNoticeAtOnce() {
        Fixture fixture;
        Credential webHost = Credential::create(CredentialKind::webHost);
        fixture.store.update([&](Database& db) {
            db.clients.editById(clientId)->credentials = QList<Credential>{webHost};
            return true;
        });
        fixture.scripted.keyring.put(
            {QStringLiteral("test-vault.client"), clientId.toString(QUuid::WithoutBraces).toUpper()},
            {QString(),
             LoginVault::entriesJson({webHost}, {{webHost.id.toString(QUuid::WithoutBraces).toUpper(),
                                                  QStringLiteral("kept")}})});
        // The admin lock closed: the texts read for the tab leave memory, so a save reads again.
        fixture.clients.setKeepsTexts(false);
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(!view->noticeShown());
        fixture.scripted.keyring.setLocked(true);
        CredentialEditor* mailHost = view->editors().at(1);
        QTest::keyClicks(mailHost->passwordField()->field(), QStringLiteral("typed"));
        Q_EMIT mailHost->passwordField()->field()->editingFinished();
        QVERIFY(Answered::settle());
        QVERIFY(view->noticeShown());
        QVERIFY(!view->editors().first()->passwordField()->isEnabled());
        // Its unlock turned down: said so.
        QCOMPARE(mailHost->message(),
                 QStringLiteral("The password couldn't be saved because your keyring is locked and wasn't "
                                "unlocked. It hasn't been stored."));
        // Shown where the user is: not again in the window's alert.
        QVERIFY(!fixture.store.lastError());
    }

    // A typed password stays with its login through an undo and a redo, whichever step they
    // take back: the row keeps its id, and the keyring holds the password under that id only.
    void aSavedPasswordOutlivesUndoAndRedo_data() {
        QTest::addColumn<bool>("project");   // else a client
        QTest::addColumn<QString>("before"); // the step the undo takes back
        QTest::addColumn<bool>("rowUndone"); // that step made the row
        QTest::addRow("client, an edit before the tab opened") << false << QStringLiteral("rename") << false;
        QTest::addRow("project, an edit before the tab opened") << true << QStringLiteral("rename") << false;
        QTest::addRow("client, the login's own name") << false << QStringLiteral("name") << false;
        QTest::addRow("client, the service added") << false << QStringLiteral("add") << true;
    }
    void aSavedPasswordOutlivesUndoAndRedo() {
        QFETCH(bool, project);
        QFETCH(QString, before);
        const LoginOwner kind = project ? LoginOwner::project : LoginOwner::client;
        QFETCH(bool, rowUndone);
        Fixture fixture;
        const QUuid owner = kind == LoginOwner::client ? clientId : projectId;
        LoginVault& vault = kind == LoginOwner::client ? fixture.clients : fixture.projects;
        if (before == u"rename")
            fixture.store.update(
                [](Database& db) { db.clients.editById(clientId)->name = QStringLiteral("Acme Ltd"); });
        auto view = fixture.show(kind);
        if (before == u"add")
            view->addButton()->click();
        CredentialEditor* editor = before == u"add" ? view->editors().last() : view->editors().first();
        if (before == u"name")
            QTest::keyClicks(editor->nameField(), QStringLiteral("Main"));
        const QUuid id = editor->credentialId();
        QTest::keyClicks(editor->passwordField()->field(), QStringLiteral("s3cret"));
        Q_EMIT editor->passwordField()->field()->editingFinished();
        QCoreApplication::processEvents();

        const auto hasRow = [&] {
            const QList<Credential> logins = OwnerLogins::stored(fixture.store.db(), kind, owner);
            return std::any_of(logins.begin(), logins.end(), [&](const Credential& c) { return c.id == id; });
        };
        QVERIFY(fixture.store.canUndo());
        fixture.store.undo();
        QCoreApplication::processEvents();
        QCOMPARE(hasRow(), !rowUndone);
        fixture.store.redo();
        QCoreApplication::processEvents();
        QVERIFY(hasRow());

        // The tab closed and opened again, its passwords read from the keyring afresh.
        view.reset();
        QCoreApplication::processEvents();
        vault.clearCache();
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        view = fixture.show(kind);
        const QList<CredentialEditor*> editors = view->editors();
        const auto shown = std::find_if(editors.begin(), editors.end(),
                                        [&](const CredentialEditor* e) { return e->credentialId() == id; });
        QVERIFY(shown != editors.end());
        QCOMPARE((*shown)->passwordField()->password(), QStringLiteral("s3cret"));
        const auto items = fixture.scripted.keyring.items();
        const FakeKeyring::Key item{vault.service(), owner.toString(QUuid::WithoutBraces).toUpper()};
        QVERIFY(items.contains(item));
        const auto saved = LoginVault::readEntries(items.value(item).data);
        QVERIFY(saved);
        QCOMPARE(saved->keys(), QList<QString>{id.toString(QUuid::WithoutBraces).toUpper()});
    }

    void waitingForTheKeyringLeavesTheWindowGoing() {
        Fixture fixture;
        WaitingKeyring waiting;
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &waiting);
        LoginsView view(fixture.store, LoginOwner::client, clientId, vault, fixture.scripted.lock,
                        fixture.clipboard);
        view.resize(760, 900);
        view.show();
        // The window goes on while the keyring holds the call, and soon says it waits.
        TRY_VERIFY(view.isWaiting());
        QVERIFY(!view.addButton()->isEnabledTo(&view));
        waiting.answer.release();
        TRY_VERIFY(!view.isWaiting());
        QVERIFY(view.addButton()->isEnabledTo(&view));
        QCOMPARE(view.editors().size(), 8);
    }

    // A prompt the keyring never completes: "Stop waiting", beside the tab's line or the line of
    // the field being typed in, ends the wait refused. The notice offers Try again, the logins
    // stay disabled and nothing is written; Try again, the keyring open, reads the passwords.
    void stoppingTheWaitOffersTryAgain_data() {
        QTest::addColumn<bool>("inField"); // else the tab's own line
        QTest::addRow("the tab's line") << false;
        QTest::addRow("the field's line") << true;
    }
    void stoppingTheWaitOffersTryAgain() {
        QFETCH(bool, inField);
        const Credential webHost = Credential::create(CredentialKind::webHost);
        Fixture fixture(QList<Credential>{webHost});
        FakeKeyring& keyring = fixture.scripted.keyring;
        const FakeKeyring::Key key{fixture.clients.service(), idText(clientId)};
        const QByteArray saved =
            LoginVault::entriesJson({webHost}, {{idText(webHost.id), QStringLiteral("kept")}});
        keyring.put(key, {QString(), saved});
        QVERIFY(Answered::settle());
        std::unique_ptr<LoginsView> view;
        {
            HeldKeyring held(keyring);
            QAbstractButton* stop = nullptr;
            if (inField) {
                // The admin lock closed: a save reads the item before it writes, and that read waits.
                fixture.clients.setKeepsTexts(false);
                held.keyring.release();
                view = fixture.show(LoginOwner::client);
                QVERIFY(activate(view.get()));
                QLineEdit* first = view->editors().at(1)->passwordField()->field();
                LockedPasswordField* second = view->editors().at(2)->passwordField();
                first->setFocus();
                QTest::keyClicks(first, QStringLiteral("First-Pass"));
                held.keyring.hold();
                second->field()->setFocus();
                QTest::keyClicks(second->field(), QStringLiteral("Second"));
                view->findChild<QScrollArea*>()->ensureWidgetVisible(second);
                TRY_VERIFY(view->isWaiting());
                QVERIFY(second->isWaiting());
                stop = second->stopWaitingButton();
            } else {
                view =
                    std::make_unique<LoginsView>(fixture.store, LoginOwner::client, clientId, fixture.clients,
                                                 fixture.scripted.lock, fixture.clipboard);
                view->resize(760, 900);
                view->show();
                QVERIFY(activate(view.get()));
                TRY_VERIFY(view->isWaiting());
                stop = view->stopWaitingButton();
            }
            QVERIFY(stop->isVisible());
            QTest::mouseClick(stop, Qt::LeftButton);
            TRY_VERIFY(view->noticeShown());
            TRY_VERIFY(!view->isWaiting());
            QVERIFY(!stop->isVisible());
            QVERIFY(view->tryAgainButton()->isVisible());
            QVERIFY(view->tryAgainButton()->isEnabled());
            for (CredentialEditor* editor : view->editors())
                QVERIFY(!editor->passwordField()->isEnabled());
            QCOMPARE(keyring.stores(), 0);
            QCOMPARE(keyring.items().value(key).data, saved);
        }
        // The user unlocks the keyring at the prompt Try again brings.
        keyring.setLocked(false);
        const int finds = keyring.finds();
        QTest::mouseClick(view->tryAgainButton(), Qt::LeftButton);
        QVERIFY(Answered::settle());
        QVERIFY(keyring.finds() > finds);
        QVERIFY(!view->noticeShown());
        LockedPasswordField* kept = view->editors().first()->passwordField();
        QVERIFY(kept->isEnabled());
        QVERIFY(kept->isMasked());
        QCOMPARE(itemEntries(keyring, fixture.clients, clientId).value(idText(webHost.id)),
                 QStringLiteral("kept"));
    }

    // A password typed into a project's blank login, the tab left at once while the save reads
    // the item: the login stays, and the item holds the password under its id.
    void aBlankLoginBeingSavedIsKeptOnLeaving() {
        Fixture fixture;
        // The admin lock closed: the texts leave memory, so the save reads the item again.
        fixture.projects.setKeepsTexts(false);
        auto view = fixture.show(LoginOwner::project);
        QCOMPARE(view->editors().size(), 1);
        const QUuid id = view->editors().first()->credentialId();
        QTest::keyClicks(view->editors().first()->passwordField()->field(), QStringLiteral("typed"));
        view->hide();
        QVERIFY(Answered::settle());
        const QList<Credential> logins =
            OwnerLogins::stored(fixture.store.db(), LoginOwner::project, projectId);
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().id, id);
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.projects, projectId),
                 (LoginVault::Passwords{{idText(id), QStringLiteral("typed")}}));
    }

    // Until the keyring has said whether a row holds a password, its field takes no typing: an
    // empty field there may stand for a saved password.
    void aPasswordFieldTakesNoTypingBeforeTheKeyringAnswers_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::addRow("lock closed") << false;
        QTest::addRow("lock open") << true;
    }
    void aPasswordFieldTakesNoTypingBeforeTheKeyringAnswers() {
        QFETCH(bool, unlocked);
        const Credential webHost = Credential::create(CredentialKind::webHost);
        Fixture fixture(QList<Credential>{webHost});
        if (unlocked) {
            QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
            QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        }
        fixture.scripted.keyring.put(
            {fixture.clients.service(), idText(clientId)},
            {QString(), LoginVault::entriesJson({webHost}, {{idText(webHost.id), QStringLiteral("kept")}})});
        {
            HeldKeyring held(fixture.scripted.keyring);
            LoginsView view(fixture.store, LoginOwner::client, clientId, fixture.clients,
                            fixture.scripted.lock, fixture.clipboard);
            view.resize(760, 900);
            view.show();
            QVERIFY(activate(&view));
            LockedPasswordField* row = view.editors().first()->passwordField();
            row->field()->setFocus();
            QTest::keyClicks(row->field(), QStringLiteral("x"));
            QCOMPARE(row->field()->text(), QString());
            QVERIFY(!row->field()->isEnabled());
            held.keyring.release();
            QVERIFY(Answered::settle());
            QCOMPARE(row->isMasked(), !unlocked);
            QCOMPARE(row->password(), unlocked ? QStringLiteral("kept") : QStringLiteral("••••••••"));
        }
        QVERIFY(Answered::settle());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId).value(idText(webHost.id)),
                 QStringLiteral("kept"));
    }

    // A password typed while another save waits on the keyring: the field keeps its focus and
    // every key, shows the wait beside it, and the whole text is saved as it is left.
    void aPasswordTypedDuringAWaitIsSavedWhole() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        CredentialEditor* mailHost = view->editors().at(1);
        CredentialEditor* ftpHost = view->editors().at(2);
        QLineEdit* first = mailHost->passwordField()->field();
        QLineEdit* second = ftpHost->passwordField()->field();
        first->setFocus();
        QTest::keyClicks(first, QStringLiteral("First-Pass"));
        HeldKeyring held(fixture.scripted.keyring);
        second->setFocus(); // leaves the first field: its save waits on the keyring
        QTest::keyClicks(second, QStringLiteral("Secon"));
        TRY_VERIFY(view->isWaiting());
        QTest::keyClicks(second, QStringLiteral("d-Pass"));
        QVERIFY(second->hasFocus());
        QCOMPARE(second->text(), QStringLiteral("Second-Pass"));
        QVERIFY(ftpHost->passwordField()->isWaiting());
        QVERIFY(!view->editors().at(3)->isEnabledTo(view.get()));
        QVERIFY(!view->addButton()->isEnabledTo(view.get()));
        second->clearFocus();
        held.keyring.release();
        QVERIFY(Answered::settle());
        QVERIFY(!view->isWaiting());
        QVERIFY(!ftpHost->passwordField()->isWaiting());
        QVERIFY(view->editors().at(3)->isEnabledTo(view.get()));
        const LoginVault::Passwords saved = itemEntries(fixture.scripted.keyring, fixture.clients, clientId);
        QCOMPARE(saved.value(idText(mailHost->credentialId())), QStringLiteral("First-Pass"));
        QCOMPARE(saved.value(idText(ftpHost->credentialId())), QStringLiteral("Second-Pass"));
    }

    // A refused save is told wherever it happens, the lock open or closed: on the row while the
    // tab shows it (by Tab within the tab), in the window's sentence once the tab was left.
    void aRefusedSaveIsToldWhereverItHappens_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("left"); // else Tab to the next field
        QTest::addRow("lock closed, Tab") << false << false;
        QTest::addRow("lock open, Tab") << true << false;
        QTest::addRow("lock closed, tab left") << false << true;
        QTest::addRow("lock open, tab left") << true << true;
    }
    void aRefusedSaveIsToldWhereverItHappens() {
        QFETCH(bool, unlocked);
        QFETCH(bool, left);
        Fixture fixture;
        if (unlocked) {
            QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
            QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        } else {
            fixture.clients.setKeepsTexts(false);
        }
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        // The keyring's prompt dismissed: whatever is asked of it now is refused.
        fixture.scripted.keyring.setLocked(true);
        fixture.scripted.keyring.put({fixture.clients.service(), idText(clientId)}, {});
        CredentialEditor* webHost = view->editors().first();
        QLineEdit* field = webHost->passwordField()->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("typed"));
        if (left)
            view->hide();
        else
            QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(Answered::settle());
        if (left) {
            QCOMPARE(fixture.store.lastError().value_or(QString()),
                     OwnerLogins::unsavedMessage(
                         OwnerLogins::passwordOf(QStringLiteral("Web host"), QStringLiteral("Acme")),
                         Keyring::Found::Refusal::locked));
            return;
        }
        QVERIFY(!field->hasFocus());
        QCOMPARE(webHost->message(), OwnerLogins::unsavedMessage(QStringLiteral("The password"),
                                                                 Keyring::Found::Refusal::locked));
        QVERIFY(Shots::findText(view.get(), webHost->message())->isVisible());
        // Said where the user is, not again in the window's alert.
        QVERIFY(!fixture.store.lastError());
    }

    // With no keyring at all nothing will ask and no admin password was ever read: the tab says
    // there is no keyring, with no admin wording and no Unlock.
    void noKeyringAtAllIsNamedAsSuch_data() {
        QTest::addColumn<bool>("project");
        QTest::addRow("client") << false;
        QTest::addRow("project") << true;
    }
    void noKeyringAtAllIsNamedAsSuch() {
        QFETCH(bool, project);
        Fixture fixture;
        fixture.scripted.keyring.setMissing(true);
        fixture.scripted.lock.refreshIsSet();
        auto view = fixture.show(project ? LoginOwner::project : LoginOwner::client);
        QCOMPARE(
            view->banner()->message(),
            QStringLiteral("No keyring is running on this computer, so passwords can't be shown or saved."));
        QVERIFY(!view->banner()->button()->isVisibleTo(view.get()));
        QVERIFY(view->noticeShown());
        const QString notice =
            QStringLiteral("Tamrel Studio found no keyring on this computer, so passwords are hidden. Start "
                           "your desktop's keyring (GNOME Keyring, KDE Wallet) and try again.");
        QVERIFY(Shots::findText(view.get(), notice));
        QVERIFY(view->tryAgainButton()->isVisibleTo(view.get()));

        // Once a keyring runs, "Try again" opens the item and the lock reads as it is.
        fixture.scripted.keyring.setMissing(false);
        view->tryAgainButton()->click();
        QVERIFY(Answered::settle());
        QVERIFY(!view->noticeShown());
        QCOMPARE(view->banner()->message(),
                 QStringLiteral("Passwords will be locked behind an admin password. You'll be asked to set "
                                "one the first time you show or copy a password."));
    }

    // The admin password's record refused at first, then the keyring opens holding none: once
    // the user tries again, or the keyring is unlocked in its own app (read then without a
    // prompt), no admin password is asked for, and the banner and the settings offer to set one.
    void aRefusedAdminRecordIsReadAgain_data() {
        QTest::addColumn<bool>("elsewhere"); // else Try again
        QTest::addRow("tried again") << false;
        QTest::addRow("unlocked in its app") << true;
    }
    void aRefusedAdminRecordIsReadAgain() {
        QFETCH(bool, elsewhere);
        Fixture fixture;
        FakeKeyring& keyring = fixture.scripted.keyring;
        keyring.setRefuseReads(true, Keyring::Found::Refusal::locked);
        fixture.scripted.lock.refreshIsSet();
        WideFormStyle settingsForm;
        AdminPasswordSettingsSection settings(fixture.scripted.lock, &settingsForm);
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(view->noticeShown());
        // Unreadable, the record may be there: neither set nor not set, but why it can't be read.
        QCOMPARE(view->banner()->message(),
                 QStringLiteral("The admin password can't be read because a keyring is locked. Unlock it "
                                "to show or copy passwords."));
        QCOMPARE(view->banner()->button()->text(), QStringLiteral("Unlock keyring…"));
        QCOMPARE(settings.status()->text(), QStringLiteral("Can't be read · a keyring is locked"));

        keyring.setRefuseReads(false);
        const int finds = keyring.finds();
        if (elsewhere)
            keyring.unlockElsewhere();
        else
            QTest::mouseClick(view->tryAgainButton(), Qt::LeftButton);
        QVERIFY(Answered::settle());
        TRY_VERIFY(!view->noticeShown());
        if (elsewhere)
            QCOMPARE(keyring.finds(), finds);
        QCOMPARE(view->banner()->message(),
                 QStringLiteral("Passwords will be locked behind an admin password. You'll be asked to set "
                                "one the first time you show or copy a password."));
        QVERIFY(view->banner()->button()->isVisibleTo(view.get()));
        QCOMPARE(view->banner()->button()->text(), QStringLiteral("Set admin password…"));
        QCOMPARE(settings.status()->text(), QStringLiteral("Not set"));
        QCOMPARE(settings.changeButton()->text(), QStringLiteral("Set…"));
        QVERIFY(!settings.forgotButton()->isVisibleTo(settings.section()));
    }

    // The notice says why the keyring keeps the item hidden, as it said it.
    void theNoticeSaysWhyTheItemIsHidden_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("why");
        QTest::addRow("access turned down")
            << "denied"
            << QStringLiteral("Your keyring didn't allow Tamrel Studio to read it. "
                              "Choose Try again to ask again.");
        QTest::addRow("nothing open")
            << "nothing open"
            << QStringLiteral("Your keyring has nothing open to keep passwords in. Open "
                              "a keyring or database and choose Try again.");
    }
    void theNoticeSaysWhyTheItemIsHidden() {
        QFETCH(QString, how);
        QFETCH(QString, why);
        Fixture fixture;
        const FakeKeyring::Key item{fixture.clients.service(), idText(clientId)};
        fixture.scripted.keyring.put(item, {QString(), LoginVault::entriesJson({}, {})});
        if (how == QLatin1String("denied"))
            fixture.scripted.keyring.setItemDenied(item, true);
        else
            fixture.scripted.keyring.setRefuseReads(true, Keyring::Found::Refusal::nothingOpen);
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(view->noticeShown());
        QVERIFY(Shots::findText(
            view.get(),
            QStringLiteral(
                "Tamrel Studio couldn't open this client's keyring item, so passwords are hidden. ") +
                why));
    }

    // The row's Unlock, the admin password typed, then the keyring turns down the read of the
    // client's item: the notice with Try again shows at once, and the field stays closed. An
    // unlock reads the item of the tab in sight only; a tab left behind reads once shown again.
    void aReadRefusedAfterAnAdminUnlockShowsTheNoticeAtOnce() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        fixture.scripted.lock.lock();
        // As the program does: texts are kept only while the lock is open.
        fixture.clients.setKeepsTexts(false);
        fixture.projects.setKeepsTexts(false);
        QObject::connect(&fixture.scripted.lock, &AdminLock::changed, &fixture.scripted.lock, [&] {
            fixture.clients.setKeepsTexts(fixture.scripted.lock.isUnlocked());
            fixture.projects.setKeepsTexts(fixture.scripted.lock.isUnlocked());
        });
        Credential webHost = Credential::create(CredentialKind::webHost);
        Credential site = Credential::create(CredentialKind::login);
        fixture.store.update([&](Database& db) {
            db.clients.editById(clientId)->credentials = QList<Credential>{webHost};
            db.projects.editById(projectId)->logins = QList<Credential>{site};
            return true;
        });
        const FakeKeyring::Key item{fixture.clients.service(), idText(clientId)};
        const FakeKeyring::Key projectItem{fixture.projects.service(), idText(projectId)};
        fixture.scripted.keyring.put(
            item,
            {QString(), LoginVault::entriesJson({webHost}, {{idText(webHost.id), QStringLiteral("kept")}})});
        fixture.scripted.keyring.put(
            projectItem,
            {QString(), LoginVault::entriesJson({site}, {{idText(site.id), QStringLiteral("site")}})});
        auto project = fixture.show(LoginOwner::project);
        project->hide();
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(!view->noticeShown());
        const int projectReads = fixture.scripted.keyring.findsOf(projectItem);
        fixture.scripted.keyring.setItemDenied(item, true);
        fixture.scripted.dialogs.unlockAnswers = {
            {AdminLockDialogs::UnlockChoice::unlock, QStringLiteral("admin pass")}};
        QTest::mouseClick(view->editors().first()->passwordField()->unlockButton(), Qt::LeftButton);
        QVERIFY(Answered::settle());
        TRY_VERIFY(view->noticeShown());
        QVERIFY(fixture.scripted.lock.isUnlocked());
        QVERIFY(view->tryAgainButton()->isVisibleTo(view.get()));
        QVERIFY(Shots::findText(
            view.get(), QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so passwords "
                                       "are hidden. Your keyring didn't allow Tamrel Studio to read it. "
                                       "Choose Try again to ask again.")));
        QVERIFY(!view->editors().first()->passwordField()->isEnabled());
        QCOMPARE(fixture.scripted.keyring.findsOf(projectItem), projectReads);
        project->show();
        QVERIFY(Answered::settle());
        QCOMPARE(project->editors().first()->passwordField()->password(), QStringLiteral("site"));
    }

    // A cleared password the keyring keeps (its question before a delete turned down) is told as
    // the quit tells it: not removed, still stored; the row still shows the password it holds, also
    // once the tab is shown again. Nothing is lost, so the window doesn't alert, also when the
    // answer comes after the tab was left.
    void aClearingTheKeyringTurnsDownKeepsThePasswordShown_data() {
        QTest::addColumn<bool>("leftFirst");
        QTest::newRow("answered on the tab") << false;
        QTest::newRow("answered after the tab was left") << true;
    }
    void aClearingTheKeyringTurnsDownKeepsThePasswordShown() {
        QFETCH(bool, leftFirst);
        Fixture fixture;
        auto view = showWithKeptPassword(fixture);
        QVERIFY(view);
        QLineEdit* field = view->editors().first()->passwordField()->field();
        fixture.scripted.keyring.setDeclinesRemovals(true);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (leftFirst) {
            // Leaving hands the cleared field over; the keyring's question is answered later.
            fixture.scripted.keyring.hold();
            view->hide();
            TRY_VERIFY(fixture.scripted.keyring.heldCalls() > 0);
            fixture.scripted.keyring.release();
        } else {
            QTest::keyClick(field, Qt::Key_Tab);
        }
        QVERIFY(Answered::settle());
        const QString sentence =
            QStringLiteral("The password couldn't be removed from the keyring. It is still stored there.");
        for (bool again : {false, true}) {
            if (again || leftFirst) {
                view->hide();
                view->show();
                QVERIFY(Answered::settle());
            }
            CredentialEditor* editor = view->editors().first();
            QCOMPARE(editor->message(), sentence);
            QVERIFY(Shots::findText(view.get(), sentence)->isVisible());
            QCOMPARE(editor->passwordField()->password(), QStringLiteral("kept"));
            QCOMPARE(editor->passwordField()->field()->text(), QStringLiteral("kept"));
            QCOMPARE(fixture.store.lastError().value_or(QString()), QString());
        }
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId)
                     .value(idText(view->editors().first()->credentialId())),
                 QStringLiteral("kept"));
    }

    // A clearing KeePassXC asks about ("Delete entry?"), the user stopping the tab's wait with the
    // question still open: the row keeps the password the keyring holds and says the clearing is
    // still out. Answered later in KeePassXC, the keyring tells of it and the row shows what the
    // keyring holds now, also once the tab is shown again: deleted, no password and no sentence;
    // cancelled, the password and that the keyring kept it.
    void aClearingCarriedOutAfterTheWaitShowsWhatTheKeyringHolds_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted later") << true;
        QTest::newRow("cancelled later") << false;
    }
    void aClearingCarriedOutAfterTheWaitShowsWhatTheKeyringHolds() {
        QFETCH(bool, deleted);
        Fixture fixture;
        FakeKeyring& keyring = fixture.scripted.keyring;
        auto view = showWithKeptPassword(fixture);
        QVERIFY(view);
        QLineEdit* field = view->editors().first()->passwordField()->field();
        AskingKeyring asking(keyring);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Tab);
        TRY_VERIFY(view->isWaiting());
        QCOMPARE(keyring.openRemovalQuestions(), 1);
        QTest::mouseClick(view->stopWaitingButton(), Qt::LeftButton);
        QVERIFY(Answered::settle());
        CredentialEditor* editor = view->editors().first();
        const QString out = QStringLiteral("The password isn't removed from the keyring yet.");
        QCOMPARE(editor->message(), out);
        QVERIFY(Shots::findText(view.get(), out)->isVisible());
        QCOMPARE(editor->passwordField()->password(), QStringLiteral("kept"));

        keyring.answerRemoval(deleted);
        QVERIFY(Answered::settle());
        const QString kept =
            QStringLiteral("The password couldn't be removed from the keyring. It is still stored there.");
        for (bool again : {false, true}) {
            if (again) {
                view->hide();
                view->show();
                QVERIFY(Answered::settle());
            }
            editor = view->editors().first();
            TRY_COMPARE(editor->message(), deleted ? QString() : kept);
            TRY_COMPARE(editor->passwordField()->password(), deleted ? QString() : QStringLiteral("kept"));
            QCOMPARE(editor->passwordField()->field()->text(), deleted ? QString() : QStringLiteral("kept"));
            QCOMPARE(fixture.store.lastError().value_or(QString()), QString());
        }
        QCOMPARE(itemEntries(keyring, fixture.clients, clientId).value(idText(editor->credentialId())),
                 deleted ? QString() : QStringLiteral("kept"));
        QCOMPARE(keyring.removalQuestions(), 1);
    }

    // A purge whose removal KeePassXC asks about ("Delete entry?"): its wait shows in Recently
    // deleted, where it was asked, saying whose logins, with Stop waiting; another client's Logins
    // tab, whose own Stop waiting would end it too, says so. Stopped there, the wait goes from both
    // and the question is left to the keyring.
    void aPurgesWaitShowsWhereItWasAsked() {
        Fixture fixture;
        auto& keyring = static_cast<FakeKeyring&>(Keyring::system());
        keyring = FakeKeyring();
        LoginVault& vault = LoginVault::clients();
        vault.clearCache();
        const QUuid purged = testId(3);
        const Credential webHost = Credential::create(CredentialKind::webHost);
        fixture.store.update([&](Database& db) {
            Client client;
            client.id = purged;
            client.name = QStringLiteral("New client");
            client.createdAt = localTime(2026, 2, 2);
            client.credentials = QList<Credential>{webHost};
            db.clients << client;
        });
        QVERIFY(!vault.setPassword(QStringLiteral("pw"), webHost.id, purged, QStringLiteral("New client"),
                                   {webHost}));
        LoginVaultPurge purge(fixture.store);
        fixture.store.setLoginVault(&purge);
        RecentlyDeletedView bin(fixture.store);
        bin.resize(760, 500);
        bin.show();
        LoginsView tab(fixture.store, LoginOwner::client, clientId, vault, fixture.scripted.lock,
                       fixture.clipboard);
        tab.resize(760, 900);
        tab.show();
        QVERIFY(Answered::settle());
        QVERIFY(!bin.isWaiting());
        QVERIFY(!tab.isWaiting());

        AskingKeyring asking(keyring);
        Bin::binClient(fixture.store, purged);
        Bin::emptyBin(fixture.store);
        TRY_COMPARE(bin.waitingText(),
                    QStringLiteral("Waiting for the keyring to remove the saved logins of “New client”…"));
        QVERIFY(bin.stopWaitingButton()->isVisible());
        TRY_VERIFY(tab.isWaiting());
        QVERIFY(Shots::findText(
            &tab,
            QStringLiteral("Waiting for the keyring, also to remove the saved logins of “New client”…")));

        QTest::mouseClick(bin.stopWaitingButton(), Qt::LeftButton);
        TRY_VERIFY(!bin.isWaiting());
        TRY_VERIFY(!tab.isWaiting());
        QVERIFY(Answered::settle());
        QCOMPARE(keyring.openRemovalQuestions(), 1);
        QCOMPARE(vault.leftBehind().size(), 1);
        QCOMPARE(fixture.store.lastError().value_or(QString()), QString());
        fixture.store.setLoginVault(nullptr);
        vault.clearCache();
    }

    // A password the locked keyring refused (its prompt dismissed) is stored once the keyring is
    // unlocked elsewhere: the row's sentence goes, and the row shows what the keyring holds.
    void aSaveRefusedWhileLockedIsStoredOnceUnlocked() {
        Fixture fixture;
        QVERIFY(fixture.scripted.lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(fixture.scripted.lock.unlock(QStringLiteral("admin pass")));
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(activate(view.get()));
        CredentialEditor* editor = view->editors().first();
        fixture.scripted.keyring.put({fixture.clients.service(), idText(clientId)}, {});
        fixture.scripted.keyring.setLocked(true);
        QLineEdit* field = editor->passwordField()->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("typed"));
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(Answered::settle());
        QVERIFY(!editor->message().isEmpty());
        fixture.scripted.keyring.unlockElsewhere();
        QVERIFY(Answered::settle());
        TRY_COMPARE(editor->message(), QString());
        QCOMPARE(itemEntries(fixture.scripted.keyring, fixture.clients, clientId)
                     .value(idText(editor->credentialId())),
                 QStringLiteral("typed"));
        QCOMPARE(editor->passwordField()->password(), QStringLiteral("typed"));
        QVERIFY(fixture.clients.refused().isEmpty());
    }

    void anOlderValueShowsItsNotice() {
        Credential older = Credential::create(CredentialKind::webHost);
        older.encryptedPassword = QStringLiteral("b2xk");
        Fixture fixture(QList<Credential>{older});
        auto view = fixture.show(LoginOwner::client);
        QVERIFY(view->editors().first()->message().startsWith(QStringLiteral(
            "This password was saved by an earlier version and hasn't been moved to the keyring yet.")));
    }

    void addresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::addRow("no scheme, leading space") << " example.com/admin"
                                                  << "https://example.com/admin";
        QTest::addRow("a scheme") << "\tftp://files.example.com "
                                  << "ftp://files.example.com";
        QTest::addRow("only spaces") << "   "
                                     << "";
    }
    void addresses() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        Credential site = Credential::create(CredentialKind::webHost);
        site.url = url;
        Fixture fixture(QList<Credential>{site});
        auto view = fixture.show(LoginOwner::client);
        CredentialEditor* editor = view->editors().first();
        QCOMPARE(editor->openButton()->isVisibleTo(view.get()), !shown.isEmpty());
        QCOMPARE(editor->link()->isVisibleTo(view.get()), !shown.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(editor->link()->text(), shown);
            QCOMPARE(editor->link()->toolTip(),
                     QStringLiteral("Open ") + shown + QStringLiteral(" in your browser"));
        }
        QVERIFY(!editor->copyUsernameButton()->isEnabled());
    }

    void aProjectOffersABlankLoginAndDropsItOnLeaving() {
        Fixture fixture;
        {
            auto view = fixture.show(LoginOwner::project);
            QCOMPARE(view->editors().size(), 1);
            QVERIFY(view->editors().first()->removeButton());
            QCOMPARE(view->footerText(),
                     QStringLiteral(
                         "Passwords are saved in this computer's keyring as “Tamrel Studio project – P-0001 "
                         "Site”, "
                         "not in Tamrel Studio's data or backups. Copied passwords are cleared from the "
                         "clipboard after 90 seconds."));
        }
        QVERIFY(!fixture.store.db().projects.byId(projectId)->logins);
        QVERIFY(!fixture.store.canUndo());
    }

    // Each heading carries its kind's symbol, drawn from the icon table; the notes field grows
    // from one line to three as lines are typed, then scrolls, and keeps what was typed.
    void headingSymbolsAndGrowingNotes() {
        Fixture fixture;
        auto view = fixture.show(LoginOwner::client);
        view->addButton()->click();
        QVERIFY(Answered::settle());
        QStringList symbols;
        for (CredentialEditor* editor : view->editors()) {
            QVERIFY(editor->headingSymbol()->isVisibleTo(view.get()));
            QVERIFY(Icons::hasBundled(editor->headingSymbol()->symbol()));
            symbols << editor->headingSymbol()->symbol();
        }
        QCOMPARE(symbols, (QStringList{"server.rack", "envelope", "arrow.up.arrow.down.circle", "globe",
                                       "app.connected.to.app.below.fill", "app.connected.to.app.below.fill",
                                       "app.connected.to.app.below.fill", "app.connected.to.app.below.fill",
                                       "app.connected.to.app.below.fill"}));
        QCOMPARE(CredentialEditor::kindSymbol(CredentialKind::login), QStringLiteral("key"));

        CredentialEditor* editor = view->editors().first();
        GrowingTextField* notes = editor->notesField();
        QCOMPARE(notes->placeholderText(), QStringLiteral("Account number, PIN hint, who has access…"));
        QCOMPARE(notes->shownLines(), 1);
        const int oneLine = notes->height();
        QTest::keyClicks(notes, QStringLiteral("Account 4471"));
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, QStringLiteral("PIN hint: first pet"));
        QCOMPARE(notes->shownLines(), 2);
        QVERIFY(notes->height() > oneLine);
        for (const char* more : {"Ann has access", "Bob too"}) {
            QTest::keyClick(notes, Qt::Key_Return);
            QTest::keyClicks(notes, QString::fromUtf8(more));
        }
        QCOMPARE(notes->shownLines(), 3);
        // Its caption stays beside the first line shown, not in the middle of the grown field.
        QCoreApplication::processEvents();
        QWidget* caption = Shots::findText(editor, QStringLiteral("Notes"));
        QVERIFY(caption);
        const int captionLine = caption->mapTo(editor, caption->rect().center()).y();
        const int firstLine = notes->viewport()->mapTo(editor, QPoint(0, 0)).y() +
                              int(notes->document()->documentMargin()) +
                              notes->fontMetrics().lineSpacing() / 2;
        QVERIFY2(std::abs(captionLine - firstLine) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(captionLine).arg(firstLine)));
        const QString typed = QStringLiteral("Account 4471\nPIN hint: first pet\nAnn has access\nBob too");
        QCOMPARE(fixture.store.db().clients.byId(clientId)->credentials->first().notes, typed);
    }

    void looksRightInBothThemes_data() { Shots::themeRows(); }
    void looksRightInBothThemes() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Credential site = Credential::create(CredentialKind::webHost);
        site.name = QStringLiteral("Krystal");
        site.url = QStringLiteral("my.krystal.uk");
        site.username = QStringLiteral("studio@example.com");
        Fixture fixture(QList<Credential>{site});
        auto view = fixture.show(LoginOwner::client);
        Shots::showAndLook(view.get(), QSize(760, 900), QStringLiteral("client-logins") + suffix, dark,
                           QStringLiteral("Hosting"));
        Themes::apply(AppTheme::light);
    }
};

TAMREL_TEST(LoginsViewTest)

} // namespace LoginsViewTestFile
#include "LoginsViewTest.moc"
