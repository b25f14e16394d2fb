/*
 * Checks the finished project report: its laid-out pages, the PDF made from them, and the ways it
 * leaves the program as a temporary copy, an e-mail attachment or a saved file. A fixture's
 * project and workspace go in with the options; pages are read through textOn or measured row by
 * row, and PDF data is read back as text and document info. Tests that write files first set up a
 * runtime or data folder of their own, which has to be in place before the report is asked for.
 */
#include "PdfReading.h"
#include "ReportFixture.h"
#include "RuntimeDir.h"

#include "reports/core/ProjectReport.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QTextLayout>

namespace ProjectReportPdfTestFile {

using Row = ProjectReportData::Row;
using Kind = ProjectReportData::Row::Kind;

// The texts a page draws, in drawing order, joined by " | ".
QString textOn(const ProjectReportPage& page) {
    TextSetter setter;
    QStringList out;
    const PageDrawing drawing = page.layout(setter);
    // Items without a text are passed over. Texts drawn one after another stay neighbours in the
    // result, which lets a test check their order with a single contains.
    for (const PageDrawing::Item& item : drawing.items())
        if (item.text)
            out << item.text->text();
    return out.join(QStringLiteral(" | "));
}

// The fixture with the worked example's rows: a note of 150 characters, 20 finished tasks
// (Task 1 … Task 20, an hour each), other time and the total.
void workedExample(ReportFixture& f, ReportOptions& options) {
    options.intro = QString(150, u'a');
    // Task i is completed on i April, so the order by date is also the order by number. 20 × 1
    // hour plus the 2 without a task gives the 22h expected in the PDF.
    for (int i = 1; i <= 20; ++i)
        f.log(1, f.task(QStringLiteral("Task %1").arg(i), TaskStatus::done, localTime(2024, 4, i)));
    f.log(2);
}

class ProjectReportPdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workedExampleReadsBack() {
        ReportFixture f;
        ReportOptions options;
        workedExample(f, options);
        const QList<ProjectReportPage> pages = ProjectReport::pages(f.site, f.workspace(), options);
        QCOMPARE(pages.size(), 2);
        // Five rows come before the tasks: note, gap, stats, heading and column header. Task 20 no
        // longer fits and goes to page 2 with other time and the total.
        QCOMPARE(pages[0].rows.size(), 5 + 19);
        QCOMPARE(pages[1].pageCount, 2);

        const PdfReading pdf(ProjectReport::pdfData(f.site, f.workspace(), options));
        QCOMPARE(pdf.pages(), 2);
        QVERIFY2(pdf.info(QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842 pts")),
                 qPrintable(pdf.info(QStringLiteral("Page size"))));
        QCOMPARE(pdf.info(QStringLiteral("Creator")), QStringLiteral("Tamrel Studio"));
        QCOMPARE(pdf.info(QStringLiteral("Title")), QString());
        const QString first = pdf.text(1);
        // The space after "Task 1 " matters: without it Task 10 to Task 19 would satisfy the
        // check. The strings are read as UTF-8 because of the dash in the period.
        for (const char* expected : {"Studio Nine",
                                     "PROJECT REPORT",
                                     "PREPARED FOR",
                                     "Acme Ltd",
                                     "Ann Lee",
                                     "FROM",
                                     "hello@studionine.test",
                                     "REPORT DATE",
                                     "30 June 2024",
                                     "PERIOD",
                                     "1 Mar 2024 – 30 Jun 2024",
                                     "Total time",
                                     "22h",
                                     "Tasks completed",
                                     "Tasks carried out",
                                     "TASK",
                                     "COMPLETED",
                                     "TIME",
                                     "Task 1 ",
                                     "19 Apr 2024",
                                     "Task 19",
                                     "Page 1 of 2"})
            QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!first.contains(QStringLiteral("Task 20")));
        QVERIFY(!first.contains(QStringLiteral("Sunday"))); // no weekday in the report date
        const QString second = pdf.text(2);
        for (const char* expected :
             {"Project report · Site (continued)", "Task 20", "20 Apr 2024",
              "Other project work (planning, meetings, admin)", "2h", "Total time 22h", "Page 2 of 2"})
            QVERIFY2(second.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!second.contains(QStringLiteral("PREPARED FOR")));
    }

    // The label turns singular at exactly one finished task, while 0 takes the plural. The
    // milestone tile gives those reached out of all, 2 of 5 in the last case.
    void figureTiles_data() {
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("reached");
        QTest::addColumn<int>("milestones");
        QTest::addColumn<QString>("tiles");
        QTest::newRow("none done, no milestones")
            << 0 << 0 << 0 << QStringLiteral("0h 00m | Total time | 0 | Tasks completed");
        QTest::newRow("one task completed")
            << 1 << 0 << 0 << QStringLiteral("0h 00m | Total time | 1 | Task completed");
        QTest::newRow("two of five milestones")
            << 2 << 2 << 5
            << QStringLiteral("0h 00m | Total time | 2 | Tasks completed | 2 of 5 | Milestones reached");
    }
    void figureTiles() {
        QFETCH(int, finished);
        QFETCH(int, reached);
        QFETCH(int, milestones);
        QFETCH(QString, tiles);
        ReportFixture f;
        for (int i = 0; i < finished; ++i)
            f.task(QStringLiteral("Done %1").arg(i), TaskStatus::done, localTime(2024, 4, 1));
        for (int i = 0; i < milestones; ++i)
            f.site.milestones << Milestone{QUuid::createUuid(), QStringLiteral("M%1").arg(i),
                                           localTime(2024, 5, 1 + i), i < reached};
        ReportOptions options;
        options.milestones = false; // the tiles count milestones whether or not they are listed
        const QList<ProjectReportPage> pages = ProjectReport::pages(f.site, f.workspace(), options);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(textOn(pages[0]).contains(tiles), qPrintable(textOn(pages[0])));
    }

