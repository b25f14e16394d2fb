/*
 * Runs the studio self-test on the sample studio, both untouched and with its data changed so that
 * certain checks fail, and looks at the printed lines, the failure count and the workspace left
 * behind. A run sends its lines to a callback; the text after "PASS: " is picked out and compared
 * with the kept list of a whole passing run. That comparison is tested here as well, as are single
 * parts of the self-test: the check lines, the PDF reading, the backup block and the summary. A
 * run is started only with an environment that names a data folder and a keyring service, except
 * where the refusal itself is tested.
 */
#include "SelfTestRuns.h"
#include "TestSupport.h"

#include "diagnostics/core/DemoData.h"
#include "diagnostics/core/DiagnosticLines.h"
#include "diagnostics/core/StudioRun.h"
#include "diagnostics/core/StudioTest.h"
#include "model/core/Database.h"
#include "store/core/Store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

namespace StudioTestTestFile {

using SampleStudio = SelfTestRuns::Studio;
using SelfTestRuns::throwAway;

// The run's lines, and its failure count.
struct Lines {
    // In the order printed, with the summary as the last line.
    QStringList lines;
    int failures = 0;
};

// The callback writes into the local result while the run is going on; the count comes from the
// run's return value, so tests can hold one against the other.
Lines runOn(SampleStudio& studio) {
    Lines out;
    out.failures = StudioTest::run(
        studio.store, [&out](const QString& line) { out.lines.append(line); }, throwAway(studio.dir));
    return out;
}

// What the process wrote to one of its file descriptors while `work` ran.
QByteArray captured(int fd, const std::function<void()>& work) {
    // The two flushes belong to the switch. The first sends text buffered earlier to its old
    // target, the second gets the text of the work into the file before the descriptor is put
    // back. Without them, lines would end up on the wrong side.
    QTemporaryFile file;
    if (!file.open())
        return "(no capture file)";
    ::fflush(nullptr);
    // Replacing the descriptor itself also catches output that goes round Qt and the C streams.
    // The copy keeps the old target open, so that it can be restored afterwards.
    const int saved = ::dup(fd);
    ::dup2(file.handle(), fd);
    // The work has to return normally, because the lines after it put the descriptor back.
    work();
    ::fflush(nullptr);
    ::dup2(saved, fd);
    ::close(saved);
    // The duplicated descriptor shares its position with the file, which now stands at the end of
    // what was written. Without going back to the start, nothing would be read.
    file.seek(0);
    return file.readAll();
}

// A one-page A4 PDF with one word whose baseline is `baseline` points from the top edge.
QByteArray pdfWithWordAt(double baseline) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open before the writer paints into it.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the painter's origin is the corner of the page, so the baseline counts from
    // the paper's edge.
    writer.setPageMargins(QMarginsF());
    // At 72 dots to the inch one painter unit is one point, so the baselines in the tables need no
    // conversion.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    painter.drawText(QPointF(100, baseline), QStringLiteral("Edge"));
    // Ending the painter completes the PDF; before that the bytes are not a whole document.
    painter.end();
    return bytes;
}

class StudioTestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaryWording_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << "STUDIO TEST: all passed";
        QTest::newRow("one, no singular") << 1 << "STUDIO TEST: 1 failed";
        QTest::newRow("three") << 3 << "STUDIO TEST: 3 failed";
    }
    void summaryWording() {
        QFETCH(int, failures);
        QFETCH(QString, summary);
        QCOMPARE(StudioTest::summary(failures), summary);
    }

    void checkLines() {
        QStringList lines;
        SampleStudio studio;
        StudioRun run(studio.store, [&lines](const QString& line) { lines.append(line); });
        // A failed check is printed and counted but doesn't stop the run: the next one still
        // prints its PASS line, and the count stays at 1.
        run.check(QStringLiteral("stamp: VOID on both"), false);
        run.check(QStringLiteral("stamp: none on a draft"), true);
        QCOMPARE(lines, (QStringList{"FAIL: stamp: VOID on both", "PASS: stamp: none on a draft"}));
        QCOMPARE(run.failures(), 1);
    }

    void textOutsideThePrintableBand_data() {
        QTest::addColumn<double>("baseline");
        QTest::addColumn<bool>("outside");
        QTest::newRow("middle of the page") << 400.0 << false;
        QTest::newRow("top inside") << 20.0 << false;
        // The baseline at 9 lies within the band, but capitals of a 10-point font rise about 7
        // points above it, to about 2. So the letters' extent counts, not the baseline.
        QTest::newRow("reaching above 7 points") << 9.0 << true;
        // The tail of the "g" reaches a little over 2 points below the baseline, to about 830,
        // which is still inside 832.
        QTest::newRow("bottom inside") << 828.0 << false;
        QTest::newRow("reaching below 832 points") << 838.0 << true;
    }
    void textOutsideThePrintableBand() {
        QFETCH(double, baseline);
        QFETCH(bool, outside);
        const StudioRun::Reading reading = StudioRun::read(pdfWithWordAt(baseline));
        // Page count and word come first: a PDF that couldn't be read would otherwise pass the
        // rows that expect nothing outside.
        QCOMPARE(reading.pages, 1);
        QVERIFY(reading.words.contains(QStringLiteral("Edge")));
        QCOMPARE(reading.outside, outside);
    }

    // Bytes that aren't a PDF give an empty reading with zero pages, so a caller can tell from the
    // page count that nothing was read.
    void unreadablePdf() {
        const StudioRun::Reading reading = StudioRun::read("not a pdf");
        QCOMPARE(reading.pages, 0);
        QVERIFY(reading.words.isEmpty());
    }

    // The sample studio passes every check; the lines go to standard error as UTF-8, nothing to
    // standard output.
    void theSampleStudioPasses() {
        SampleStudio studio;
        // Starts at a value that isn't a pass, so zero can only come from the run itself.
        int failures = -1;
        QByteArray errors;
        // Qt's own warnings (a trash folder it can't set up here) go to the test log on standard
        // output; they are not the self-test's.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // The captures are nested, so both descriptors are redirected during the same run: the
        // inner one takes standard error, the outer one whatever reaches standard output.
        const QByteArray output = captured(STDOUT_FILENO, [&] {
            errors = captured(STDERR_FILENO, [&] {
                failures =
                    StudioTest::run(studio.store, DiagnosticLines::standardError(), throwAway(studio.dir));
            });
        });
        // Put back before the first QVERIFY, since a failing one leaves the test at once and Qt's
        // messages would stay silenced for later tests.
        qInstallMessageHandler(previous);
        QVERIFY2(output.isEmpty(), output.constData());
        QVERIFY2(failures == 0 && !errors.contains("FAIL: "), errors.constData());
        // The newline in front makes the summary a line of its own, and endsWith makes it the
        // last.
        QVERIFY(errors.endsWith("\nSTUDIO TEST: all passed\n"));
        // The three escaped bytes are the right arrow in UTF-8, which shows that the text wasn't
        // converted to another encoding on its way out.
        QVERIFY(errors.contains("\nPASS: nearest 15: 22 min \xe2\x86\x92 15\n"));
        // Every check of a whole run, in order: one skipped, renamed or out of place is named.
        const QStringList problems =
            SelfTestRuns::differences(SelfTestRuns::expected(QStringLiteral("studio")),
                                      SelfTestRuns::named(QString::fromUtf8(errors).split(QLatin1Char('\n')),
                                                          QStringLiteral("PASS: ")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // How a run that departs from the list is named; the last row is the whole run with one check
    // gone.
    void listDifferences_data() {
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("got");
        QTest::addColumn<QStringList>("problems");
        const QStringList three{"stamp: none on a draft", "stamp: VOID on both", "timer: reads times"};
        QTest::newRow("the same") << three << three << QStringList();
        // Missing lines are numbered by their place in the expected list, unexpected ones by their
        // place in the run, both from 1.
        QTest::newRow("one missing") << three << QStringList{"stamp: none on a draft", "timer: reads times"}
                                     << QStringList{"missing line 2: \"stamp: VOID on both\""};
        QTest::newRow("one extra") << three
                                   << QStringList{"stamp: none on a draft", "stamp: VOID on both",
                                                  "demo has a quote", "timer: reads times"}
                                   << QStringList{"unexpected line 3: \"demo has a quote\""};
        QTest::newRow("renamed") << three
                                 << QStringList{"stamp: none on a draft", "stamp: VOID on one",
                                                "timer: reads times"}
                                 << QStringList{"missing line 2: \"stamp: VOID on both\"",
                                                "unexpected line 2: \"stamp: VOID on one\""};
        // A moved line is reported twice: missing from its old place and unexpected at its new
        // one. The first two lines could each be the one that moved; the tie makes it the expected
        // list's first.
        QTest::newRow("out of order")
            << three << QStringList{"stamp: VOID on both", "stamp: none on a draft", "timer: reads times"}
            << QStringList{"missing line 1: \"stamp: none on a draft\"",
                           "unexpected line 2: \"stamp: none on a draft\""};
        const QStringList pieces{"quote PDF renders ({n} bytes)",
                                 "today's automatic backup exists (VedoveRevuze-auto-{day}.json)"};
        // 23681 fits {n} and 2028-02-29 fits {day}, so each printed line is replaced by its
        // expected form before the two lists are compared.
        QTest::newRow("run-time pieces")
            << pieces
            << QStringList{"quote PDF renders (23681 bytes)",
                           "today's automatic backup exists (VedoveRevuze-auto-2028-02-29.json)"}
            << QStringList();
        // "some" has no digits, and 29-02-2028 doesn't begin with a four-digit year. With nothing
        // in common, all missing lines come before the unexpected ones.
        QTest::newRow("run-time pieces of the wrong kind")
            << pieces
            << QStringList{"quote PDF renders (some bytes)",
                           "today's automatic backup exists (VedoveRevuze-auto-29-02-2028.json)"}
            << QStringList{
                   "missing line 1: \"quote PDF renders ({n} bytes)\"",
                   "missing line 2: \"today's automatic backup exists (VedoveRevuze-auto-{day}.json)\"",
                   "unexpected line 1: \"quote PDF renders (some bytes)\"",
                   "unexpected line 2: \"today's automatic backup exists "
                   "(VedoveRevuze-auto-29-02-2028.json)\""};
        QStringList studio = SelfTestRuns::expected(QStringLiteral("studio"));
        QStringList oneGone = studio;
        oneGone.removeOne(QStringLiteral("timer: reads times"));
        // 189 is the check's place in the kept list, blank lines not counted. Adding or removing
        // an entry ahead of it there means changing this number too.
        QTest::newRow("the studio run without one check")
            << studio << oneGone << QStringList{"missing line 189: \"timer: reads times\""};
    }
    void listDifferences() {
        QFETCH(QStringList, expected);
        QFETCH(QStringList, got);
        QFETCH(QStringList, problems);
        QCOMPARE(SelfTestRuns::differences(expected, got), problems);
    }

    void noUnbilledExpensesEndsAfterInvoiceMade() {
        SampleStudio studio;
        studio.store.update([](Database& db) { db.projects.first().expenses.reset(); });
        const Lines run = runOn(studio);
        // The first five lines are skipped, the rest is compared in full. That shows the run stops
        // once no invoice could be made, yet still prints its summary.
        QCOMPARE(run.lines.mid(5), (QStringList{"FAIL: 3 rechargeable unbilled expenses",
                                                "FAIL: invoice made", "STUDIO TEST: 2 failed"}));
        QCOMPARE(run.failures, 2);
    }

    void noQuoteIsOnlyAFailure() {
        SampleStudio studio;
        studio.store.update([](Database& db) { db.quotes.clear(); });
        // Only the quotes are cleared, so the run goes on past the missing quote. Other checks may
        // fail along with it, so the count is only given a lower limit.
        const Lines run = runOn(studio);
        QVERIFY(run.lines.contains(QStringLiteral("FAIL: demo has a quote")));
        // The search covers the whole line, so the check that needs a quote must not appear as
        // passed or as failed.
        QVERIFY(run.lines.filter(QStringLiteral("quote → numbered project")).isEmpty());
        QVERIFY(run.failures >= 1);
    }

    void aQuoteIsNotReportedAsPrecondition() {
        SampleStudio studio;
        const Lines run = runOn(studio);
        // The missing quote is mentioned only when it is missing; with a quote there, not even a
        // PASS line is printed for it.
        QVERIFY(run.lines.filter(QStringLiteral("demo has a quote")).isEmpty());
        QVERIFY(run.lines.contains(
            QStringLiteral("PASS: quote → numbered project, 2 payments, deposit invoice")));
    }

    void theBackupBlockPutsEverythingBack() {
        SampleStudio studio;
        // A copy taken before the block runs, as the store's own database changes underneath.
        const Database before = studio.store.db();
        QStringList lines;
        StudioRun run(studio.store, [&lines](const QString& line) { lines.append(line); });
        // Only this block runs, without the rest of the self-test. It returns the folder it worked
        // in, so the clean-up can be checked afterwards.
        const QString folder = StudioTest::backupBlock(run);
        QCOMPARE(run.failures(), 0);
        QCOMPARE(lines.size(), 7);
        QVERIFY(QFileInfo(folder).fileName().startsWith(QLatin1String("backup-test-")));
        QVERIFY(!QFileInfo::exists(folder));
        // The folder above must be gone as well, not just the backup folder itself.
        QVERIFY(!QFileInfo::exists(QFileInfo(folder).path()));
        QVERIFY(studio.store.db() == before);
    }

    void refusesWithoutAThrowAwayFolderAndKeyring_data() {
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("keyring");
        QTest::newRow("neither") << QString() << false;
        QTest::newRow("no keyring service") << "/tmp/somewhere" << false;
        QTest::newRow("no data folder") << QString() << true;
        // Set but empty is refused just like not set: having the variable isn't enough, it must
        // name a folder.
        QTest::newRow("an empty data folder") << "" << true;
    }
    void refusesWithoutAThrowAwayFolderAndKeyring() {
        QFETCH(QString, dataDir);
        QFETCH(bool, keyring);
        SampleStudio studio;
        const Database before = studio.store.db();
        QProcessEnvironment environment;
        // A null value leaves the variable out, while an empty one is inserted; this keeps the
        // last row apart from the one before it.
        if (!dataDir.isNull())
            environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), dataDir);
        if (keyring)
            environment.insert(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"), QString());
        QStringList lines;
        const int failures = StudioTest::run(
            studio.store, [&lines](const QString& line) { lines.append(line); }, environment);
        // The list is compared whole, so no check may run after the refusal. The refusal counts as
        // one failure and is followed by the usual summary.
        QCOMPARE(
            lines,
            (QStringList{"FAIL: refusing to run without BRINDLEPAD_DATA_DIR and BRINDLEPAD_KEYCHAIN_SERVICE",
                         "STUDIO TEST: 1 failed"}));
        QCOMPARE(failures, 1);
        QVERIFY(DiagnosticLines::isFailure(lines.first()));
        // A refused run must leave the workspace as it was.
        QVERIFY(studio.store.db() == before);
    }

    // A renumbered first project fails the first check; a failed line makes the exit status 1.
    void aRenumberedProjectFails() {
        SampleStudio studio;
        studio.store.update([](Database& db) { db.projects.first().number = QStringLiteral("P-0009"); });
        const Lines run = runOn(studio);
        // The numbering check is the first of the run, so its failure has to be the first line.
        QCOMPARE(run.lines.first(), QStringLiteral("FAIL: projects numbered P-0001…"));
        QVERIFY(DiagnosticLines::isFailure(run.lines.first()));
        QVERIFY(run.failures >= 1);
        // The summary is built again from the returned count, so the printed number and the
        // returned one can't drift apart.
        QCOMPARE(run.lines.last(), StudioTest::summary(run.failures));
    }
};

TAMREL_TEST(StudioTestTest)

} // namespace StudioTestTestFile
#include "StudioTestTest.moc"
