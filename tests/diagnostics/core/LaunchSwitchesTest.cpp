/*
 * Checks how launch arguments and environment variables become a list of timed steps, how the
 * store shot's width is read, and which printed lines count as failures. A helper flattens each
 * planned step to a short text, so a table row compares a whole plan, order included, as one
 * string list. The environments are built inside the tests, so the variables of the process
 * running them play no part. Only returned values are compared.
 */
#include "TestSupport.h"

#include "diagnostics/core/DiagnosticLines.h"
#include "diagnostics/core/LaunchSwitches.h"

#include <QTest>

namespace LaunchSwitchesTestFile {

using LaunchSwitches::Action;

// The plan as "action@delay" words, so a table row reads as the run it means.
QStringList planText(const QStringList& arguments, const QStringList& environment = {}) {
    QProcessEnvironment env;
    // Only the first equals sign splits the pair: "A=b=c" sets A to "b=c".
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    // Indexed by the numeric value of Action, so the words must stay in the enum's order. A new
    // action needs its word at the same place here, or later steps get the wrong name.
    static const QStringList names{"pdfs",  "migrate", "click",  "sheet", "quit",
                                   "vault", "qb",      "studio", "shot",  "snapshots"};
    QStringList words;
    // plan() takes the argument list with the program's path in front, so one is put there;
    // without it the first switch of a row would be passed over.
    for (const LaunchSwitches::Step& step :
         LaunchSwitches::plan(QStringList{"tamrel-studio"} + arguments, env)) {
        QString word = names.at(int(step.action));
        // A step without delay shows no "@0": the plan of --quit-test reads "sheet@1500", but its
        // first step just "migrate".
        if (step.delayMs)
            word += u'@' + QString::number(step.delayMs);
        if (!step.path.isEmpty())
            word += u' ' + step.path;
        if (!step.screen.isEmpty())
            word += u' ' + step.screen;
        words.append(word);
    }
    return words;
}

class LaunchSwitchesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plansTheSwitchesInOrder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("plan");
        QTest::newRow("nothing: only the password move")
            << QStringList{} << QStringList{} << QStringList{"migrate"};
        // As the last argument, --render-pdfs has no folder after it. It then adds no step and
        // doesn't cut the plan short, so the click test stays.
        QTest::newRow("folder last: nothing, later switches run")
            << QStringList{"--click-test", "--render-pdfs"} << QStringList{}
            << QStringList{"migrate", "click"};
        // With a folder, the PDFs are the whole plan: the password move goes too, and so does a
        // switch typed earlier.
        QTest::newRow("pdfs with a folder end the run before anything else")
            << QStringList{"--studio-test", "--render-pdfs", "/out", "--click-test"} << QStringList{}
            << QStringList{"pdfs /out"};
        // Steps follow the plan's own order and not the typed one: click comes before vault here.
        QTest::newRow("vault test: no move at start")
            << QStringList{"--vault-test", "--click-test"} << QStringList{} << QStringList{"click", "vault"};
        QTest::newRow("quit test: two steps") << QStringList{"--quit-test"} << QStringList{}
                                              << QStringList{"migrate", "sheet@1500", "quit@3500"};
        // The studio test is typed first and still dropped, since the plan stops after "qb".
        QTest::newRow("quotes and backups end before the studio test")
            << QStringList{"--studio-test", "--quotes-backups-test"} << QStringList{}
            << QStringList{"migrate", "qb"};
        QTest::newRow("studio test half a second on")
            << QStringList{"--studio-test"} << QStringList{} << QStringList{"migrate", "studio@500"};
        QTest::newRow("store shot needs both variables")
            << QStringList{"--store-shot"} << QStringList{"STORESHOT_SCREEN=board"} << QStringList{"migrate"};
        QTest::newRow("store shot") << QStringList{"--store-shot"}
                                    << QStringList{"STORESHOT_SCREEN=board", "STORESHOT_FILE=/o.png"}
                                    << QStringList{"migrate", "shot /o.png board"};
        QTest::newRow("snapshots take the first folder")
            << QStringList{"--snapshots", "/a", "--snapshots", "/b"} << QStringList{}
            << QStringList{"migrate", "snapshots /a"};
        QTest::newRow("only exact arguments match")
            << QStringList{"--click-test=1", "--Quit-test"} << QStringList{} << QStringList{"migrate"};
    }
    void plansTheSwitchesInOrder() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, plan);
        QCOMPARE(planText(arguments, environment), plan);
    }

    // The switch stands where the program's path belongs, so the one step left is the password
    // move. Read as a switch, it would give three steps.
    void theProgramPathIsNeverASwitch() {
        QProcessEnvironment none;
        QCOMPARE(LaunchSwitches::plan({"--quit-test"}, none).size(), 1);
    }

    void storeShotWidth_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        // A null value means the variable isn't set at all, which the test body tells apart with
        // isNull(). Unset, not a number and negative all give 1280.
        QTest::newRow("absent") << QString() << 1280;
        QTest::newRow("1024") << "1024" << 1024;
        QTest::newRow("decimal") << "1100.4" << 1100;
        QTest::newRow("a word") << "wide" << 1280;
        QTest::newRow("negative") << "-5" << 1280;
    }
    void storeShotWidth() {
        QFETCH(QString, value);
        QFETCH(int, width);
        QProcessEnvironment env;
        if (!value.isNull())
            env.insert(QStringLiteral("STORESHOT_W"), value);
        QCOMPARE(LaunchSwitches::storeShotWidth(env), width);
    }

    void failureLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("failure");
        QTest::newRow("fail") << "FAIL: quote total includes VAT (720)" << true;
        QTest::newRow("pass") << "PASS: invoice made from quote" << false;
        // These lines carry no PASS or FAIL, so the verdict has to come from their wording, such
        // as "= false", "= missing" or "error".
        QTest::newRow("vault false") << "VAULT: A reads back = false" << true;
        QTest::newRow("vault true") << "VAULT: A reads back = true" << false;
        QTest::newRow("vault error") << "VAULT: error The keyring refused" << true;
        QTest::newRow("vault label") << "VAULT: label = Tamrel Studio – Ann" << false;
        QTest::newRow("vault label missing") << "VAULT: label = missing" << true;
        QTest::newRow("vault refusal") << "VAULT: refusing without test service" << true;
        QTest::newRow("vault too few clients") << "VAULT: need 2 clients" << true;
        // The start of the line decides; a FAIL further on doesn't make it a failure.
        QTest::newRow("a name with FAIL inside") << "PASS: FAIL: nested" << false;
    }
    void failureLines() {
        QFETCH(QString, line);
        QFETCH(bool, failure);
        QCOMPARE(DiagnosticLines::isFailure(line), failure);
    }
};

TAMREL_TEST(LaunchSwitchesTest)

} // namespace LaunchSwitchesTestFile
#include "LaunchSwitchesTest.moc"