    void headersAndFooterByPage() {
        ReportFixture f;
        f.db.settings.invoiceFooter = QStringLiteral("Studio Nine Ltd, registered in England");
        ReportOptions options;
        options.taskHours = false;
        // By the estimate of 20 points a task, the first page holds fewer than 27 tasks beside its
        // stats and heading and the second 34, so 70 tasks need a third page. That gives the test
        // a middle page, which is neither first nor last.
        for (int i = 1; i <= 70; ++i)
            f.task(QStringLiteral("Task %1").arg(i), TaskStatus::done, localTime(2024, 4, 1));
        const QList<ProjectReportPage> pages = ProjectReport::pages(f.site, f.workspace(), options);
        QCOMPARE(pages.size(), 3);
        const QString first = textOn(pages[0]);
        const QString middle = textOn(pages[1]);
        const QString last = textOn(pages[2]);
        QVERIFY(first.contains(QStringLiteral("PROJECT REPORT")));
        QVERIFY(first.contains(QStringLiteral("Page 1 of 3")));
        QVERIFY(!first.contains(QStringLiteral("registered in England")));
        QVERIFY(middle.contains(QStringLiteral("Project report \u00b7 Site (continued)")));
        QVERIFY(!middle.contains(QStringLiteral("PREPARED FOR")));
        QVERIFY(!middle.contains(QStringLiteral("registered in England")));
        QVERIFY(middle.contains(QStringLiteral("Page 2 of 3")));
        QVERIFY(last.contains(QStringLiteral("registered in England")));
        QVERIFY(last.contains(QStringLiteral("Page 3 of 3")));
        // Task hours off: no column header and no total; the date stands alone.
        QVERIFY(!first.contains(QStringLiteral("COMPLETED")));
        QVERIFY(!last.contains(QStringLiteral("Total time")));
    }

    void partiesWithoutAClient() {
        ReportFixture f;
        f.site.clientId.reset();
        const QString text = textOn(ProjectReport::pages(f.site, f.workspace(), {}).first());
        // A dash stands for the missing client, and FROM follows at once, so no empty address or
        // contact lines are drawn in between.
        QVERIFY(text.contains(QStringLiteral("PREPARED FOR | \u2014 | FROM")));
    }

    // Heights are only estimated: a page checked by measure never draws rows into its foot, and a
    // note taller than a page is split between its lines rather than cut off.
    void everyPageFitsItsRows() {
        ReportFixture f;
        f.db.settings.invoiceFooter = QStringList(6, QStringLiteral("A long footer line")).join(u'\n');
        ReportOptions options;
        QStringList note;
        // 90 lines are 6 + 90 × 13 = 1176 points by the estimate, more than any page takes, so the
        // note has to be split.
        for (int i = 1; i <= 90; ++i)
            note << QStringLiteral("Line %1 of the note").arg(i);
        options.intro = note.join(u'\n');
        // The numbered prefix replaces eight characters by eight, leaving 120. The estimate allows
        // 50 characters a line whatever the letter, so with a run of w, a wide letter, the
        // measured height can part from the estimate.
        for (int i = 1; i <= 40; ++i)
            f.task(
                QString(120, u'w').replace(0, 8, QStringLiteral("Task %1 ").arg(i, 2, 10, QLatin1Char('0'))),
                TaskStatus::done, localTime(2024, 4, 1));
        const Database& db = f.workspace();
        const ProjectReportData data = ProjectReportData::make(f.site, db, options);
        const QList<ProjectReportPage> pages = ProjectReport::pages(f.site, db, options);
        TextSetter setter;
        QStringList noteParts;
        int tasks = 0;
        for (const ProjectReportPage& page : pages) {
            double used = 0;
            for (const Row& row : page.rows) {
                used += ProjectReportPage::rowHeight(data, row, setter);
                if (row.kind == Kind::text)
                    noteParts << row.text;
                tasks += row.kind == Kind::task;
            }
            // Room is the space between the page's own top and bottom. The top depends on the page
            // number, as the first page has a different header, and the bottom on whether this is
            // the last page, where the six footer lines stand.
            const double room =
                ProjectReportPage::rowsBottom(data, page.pageNumber == page.pageCount, setter) -
                ProjectReportPage::rowsTop(data, page.pageNumber, setter);
            QVERIFY2(used <= room,
                     qPrintable(QStringLiteral("page %1: %2 > %3").arg(page.pageNumber).arg(used).arg(room)));
        }
        QCOMPARE(noteParts.size(), 2); // the note, split once
        // Joining with one line feed gives back the whole note, so the split drops just the line
        // feed it falls on and loses no line.
        QCOMPARE(noteParts.join(u'\n'), options.intro);
        QCOMPARE(tasks, 40);
        const PdfReading pdf(ProjectReport::pdfData(f.site, db, options));
        QCOMPARE(pdf.pages(), pages.size());
        const QString all = pdf.text();
        QVERIFY(all.contains(QStringLiteral("Line 90 of the note")));
        QVERIFY(all.contains(QStringLiteral("Task 40")));
    }

