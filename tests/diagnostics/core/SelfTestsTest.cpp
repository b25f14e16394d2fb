/*
 * Checks what the PDF writer leaves in a folder, which screens the screenshot code picks for a
 * workspace, and how the quotes-and-backups self-test reports. The writer and the screenshot code
 * get small databases built in the test, with fixed ids where a certain record has to be
 * recognised, and the PDFs go to temporary folders. The self-test works on a whole store and hands
 * its lines to a callback. Those lines are then held against the kept list of a passing run, or
 * against the one refusal line.
 */
#include "PdfReading.h"
#include "SelfTestRuns.h"
#include "StoreTesting.h"

#include "diagnostics/core/DiagnosticLines.h"
#include "diagnostics/core/PdfWriter.h"
#include "diagnostics/core/QuotesBackupsTest.h"
#include "diagnostics/core/ScreenShots.h"
#include "model/core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace SelfTestsTestFile {

// The description is the invoice's only line, so the text of a finished PDF tells which of two
// invoices with the same number it came from.
Invoice invoice(const QString& number, const QString& description) {
    Invoice made = Invoice::create();
    made.number = number;
    made.lines = {InvoiceLine::create(description, 1, 100, 20)};
    return made;
}

// Comparing the names as one list checks the order and the number of shots together.
QStringList namesOf(const QList<ScreenShots::Shot>& shots) {
    QStringList names;
    for (const ScreenShots::Shot& shot : shots)
        names.append(shot.name);
    return names;
}

