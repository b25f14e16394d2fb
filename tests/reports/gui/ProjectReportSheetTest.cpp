/*
 * Drives a project report sheet against a temporary store and checks what it keeps, draws, saves
 * and e-mails. Each test fills a workspace, opens a sheet on its project by id, and then acts
 * through the sheet's own widgets or through save() and email(). A recorder stands in for the save
 * dialog, the mail program and the reveal step, so results are read from what it noted and from
 * the store's last error. The report choices live in QSettings under a key made from the project's
 * id, apart from the store, which is why the fixture clears them itself.
 */
#include "PdfReading.h"
#include "MailRecorder.h"
#include "RuntimeDir.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "reports/core/ProjectReport.h"
#include "reports/gui/ProjectReportPreview.h"
#include "reports/gui/ProjectReportSheet.h"
#include "store/core/Store.h"
#include "ui/gui/FormTextEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace ProjectReportSheetTestFile {

// Acme's project "Site/Shop" with a finished task, a milestone, a requirement and an open task.
struct SheetFixture {
    // The store is built from this folder's options, so the folder has to be declared first.
    // Members are destroyed in reverse order, so the store also goes before its folder.
    FreshDataDir dir;
    Store store{dir.options()};
    // The slash matters: file names are expected with "Site-Shop", while the e-mail's subject
    // keeps "Site/Shop".
    Project site = Project::create(QStringLiteral("Site/Shop"));
    Client acme = Client::create(QStringLiteral("Acme Ltd"));

    SheetFixture() {
        acme.contacts = {Contact::create(QStringLiteral("Ann Lee"), QStringLiteral("ann@acme.test"))};
        site.clientId = acme.id;
        site.startDate = localTime(2024, 3, 1);
        site.milestones = {{QUuid::createUuid(), QStringLiteral("Launch"), localTime(2024, 9, 1), false}};
        site.requirements = {
            {QUuid::createUuid(), QStringLiteral("Brand guide"), RequirementOwner::client, false, {}}};
        TaskItem done = TaskItem::create(QStringLiteral("Wireframes"), site.id);
        done.status = TaskStatus::done;
        done.completedAt = localTime(2024, 4, 2);
        TaskItem open = TaskItem::create(QStringLiteral("Checkout page"), site.id);
        open.status = TaskStatus::inProgress;
        // The entry is made without a task and tied to the finished one on the next line, which
        // gives that task its 1.5 hours.
        site.timeEntries = {TimeEntry::create(1.5, QString(), true, localTime(2024, 4, 1))};
        site.timeEntries[0].taskId = done.id;
        store.update([&](Database& db) {
            db.settings.businessName = QStringLiteral("Studio Nine");
            db.clients = {acme};
            db.projects = {site};
            db.tasks = {done, open};
        });
        // Forgets the set-up's own update, so that canUndo() later tells whether the sheet itself
        // changed the workspace.
        store.clearUndoHistory();
        // The choices aren't part of the store, so a fresh store alone wouldn't guarantee a sheet
        // that starts from its defaults.
        QSettings().remove(ReportOptions::key(site.id));
    }
    ~SheetFixture() { QSettings().remove(ReportOptions::key(site.id)); }

    // QSettings gives an invalid QVariant for a key that isn't there, so isValid() tells "nothing
    // stored" from any stored value.
    QVariant stored() const { return QSettings().value(ReportOptions::key(site.id)); }
};

// What a sheet's buttons reached of the desktop.
struct DesktopRecorder {
    MailRecorder mail;
    // Holds the latest proposed name only, and is set even when the dialog is then cancelled.
    QString proposed;
    QString answer; // the save dialog's path; empty: cancelled
    // Grows with each reveal, so its size also shows that a failed save added nothing.
    QStringList revealed;

    // The callbacks point back at this recorder, so it must outlive the sheet that uses them; the
    // tests declare it before the sheet. They read the answer when called, so a test can change it
    // between two saves without setting the desktop again.
    DocumentActions::Desktop desktop() {
        DocumentActions::Desktop d;
        d.mailer = mail.launcher();
        d.choosePath = [this](const QString& name) {
            proposed = name;
            return answer;
        };
        d.reveal = [this](const QString& path) { revealed << path; };
        return d;
    }
};

class ProjectReportSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 30 June 2024 lies after the fixture's work in April and before its milestone on 1 September.
    void init() { Clock::setNow(localTime(2024, 6, 30)); }
    // Qt Test runs this after a failed test too, so a report path set for one test can't make the
    // sheets of the next ones write files.
    void cleanup() {
        Clock::setNow(std::nullopt);
        qunsetenv("REPORT_PDF");
        qunsetenv("REPORT_ALL");
    }

    void firstOpeningShowsDefaultsAndStoresNothing() {
        SheetFixture f;
        {
            // The inner block destroys the sheet before the settings are read, so anything written
            // on closing or destruction would be noticed as well.
            ProjectReportSheet sheet(f.store, f.site.id);
            sheet.show();
            VERIFY_EXPOSED(&sheet);
            // Widgets are found by object name, and findChild gives null for a name it doesn't
            // know. Renaming one in the sheet means renaming it here.
            QCOMPARE(sheet.findChild<FormTextEditor*>(QStringLiteral("openingNote"))->text(), QString());
            QVERIFY(sheet.findChild<QCheckBox*>(QStringLiteral("taskHours"))->isChecked());
            QVERIFY(sheet.findChild<QCheckBox*>(QStringLiteral("milestones"))->isChecked());
            QVERIFY(!sheet.findChild<QCheckBox*>(QStringLiteral("requirements"))->isChecked());
            QVERIFY(!sheet.findChild<QCheckBox*>(QStringLiteral("openTasks"))->isChecked());
            QCOMPARE(sheet.preview()->pages().size(), 1);
            sheet.reject();
        }
        QVERIFY(!f.stored().isValid());
    }

    // Each change is stored as it is made, so closing right after loses nothing, and the report an
    // invoice e-mail attaches follows it.
    void changesAreStoredAtOnce() {
        SheetFixture f;
        // A copy taken before the sheet exists, to compare the project with at the end.
        const Database before = f.store.db();
        {
            ProjectReportSheet sheet(f.store, f.site.id);
            sheet.show();
            VERIFY_EXPOSED(&sheet);
            sheet.findChild<QCheckBox*>(QStringLiteral("requirements"))->click();
            auto* note = sheet.findChild<FormTextEditor*>(QStringLiteral("openingNote"));
            note->setFocus();
            // Typed as key presses rather than set as text, so the note is stored by way of the
            // same edits a user makes.
            QTest::keyClicks(note, QStringLiteral("Thanks"));
            QVERIFY(ProjectReport::pages(f.site, f.store.db(), sheet.options()).first().rows.size() > 0);
            sheet.reject();
        }
        // Read through ProjectReport and not through a sheet, after the first sheet is gone: only
        // what reached the settings can be found here.
        const ReportOptions saved = ProjectReport::savedOptions(f.site.id);
        QVERIFY(saved.requirements);
        QCOMPARE(saved.intro, QStringLiteral("Thanks"));
        // A second sheet on the same project shows that the stored choices are loaded again, not
        // just written.
        ProjectReportSheet again(f.store, f.site.id);
        again.show();
        VERIFY_EXPOSED(&again);
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("requirements"))->isChecked());
        QCOMPARE(again.findChild<FormTextEditor*>(QStringLiteral("openingNote"))->text(),
                 QStringLiteral("Thanks"));
        // The sheet never changes the workspace.
        QVERIFY(f.store.db().projects[0] == before.projects[0]);
        QVERIFY(!f.store.canUndo());
    }

    void savePdf() {
        // One sheet goes through the three outcomes of save(), with the recorder's answer changed
        // between the calls: cancelled, written and failed.
        SheetFixture f;
        DesktopRecorder desktop;
        ProjectReportSheet sheet(f.store, f.site.id);
        sheet.setDesktop(desktop.desktop());
        // Cancelled: nothing.
        QVERIFY(!sheet.save());
        // The name is proposed before the user decides, so it's there after a cancelled save too.
        // The character between the spaces is an en dash.
        QCOMPARE(desktop.proposed, QStringLiteral("Project report \u2013 Site-Shop.pdf"));
        // Saved and revealed.
        desktop.answer = f.dir.file(QStringLiteral("report.pdf"));
        QVERIFY(sheet.save());
        QCOMPARE(desktop.revealed, QStringList{desktop.answer});
        // Reads the written file back, so the test fails on an empty or broken PDF and not only on
        // a missing one.
        QVERIFY(PdfReading(readFile(desktop.answer)).text().contains(QStringLiteral("Wireframes")));
        // A write that fails is reported and reveals nothing.
        desktop.answer = f.dir.file(QStringLiteral("no/such/folder/report.pdf"));
        // Missing folders aren't created for the user; the save fails instead.
        QVERIFY(!sheet.save());
        QVERIFY(f.store.lastError()->startsWith(QStringLiteral("Couldn't save the PDF: ")));
        // Still the one reveal of the successful save above.
        QCOMPARE(desktop.revealed.size(), 1);
    }

    void emailToClient_data() {
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("error");
        QTest::newRow("to Ann") << true << QStringLiteral("ann@acme.test") << QString();
        QTest::newRow("no address")
            << false << QString()
            << QStringLiteral(
                   "This client has no contact email, so your e-mail program opened without a recipient.");
    }
    void emailToClient() {
        QFETCH(bool, withAddress);
        QFETCH(QString, to);
        QFETCH(QString, error);
        RuntimeDir runtime;
        SheetFixture f;
        // Only the address is emptied, and the contact stays. It's done before the sheet is made,
        // so the sheet opens on a client without an address.
        if (!withAddress)
            f.store.update([&](Database& db) { db.clients.editById(f.acme.id)->contacts[0].email.clear(); });
        DesktopRecorder desktop;
        ProjectReportSheet sheet(f.store, f.site.id);
        sheet.setDesktop(desktop.desktop());
        // True in both rows: a missing address still opens the e-mail, and the error text is then
        // only a notice.
        QVERIFY(sheet.email());
        QCOMPARE(desktop.mail.mails, 1);
        QCOMPARE(desktop.mail.value(QStringLiteral("--subject")),
                 QStringLiteral("Project report: Site/Shop"));
        QCOMPARE(desktop.mail.value(QStringLiteral("--attach")),
                 QDir(runtime.folder()).filePath(QStringLiteral("Project report \u2013 Site-Shop.pdf")));
        // Covers both rows at once. With an address the last argument has to be that address;
        // without one it must not be an empty string, so no blank recipient is handed over.
        QCOMPARE(desktop.mail.arguments.last() == to, !to.isEmpty());
        QCOMPARE(f.store.lastError().value_or(QString()), error);
    }

    // Without xdg-email and with no program for a mail link, nothing counts as sent and the user
    // learns where the PDF is.
    void noEmailProgramSaysWhereThePdfIs() {
        RuntimeDir runtime;
        SheetFixture f;
        DesktopRecorder desktop;
        ProjectReportSheet sheet(f.store, f.site.id);
        DocumentActions::Desktop noProgram = desktop.desktop();
        // Every program looked up counts as not found; the rest of the recorder's launcher stays
        // in place.
        noProgram.mailer.find = [](const QString&) { return QString(); };
        sheet.setDesktop(noProgram);
        QVERIFY(!sheet.email());
        // The path is the one the attachment would have had, so the PDF is kept although no e-mail
        // opened.
        QCOMPARE(f.store.lastError().value_or(QString()),
                 QStringLiteral("No e-mail program could be opened. It's saved as:\n") +
                     QDir(runtime.folder()).filePath(QStringLiteral("Project report \u2013 Site-Shop.pdf")));
    }

    void noPdfNoEmailButAMessage() {
        RuntimeDir runtime;
        // A plain file takes the place of the folder, so no PDF can be written below that path.
        writeFile(runtime.folder(), "not a folder");
        SheetFixture f;
        DesktopRecorder desktop;
        ProjectReportSheet sheet(f.store, f.site.id);
        sheet.setDesktop(desktop.desktop());
        QVERIFY(!sheet.email());
        // An e-mail without its attachment must not be opened, so the launcher isn't reached at
        // all.
        QCOMPARE(desktop.mail.mails, 0);
        QCOMPARE(f.store.lastError().value_or(QString()),
                 QStringLiteral("The report's PDF couldn't be made, so no email was opened."));
    }

    void aDeletedProjectShowsMissing() {
        SheetFixture f;
        ProjectReportSheet sheet(f.store, f.site.id);
        QVERIFY(!sheet.showsMissing());
        // Deletes the project while the sheet is open; the sheet has to notice without being made
        // anew.
        f.store.update([&](Database& db) { db.projects = {}; });
        QVERIFY(sheet.showsMissing());
        // No recorder is set here, so email() has to give up before it gets as far as a mail
        // program.
        QVERIFY(!sheet.email());
    }

    // REPORT_PDF writes the report on every showing; REPORT_ALL adds every section and the sample
    // note to that file alone.
    void automationFile() {
        SheetFixture f;
        const QString path = f.dir.file(QStringLiteral("auto.pdf"));
        // Both variables are set before the sheet is made and shown, as showing it is what writes
        // the file.
        qputenv("REPORT_PDF", path.toUtf8());
        qputenv("REPORT_ALL", "");
        ProjectReportSheet sheet(f.store, f.site.id);
        sheet.show();
        VERIFY_EXPOSED(&sheet);
        const QString text = PdfReading(readFile(path)).text();
        for (const char* expected : {"Thank you for working with us on the new website.", "Requirements",
                                     "Brand guide", "Still to do", "Checkout page", "Wireframes"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The file holds every section, yet the sheet's own options still have the defaults and
        // nothing is stored.
        QVERIFY(!sheet.options().requirements);
        QCOMPARE(sheet.options().intro, QString());
        QVERIFY(!f.stored().isValid());
        // The sheet's own choices: stats, the tasks with their header and total, the milestone.
        QCOMPARE(sheet.preview()->pages().first().rows.size(), 7);
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SheetFixture f;
        ProjectReportSheet sheet(f.store, f.site.id);
        QImage shot;
        Shots::showAndLook(&sheet, QSize(900, 760), QStringLiteral("project-report") + suffix, dark,
                           QStringLiteral("Include"), {}, &shot);
        // The page is white whatever the theme.
        auto* preview = sheet.preview();
        // A lightness of 255 is pure white. The point, halfway across and 300 pixels down, has to
        // stay clear of the report's text for this to hold.
        QCOMPARE(Shots::colorAt(shot, &sheet, preview, QPoint(preview->width() / 2, 300)).lightness(), 255);
    }
};

} // namespace ProjectReportSheetTestFile

using ProjectReportSheetTestFile::ProjectReportSheetTest;
// The class has Q_OBJECT inside a .cpp file, so its moc output has to be included below, after the
// class is complete.
TAMREL_TEST(ProjectReportSheetTest)
#include "ProjectReportSheetTest.moc"
