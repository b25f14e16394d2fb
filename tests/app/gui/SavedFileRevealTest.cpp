/*
 * Checks what the user is told when a save succeeds but its folder can't be shown. Each data row
 * drives one kind of save against a fresh store, with the choice of place answered in code: an
 * invoice PDF, one CSV, or a CSV in parts. Both branches end in the same two checks, on what the
 * opener was asked and on the store's last error.
 */
#include "AnsweredCsvPanel.h"
#include "StandInOpener.h"
#include "TestSupport.h"

#include "documents/gui/DocumentActions.h"
#include "reports/core/CSV.h"
#include "store/core/Store.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace SavedFileRevealTestFile {

class SavedFileRevealTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A save that worked is followed by the file manager; when nothing can show the folder, the
    // user first reads that the file was saved, then that it couldn't be shown.
    void aSaveThatWorkedSaysSoFirst_data() {
        // `save` picks the branch taken below; `saved` is the first sentence of the expected
        // message, its trailing space joining it to the second.
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("saved");
        QTest::newRow("invoice Save PDF") << "pdf"
                                          << "INV-7.pdf was saved. ";
        QTest::newRow("CSV export") << "csv"
                                    << "Report.csv was saved. ";
        QTest::newRow("CSV export in parts") << "parts"
                                             << "2 files were saved. ";
    }
    void aSaveThatWorkedSaysSoFirst() {
        QFETCH(QString, save);
        QFETCH(QString, saved);
        StandInOpener opener(1);
        FreshDataDir dir;
        QTemporaryDir out;
        Store store{dir.options()};
        QWidget window;
        if (save == u"pdf") {
            Invoice invoice = Invoice::create();
            invoice.number = QStringLiteral("INV-7");
            store.update([&](Database& db) { db.invoices = {invoice}; });
            DocumentActions::Desktop desktop = DocumentActions::desktop(&window, store);
            // Answers with a fixed path, so no dialog opens and waits for a person.
            desktop.choosePath = [&](const QString&) { return out.filePath(QStringLiteral("INV-7.pdf")); };
            QSettings settings(out.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            QVERIFY(DocumentActions::savePDF(store, invoice.id, settings, desktop));
        } else {
            AnsweredCsvPanel panel(&window, store, out.path());
            if (save == u"csv")
                QVERIFY(CSV::save(store, panel, QStringLiteral("a,b\n"), QStringLiteral("Report.csv")));
            else
                QCOMPARE(CSV::saveParts(store, panel, {QStringLiteral("a\n"), QStringLiteral("b\n")},
                                        QStringLiteral("Xero"))
                             .size(),
                         2);
        }
        // Two files saved in parts still ask for their folder once.
        TRY_COMPARE(opener.opened().size(), 1);
        // For the parts row this reads "2 files were saved. No file manager could be opened for ",
        // then the folder and a full stop.
        TRY_COMPARE(store.lastError(),
                    std::optional<QString>(saved + QStringLiteral("No file manager could be opened for ") +
                                           QDir::toNativeSeparators(out.path()) + u'.'));
    }
};

} // namespace SavedFileRevealTestFile

using SavedFileRevealTestFile::SavedFileRevealTest;
TAMREL_TEST(SavedFileRevealTest)
#include "SavedFileRevealTest.moc"