// The class has no fields: a test that needs a database, store or folder makes its own, so what
// one test changes there doesn't reach the next.
class SelfTestsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pdfNamesStayInTheFolder_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "INV-0001"
                               << "INV-0001.pdf";
        // A slash would make "A" a subfolder; as a dash it keeps the file directly in the output
        // folder.
        QTest::newRow("slash") << "A/B"
                               << "A-B.pdf";
        // Both dots are replaced, so the number can't point to the parent folder. The dot of
        // ".pdf" is added after that and stays.
        QTest::newRow("parent") << ".."
                                << "--.pdf";
        // An empty number is no error: what is left is the bare extension.
        QTest::newRow("empty") << ""
                               << ".pdf";
        // Commas and apostrophes are kept, because dropping them could give two different numbers
        // the same file name.
        QTest::newRow("comma kept") << "INV,7"
                                    << "INV,7.pdf";
        QTest::newRow("apostrophe kept") << "O'NEIL-1"
                                         << "O'NEIL-1.pdf";
    }
    void pdfNamesStayInTheFolder() {
        QFETCH(QString, number);
        QFETCH(QString, file);
        QCOMPARE(PdfWriter::fileName(number), file);
    }

    // The invoices are written in list order, and a later one with the same file name replaces the
    // earlier file.
    void pdfWriterKeepsTheLaterOfTwoNumbers() {
        QTemporaryDir out;
        Database db;
        db.invoices.append(invoice(QStringLiteral("INV-0001"), QStringLiteral("Earlier design work")));
        db.invoices.append(invoice(QStringLiteral("INV-0001"), QStringLiteral("Later design work")));
        db.invoices.append(invoice(QStringLiteral("A/B"), QStringLiteral("Slashed")));
        // "INV,7" is not "INV7": neither file replaces the other.
        db.invoices.append(invoice(QStringLiteral("INV7"), QStringLiteral("Seventh")));
        db.invoices.append(invoice(QStringLiteral("INV,7"), QStringLiteral("With a comma")));
        const PdfWriter::Written wrote = PdfWriter::writeAll(db, out.path());
        // This counts the writes and not the files left: five invoices are written, but the two
        // numbered INV-0001 share a file, so the folder holds four.
        QCOMPARE(wrote.files, 5);
        QCOMPARE(wrote.failures, QStringList());
        QStringList files = QDir(out.path()).entryList(QDir::Files);
        // Sorting again gives plain character order, whatever order the folder listing uses. Comma
        // comes before dash and dash before digits, hence "INV,7", "INV-0001", "INV7".
        files.sort();
        QCOMPARE(files, (QStringList{"A-B.pdf", "INV,7.pdf", "INV-0001.pdf", "INV7.pdf"}));
        QFile written(out.filePath(QStringLiteral("INV-0001.pdf")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file name is the same for both invoices, so only the text inside shows which one
        // stayed.
        const QString text = PdfReading(written.readAll()).text();
        QVERIFY2(text.contains(QStringLiteral("Later design work")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Earlier")));
    }

    // A folder that isn't there (or is a file) is made for nobody and named as a failure, as is a
    // file that can't be written; the others are written all the same.
    void pdfWriterSaysWhatItCouldNotWrite() {
        QTemporaryDir out;
        Database db;
        db.invoices.append(invoice(QStringLiteral("INV-0001"), QStringLiteral("Work")));
        const QString missing = out.filePath(QStringLiteral("missing"));
        PdfWriter::Written written = PdfWriter::writeAll(db, missing);
        QCOMPARE(written.files, 0);
        QCOMPARE(written.failures, QStringList{QStringLiteral("FAIL: --render-pdfs: there is no folder ") +
                                               missing + QStringLiteral(", so no PDF was written")});
        // The message must also be one that the shared failure rule recognises, not just match
        // word for word.
        QVERIFY(DiagnosticLines::isFailure(written.failures.first()));
        QVERIFY(!QDir(missing).exists());
        // The same path now exists, but as a file. That counts as no folder as well, so checking
        // for mere existence would not be enough.
        writeFile(missing, "a file");
        QCOMPARE(PdfWriter::writeAll(db, missing).failures.size(), 1);

        db.invoices.append(invoice(QStringLiteral("INV-0002"), QStringLiteral("More work")));
        // A directory can't be opened for writing as a file, so this write fails whatever the
        // user's permissions are.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("INV-0001.pdf"))); // in the way of the first
        written = PdfWriter::writeAll(db, out.path());
        // One failure doesn't end the loop: the second invoice is still written and is the only
        // one counted.
        QCOMPARE(written.files, 1);
        QCOMPARE(written.failures.size(), 1);
        // What follows the last colon is the reason, whose wording can differ between systems, so
        // only the start is compared.
        QVERIFY2(written.failures.first().startsWith(QStringLiteral("FAIL: --render-pdfs: couldn't write ") +
                                                     out.filePath(QStringLiteral("INV-0001.pdf")) +
                                                     QStringLiteral(": ")),
                 qPrintable(written.failures.first()));
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("INV-0002.pdf"))).size() > 0);
    }

    void storeShotScreens_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("page"); // the fixture record's test id, 0 for no page
        QTest::newRow("board") << "board"
                               << "Board"
                               << "tasks" << 0;
        QTest::newRow("tasks list") << "tasks"
                                    << "List"
                                    << "tasks" << 0;
        QTest::newRow("first project") << "project"
                                       << "List"
                                       << "projects" << 1;
        // The fixture puts Q-0001 (id 4) ahead of Q-0002 (id 3). Getting 3 shows that the quote
        // was found by its number and not by its place.
        QTest::newRow("Q-0002 before the first quote") << "quote"
                                                       << "List"
                                                       << "quotes" << 3;
        // The fixture's only invoice is INV-0002. Unlike quotes, invoices have no fallback to the
        // first one, so the list is shown without a page.
        QTest::newRow("no INV-0001: the list") << "invoice"
                                               << "List"
                                               << "invoices" << 0;
        QTest::newRow("first client") << "client"
                                      << "List"
                                      << "clients" << 2;
        // A name that isn't one of the special words but belongs to the sidebar is used as the
        // selection directly.
        QTest::newRow("a sidebar name") << "bin"
                                        << "List"
                                        << "bin" << 0;
        QTest::newRow("anything else: the Overview") << "xyz"
                                                     << "List"
                                                     << "dashboard" << 0;
    }
    void storeShotScreens() {
        QFETCH(QString, screen);
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(int, page);
        Database db;
        Project project = Project::create(QStringLiteral("Site"));
        project.id = testId(1);
        db.projects.append(project);
        Client client = Client::create(QStringLiteral("Ann"));
        client.id = testId(2);
        db.clients.append(client);
        for (const QString& number : {QStringLiteral("Q-0001"), QStringLiteral("Q-0002")}) {
            Quote quote;
            // The ids run against the list order on purpose of the quote row above: the second
            // quote gets 3, the first 4.
            quote.id = number == QLatin1String("Q-0002") ? testId(3) : testId(4);
            quote.number = number;
            db.quotes.append(quote);
        }
        db.invoices.append(invoice(QStringLiteral("INV-0002"), QStringLiteral("Work")));

        const ScreenShots::Shot shot = ScreenShots::storeShot(screen, db);
        QCOMPARE(shot.tasksLayout, layout);
        QCOMPARE(rawValue(shot.selection), selection);
        // A shot without a page becomes nullopt, so a row with page 0 fails if any page is opened.
        QCOMPARE(shot.page ? std::optional<QUuid>(shot.page->id) : std::nullopt, testIdOrNone(page));
    }

    // Q-0002 is only preferred: when no quote has that number, the first quote in the list is
    // opened instead.
    void firstQuoteWithoutQ0002() {
        Database db;
        Quote quote;
        quote.id = testId(5);
        quote.number = QStringLiteral("Q-0009");
        db.quotes.append(quote);
        const ScreenShots::Shot shot = ScreenShots::storeShot(QStringLiteral("quote"), db);
        // A failed QVERIFY leaves the test here, so the next line doesn't read the id of a page
        // that isn't there.
        QVERIFY(shot.page);
        QCOMPARE(shot.page->id, testId(5));
    }

    // With no records there are no detail pages, which leaves 15 shots. Tasks appear twice: once
    // among the sidebar screens and once more at the end in the Board layout.
    void snapshotsOfAnEmptyWorkspace() {
        const QList<ScreenShots::Shot> shots = ScreenShots::snapshots(Database{});
        QCOMPARE(namesOf(shots), (QStringList{"dashboard", "clients", "projects", "tasks", "time",
                                              "timesheets", "finance", "quotes", "invoices", "recurring",
                                              "reports", "suppliers", "bin", "settings", "tasks-board"}));
        QCOMPARE(shots.last().tasksLayout, QStringLiteral("Board"));
        QVERIFY(shots.last().throughOverview);
    }

    void snapshotsOpenRecordPages() {
        Database db;
        db.clients.append(Client::create(QStringLiteral("Ann")));
        db.projects.append(Project::create(QStringLiteral("Site")));
        db.invoices.append(invoice(QStringLiteral("INV-0001"), QStringLiteral("First")));
        db.invoices.append(invoice(QStringLiteral("INV-0002"), QStringLiteral("Last")));
        const QList<ScreenShots::Shot> shots = ScreenShots::snapshots(db);
        // The 15 shots of an empty workspace plus one detail page each for client, project and
        // invoice.
        QCOMPARE(shots.size(), 18);
        // The first 14 are the sidebar screens, so the detail pages start at index 14 and the
        // board stays last.
        QCOMPARE(namesOf(shots).mid(14),
                 (QStringList{"client-detail", "project-detail", "invoice-detail", "tasks-board"}));
        // Index 16 is "invoice-detail". It opens the last invoice, INV-0002 here, and not the
        // first.
        QCOMPARE(shots.at(16).page->id, db.invoices.last().id);
    }

    void quotesAndBackupsPassOnTheSampleStudio() {
        SelfTestRuns::Studio studio;
        QStringList lines;
        QProcessEnvironment env;
        // The run refuses to start unless this variable is in the environment handed to it.
        env.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), studio.dir.path());
        QuotesBackupsTest::run(
            studio.store, [&lines](const QString& line) { lines.append(line); }, env);
        // named() drops lines that don't begin with "PASS: ", so the total is checked too;
        // otherwise an extra line of another kind would go unseen.
        QCOMPARE(lines.size(), 13);
        const QStringList problems =
            SelfTestRuns::differences(SelfTestRuns::expected(QStringLiteral("quotes-backups")),
                                      SelfTestRuns::named(lines, QStringLiteral("PASS: ")));
        QVERIFY2(problems.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        // The day is read after the run. If midnight passed in between, the backup bears
        // yesterday's date, so both days are accepted.
        const QDate today = QDateTime::currentDateTime().date();
        QVERIFY2(lines.at(9).contains(today.toString(Qt::ISODate)) ||
                     lines.at(9).contains(today.addDays(-1).toString(Qt::ISODate)),
                 qPrintable(lines.at(9)));
    }

    void quotesAndBackupsRefuseWithoutADataFolder() {
        SampleStudio studio;
        const qsizetype quotes = studio.store.db().quotes.size();
        QStringList lines;
        // An empty environment is handed over, so the refusal depends on the argument and not on
        // what the process has set.
        QuotesBackupsTest::run(
            studio.store, [&lines](const QString& line) { lines.append(line); }, QProcessEnvironment());
        QCOMPARE(lines, QStringList{"FAIL: refusing to run without BRINDLEPAD_DATA_DIR"});
        // The refusal has to come before the run adds anything to the workspace.
        QCOMPARE(studio.store.db().quotes.size(), quotes);
    }
};

TAMREL_TEST(SelfTestsTest)

} // namespace SelfTestsTestFile
#include "SelfTestsTest.moc"
