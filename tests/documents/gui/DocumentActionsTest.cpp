#include "RuntimeDir.h"
#include "Shots.h"
#include "TestSupport.h"

#include "documents/core/SendFollowUp.h"
#include "documents/gui/DocumentActions.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace DocumentActionsTestFile {

// Acme (billing contact Jane) billed by Studio Nine on draft INV-0042 of £120; bank details set
// unless `complete` is false, which leaves the how-to-pay problem.
struct Fixture {
    RuntimeDir runtime;
    FreshDataDir dir;
    Store store{dir.options()};
    QSettings settings{dir.file(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    QUuid id;

    // What the desktop was asked to do.
    QStringList asked;
    QStringList started;
    QList<QUrl> opened;
    Mailer::Refused refuse; // what the last e-mail program started would call by giving up
    QStringList revealed;
    bool answer = true;
    QString savePath;
    bool composer = true;  // xdg-email is installed
    bool linkOpens = true; // a mailto link finds a program

    explicit Fixture(bool complete = true) {
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.contacts = {Contact::create(QStringLiteral("Jane Doe"), QStringLiteral("jane@acme.test"),
                                         ContactRole::billing)};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0042");
        invoice.clientId = acme.id;
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 20)};
        id = invoice.id;
        store.update([&](Database& db) {
            db.settings.businessName = QStringLiteral("Studio Nine");
            db.settings.vatNumber = QStringLiteral("GB123");
            if (complete)
                db.settings.accountNumber = QStringLiteral("12345678");
            db.clients = {acme};
            db.invoices = {invoice};
        });
    }

    DocumentActions::Desktop desktop() {
        return {
            [this](const QString& message, const QString& info, const QString&) {
                asked << message + u'|' + info;
                return answer;
            },
            {[this](const QString& program) {
                 return composer ? QStringLiteral("/usr/bin/") + program : QString();
             },
             [this](const QString& program, const QStringList& arguments, const Mailer::Refused& refused) {
                 started << program + u' ' + arguments.join(u' ');
                 refuse = refused;
                 return true;
             },
             [this](const QUrl& url, const Mailer::Refused&) {
                 opened << url;
                 return linkOpens;
             }},
            [this](const QString&) { return savePath; },
            [this](const QString& path) { revealed << path; },
            [this](const QUrl& url) {
                opened << url;
                return true;
            },
            {}}; // the notice before several files: the tests of it take the real alert
    }
    void blockTemporaryFolder() { writeFile(runtime.folder(), "in the way"); }
};

class DocumentActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emailChecksFirst_data() {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("alerts");
        QTest::addColumn<bool>("mailed");
        QTest::newRow("nothing to warn about") << true << false << 0 << true;
        QTest::newRow("problems, Email Anyway") << false << true << 1 << true;
        QTest::newRow("problems, Cancel") << false << false << 1 << false;
    }
    void emailChecksFirst() {
        QFETCH(bool, complete);
        QFETCH(bool, answer);
        QFETCH(int, alerts);
        QFETCH(bool, mailed);
        Fixture f(complete);
        f.answer = answer;
        QCOMPARE(DocumentActions::email(f.store, f.id, f.settings, f.desktop()), mailed);
        QCOMPARE(f.asked.size(), alerts);
        if (alerts)
            QCOMPARE(
                f.asked.first(),
                QStringLiteral("Check INV-0042 before you send it|\u2022 It doesn't say how to pay: add bank "
                               "details or a payment link in Settings."));
        QCOMPARE(f.started.size(), mailed ? 1 : 0);
        QCOMPARE(SendFollowUp::waiting(f.settings), mailed ? QList<QUuid>{f.id} : QList<QUuid>{});
        QVERIFY(!f.store.db().invoices.byId(f.id)->sentAt); // opening an e-mail sends nothing
    }

    void noPdfNoEmail() {
        Fixture f;
        f.blockTemporaryFolder();
        QVERIFY(!DocumentActions::email(f.store, f.id, f.settings, f.desktop()));
        QVERIFY(!DocumentActions::sendReminder(f.store, f.id, f.settings, f.desktop()));
        QVERIFY(f.started.isEmpty());
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(f.store.lastError(),
                 std::optional(QStringLiteral("The PDF couldn't be made, so no email was opened.")));
        QVERIFY(SendFollowUp::waiting(f.settings).isEmpty());
        QVERIFY(SendFollowUp::reminders(f.settings).isEmpty());
        // Nor is anything opened for printing.
        f.store.setLastError(std::nullopt);
        QVERIFY(!DocumentActions::openPDF(f.store, f.id, f.desktop()));
        QVERIFY(f.opened.isEmpty());
        QVERIFY(f.store.lastError()->startsWith(QStringLiteral("Couldn't make the PDF: ")));
    }

    // Without xdg-email a mail link opens, which can't carry the PDF: the user is told where it
    // is. When not even the link opens, nothing counts as done.
    void emailWithoutTheComposer_data() {
        QTest::addColumn<bool>("linkOpens");
        QTest::addColumn<QString>("opening");
        QTest::newRow("a mail link")
            << true
            << "Your e-mail program opened without the PDF, as a mail link can't carry "
               "files: attach it by hand. It's saved as:\n";
        QTest::newRow("nothing opens") << false << "No e-mail program could be opened. It's saved as:\n";
    }
    void emailWithoutTheComposer() {
        QFETCH(bool, linkOpens);
        QFETCH(QString, opening);
        Fixture f;
        f.composer = false;
        f.linkOpens = linkOpens;
        QCOMPARE(DocumentActions::email(f.store, f.id, f.settings, f.desktop()), linkOpens);
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened.first().path(), QStringLiteral("jane@acme.test"));
        const QString pdf = f.runtime.folder() + QStringLiteral("/Invoice INV-0042 \u2013 Acme.pdf");
        QCOMPARE(f.store.lastError(), std::optional(opening + pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(SendFollowUp::waiting(f.settings), linkOpens ? QList<QUuid>{f.id} : QList<QUuid>{});
    }

    // The invoice with its project report: xdg-email takes one file, so the user reads which in
    // the real alert, window-modal on the invoice's window, before anything starts. Only once it is
    // closed does xdg-email start, with one --attach, and is the invoice remembered for the
    // question, and a refusal then takes it off again. The page going meanwhile changes nothing, as
    // the alert is the window's; the window going takes the alert and the hand-off with it. One
    // file goes at once, with no alert.
    void severalFilesWaitForTheNotice_data() {
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("one file") << false << "";
        QTest::newRow("two files") << true << "";
        QTest::newRow("two files, the page gone") << true << "page gone";
        QTest::newRow("two files, the window gone") << true << "window gone";
    }
    void severalFilesWaitForTheNotice() {
        QFETCH(bool, withReport);
        QFETCH(QString, meanwhile);
        Fixture f;
        const Project website = Project::create(QStringLiteral("Website"));
        f.store.update([&](Database& db) {
            db.projects = {website};
            db.invoices.editById(f.id)->projectId = website.id;
        });
        QTemporaryDir reports;
        const QString report = reports.filePath(QStringLiteral("Project report \u2013 Website.pdf"));
        writeFile(report, "%PDF report");
        const InvoiceExporter::ReportPdf reportPdf = [&](const Project&) { return std::optional(report); };
        const QString pdf = f.runtime.folder() + QStringLiteral("/Invoice INV-0042 \u2013 Acme.pdf");

        auto window = std::make_unique<QWidget>();
        QPointer<QWidget> page = new QWidget(window.get());
        window->show();
        VERIFY_EXPOSED(window.get());
        DocumentActions::Desktop desktop = DocumentActions::desktop(page, f.store);
        desktop.mailer = f.desktop().mailer;
        QVERIFY(DocumentActions::email(f.store, f.id, f.settings, desktop,
                                       withReport ? reportPdf : InvoiceExporter::ReportPdf()));
        const auto alerts = [] {
            QList<QMessageBox*> out;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    out << box;
            return out;
        };
        if (!withReport) {
            QCOMPARE(f.started.size(), 1);
            QVERIFY(alerts().isEmpty());
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(SendFollowUp::waiting(f.settings), QList<QUuid>{f.id});
            return;
        }
        QPointer<QMessageBox> alert;
        TRY_VERIFY((alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
        QCOMPARE(alerts(), QList<QMessageBox*>{alert.data()});
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->parentWidget(), window.get());
        QCOMPARE(
            alert->text(),
            QStringLiteral("Your e-mail program can take only one file from here, so the message opens "
                           "with \u201CInvoice INV-0042 \u2013 Acme.pdf\u201D attached: attach the other "
                           "file by hand before sending. It's saved as:\n") +
                report);
        QVERIFY(f.started.isEmpty());
        QVERIFY(SendFollowUp::waiting(f.settings).isEmpty());

        Shots::take(alert, QStringLiteral("one-file-notice"));
        // Shown whole: wrapped at its words, the longest (a path) on a line of its own.
        const auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(report.split(u' ').first()));
        if (meanwhile == u"window gone") {
            window.reset();
            QVERIFY(!alert);
            QCoreApplication::sendPostedEvents();
            QVERIFY(f.started.isEmpty());
            QVERIFY(SendFollowUp::waiting(f.settings).isEmpty());
            return;
        }
        if (meanwhile == u"page gone") {
            delete page;
            QVERIFY(alert);
        }
        QTest::mouseClick(alert->buttons().value(0), Qt::LeftButton);
        TRY_COMPARE(f.started.size(), 1);
        QCOMPARE(f.started[0].count(QStringLiteral(" --attach ")), 1);
        QVERIFY(f.started[0].contains(QStringLiteral(" --attach ") + pdf + u' '));
        QVERIFY(!f.started[0].contains(report));
        TRY_VERIFY(!alert);
        QCOMPARE(SendFollowUp::waiting(f.settings), QList<QUuid>{f.id});
        QCOMPARE(f.store.lastError(), std::optional<QString>());

        // The e-mail program gives up with none set up: the invoice this hand-off put on the list
        // leaves it, and the user learns where both files are.
        QVERIFY(f.refuse);
        f.refuse(3);
        QVERIFY(SendFollowUp::waiting(f.settings).isEmpty());
        QCOMPARE(f.store.lastError(),
                 std::optional(QStringLiteral("No e-mail program could be opened. They're saved as:\n") +
                               pdf + u'\n' + report));
    }

    // A stored address with spaces around it still reaches the e-mail program.
    void aPaddedAddressIsTrimmed() {
        Fixture f;
        f.store.update([](Database& db) {
            db.clients.first().contacts.first().email = QStringLiteral(" jane@acme.test ");
        });
        QVERIFY(DocumentActions::email(f.store, f.id, f.settings, f.desktop()));
        QVERIFY(f.asked.isEmpty());
        QVERIFY(f.started.first().endsWith(QStringLiteral(".pdf jane@acme.test")));
    }

    void reminder() {
        Fixture f(false);
        QVERIFY(DocumentActions::sendReminder(f.store, f.id, f.settings, f.desktop()));
        QVERIFY(f.asked.isEmpty()); // no pre-send check
        QVERIFY(f.started.first().contains(QStringLiteral("Reminder: invoice INV-0042 is due")));
        QCOMPARE(SendFollowUp::reminders(f.settings), QList<QUuid>{f.id});
        QVERIFY(!f.store.db().invoices.byId(f.id)->lastReminderAt);
    }

    // The desktop's own xdg-email, stood in for by a script on the PATH: one that gives up with no
    // e-mail program reached (3: none set up) is reported with where the PDF is, and leaves
    // nothing to ask about; one whose e-mail program ran and ended badly (4: a first-run wizard
    // cancelled) says so and keeps the question, as the program can't tell what the user did
    // there; one that hands the message on is remembered as before. A document already waiting
    // from an earlier hand-off stays waiting.
    void aRefusingMailProgramIsReported_data() {
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<bool>("waitingBefore");
        QTest::addColumn<bool>("waitingAfter");
        QTest::addColumn<QString>("told"); // before where the PDF is
        const QString none = QStringLiteral("No e-mail program could be opened.");
        const QString ended =
            QStringLiteral("Your e-mail program closed without sending the message, or couldn't be opened.");
        QTest::newRow("email, refused") << false << 1 << false << false << none;
        QTest::newRow("email, handed on") << false << 0 << false << true << QString();
        QTest::newRow("email, refused, asked about already") << false << 1 << true << true << none;
        QTest::newRow("email, no program") << false << 3 << false << false << none;
        QTest::newRow("email, the program ended") << false << 4 << false << true << ended;
        QTest::newRow("reminder, refused") << true << 3 << false << false << none;
        QTest::newRow("reminder, the program ended") << true << 4 << false << true << ended;
        QTest::newRow("reminder, handed on") << true << 0 << false << true << QString();
    }
    void aRefusingMailProgramIsReported() {
        QFETCH(bool, reminder);
        QFETCH(int, exitStatus);
        QFETCH(bool, waitingBefore);
        QFETCH(bool, waitingAfter);
        QFETCH(QString, told);
        Fixture f;
        QTemporaryDir bin;
        const QString ran = bin.filePath(QStringLiteral("ran"));
        writeFile(bin.filePath(QStringLiteral("xdg-email")),
                  QStringLiteral("#!/bin/sh\ntouch '%1'\nexit %2\n").arg(ran).arg(exitStatus).toUtf8());
        QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-email")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        const auto list = reminder ? SendFollowUp::reminders : SendFollowUp::waiting;
        if (waitingBefore)
            (reminder ? SendFollowUp::setReminders : SendFollowUp::setWaiting)(f.settings, {f.id});

        DocumentActions::Desktop desktop = f.desktop();
        desktop.mailer = Mailer::systemLauncher();
        QVERIFY(reminder ? DocumentActions::sendReminder(f.store, f.id, f.settings, desktop)
                         : DocumentActions::email(f.store, f.id, f.settings, desktop));
        TRY_VERIFY(QFileInfo::exists(ran));
        // The window's thread was never held: the outcome arrives through the event loop.
        if (exitStatus != 0) {
            TRY_VERIFY(f.store.lastError());
            const QString pdf = f.runtime.folder() + QStringLiteral("/Invoice INV-0042 \u2013 Acme.pdf");
            QCOMPARE(f.store.lastError(), std::optional(told + QStringLiteral(" It's saved as:\n") + pdf));
        } else {
            QTest::qWait(200);
            QCOMPARE(f.store.lastError(), std::optional<QString>());
        }
        f.settings.sync();
        QCOMPARE(list(f.settings), waitingAfter ? QList<QUuid>{f.id} : QList<QUuid>{});
    }

    void savePdf_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("draft") << "ok" << false << true << true;
        QTest::newRow("sent") << "ok" << true << true << false;
        QTest::newRow("cancelled") << "" << false << false << false;
        QTest::newRow("can't write") << "missing/x.pdf" << false << false << false;
    }
    void savePdf() {
        QFETCH(QString, where);
        QFETCH(bool, sent);
        QFETCH(bool, saved);
        QFETCH(bool, remembered);
        Fixture f;
        if (sent)
            f.store.update([&](Database& db) { db.invoices.editById(f.id)->sentAt = localTime(2024, 3, 5); });
        f.savePath =
            where.isEmpty() ? QString() : f.dir.file(where == u"ok" ? QStringLiteral("out.pdf") : where);
        QCOMPARE(DocumentActions::savePDF(f.store, f.id, f.settings, f.desktop()), saved);
        QCOMPARE(f.revealed, saved ? QStringList{f.savePath} : QStringList{});
        QCOMPARE(SendFollowUp::waiting(f.settings), remembered ? QList<QUuid>{f.id} : QList<QUuid>{});
        if (saved)
            QVERIFY(QFileInfo(f.savePath).size() > 0);
        if (where == u"missing/x.pdf")
            QVERIFY(f.store.lastError()->startsWith(QStringLiteral("Couldn't save the PDF: ")));
        else
            QVERIFY(!f.store.lastError());
    }

    void openForPrinting() {
        Fixture f;
        QVERIFY(DocumentActions::openPDF(f.store, f.id, f.desktop()));
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(f.opened.first().isLocalFile());
        QVERIFY(QFileInfo(f.opened.first().toLocalFile()).size() > 0);
        QCOMPARE(QFileInfo(f.opened.first().toLocalFile()).absolutePath(), f.runtime.folder());
    }

    void actionsForThePage() {
        Fixture f;
        QWidget page;
        QStringList names;
        for (QAction* action : DocumentActions::invoiceActions(&page, f.store, f.id))
            names << action->objectName();
        QCOMPARE(names, (QStringList{"emailInvoice", "sendReminder", "savePDF", "openPDF"}));
        QCOMPARE(
            DocumentActions::invoiceActions(&page, f.store, f.id, [](const Project&) { return std::nullopt; })
                .size(),
            5);
    }
};

TAMREL_TEST(DocumentActionsTest)

} // namespace DocumentActionsTestFile
#include "DocumentActionsTest.moc"
