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

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

// Selects the field's text the way a user would.
void select(QLineEdit& field, const QString& how) {
    if (how == QLatin1String("keys")) {
        QTest::keyClick(&field, Qt::Key_Home);
        QTest::keyClick(&field, Qt::Key_End, Qt::ShiftModifier);
    } else if (how == QLatin1String("select all")) {
        QTest::keySequence(&field, QKeySequence::SelectAll);
    } else if (how == QLatin1String("double click")) {
        QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(12, field.height() / 2));
    } else {
        QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(4, field.height() / 2));
        QTest::mouseMove(&field, QPoint(field.width() - 4, field.height() / 2));
        QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(field.width() - 4, field.height() / 2));
    }
    QCoreApplication::processEvents();
}

// Runs on a private X server (see the script beside this file).
class SecretLineEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clipboard()->supportsSelection(), "run through the script: the selection needs X");
    }
    void init() {
        clipboard()->setText(QStringLiteral("the user's selection"), QClipboard::Selection);
        clipboard()->setText(QStringLiteral("the user's copy"), QClipboard::Clipboard);
    }

    void aRevealedFieldKeepsItsTextOutOfTheSelection_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("secret"); // else a plain line edit, which shows the test can tell
        for (const char* how : {"keys", "select all", "double click", "mouse drag"})
            QTest::addRow("%s", how) << QString::fromLatin1(how) << true;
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
        QVERIFY(QTest::qWaitForWindowExposed(field.get()));
        field->setFocus();
        select(*field, how);
        QVERIFY(field->hasSelectedText());
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(clipboard()->text(QClipboard::Selection),
                 secret ? QStringLiteral("the user's selection") : field->selectedText());
    }

    void copyAndCutGoOnlyToTheHandler_data() {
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
        field.setCopyHandler([&](const QString& text) { handed << text; });
        field.setText(QStringLiteral("s3cretpassword"));
        field.setRevealed(true);
        field.resize(240, 30);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.selectAll();
        if (how == QLatin1String("copy keys")) {
            QTest::keySequence(&field, QKeySequence::Copy);
        } else if (how == QLatin1String("cut keys")) {
            QTest::keySequence(&field, QKeySequence::Cut);
        } else {
            bool triggered = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* action = nullptr;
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
            QTRY_VERIFY(triggered);
        }
        QCoreApplication::processEvents();
        QCOMPARE(handed, QStringList{QStringLiteral("s3cretpassword")});
        QCOMPARE(field.text(), left);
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
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(scripted.lock.unlock(QStringLiteral("hunter22")));
        scripted.dialogs.unlockAnswers.clear();
        row.revealButton()->click();
        QVERIFY(row.isRevealed());
        row.field()->selectAll();
        QTest::keySequence(row.field(), QKeySequence::Copy);
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        QCOMPARE(data->text(), QStringLiteral("s3cretpassword"));
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        sensitive.clearIfOurs();
        QCOMPARE(clipboard()->text(QClipboard::Clipboard), QString());
    }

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
        LockedPasswordField row(scripted.lock, sensitive);
        QCOMPARE(row.field()->inputMethodHints() & secret, secret);
        AdminLockAlert alert(QStringLiteral("lock.fill"), QStringLiteral("Unlock passwords"), QString());
        QCOMPARE(alert.addSecureField(QStringLiteral("Admin password"))->inputMethodHints() & secret, secret);
    }
};

TAMREL_TEST(SecretLineEditTest)

} // namespace SecretLineEditTestFile
#include "SecretLineEditTest.moc"
