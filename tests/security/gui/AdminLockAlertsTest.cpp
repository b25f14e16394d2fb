/*
 * Drives the admin lock alerts as a person would and checks what they show and what they return.
 * An alert holds up its caller until it is answered, so each test first arms a helper timer and
 * only then asks. The timer fires inside the alert's own event loop, finds the alert as the active
 * modal widget, types, and presses a button or Return. That ends the alert, the ask returns, and
 * the test compares the answer with its expectations and with what was noted in Seen. One helper
 * call serves one alert.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "security/gui/AdminLockAlerts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace AdminLockAlertsTestFile {

// What the alert on screen showed, and the answer given to it.
struct Seen {
    QString message;
    QString info;
    QStringList placeholders;
    QStringList buttons; // leading to trailing
    QString defaultButton;
    // Starts true and is and-ed over the fields, so one unmasked field turns it false for good; an
    // alert without fields leaves it true.
    bool masked = true;
};

// Once the alert is up: notes it, types `typed` into its fields in order and presses `answer`.
void answerNextAlert(Seen* seen, const QStringList& typed, const QString& answer) {
    // Call this before the ask, which doesn't return until the alert is answered. The lambda
    // copies its captures, so the texts may be temporaries, but `seen` is only a pointer and has
    // to outlive the alert.
    QTimer::singleShot(20, [=] {
        auto* alert = qobject_cast<AdminLockAlert*>(QApplication::activeModalWidget());
        if (!alert) {
            // Not up yet: arms another 20 ms timer with the same arguments.
            answerNextAlert(seen, typed, answer);
            return;
        }
        Shots::take(alert, QStringLiteral("alert ") + alert->message());
        seen->message = alert->message();
        seen->info = alert->info();
        const QList<QLineEdit*> fields = alert->findChildren<QLineEdit*>();
        for (int i = 0; i < fields.size(); ++i) {
            // Appended and never cleared, so a Seen used for two alerts holds the lists of both.
            seen->placeholders << fields.at(i)->placeholderText();
            seen->masked = seen->masked && fields.at(i)->echoMode() == QLineEdit::Password;
            if (i < typed.size())
                QTest::keyClicks(fields.at(i), typed.at(i));
        }
        // The order of findChildren says nothing about the screen, so the buttons are sorted by
        // their left edge.
        QList<QPushButton*> buttons = alert->findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QPushButton* chosen = nullptr;
        for (QPushButton* button : buttons) {
            seen->buttons << button->text();
            if (button->isDefault())
                seen->defaultButton = button->text();
            if (button->text() == answer)
                chosen = button;
        }
        // An answer that matches no title, such as the empty one of the "closed" row, rejects the
        // alert. Leaving it open would keep the test waiting inside the ask.
        if (chosen)
            chosen->click();
        else
            alert->reject();
    });
}

// Once the alert is up: types `typed` into its field, gives the keyboard to the button titled
// `focused` (to the field when none is) and presses Return there.
void returnOnNextAlert(const QString& typed, const QString& focused) {
    QTimer::singleShot(20, [=] {
        auto* alert = qobject_cast<AdminLockAlert*>(QApplication::activeModalWidget());
        if (!alert) {
            returnOnNextAlert(typed, focused);
            return;
        }
        auto* field = alert->findChild<QLineEdit*>();
        QTest::keyClicks(field, typed);
        // Stays the field when no title matches, as with the empty `focused` of the "in the field"
        // row.
        QWidget* target = field;
        for (QPushButton* button : alert->findChildren<QPushButton*>())
            if (button->text() == focused)
                target = button;
        target->setFocus(Qt::TabFocusReason);
        // Focus may arrive only after more events are handled, hence the wait of up to 30 seconds.
        // Running out only warns; Return is sent to the target all the same.
        if (!QTest::qWaitFor([target] { return target->hasFocus(); }, 30000))
            qWarning("%s never had the keyboard", qPrintable(focused));
        QTest::keyClick(target, Qt::Key_Return);
    });
}

class AdminLockAlertsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same text is typed in all four rows, but only Unlock hands it back; the others expect an
    // empty password. Choices travel as int, so the enum needn't be a registered meta type.
    void unlockAlertGivesTheTypedPassword_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("password");
        QTest::addRow("unlock") << "Unlock" << int(AdminLockDialogs::UnlockChoice::unlock) << "typed here";
        QTest::addRow("cancel") << "Cancel" << int(AdminLockDialogs::UnlockChoice::cancel) << "";
        QTest::addRow("forgot") << "Forgot…" << int(AdminLockDialogs::UnlockChoice::forgot) << "";
        QTest::addRow("closed") << "" << int(AdminLockDialogs::UnlockChoice::cancel) << "";
    }
    void unlockAlertGivesTheTypedPassword() {
        QFETCH(QString, answer);
        QFETCH(int, choice);
        QFETCH(QString, password);
        Seen seen;
        answerNextAlert(&seen, {QStringLiteral("typed here")}, answer);
        AdminLockAlerts alerts;
        const AdminLockDialogs::UnlockAnswer given = alerts.askAdminPassword(QStringLiteral("Try again."));
        QCOMPARE(int(given.choice), choice);
        QCOMPARE(given.password, password);
        QCOMPARE(seen.message, QStringLiteral("Unlock passwords"));
        QCOMPARE(seen.info, QStringLiteral("Try again."));
        QCOMPARE(seen.placeholders, QStringList{QStringLiteral("Admin password")});
        QVERIFY(seen.masked);
        QCOMPARE(seen.buttons, (QStringList{"Forgot…", "Cancel", "Unlock"}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Unlock"));
    }

    // Return presses the button that has the keyboard, and Unlock from the password field.
    void returnPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("password");
        QTest::addRow("in the field") << "" << int(AdminLockDialogs::UnlockChoice::unlock) << "typed here";
        QTest::addRow("on Cancel") << "Cancel" << int(AdminLockDialogs::UnlockChoice::cancel) << "";
        QTest::addRow("on Forgot") << "Forgot…" << int(AdminLockDialogs::UnlockChoice::forgot) << "";
    }
    void returnPressesTheFocusedButton() {
        QFETCH(QString, focused);
        QFETCH(int, choice);
        QFETCH(QString, password);
        returnOnNextAlert(QStringLiteral("typed here"), focused);
        AdminLockAlerts alerts;
        const AdminLockDialogs::UnlockAnswer given = alerts.askAdminPassword(QStringLiteral("Try again."));
        QCOMPARE(int(given.choice), choice);
        QCOMPARE(given.password, password);
    }

    void newPasswordAlertGivesBothFields() {
        Seen seen;
        answerNextAlert(&seen, {QStringLiteral("first"), QStringLiteral("second")}, QStringLiteral("Save"));
        AdminLockAlerts alerts;
        const auto typed =
            alerts.askNewPassword(QStringLiteral("Set an admin password"), QStringLiteral("Why."));
        // Must hold before the optional is dereferenced below.
        QVERIFY(typed);
        // The two texts differ and both still come back, so the alert itself doesn't insist that
        // they match.
        QCOMPARE(typed->first, QStringLiteral("first"));
        QCOMPARE(typed->second, QStringLiteral("second"));
        QCOMPARE(seen.message, QStringLiteral("Set an admin password"));
        QCOMPARE(seen.placeholders, (QStringList{"New admin password", "Type it again"}));
        QVERIFY(seen.masked);
        QCOMPARE(seen.buttons, (QStringList{"Cancel", "Save"}));

        // Cancel gives no value even with a field filled in. `seen` can be reused because its
        // lists were compared above and aren't looked at again.
        answerNextAlert(&seen, {QStringLiteral("first")}, QStringLiteral("Cancel"));
        QVERIFY(!alerts.askNewPassword(QStringLiteral("Set an admin password"), QStringLiteral("Why.")));
    }

    void loginPasswordAlertSaysWhy() {
        Seen seen;
        answerNextAlert(&seen, {QStringLiteral("login pw")}, QStringLiteral("Confirm"));
        AdminLockAlerts alerts;
        // A cancelled ask reads as "none" here, which fails the comparison instead of
        // dereferencing an empty optional.
        QCOMPARE(alerts.askLoginPassword(QStringLiteral("reset the Tamrel Studio admin password"))
                     .value_or("none"),
                 QStringLiteral("login pw"));
        QVERIFY(seen.info.contains(QStringLiteral("reset the Tamrel Studio admin password")));
        QVERIFY(seen.masked);
    }
};

TAMREL_TEST(AdminLockAlertsTest)

} // namespace AdminLockAlertsTestFile
#include "AdminLockAlertsTest.moc"
