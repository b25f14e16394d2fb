/*
 * Drives password fields with key, mouse and menu events and checks where their text ends up: the
 * X selection, the clipboard or a copy handler. Before a test runs, and again for its data rows,
 * init puts known text in both clipboards, so text that leaks shows up as a changed value. A _data
 * function supplies the rows that the test of the same name fetches. Plain line edits and masked
 * fields stand as contrast to revealed ones. Fields are shown before input is sent, since the
 * edits go through Qt's event handling.
 */
#include "ScriptedLockDialogs.h"
#include "TestSupport.h"

#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockAlerts.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/SecretLineEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

namespace SecretLineEditTestFile {

// The application owns this object, so callers must not delete it, and a QGuiApplication has to
// exist first.
QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

// Selects the field's text the way a user would.
void select(QLineEdit& field, const QString& how) {
    if (how == QLatin1String("keys")) {
        // Home comes first so that Shift+End extends from position 0 and takes in the whole text
        // wherever the cursor stood.
        QTest::keyClick(&field, Qt::Key_Home);
        QTest::keyClick(&field, Qt::Key_End, Qt::ShiftModifier);
    } else if (how == QLatin1String("select all")) {
        QTest::keySequence(&field, QKeySequence::SelectAll);
    } else if (how == QLatin1String("double click")) {
        // The text this helper is used on is a single word, so a double click near its start is
        // enough to select it.
        QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(12, field.height() / 2));
    } else {
        // Takes "mouse drag", and any other name too. In a field 240 wide the drag runs from x 4
        // to x 236.
        QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(4, field.height() / 2));
        QTest::mouseMove(&field, QPoint(field.width() - 4, field.height() / 2));
        QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(field.width() - 4, field.height() / 2));
    }
    // Lets events still queued be handled, so that a late write to the selection happens before
    // the caller looks.
    QCoreApplication::processEvents();
}

