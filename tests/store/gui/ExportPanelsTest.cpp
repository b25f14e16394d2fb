/*
 * Checks the titles and explanations that the export dialogs show, by opening each one and
 * cancelling it. One test reads Qt's own file dialog from a timer started beforehand; the other
 * puts a callback in place of the desktop's save panel and collects the titles handed to it. Data
 * rows choose the panel, and each run gets a new data folder and store. The folder is declared
 * before the store, so it outlives it.
 */
#include "TestSupport.h"

#include "reports/core/CSV.h"
#include "reports/gui/CsvSavePanel.h"
#include "store/core/Store.h"
#include "store/gui/BackupPanels.h"
#include "ui/gui/SaveDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace ExportPanelsTestFile {

// What the user sees in the file dialog that opens next, which is then cancelled.
struct Seen {
    QString title;
    QString message;
    bool readWhole = false;
};

// Must be called before the code that opens the dialog: that code blocks until the dialog closes,
// and the timer ticks inside the dialog's own event loop. The timer has no parent and goes on
// until it has rejected one dialog, then deletes itself, so the Seen passed in must live until
// then.
void lookThenCancel(Seen& seen) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        seen.title = dialog->windowTitle();
        if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))) {
            seen.message = label->text();
            // Whole means that the text, wrapped at the label's present width, needs no more
            // height than the label has: 48 pixels needed in a label 32 high gives false.
            seen.readWhole = label->isVisible() && label->wordWrap() &&
                             label->heightForWidth(label->width()) <= label->height();
        }
        dialog->reject();
        poll->deleteLater();
    });
    poll->start();
}

class ExportPanelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The panels' explanations stand in the dialog, whole, under a short title.
    void explanationsStandInTheDialog_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("Export Backup")
            << "backup"
            << "Export Backup"
            << "The backup includes your records and files. Saved passwords stay in this computer's keyring.";
        QTest::newRow("CSV export in parts") << "parts"
                                             << "Choose a Folder"
                                             << "The import limit means this export is split into 2 files.";
    }
    void explanationsStandInTheDialog() {
        QFETCH(QString, panel);
        QFETCH(QString, title);
        QFETCH(QString, message);
        FreshDataDir dir;
        Store store{dir.options()};
        QWidget window;
        window.resize(900, 600);
        window.show();
        Seen seen;
        lookThenCancel(seen);
        if (panel == u"backup") {
            BackupPanels::exportBackup(store, &window);
        } else {
            CsvSavePanel csv(&window, store);
            // Two texts make two parts, which is where the 2 files in the expected message come
            // from. The dialog is cancelled, so the result must be empty.
            QVERIFY(CSV::saveParts(store, csv, {QStringLiteral("a\n"), QStringLiteral("b\n")},
                                   QStringLiteral("Xero"))
                        .isEmpty());
        }
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.message, message);
        QVERIFY(seen.readWhole);
    }

    // A desktop's own save panel (GTK's, the portal's) shows only the title it is handed: every
    // export hands it one.
    void aDesktopsSavePanelHasATitle_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("title");
        QTest::newRow("CSV file") << "csv"
                                  << "Save As";
        QTest::newRow("backup") << "backup"
                                << "Export Backup";
    }
    void aDesktopsSavePanelHasATitle() {
        QFETCH(QString, panel);
        QFETCH(QString, title);
        FreshDataDir dir;
        Store store{dir.options()};
        QWidget window;
        QStringList titles;
        SaveDialog::standInNativePanel([&](const QString& shown, const QString&, const QString&) {
            titles << shown;
            return QString(); // cancelled
        });
        const auto restore = qScopeGuard([] { SaveDialog::standInNativePanel({}); });
        if (panel == u"csv") {
            CsvSavePanel csv(&window, store);
            QCOMPARE(csv.chooseFile(QStringLiteral("Report.csv")), std::nullopt);
        } else {
            BackupPanels::exportBackup(store, &window);
        }
        QCOMPARE(titles, QStringList{title});
    }
};

} // namespace ExportPanelsTestFile

using ExportPanelsTestFile::ExportPanelsTest;
TAMREL_TEST(ExportPanelsTest)
#include "ExportPanelsTest.moc"
