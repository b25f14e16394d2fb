/*
 * Checks that a password put on the system clipboard is taken off again after a delay, and that
 * text copied since then is left alone. Table rows are played as timed steps against a real
 * clipboard, with the delay cut to 900 ms. Another test hands the clipboard to an outside xclip
 * process, and the rest check the mark for clipboard managers and the clearing done on demand. The
 * clipboard is shared by all the tests, so it is emptied before each one.
 */
#include "TestSupport.h"

#include "security/core/SensitiveClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTest>

namespace SensitiveClipboardTestFile {

using namespace std::chrono_literals;

QString clipboardText() {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Goes straight to Qt's clipboard, as an ordinary copy would. The program still owns the clipboard
// afterwards, so ownership alone doesn't show that the password is still there.
void copyPlain(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Each step: at `at` (in tenths of the clearing delay) copy a password or plain text, or check
// what the clipboard holds.
struct Step {
    int at;
    enum { password, plain, expect } kind;
    QString text;
};

} // namespace SensitiveClipboardTestFile

// The macro specialises a Qt template, so it must stand at global scope; the namespace is closed
// before it and opened again after it.
Q_DECLARE_METATYPE(SensitiveClipboardTestFile::Step)

namespace SensitiveClipboardTestFile {

class SensitiveClipboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every data row too, so no row starts with text left by the one
    // before.
    void init() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

    void clearsOnlyWhatItStillOwns_data() {
        QTest::addColumn<QList<Step>>("steps");
        // The delay is 9 tenths of a second in place of 90 seconds: 1 tenth stands for 10 seconds.
        QTest::addRow("nothing else copied")
            << QList<Step>{{0, Step::password, "p4ss"}, {8, Step::expect, "p4ss"}, {11, Step::expect, ""}};
        QTest::addRow("other text copied after 10 s") << QList<Step>{
            {0, Step::password, "p4ss"}, {1, Step::plain, "hello"}, {11, Step::expect, "hello"}};
        // The check at 1100 ms falls between the first copy's deadline (900 ms) and the second's
        // (600 + 900 = 1500 ms); the last, at 1700 ms, comes after both.
        QTest::addRow("a second password 60 s later") << QList<Step>{{0, Step::password, "first"},
                                                                     {6, Step::password, "second"},
                                                                     {11, Step::expect, "second"},
                                                                     {17, Step::expect, ""}};
        // Comparing text can't tell these two copies apart: at 1000 ms the first deadline has
        // passed, but the second copy is due to stay until 300 + 900 = 1200 ms.
        QTest::addRow("the same password twice, 30 s apart") << QList<Step>{{0, Step::password, "same"},
                                                                            {3, Step::password, "same"},
                                                                            {10, Step::expect, "same"},
                                                                            {14, Step::expect, ""}};
    }
    void clearsOnlyWhatItStillOwns() {
        QFETCH(QList<Step>, steps);
        SensitiveClipboard clipboard;
        clipboard.setDelay(900ms);
        QElapsedTimer clock;
        clock.start();
        for (const Step& step : steps) {
            // Times count from the one clock start, so a slow step doesn't push back the later
            // ones: 8 waits until 800 ms, 11 until 1100 ms. qWait keeps the event loop running,
            // which timers and clipboard events need.
            while (clock.elapsed() < step.at * 100)
                QTest::qWait(5);
            switch (step.kind) {
            case Step::password:
                clipboard.copySensitive(step.text);
                break;
            case Step::plain:
                copyPlain(step.text);
                break;
            case Step::expect:
                QCOMPARE(clipboardText(), step.text);
                break;
            }
        }
    }

    // A clipboard manager that keeps what was copied serves it itself once the program lets go:
    // the password is still cleared at its time, whoever serves it; other text served is left.
    void clearsTheTextWhoeverServesIt_data() {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("left");
        QTest::addRow("the password, by another program") << "p4ss"
                                                          << "";
        QTest::addRow("other text, by another program") << "hello"
                                                        << "hello";
    }
    void clearsTheTextWhoeverServesIt() {
        QFETCH(QString, served);
        QFETCH(QString, left);
        SensitiveClipboard clipboard;
        clipboard.setDelay(900ms);
        clipboard.copySensitive(QStringLiteral("p4ss"));
        // xclip takes the clipboard and serves the text until another program takes it back.
        QProcess other;
        // With -quiet xclip stays in the foreground, so this QProcess remains the one serving the
        // text and can be killed at the end.
        other.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-i")});
        QVERIFY2(other.waitForStarted(), "xclip is needed");
        other.write(served.toUtf8());
        // xclip reads its input to the end before it offers the text, so the channel must be
        // closed.
        other.closeWriteChannel();
        // In the row where both texts are "p4ss", only the change of owner shows that xclip has
        // taken over.
        TRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(clipboardText(), served);
        // Counted from after the handover, so at least 1100 ms have passed since the copy, beyond
        // the 900 ms delay.
        QTest::qWait(1100);
        QCOMPARE(clipboardText(), left);
        other.kill();
        other.waitForFinished();
    }

    void marksThePasswordForClipboardManagers() {
        SensitiveClipboard clipboard;
        clipboard.copySensitive(QStringLiteral("p4ss"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("p4ss"));
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    }

    void quittingClearsAPasswordStillThere() {
        SensitiveClipboard clipboard;
        clipboard.copySensitive(QStringLiteral("p4ss"));
        // Called directly, with no wait for the delay.
        clipboard.clearIfOurs();
        QCOMPARE(clipboardText(), QString());

        clipboard.copySensitive(QStringLiteral("p4ss"));
        copyPlain(QStringLiteral("the user's own text"));
        clipboard.clearIfOurs();
        QCOMPARE(clipboardText(), QStringLiteral("the user's own text"));
    }
};

TAMREL_TEST(SensitiveClipboardTest)

} // namespace SensitiveClipboardTestFile
#include "SensitiveClipboardTest.moc"
