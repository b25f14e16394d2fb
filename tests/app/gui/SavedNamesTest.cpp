/*
 * Drives real saves through Qt's own file dialog and checks both the name it offers and the name
 * that reaches the disk. Each data row gives a kind of save, a client or project name and the text
 * to type. The test fills a store, points the dialog folders at an empty temporary folder and
 * starts a timer before the save, because the dialog blocks its caller until it closes. The timer
 * answers the dialog from inside that wait, and the test then compares the folder's whole listing
 * with the one expected file.
 */
#include "StandInOpener.h"
#include "TestSupport.h"

#include "documents/gui/DocumentActions.h"
#include "nav/core/NavModel.h"
#include "quotes/gui/QuoteDetailView.h"
#include "reports/core/CSV.h"
#include "reports/gui/CsvSavePanel.h"
#include "reports/gui/ProjectReportSheet.h"
#include "store/core/Store.h"
#include "store/gui/BackupPanels.h"
#include "ui/core/DialogFolders.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace SavedNamesTestFile {

// Once Qt's own save panel shows: notes the name it offers, types `typed` over it unless empty,
// and presses Save, as a person does.
void saveWhenShown(QTimer* poll, QString& offered, const QString& typed) {
    poll->setInterval(10);
    // The name offered goes back through a reference, so the caller's string must live as long as
    // the timer can fire; `typed` is copied.
    QObject::connect(poll, &QTimer::timeout, [poll, &offered, typed] {
        // Until the dialog is up there is no active modal widget, or one of another type; the cast
        // then gives null and the next tick tries again.
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible())
            return;
        // Stopped before anything is pressed, so a later tick can't answer the dialog a second
        // time.
        poll->stop();
        // This is the object name Qt gives the name field in its own dialog; a native panel would
        // have no such child to find.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QPushButton* save = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        // Closing the dialog lets the blocked save return, so the test fails on its checks instead
        // of hanging.
        if (!name || !save) {
            panel->reject();
            return;
        }
        // Read before typing, which would replace the offered name.
        offered = name->text();
        if (!typed.isEmpty())
            name->setText(typed);
        save->click();
    });
    poll->start();
}

class SavedNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, so the attribute is set before any dialog is
    // made.
    void initTestCase() {
        // The panel used outside GNOME and KDE, and by every desktop without a panel of its own.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Save pressed on the name offered writes the file under that name; a name typed without its
    // suffix gets it, also when it holds a dot, and one typed with quotes is written whole.
    void theFileIsNamedAsOffered_data() {
        QTest::addColumn<QString>("save");  // invoice, quote, report, csv or backup
        QTest::addColumn<QString>("name");  // the client's or project's name
        QTest::addColumn<QString>("typed"); // typed over the offered name; empty: kept
        // Left empty, the offered name isn't compared, as in the backup row.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("written");
        // Straight quotes in the client's name become a curly opening and closing pair in the
        // offered name.
        QTest::newRow("double quotes")
            << "invoice"
            << "Emberlay Coffee, \"Roasters\" Ltd"
            << "" << QStringLiteral("Invoice INV-7 \u2013 Emberlay Coffee, \u201CRoasters\u201D Ltd.pdf")
            << QStringLiteral("Invoice INV-7 \u2013 Emberlay Coffee, \u201CRoasters\u201D Ltd.pdf");
        // A slash would split the name into folders, so "A/B Ltd" is offered as "A-B Ltd".
        QTest::newRow("slash") << "invoice"
                               << "A/B Ltd"
                               << "" << QStringLiteral("Invoice INV-7 \u2013 A-B Ltd.pdf")
                               << QStringLiteral("Invoice INV-7 \u2013 A-B Ltd.pdf");
        QTest::newRow("colon and equals") << "invoice"
                                          << "Acme: Studio=1"
                                          << "" << QStringLiteral("Invoice INV-7 \u2013 Acme: Studio=1.pdf")
                                          << QStringLiteral("Invoice INV-7 \u2013 Acme: Studio=1.pdf");
        QTest::newRow("leading dot") << "invoice"
                                     << ".Acme"
                                     << "" << QStringLiteral("Invoice INV-7 \u2013 .Acme.pdf")
                                     << QStringLiteral("Invoice INV-7 \u2013 .Acme.pdf");
        QTest::newRow("quote")
            << "quote"
            << "Emberlay Coffee, \"Roasters\" Ltd"
            << "" << QStringLiteral("Quote Q-3 \u2013 Emberlay Coffee, \u201CRoasters\u201D Ltd.pdf")
            << QStringLiteral("Quote Q-3 \u2013 Emberlay Coffee, \u201CRoasters\u201D Ltd.pdf");
        // Both replacements meet in one name: the quotes turn curly and "/Site" becomes "-Site",
        // while the colon and equals sign stay.
        QTest::newRow("project report")
            << "report"
            << "\"Roasters\" /Site: a=b"
            << "" << QStringLiteral("Project report \u2013 \u201CRoasters\u201D -Site: a=b.pdf")
            << QStringLiteral("Project report \u2013 \u201CRoasters\u201D -Site: a=b.pdf");
        // The ".1" must not pass for a suffix: "Roasters 7.1" is written as "Roasters 7.1.pdf".
        QTest::newRow("PDF typed without its suffix")
            << "invoice"
            << "Acme"
            << "Roasters 7.1" << QStringLiteral("Invoice INV-7 \u2013 Acme.pdf") << "Roasters 7.1.pdf";
        // Typed quotes stay straight, unlike those in an offered name.
        QTest::newRow("PDF typed with double quotes")
            << "invoice"
            << "Acme"
            << "Emberlay Coffee, \"Roasters\" Ltd" << QStringLiteral("Invoice INV-7 \u2013 Acme.pdf")
            << "Emberlay Coffee, \"Roasters\" Ltd.pdf";
        // The suffix is matched whatever its case, so the file isn't written as
        // "Roasters.PDF.pdf".
        QTest::newRow("PDF typed with its suffix in capitals")
            << "invoice"
            << "Acme"
            << "Roasters.PDF" << QStringLiteral("Invoice INV-7 \u2013 Acme.pdf") << "Roasters.PDF";
        QTest::newRow("CSV typed without its suffix") << "csv"
                                                      << ""
                                                      << "Report 2024.06"
                                                      << "Report.csv"
                                                      << "Report 2024.06.csv";
        QTest::newRow("backup typed without its suffix") << "backup"
                                                         << ""
                                                         << "backup 1.2"
                                                         << ""
                                                         << "backup 1.2.zip";
    }
    void theFileIsNamedAsOffered() {
        QFETCH(QString, save);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        QFETCH(QString, written);
        StandInOpener opener;
        FreshDataDir dir;
        // The settings file goes to `elsewhere`, because the check at the end lists every file in
        // `out` and expects just the saved one.
        QTemporaryDir out, elsewhere;
        Store store{dir.options()};
        QWidget window;
        // With each kind's folder remembered as `out`, a bare name typed in the dialog lands
        // there.
        for (const char* kind : {DialogFolders::pdf, DialogFolders::csv, DialogFolders::backup})
            DialogFolders::rememberFolder(kind, out.path());
        Client client = Client::create(name);
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-7");
        invoice.clientId = client.id;
        Project project = Project::create(name);
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-3");
        quote.clientId = client.id;
        // Every row gets all four records, though each save uses at most one document; the invoice
        // and the quote reach the client's name through `clientId`.
        store.update([&](Database& db) {
            db.clients = {client};
            db.quotes = {quote};
            db.invoices = {invoice};
            db.projects = {project};
        });

        QString shown;
        QTimer poll;
        // Must come before the save: the calls below don't return until their dialog is answered.
        // `poll` is declared after `shown`, so it is destroyed first and never writes to a dead
        // string.
        saveWhenShown(&poll, shown, typed);
        if (save == u"invoice") {
            QSettings settings(elsewhere.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            QVERIFY(DocumentActions::savePDF(store, invoice.id, settings,
                                             DocumentActions::desktop(&window, store)));
        } else if (save == u"quote") {
            NavModel nav;
            QuoteDetailView view(store, nav, quote.id, &window);
            QToolButton* savePdf = nullptr;
            // The button is found by its accessible name, as the view is given no other handle on
            // it here.
            for (QToolButton* item : view.findChildren<QToolButton*>())
                if (item->accessibleName() == u"Save PDF")
                    savePdf = item;
            QVERIFY(savePdf);
            // The click runs the whole save, dialog included, before it returns.
            savePdf->click();
        } else if (save == u"report") {
            ProjectReportSheet sheet(store, project.id, &window);
            QVERIFY(sheet.save());
        } else if (save == u"csv") {
            CsvSavePanel panel(&window, store);
            QVERIFY(CSV::save(store, panel, QStringLiteral("a,b\n"), QStringLiteral("Report.csv")));
        } else {
            // Gives no result to check here; the wait for the file below decides whether it
            // worked.
            BackupPanels::exportBackup(store, &window);
        }
        if (!offered.isEmpty())
            QCOMPARE(shown, offered);
        // A backup is written off the window's thread.
        TRY_COMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        // Each of the other saves must have asked the opener exactly once; for a backup nothing is
        // checked about it.
        if (save != u"backup")
            TRY_COMPARE(opener.opened().size(), 1);
    }
};

} // namespace SavedNamesTestFile

using SavedNamesTestFile::SavedNamesTest;
TAMREL_TEST(SavedNamesTest)
#include "SavedNamesTest.moc"
