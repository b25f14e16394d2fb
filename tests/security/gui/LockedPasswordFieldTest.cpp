/*
 * Checks the two widgets that put saved passwords behind the admin lock: the password row, with
 * its dots, field, eye and copy button, and the banner that tells the state of the lock. Both are
 * built on a scripted lock, so a test changes the lock or its fake keyring and then reads the row
 * through looks() and the banner through its message and button. A click may lead to a dialog and
 * the keyring, so Answered::settle() comes between a click and the checks on its result. The
 * dialogs log each question and count as cancelled when no answer was queued.
 */
#include "Answered.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "security/core/AdminLock.h"
#include "security/core/OffThread.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/LockedPasswordField.h"
#include "ui/gui/FitLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace LockedPasswordFieldTestFile {

using Choice = AdminLockDialogs::UnlockChoice;

// What the row shows: "dots+unlock", or "field[:clear]" followed by "+eye+copy" when those show.
QString looks(const LockedPasswordField& row) {
    // Goes by what is really visible, so the row has to be on screen; showRow() sees to that.
    if (row.dots()->isVisible()) {
        QString shown = row.dots()->text() + QStringLiteral("+unlock");
        // Dots and field must not show together. The odd ending matches no expected text, so a
        // test that meets this state fails and says what it saw.
        return row.field()->isVisible() ? shown + QStringLiteral("+field?") : shown;
    }
    QString shown = QStringLiteral("field");
    // Normal echo means that the password can be read on screen; any other mode counts as masked.
    if (row.field()->echoMode() == QLineEdit::Normal)
        shown += QStringLiteral(":clear");
    if (row.revealButton()->isVisible())
        shown += QStringLiteral("+eye");
    if (row.copyButton()->isVisible())
        shown += QStringLiteral("+copy");
    return shown;
}

class LockedPasswordFieldTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;
    std::unique_ptr<ScriptedLock> scripted;
    std::unique_ptr<SensitiveClipboard> clipboard;

    // A row of the saved password `saved`, on screen.
    std::unique_ptr<LockedPasswordField> showRow(const QString& saved) {
        // Built on the fixture's lock and clipboard, so the row has to be gone before cleanup()
        // resets them. The tests keep it in a local, which ends before cleanup() runs.
        auto row = std::make_unique<LockedPasswordField>(scripted->lock, *clipboard);
        // Set before the row is shown. An empty `saved` stands for a new login, which starts with
        // the plain field instead of the dots.
        row->setPassword(saved);
        row->resize(320, 32);
        row->show();
        return row;
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() {
        scripted = std::make_unique<ScriptedLock>();
        clipboard = std::make_unique<SensitiveClipboard>();
        // The clipboard belongs to the whole process, so what an earlier test copied is taken out
        // first.
        QApplication::clipboard()->clear();
    }
    void cleanup() {
        // Lets the keyring's lane run again even when a check failed while it was held.
        OffThread::release(OffThread::Lane::keyring);
        scripted.reset();
        clipboard.reset();
        // bannerFollowsTheLock() stores a period, which would change the messages of later rows
        // that expect the default.
        QSettings().remove(QLatin1String(AdminLock::minutesKey));
    }

    void aSavedPasswordStaysHiddenUntilUnlocked() {
        // Sets the password but leaves the lock closed.
        QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        auto row = showRow(QStringLiteral("s3cret"));
        // There are more dots than the six characters of the password, so they don't give away its
        // length.
        QCOMPARE(looks(*row), QStringLiteral("••••••••+unlock"));
        QCOMPARE(row->unlockButton()->text(), QStringLiteral("Unlock"));
        QCOMPARE(row->unlockButton()->toolTip(),
                 QStringLiteral("Enter the admin password to show, copy or change this password"));

        // Only one answer is queued; a second question would be cancelled and would show in the
        // count below.
        scripted->dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("admin pass")}};
        row->unlockButton()->click();
        QVERIFY(Answered::settle());
        // Open now, yet still masked until the eye is clicked.
        QCOMPARE(looks(*row), QStringLiteral("field+eye+copy"));
        QCOMPARE(row->revealButton()->toolTip(), QStringLiteral("Show password"));
        row->revealButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(looks(*row), QStringLiteral("field:clear+eye+copy"));
        QCOMPARE(row->field()->text(), QStringLiteral("s3cret"));
        QCOMPARE(row->revealButton()->toolTip(), QStringLiteral("Hide password"));
        QCOMPARE(scripted->dialogs.asked.size(), 1); // unlocked: the eye asks nothing

        // Any lock masks it at once; unlocking again doesn't reveal it again.
        scripted->lock.lock();
        // Read without settling, since the password has to be off the screen as soon as the lock
        // closes.
        QCOMPARE(looks(*row), QStringLiteral("••••••••+unlock"));
        // Unlocks the lock itself rather than through the row's button, so the row has to follow
        // the lock. It comes back masked, although it was in the clear before.
        QVERIFY(scripted->lock.unlock(QStringLiteral("admin pass")));
        QCOMPARE(looks(*row), QStringLiteral("field+eye+copy"));
    }

    void aNewLoginsPasswordIsTypedWithoutUnlocking() {
        QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        auto row = showRow(QString());
        QSignalSpy edits(row.get(), &LockedPasswordField::passwordEdited);
        // With nothing saved there is nothing to hide, so the field shows although the lock is
        // closed, and the eye and copy button stay away until there is text.
        QCOMPARE(looks(*row), QStringLiteral("field"));
        QVERIFY(row->field()->isEnabled() && !row->field()->isReadOnly());
        QTest::keyClicks(row->field(), QStringLiteral("n"));
        // The first character brings the buttons. The row stays a field, because dots here would
        // cut off typing after one letter.
        QCOMPARE(looks(*row), QStringLiteral("field+eye+copy"));
        QTest::keyClicks(row->field(), QStringLiteral("ew"));
        QCOMPARE(looks(*row), QStringLiteral("field+eye+copy")); // it doesn't switch to the dots
        // One signal for each key, with the text so far: "n", "ne", "new".
        QCOMPARE(edits.size(), 3);
        QCOMPARE(edits.last().first().toString(), QStringLiteral("new"));
        // The lock is set and closed all along, yet typing a new password asks for nothing.
        QVERIFY(scripted->dialogs.asked.isEmpty());

        // The eye still asks; cancelled, the password stays masked.
        row->revealButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(scripted->dialogs.asked.size(), 1);
        QCOMPARE(looks(*row), QStringLiteral("field+eye+copy"));
    }

    void copyingAsksForAPasswordFirst() {
        auto row = showRow(QString());
        QTest::keyClicks(row->field(), QStringLiteral("s3cret"));
        // A known text, so that a copy which should not have happened can be told from one that
        // did.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        // No admin password yet: copying asks to set one, and copies nothing when cancelled.
        row->copyButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(scripted->dialogs.asked.size(), 1);
        QVERIFY(scripted->dialogs.asked.first().startsWith(QStringLiteral("new: Set an admin password / ")));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        // With an answer queued, the same click sets the admin password and then finishes the
        // copy. No unlock question is needed, as setting it through the dialog leaves the lock
        // open.
        scripted->dialogs.newPasswords = {
            AdminLockDialogs::NewPassword{QStringLiteral("admin pass"), QStringLiteral("admin pass")}};
        row->copyButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("s3cret"));
        QCOMPARE(row->copyButton()->toolTip(), QStringLiteral("Copy password (cleared after 90 seconds)"));
    }

    void anUnreadableOwnerDisablesTheRow() {
        auto row = showRow(QStringLiteral("s3cret"));
        row->setUnavailable(true);
        // The casts are needed because a braced list must have one element type, and these
        // controls have different ones.
        for (QWidget* control :
             {static_cast<QWidget*>(row->unlockButton()), static_cast<QWidget*>(row->field()),
              static_cast<QWidget*>(row->revealButton()), static_cast<QWidget*>(row->copyButton())})
            QVERIFY(!control->isEnabled());
    }

    void bannerFollowsTheLock_data() {
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("unlocked");
        // An invalid QVariant leaves the setting alone, so the default period of 5 minutes
        // applies.
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addRow("no password") << false << false << QVariant()
                                     << QStringLiteral(
                                            "Passwords will be locked behind an admin password. You'll be "
                                            "asked to set one the first time you show or copy a password.")
                                     << QStringLiteral("Set admin password…");
        QTest::addRow("locked") << true << false << QVariant()
                                << QStringLiteral(
                                       "Passwords are locked. Enter the admin password to show or copy them.")
                                << QStringLiteral("Unlock…");
        QTest::addRow("unlocked, nothing stored")
            << true << true << QVariant()
            << QStringLiteral("Passwords are unlocked. They lock again after 5 minutes.")
            << QStringLiteral("Lock now");
        // One minute also checks the singular: "1 minute", not "1 minutes".
        QTest::addRow("unlocked, one minute")
            << true << true << QVariant(1)
            << QStringLiteral("Passwords are unlocked. They lock again after 1 minute.")
            << QStringLiteral("Lock now");
    }
    void bannerFollowsTheLock() {
        QFETCH(bool, set);
        QFETCH(bool, unlocked);
        QFETCH(QVariant, minutes);
        QFETCH(QString, message);
        QFETCH(QString, button);
        // Stored before the lock is opened below, so the message names this period.
        if (minutes.isValid())
            QSettings().setValue(QLatin1String(AdminLock::minutesKey), minutes);
        // Built while no password is set, so in the other rows it has to follow the changes made
        // below instead of reading them at the start.
        AdminLockBanner banner(scripted->lock);
        QVERIFY(Answered::settle()); // whether a password is set, as the keyring says
        if (set)
            QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        if (unlocked)
            QVERIFY(scripted->lock.unlock(QStringLiteral("admin pass")));
        QCOMPARE(banner.message(), message);
        QCOMPARE(banner.button()->text(), button);
        banner.button()->click();
        QVERIFY(Answered::settle());
        // "Lock now" locks; the others ask (here cancelled), leaving it locked.
        QVERIFY(!scripted->lock.isUnlocked());
        // An open lock is closed without a question. A closed one asks exactly one: for a new
        // password in the first row, for the existing one in the second.
        QCOMPARE(scripted->dialogs.asked.size(), unlocked ? 0 : 1);
    }

    // The record can't be read: the banner says why, not that passwords are behind an admin
    // password, and its button asks the keyring once; what is found then shows.
    void bannerSaysWhyTheRecordCantBeRead_data() {
        QTest::addColumn<bool>("spare"); // else refused as denied
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // The message and the button after the click, joined with " | ".
        QTest::addColumn<QString>("then");
        const QString spareLocked = QStringLiteral("The admin password can't be read because a keyring is "
                                                   "locked. Unlock it to show or copy passwords.");
        const QString denied = QStringLiteral("The admin password can't be read because the keyring didn't "
                                              "allow it. Try again to show or copy passwords.");
        QTest::addRow("spare keyring unlocked, none there")
            << true << true << false << QStringLiteral("Unlock keyring…") << spareLocked
            << QStringLiteral("Passwords will be locked behind an admin password. You'll be asked to set one "
                              "the first time you show or copy a password. | Set admin password…");
        QTest::addRow("spare keyring unlocked, one there")
            << true << true << true << QStringLiteral("Unlock keyring…") << spareLocked
            << QStringLiteral(
                   "Passwords are locked. Enter the admin password to show or copy them. | Unlock…");
        // Turned down, the message stays the same while the button goes from "Unlock keyring…" to
        // "Try again", as no prompt could be avoided by naming it again.
        QTest::addRow("spare keyring turned down")
            << true << false << true << QStringLiteral("Unlock keyring…") << spareLocked
            << spareLocked + QStringLiteral(" | Try again");
        QTest::addRow("denied again") << false << false << true << QStringLiteral("Try again") << denied
                                      << denied + QStringLiteral(" | Try again");
    }
    void bannerSaysWhyTheRecordCantBeRead() {
        QFETCH(bool, spare);
        QFETCH(bool, opens);
        QFETCH(bool, stored);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, then);
        FakeKeyring& keyring = scripted->keyring;
        const FakeKeyring::Key key{QStringLiteral("test-vault.admin"), QStringLiteral("admin-password")};
        // Put straight into the keyring, not through the lock, which would then know of it without
        // reading.
        if (stored)
            keyring.put(key,
                        {QString(), AdminPasswordRecord::make(QStringLiteral("admin pass"), 1)->toJson()});
        if (spare) {
            // `opens` decides here how the prompt raised by the click will be answered.
            keyring.lockSpareCollection(opens, {key});
        } else {
            keyring.setRefuseReads(true);
            keyring.setRefusalReason(Keyring::Found::Refusal::denied);
        }
        // Makes the lock read the keyring in the state just set up, whatever it read before.
        scripted->lock.refreshIsSet();
        AdminLockBanner banner(scripted->lock);
        QVERIFY(Answered::settle());
        QCOMPARE(banner.message(), message);
        QCOMPARE(banner.button()->text(), button);
        // The banner itself is never shown in this test, so isVisible() would be false in any
        // case; isHidden() tells only whether the button was hidden on purpose.
        QVERIFY(!banner.button()->isHidden());
        const int finds = keyring.finds();
        banner.button()->click();
        QVERIFY(Answered::settle());
        // The click leads to one read, not to a string of retries.
        QCOMPARE(keyring.finds(), finds + 1);
        // Only the spare keyring has something to unlock; a denied read must not raise a prompt.
        QCOMPARE(keyring.spareUnlockPrompts(), spare ? 1 : 0);
        QCOMPARE(banner.message() + QStringLiteral(" | ") + banner.button()->text(), then);
        // No password dialog either: while the record is unread, the lock can't tell which one
        // would be right.
        QCOMPARE(scripted->dialogs.asked, QStringList());
    }

    // No keyring at first; one starts late (its own request on screen, holding the keyring): the
    // banner stops saying there is none once the keyring speaks, and shows the record's state once
    // it is read.
    void bannerLearnsOfAKeyringStartedLate() {
        FakeKeyring& keyring = scripted->keyring;
        keyring.setMissing(true);
        // The fixture's lock may have read before the keyring went missing, so it has to look
        // again.
        scripted->lock.refreshIsSet();
        AdminLockBanner banner(scripted->lock);
        QVERIFY(Answered::settle());
        QCOMPARE(
            banner.message(),
            QStringLiteral("No keyring is running on this computer, so passwords can't be shown or saved."));
        // Changes nothing on the banner yet; it learns of the keyring from the announcement below.
        keyring.setMissing(false);
        {
            // Keeps the new read unanswered until the end of this block, so the state in between
            // can be checked.
            const HeldKeyring held(keyring);
            keyring.announceUnlocked();
            // Checked without settling: the announcement alone must take back the old message,
            // while the answer is still held. The button is hidden because neither setting nor
            // unlocking can be offered yet.
            QCOMPARE(banner.message(), QStringLiteral("Passwords are locked."));
            QVERIFY(banner.button()->isHidden());
        }
        // The keyring was let go at the end of the block, so the read can finish now. It finds no
        // record.
        QVERIFY(Answered::settle());
        QCOMPARE(banner.button()->text(), QStringLiteral("Set admin password…"));
    }

    // The keyring may answer late (its unlock prompt open): until it says whether a password is
    // stored, the banner offers neither to set one nor to unlock.
    void bannerWaitsForTheRecordBeforeOffering_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addRow("a password stored")
            << true << QStringLiteral("Passwords are locked. Enter the admin password to show or copy them.")
            << QStringLiteral("Unlock…");
        QTest::addRow("none stored") << false
                                     << QStringLiteral(
                                            "Passwords will be locked behind an admin password. You'll be "
                                            "asked to set one the first time you show or copy a password.")
                                     << QStringLiteral("Set admin password…");
    }
    void bannerWaitsForTheRecordBeforeOffering() {
        QFETCH(bool, stored);
        QFETCH(QString, message);
        QFETCH(QString, button);
        if (stored)
            QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        // The earlier work has to be finished before the lane is held, or it would be stuck in
        // there too.
        QVERIFY(Answered::settle());
        // A lock as the program starts it, its first read held back by the keyring.
        OffThread::hold(OffThread::Lane::keyring);
        AdminLock lock(scripted->keyring, scripted->dialogs);
        // Declared after the lock, so the page and the banner it owns are destroyed first, while
        // the lock still exists.
        QWidget page;
        auto* banner = new AdminLockBanner(lock);
        (new QVBoxLayout(&page))->addWidget(banner);
        page.resize(560, 60);
        page.show();
        VERIFY_EXPOSED(&page);
        // Handles what is pending without waiting for the read, which can't finish while the lane
        // is held.
        QCoreApplication::processEvents();
        QCOMPARE(banner->message(), QStringLiteral("Passwords are locked."));
        QVERIFY(!banner->button()->isVisible());

        OffThread::release(OffThread::Lane::keyring);
        QVERIFY(Answered::settle());
        QCOMPARE(banner->message(), message);
        // The page is on screen here, so isVisible() can be used for the button, unlike in the
        // tests that never show the banner.
        QVERIFY(banner->button()->isVisible());
        QCOMPARE(banner->button()->text(), button);
        // The page got its size while the short waiting message was showing. The longer message
        // that replaced it must still fit without being cut.
        QCOMPARE(Shots::textsNotShownWhole(&page), QStringList());
    }

    void looksRightInBothThemes_data() { Shots::themeRows(); }
    void looksRightInBothThemes() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        // Set but not unlocked, so the picture has the locked banner above a row of dots.
        QVERIFY(scripted->lock.setPassword(QStringLiteral("admin pass")));
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->addWidget(new AdminLockBanner(scripted->lock));
        auto* masked = new LockedPasswordField(scripted->lock, *clipboard);
        masked->setPassword(QStringLiteral("s3cret"));
        column->addWidget(masked);
        // Takes up the spare height, so that the banner and the row aren't stretched.
        column->addStretch(1);
        Shots::showAndLook(&page, QSize(560, 120), QStringLiteral("locked-password") + suffix, dark,
                           QStringLiteral("Unlock…"));
        // Puts the light theme back, as the one applied above outlasts the page.
        Themes::apply(AppTheme::light);
    }
};

TAMREL_TEST(LockedPasswordFieldTest)

} // namespace LockedPasswordFieldTestFile
#include "LockedPasswordFieldTest.moc"
