/*
 * Checks the settings row of the admin password against a scripted lock, whose fake keyring holds
 * the record and whose dialogs give prepared answers and log each question. The usual path is to
 * put the keyring in some state, build the section, let pending answers arrive, and compare the
 * whole row as one string from rowText(). The record is read through a lane that a test can hold
 * back, so Answered::settle() has to come before comparing a state that rests on a read, unless
 * the wait itself is under test. init() makes a fresh lock and drops the stored period, so no row
 * depends on an earlier one.
 */
#include "Answered.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"

#include "FakeKeyring.h"
#include "security/core/AdminLock.h"
#include "security/core/OffThread.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/AdminPasswordSettingsSection.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

namespace AdminPasswordSettingsSectionTestFile {

// The row as a person reads it: the status, then the titles of the buttons that show.
QString rowText(const AdminPasswordSettingsSection& section) {
    // The status is the first part even when empty, so an empty status with no button showing
    // joins to an empty string, while "Not set" with one button gives "Not set | Set…".
    QStringList parts{section.status()->text()};
    for (QPushButton* button :
         {section.changeButton(), section.forgotButton(), section.lockButton(), section.stopWaitingButton()})
        if (button->isVisibleTo(section.section()))
            parts << button->text();
    return parts.join(QStringLiteral(" | "));
}

class AdminPasswordSettingsSectionTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;
    // Optional, so that init() can build it anew and cleanup() can destroy it around every row.
    std::optional<ScriptedLock> scripted;

private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() {
        scripted.emplace();
        // Settings outlast a single test: picksTheAutoLockPeriod() stores a period, which would
        // otherwise be there for whatever runs next.
        QSettings().remove(QLatin1String(AdminLock::minutesKey));
    }
    // A check that failed while the keyring lane was held leaves it released for the next row.
    void cleanup() {
        OffThread::release(OffThread::Lane::keyring);
        scripted.reset();
    }

    void showsTheStatusAndItsButtons() {
        AdminLock& lock = scripted->lock;
        WideFormStyle form;
        AdminPasswordSettingsSection section(lock, &form);
        QCOMPARE(section.section()->header(), QStringLiteral("Password protection"));
        QVERIFY(Answered::settle()); // whether a record is stored
        QCOMPARE(rowText(section), QStringLiteral("Not set | Set…"));

        // Has to be queued before the click, since the dialog takes its answer from here.
        scripted->dialogs.newPasswords = {
            AdminLockDialogs::NewPassword{QStringLiteral("admin pass"), QStringLiteral("admin pass")}};
        section.changeButton()->click();
        QVERIFY(Answered::settle());
        // The whole log is compared, so a second question would fail this too.
        QCOMPARE(scripted->dialogs.asked,
                 QStringList{QStringLiteral(
                     "new: Set an admin password / You'll need it to show or copy any saved password.")});
        // Setting the first password through the dialog also leaves the lock open, with no unlock
        // question in between.
        QCOMPARE(rowText(section), QStringLiteral("Set · unlocked | Change… | Forgot… | Lock now"));

        section.lockButton()->click();
        // Compared without settling: locking shows in the row at once.
        QCOMPARE(rowText(section), QStringLiteral("Set · locked | Change… | Forgot…"));

        section.forgotButton()->click();
        QCOMPARE(scripted->dialogs.asked.last(),
                 QStringLiteral("login: reset the Tamrel Studio admin password"));

        auto* footer = section.section()->footer()->findChild<FitLabel*>();
        QVERIFY(footer);
        QVERIFY(footer->text().contains(QStringLiteral("in this computer's keyring")));
        QVERIFY(footer->text().endsWith(QStringLiteral("after confirming your login password.")));
    }