// Runs on a private X server (see the script beside this file).
class SecretLineEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here stops the whole class. Without a selection, the checks that it stayed
    // unchanged would prove nothing.
    void initTestCase() {
        QVERIFY2(clipboard()->supportsSelection(), "run through the script: the selection needs X");
    }
    void init() {
        // The two clipboards hold different texts, so a failed comparison also tells which one was
        // written to.
        clipboard()->setText(QStringLiteral("the user's selection"), QClipboard::Selection);
        clipboard()->setText(QStringLiteral("the user's copy"), QClipboard::Clipboard);
    }

    void aRevealedFieldKeepsItsTextOutOfTheSelection_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("secret"); // else a plain line edit, which shows the test can tell
        for (const char* how : {"keys", "select all", "double click", "mouse drag"})
            QTest::addRow("%s", how) << QString::fromLatin1(how) << true;
        // Control rows: here the selected text must reach the X selection, or the secret rows
        // would pass even if selecting had no effect on it.
        for (const char* how : {"keys", "mouse drag"})
            QTest::addRow("%s, plain line edit", how) << QString::fromLatin1(how) << false;
    }
    void aRevealedFieldKeepsItsTextOutOfTheSelection() {
        QFETCH(QString, how);
        QFETCH(bool, secret);
        std::unique_ptr<QLineEdit> field;
        if (secret) {
            auto revealed = std::make_unique<SecretLineEdit>();
            revealed->setRevealed(true);
            field = std::move(revealed);
        } else {
            field = std::make_unique<QLineEdit>();
        }
        field->setText(QStringLiteral("s3cretpassword"));
        field->resize(240, 30);
        field->show();
        VERIFY_EXPOSED(field.get());
        field->setFocus();
        select(*field, how);
        // Guards against an empty pass: if nothing got selected, the X selection would stay
        // unchanged anyway.
        QVERIFY(field->hasSelectedText());
        // Qt keeps masked text out of the selection by itself, so the field must really be in
        // normal echo mode for the next check to mean something.
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(clipboard()->text(QClipboard::Selection),
                 secret ? QStringLiteral("the user's selection") : field->selectedText());
    }

    // Shown, the password edits as text: word moves, word deletes and a double click go by
    // words. Masked, it is one word, as in Qt's password fields. Neither reaches the selection.
    void wordsAreWordsOnlyWhenShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("from"); // the cursor's position first
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after"); // the text after, with "|" at the cursor
        QTest::addColumn<QString>("selected");
        // In shown and masked, index 0 is the text with the cursor mark and index 1 the selected
        // text. "correct horse battery" has 21 characters, with "horse" at 8 to 13 and "battery"
        // from 14. Ctrl+Left from 21 thus stops at 14 when shown, but at 0 when masked.
        const struct {
            const char* name;
            int from;
            const char* action;
            const char* shown[2];
            const char* masked[2];
        } rows[] = {
            {"Ctrl+Backspace at the end", 21, "Ctrl+Backspace", {"correct horse |", ""}, {"|", ""}},
            {"Ctrl+Delete at the start", 0, "Ctrl+Del", {"|horse battery", ""}, {"|", ""}},
            {"Ctrl+Left from the end",
             21,
             "Ctrl+Left",
             {"correct horse |battery", ""},
             {"|correct horse battery", ""}},
            {"Ctrl+Right from the start",
             0,
             "Ctrl+Right",
             {"correct |horse battery", ""},
             {"correct horse battery|", ""}},
            {"Ctrl+Shift+Left from the end",
             21,
             "Ctrl+Shift+Left",
             {"correct horse |battery", "battery"},
             {"|correct horse battery", "correct horse battery"}},
            {"double click in a word",
             0,
             "double click",
             {"correct horse| battery", "horse"},
             {"correct horse battery|", "correct horse battery"}},
        };
        // Makes two test rows from one entry, so both modes get the same start and the same action
        // and differ just in the expected result.
        for (const auto& row : rows) {
            QTest::addRow("%s, shown", row.name)
                << true << row.from << QString::fromLatin1(row.action) << QString::fromUtf8(row.shown[0])
                << QString::fromUtf8(row.shown[1]);
            QTest::addRow("%s, masked", row.name)
                << false << row.from << QString::fromLatin1(row.action) << QString::fromUtf8(row.masked[0])
                << QString::fromUtf8(row.masked[1]);
        }
    }
    void wordsAreWordsOnlyWhenShown() {
        QFETCH(bool, shown);
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(QString, selected);
        SecretLineEdit field;
        field.setText(QStringLiteral("correct horse battery"));
        field.setRevealed(shown);
        field.resize(320, 30);
        field.show();
        VERIFY_EXPOSED(&field);
        field.setFocus();
        // Set after showing and focusing, so neither can move the cursor away from the row's
        // start.
        field.setCursorPosition(from);
        if (action == u"double click") {
            // Inside "horse", found on the text as the field lays it out.
            int x = 0;
            // Bullets and letters differ in width, so a fixed x would hit different characters in
            // the two modes. The scan goes pixel by pixel to the first x that maps to position 10,
            // two characters into "horse". If none does, x ends at the width and the check below
            // fails.
            while (x < field.width() && field.cursorPositionAt(QPoint(x, field.height() / 2)) != 10)
                ++x;
            QVERIFY(x < field.width());
            QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(x, field.height() / 2));
        } else {
            QTest::keySequence(&field, QKeySequence(action));
        }
        QCoreApplication::processEvents();
        QString state = field.text();
        // The mark goes into a copy of the text, not the field. After Ctrl+Backspace from 21 in a
        // shown field, the text is "correct horse " and the cursor 14, which gives "correct horse
        // |".
        state.insert(field.cursorPosition(), QLatin1Char('|'));
        QCOMPARE(state, after);
        QCOMPARE(field.selectedText(), selected);
        // Editing must not switch the mode, or the row would have tested the other kind of word
        // handling.
        QCOMPARE(field.isRevealed(), shown);
        QCOMPARE(clipboard()->text(QClipboard::Selection), QStringLiteral("the user's selection"));
    }

    void copyAndCutGoOnlyToTheHandler_data() {
        // Holds either a name for a key shortcut or the start of a menu entry's text, with Qt's
        // "&" mnemonic mark in it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("left"); // the field's text after
        QTest::addRow("Ctrl+C") << QStringLiteral("copy keys") << QStringLiteral("s3cretpassword");
        QTest::addRow("Ctrl+X") << QStringLiteral("cut keys") << QString();
        QTest::addRow("menu Copy") << QStringLiteral("&Copy") << QStringLiteral("s3cretpassword");
        QTest::addRow("menu Cut") << QStringLiteral("Cu&t") << QString();
    }
    void copyAndCutGoOnlyToTheHandler() {
        QFETCH(QString, how);
        QFETCH(QString, left);
        SecretLineEdit field;
        QStringList handed;
        // Records the calls in a list rather than one string, so a handler called twice for one
        // copy also fails the comparison.
        field.setCopyHandler([&](const QString& text) { handed << text; });
        field.setText(QStringLiteral("s3cretpassword"));
        field.setRevealed(true);
        field.resize(240, 30);
        field.show();
        VERIFY_EXPOSED(&field);
        field.selectAll();
        if (how == QLatin1String("copy keys")) {
            QTest::keySequence(&field, QKeySequence::Copy);
        } else if (how == QLatin1String("cut keys")) {
            QTest::keySequence(&field, QKeySequence::Cut);
        } else {
            bool triggered = false;
            // Queued before the menu is asked for, so it can run from whichever event loop is
            // active once the menu is up. A failed check in here leaves just the lambda; triggered
            // then stays false, which makes the test itself fail below.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* action = nullptr;
                // Compares the start of the text because Qt can append the shortcut after a tab.
                for (QAction* each : menu->actions())
                    if (each->text().startsWith(how))
                        action = each;
                QVERIFY(action && action->isEnabled());
                action->trigger();
                menu->close();
                triggered = true;
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    field.mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(&field, &event);
            TRY_VERIFY(triggered);
        }
        QCoreApplication::processEvents();
        QCOMPARE(handed, QStringList{QStringLiteral("s3cretpassword")});
        QCOMPARE(field.text(), left);
        // The handler here merely records, so an unchanged clipboard shows that the field itself
        // wrote nothing to it.
        QCOMPARE(clipboard()->text(QClipboard::Clipboard), QStringLiteral("the user's copy"));
    }

    void aRevealedRowCopiesThroughTheSelfClearingClipboard() {
        ScriptedLock scripted;
        QVERIFY(scripted.lock.setPassword(QStringLiteral("hunter22")));
        SensitiveClipboard sensitive;
        LockedPasswordField row(scripted.lock, sensitive);
        row.setPassword(QStringLiteral("s3cretpassword"));
        row.resize(320, 32);
        row.show();
        VERIFY_EXPOSED(&row);
        QVERIFY(scripted.lock.unlock(QStringLiteral("hunter22")));
        // The lock is already open at this point. Emptying the scripted answers first means the
        // reveal has none of them to draw on.
        scripted.dialogs.unlockAnswers.clear();
        row.revealButton()->click();
        QVERIFY(row.isRevealed());
        row.field()->selectAll();
        QTest::keySequence(row.field(), QKeySequence::Copy);
        // The clipboard owns this data and may drop it when its contents change, so it is read
        // before clearIfOurs.
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        QCOMPARE(data->text(), QStringLiteral("s3cretpassword"));
        // Clipboard managers that know this format take "secret" as a request not to keep the text
        // in their history.
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        sensitive.clearIfOurs();
        // Clearing leaves the clipboard empty; the text that init put there does not come back.
        QCOMPARE(clipboard()->text(QClipboard::Clipboard), QString());
    }

    // The mask lets a field carry further hints, but all three of these must be set. Revealing is
    // checked separately because QLineEdit drops them itself when it changes to normal echo mode,
    // so they have to be put back.
    void everyPasswordFieldIsHintedSecret() {
        const Qt::InputMethodHints secret =
            Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText;
        SecretLineEdit field;
        QCOMPARE(field.inputMethodHints() & secret, secret);
        field.setRevealed(true);
        QCOMPARE(field.inputMethodHints() & secret, secret);
        field.setRevealed(false);
        QCOMPARE(field.inputMethodHints() & secret, secret);

        ScriptedLock scripted;
        SensitiveClipboard sensitive;
        // Declared after the lock and the clipboard it is given, so it is destroyed before them.
        LockedPasswordField row(scripted.lock, sensitive);
        QCOMPARE(row.field()->inputMethodHints() & secret, secret);
        AdminLockAlert alert(QStringLiteral("lock.fill"), QStringLiteral("Unlock passwords"), QString());
        QCOMPARE(alert.addSecureField(QStringLiteral("Admin password"))->inputMethodHints() & secret, secret);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below, after
// the definition.
TAMREL_TEST(SecretLineEditTest)

} // namespace SecretLineEditTestFile
#include "SecretLineEditTest.moc"