    void temporaryCopy() {
        RuntimeDir runtime;
        ReportFixture f;
        // A slash can't stand in a file name; the expected name has a hyphen in its place.
        f.site.name = QStringLiteral("Site/App");
        const auto path = ProjectReport::tempPDF(f.site, f.workspace(), {});
        QVERIFY(path);
        QCOMPARE(*path,
                 QDir(runtime.folder()).filePath(QStringLiteral("Project report \u2013 Site-App.pdf")));
        // The mask covers the group and other bits of QFileDevice's permissions, so this requires
        // that the copy gives neither of them the right to read, write or execute it.
        QCOMPARE(QFileInfo(*path).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(PdfReading(readFile(*path)).pages(), 1);
        // A second report replaces the first.
        f.task(QStringLiteral("Design"), TaskStatus::done, localTime(2024, 4, 1));
        QCOMPARE(ProjectReport::tempPDF(f.site, f.workspace(), {}), path);
        QVERIFY(PdfReading(readFile(*path)).text().contains(QStringLiteral("Design")));
        QCOMPARE(QDir(runtime.folder()).entryList(QDir::Files).size(), 1);
    }

    void noTemporaryCopyOutsideAPrivateFolder() {
        RuntimeDir runtime;
        // Something that isn't a private folder stands where the folder would be.
        writeFile(runtime.folder(), "not a folder");
        ReportFixture f;
        // tempPDF gives no path rather than picking another place, and the next check shows that
        // the file in the way was not replaced by a folder.
        QCOMPARE(ProjectReport::tempPDF(f.site, f.workspace(), {}), std::nullopt);
        QVERIFY(QFileInfo(runtime.folder()).isFile());
    }

    // The invoice e-mail attaches the project's report made with the options stored for it.
    void invoiceEmailAttachesTheReport() {
        RuntimeDir runtime;
        FreshDataDir dir;
        Store store{dir.options()};
        ReportFixture f;
        // Requirements are printed only with their option on, which it isn't by default. Finding
        // Brand guide in the attached PDF therefore shows that the stored options were used.
        f.site.requirements = {
            {QUuid::createUuid(), QStringLiteral("Brand guide"), RequirementOwner::client, false, {}}};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0042");
        invoice.clientId = f.acme.id;
        invoice.projectId = f.site.id;
        const Database db = f.workspace();
        // The attachment function is given the store, so the fixture's data has to be copied into
        // it along with the invoice, whose project id leads to the report.
        store.update([&](Database& d) {
            d = db;
            d.invoices = {invoice};
        });
        ReportOptions options;
        options.requirements = true;
        QSettings settings;
        ProjectReport::save(options, f.site.id, settings);
        // Written out before the e-mail is prepared, because the attachment is made with the
        // options stored under the project's id.
        settings.sync();

        const auto mail =
            InvoiceExporter::prepareEmail(invoice, store, false, ProjectReport::invoiceAttachment(store));
        // Removed ahead of the checks: a failing QVERIFY leaves the function at once and would
        // keep the key for later tests.
        settings.remove(ReportOptions::key(f.site.id));
        QVERIFY(mail);
        QCOMPARE(mail->attachments.size(), 2);
        QCOMPARE(QFileInfo(mail->attachments[1]).fileName(), QStringLiteral("Project report – Site.pdf"));
        QVERIFY(PdfReading(readFile(mail->attachments[1])).text().contains(QStringLiteral("Brand guide")));
        QVERIFY(mail->body.contains(QStringLiteral("I've also attached a project report")));
    }

    void savingWhereNothingCanBeWritten() {
        FreshDataDir dir;
        Store store{dir.options()};
        ReportFixture f;
        // The parent folders don't exist, so the file can't be opened for writing. savePDF has to
        // answer with false and leave the message in the store.
        const QString path = dir.file(QStringLiteral("missing/folder/report.pdf"));
        QVERIFY(!ProjectReport::savePDF(f.site, store, {}, path));
        // Checked first, since the lines below dereference it.
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't save the PDF: ")),
                 qPrintable(*store.lastError()));
        QVERIFY(!QFileInfo::exists(path));
    }
};

} // namespace ProjectReportPdfTestFile

using ProjectReportPdfTestFile::ProjectReportPdfTest;
TAMREL_TEST(ProjectReportPdfTest)
#include "ProjectReportPdfTest.moc"