    // While the first read of the record waits on the keyring, the row claims neither that a
    // password is set nor that none is.
    void waitsForTheRecordBeforeSaying_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("row");
        QTest::addRow("a password stored") << true << QStringLiteral("Set · locked | Change… | Forgot…");
        QTest::addRow("none stored") << false << QStringLiteral("Not set | Set…");
    }
    void waitsForTheRecordBeforeSaying() {
        QFETCH(bool, stored);
        QFETCH(QString, row);
        // Stores the record in the fake keyring, where the second lock below finds it.
        if (stored)
            QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(Answered::settle());
        // A lock as the program starts it, its first read held back by the keyring.
        OffThread::hold(OffThread::Lane::keyring);
        // Shares the keyring and the dialogs with the fixture's lock but keeps its own state, so
        // it has to read the record for itself and starts out locked.
        AdminLock lock(scripted->keyring, scripted->dialogs);
        WideFormStyle form;
        AdminPasswordSettingsSection section(lock, &form);
        // Empty status and no buttons: nothing is known yet, so nothing is claimed or offered.
        QCOMPARE(rowText(section), QString());
        OffThread::release(OffThread::Lane::keyring);
        QVERIFY(Answered::settle());
        QCOMPARE(rowText(section), row);
    }

    // The record can't be read (a spare keyring locked beside the open default, KeePassXC
    // refusing it, no keyring): the row says so and why, never "Set", and its button asks the
    // keyring once; what is found then shows.
    void saysWhyTheRecordCantBeRead_data() {
        QTest::addColumn<int>("keyringState"); // 0 spare keyring, 1 refused, 2 no keyring
        QTest::addColumn<int>("refusal");
        // For state 0, how the unlock prompt is answered; for states 1 and 2, whether the trouble
        // is over before the button is clicked.
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const int locked = int(Keyring::Found::Refusal::locked);
        const QString spare = QStringLiteral("Can't be read · a keyring is locked | Unlock keyring…");
        QTest::addRow("spare keyring unlocked, none there")
            << 0 << locked << true << false << spare << QStringLiteral("Not set | Set…");
        QTest::addRow("spare keyring unlocked, one there")
            << 0 << locked << true << true << spare << QStringLiteral("Set · locked | Change… | Forgot…");
        // Turning down the prompt keeps the reason but changes the button from "Unlock keyring…"
        // to "Try again".
        QTest::addRow("spare keyring turned down")
            << 0 << locked << false << true << spare
            << QStringLiteral("Can't be read · a keyring is locked | Try again");
        // A record is stored here, yet the row mustn't say "Set", because the lock was refused the
        // read that would tell.
        QTest::addRow("denied") << 1 << int(Keyring::Found::Refusal::denied) << false << true
                                << QStringLiteral("Can't be read · the keyring didn't allow it | Try again")
                                << QStringLiteral("Can't be read · the keyring didn't allow it | Try again");
        QTest::addRow("nothing open, then opened")
            << 1 << int(Keyring::Found::Refusal::nothingOpen) << true << false
            << QStringLiteral("Can't be read · no keyring is open | Try again")
            << QStringLiteral("Not set | Set…");
        QTest::addRow("failed") << 1 << int(Keyring::Found::Refusal::failed) << false << false
                                << QStringLiteral("Can't be read · the keyring didn't answer | Try again")
                                << QStringLiteral("Can't be read · the keyring didn't answer | Try again");
        // The refusal column says locked, but the row is expected to say that no keyring is
        // running: a missing keyring goes before the refusal reason.
        QTest::addRow("no keyring, then one")
            << 2 << locked << true << false
            << QStringLiteral("Can't be read · no keyring is running | Try again")
            << QStringLiteral("Not set | Set…");
    }
    void saysWhyTheRecordCantBeRead() {
        QFETCH(int, keyringState);
        QFETCH(int, refusal);
        QFETCH(bool, opens);
        QFETCH(bool, stored);
        QFETCH(QString, before);
        QFETCH(QString, after);
        FakeKeyring& keyring = scripted->keyring;
        // The entry in which the lock looks for its record; the rows that put one here expect
        // "Set" once it can be read.
        const FakeKeyring::Key key{QStringLiteral("test-vault.admin"), QStringLiteral("admin-password")};
        // Put straight into the fake keyring rather than through the lock. This isn't counted by
        // stores(), which is still expected to be 0 at the end.
        if (stored)
            keyring.put(key,
                        {QString(), AdminPasswordRecord::make(QStringLiteral("admin pass"), 1)->toJson()});
        if (keyringState == 0)
            keyring.lockSpareCollection(opens, {key});
        keyring.setRefuseReads(keyringState == 1);
        keyring.setRefusalReason(Keyring::Found::Refusal(refusal));
        keyring.setMissing(keyringState == 2);
        // The fixture's lock may have read the keyring before it was put in this state, so it is
        // told to look again.
        scripted->lock.refreshIsSet();
        QVERIFY(Answered::settle());
        WideFormStyle form;
        AdminPasswordSettingsSection section(scripted->lock, &form);
        QCOMPARE(rowText(section), before);

        // Ends the trouble only where `opens` is true. "nothing open, then opened" has state 1, so
        // refusing becomes true && false and the next read goes through; "denied" stays refused.
        // State 0 is skipped, as its answer was given to lockSpareCollection().
        if (keyringState != 0) {
            keyring.setRefuseReads(keyringState == 1 && !opens);
            keyring.setMissing(keyringState == 2 && !opens);
        }
        // Counted just before the click, so the reads made while setting up don't matter.
        const int finds = keyring.finds();
        section.changeButton()->click();
        QVERIFY(Answered::settle());
        // One click makes exactly one read, whether or not it succeeds.
        QCOMPARE(keyring.finds(), finds + 1);
        if (keyringState == 0)
            QCOMPARE(keyring.spareUnlockPrompts(), 1);
        QCOMPARE(rowText(section), after);
        // Nothing else asked, and no record made.
        QCOMPARE(scripted->dialogs.asked, QStringList());
        QCOMPARE(keyring.stores(), 0);
    }

    // The keyring changed elsewhere (the spare keyring locked again after the user unlocked it,
    // the record written or removed by another program): the row and the banner say the keyring as
    // it is now, read again without a prompt, with nothing clicked.
    void aChangeElsewhereIsShown_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("banner");
        QTest::addRow("the spare keyring locked")
            << "lock" << QStringLiteral("Can't be read · a keyring is locked | Unlock keyring…")
            << QStringLiteral(
                   "The admin password can't be read because a keyring is locked. Unlock it to show or "
                   "copy passwords.");
        QTest::addRow("the record written")
            << "write" << QStringLiteral("Set · locked | Change… | Forgot…")
            << QStringLiteral("Passwords are locked. Enter the admin password to show or copy them.");
    }
    void aChangeElsewhereIsShown() {
        QFETCH(QString, change);
        QFETCH(QString, row);
        QFETCH(QString, banner);
        FakeKeyring& keyring = scripted->keyring;
        const FakeKeyring::Key key{QStringLiteral("test-vault.admin"), QStringLiteral("admin-password")};
        // The spare keyring starts locked and no record has been put in it. The click below
        // unlocks it, which brings the row to "Not set", the common start of both changes.
        keyring.lockSpareCollection(true, {key});
        scripted->lock.refreshIsSet();
        QVERIFY(Answered::settle());
        WideFormStyle form;
        AdminPasswordSettingsSection section(scripted->lock, &form);
        AdminLockBanner shown(scripted->lock);
        section.changeButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(rowText(section), QStringLiteral("Not set | Set…"));

        // The spare keyring would open again if asked, so a prompt made by the new read would show
        // up in the count below and in the row.
        if (change == QLatin1String("lock"))
            keyring.lockSpareCollection(true, {key});
        else
            keyring.put(key,
                        {QString(), AdminPasswordRecord::make(QStringLiteral("admin pass"), 1)->toJson()});
        // Changing the fake keyring tells nobody; this announcement is what makes the lock read
        // again.
        keyring.announceChanged();
        QVERIFY(Answered::settle());
        QCOMPARE(rowText(section), row);
        QCOMPARE(shown.message(), banner);
        // The one prompt is from the click during the setup; the read after the announcement added
        // none.
        QCOMPARE(keyring.spareUnlockPrompts(), 1);
        QCOMPARE(scripted->dialogs.asked, QStringList());
    }

    // A read of the record waiting on the keyring (its unlock prompt open, or queued behind another
    // call that waits, or not yet started by the keyring's lane): the row says so, and "Stop
    // waiting" ends the wait, leaving the record unread with Try again, and nothing waiting after.
    void aWaitShowsWithItsWayOut_data() {
        QTest::addColumn<QString>("read");
        QTest::addRow("waiting on its prompt") << "waiting";
        QTest::addRow("queued behind another call") << "queued";
        QTest::addRow("not started by its lane") << "not started";
    }
    void aWaitShowsWithItsWayOut() {
        QFETCH(QString, read);
        FakeKeyring& keyring = scripted->keyring;
        QVERIFY(Answered::settle()); // the fixture's own lock has read the record
        // Held for the rest of the test, so calls that reach the keyring stay unanswered. The "not
        // started" row leaves it empty and holds the lane instead.
        std::optional<HeldKeyring> held;
        if (read != QLatin1String("not started"))
            held.emplace(keyring);
        // A failed check returns from the function early, and the lane must not stay held after
        // that.
        const auto lane = qScopeGuard([] { OffThread::release(OffThread::Lane::keyring); });
        QObject other;
        if (read == QLatin1String("queued")) {
            // Another caller gets to the held keyring first. Waiting until its call is counted
            // makes sure that the lock's own read, made below, comes second.
            keyring.findLater(&other, QStringLiteral("test-vault.client"), QStringLiteral("one"),
                              [](const Keyring::Found&) {});
            TRY_COMPARE(keyring.heldCalls(), 1);
        } else if (read == QLatin1String("not started")) {
            OffThread::hold(OffThread::Lane::keyring);
        }
        // Built only now, so that its first read runs into whatever the row has set up.
        AdminLock lock(keyring, scripted->dialogs);
        WideFormStyle form;
        AdminPasswordSettingsSection section(lock, &form);
        // Polls for the text, because the answer that settling would wait for can't arrive yet.
        QTRY_COMPARE_WITH_TIMEOUT(rowText(section), QStringLiteral("Waiting for the keyring… | Stop waiting"),
                                  20000);
        section.stopWaitingButton()->click();
        // Matters to the "not started" row, whose lane has to run again before anything can
        // settle.
        OffThread::release(OffThread::Lane::keyring);
        QVERIFY(Answered::settle());
        QCOMPARE(rowText(section), QStringLiteral("Can't be read · a keyring is locked | Try again"));
        // In the "queued" row this covers the other caller's call as well, and it holds while the
        // keyring is still being held.
        QCOMPARE(keyring.heldCalls(), 0);
    }

    void picksTheAutoLockPeriod() {
        AdminLock& lock = scripted->lock;
        WideFormStyle form;
        AdminPasswordSettingsSection section(lock, &form);
        QComboBox* picker = section.minutesPicker();
        QStringList labels;
        for (int i = 0; i < picker->count(); ++i)
            labels << picker->itemText(i);
        QCOMPARE(labels, (QStringList{"1 minute", "5 minutes", "15 minutes", "30 minutes", "1 hour"}));
        QCOMPARE(picker->currentText(), QStringLiteral("5 minutes")); // nothing stored yet

        // A period only runs while the lock is open, and setting a password this way leaves it
        // locked, hence the unlock that follows.
        QVERIFY(lock.setPassword(QStringLiteral("admin pass")));
        QVERIFY(lock.unlock(QStringLiteral("admin pass")));
        const auto armed = lock.armedDelay();
        // Emits the signal that a person's pick would send; setting the index from code wouldn't
        // send it. Entry 4, counted from 0, is "1 hour", stored as 60 minutes.
        picker->activated(4);
        QCOMPARE(QSettings().value(QLatin1String(AdminLock::minutesKey)).toInt(), 60);
        QCOMPARE(lock.armedDelay(), armed); // the running period keeps its deadline

        QSettings().setValue(QLatin1String(AdminLock::minutesKey), 15);
        // The first section isn't asked to follow a setting written behind its back; a new one
        // reads the stored period as it is built.
        AdminPasswordSettingsSection again(lock, &form);
        QCOMPARE(again.minutesPicker()->currentText(), QStringLiteral("15 minutes"));
    }

    void looksRightInBothThemes_data() { Shots::themeRows(); }
    void looksRightInBothThemes() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        AdminLock& lock = scripted->lock;
        QVERIFY(lock.setPassword(QStringLiteral("admin pass")));
        // Open, so that the picture has the fullest row, with "Lock now" in it.
        QVERIFY(lock.unlock(QStringLiteral("admin pass")));
        WideFormStyle form;
        AdminPasswordSettingsSection section(lock, &form);
        Shots::showAndLook(&form, QSize(760, 300), QStringLiteral("password-protection") + suffix, dark,
                           QStringLiteral("Password protection"));
        // The theme outlives the form, so light is put back for the tests that follow.
        Themes::apply(AppTheme::light);
    }
};

TAMREL_TEST(AdminPasswordSettingsSectionTest)

} // namespace AdminPasswordSettingsSectionTestFile
#include "AdminPasswordSettingsSectionTest.moc"
