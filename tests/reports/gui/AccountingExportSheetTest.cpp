/*
 * Drives the accounting export sheet through its widgets and setters, then compares its labels,
 * previews and saved files with expected text. A test first builds a Studio, a store in a data
 * folder of its own filled with invoices, and then opens a sheet on that store. The clock is fixed
 * before each test, because the default period, last quarter, is worked out from the current date
 * and has to cover the invoices' issue date. Clock and theme are put back after each test, since
 * both are shared by the whole process.
 */
#include "ScriptedSavePanel.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "invoicing/gui/FinanceView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "reports/gui/AccountingExportSheet.h"
#include "store/core/Store.h"
#include "ui/gui/FormSection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace AccountingExportSheetTestFile {

// Friday 15 August 2025 in London: last quarter is April to June.
const QDateTime now = localTime(2025, 8, 15, 10);

// Dated 5 May 2025, inside April to June. The single line has a quantity of 1, so net is also the
// invoice's net total: 100 at the default rate of 20 comes to 120 with tax.
Invoice inQuarter(const QString& number, double net, double rate = 20, bool sent = true) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    invoice.issueDate = localTime(2025, 5, 5);
    invoice.dueDate = localTime(2025, 6, 4);
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, net, rate)};
    // Without a sent date the invoice counts as a draft, which the sheet leaves out of the export
    // and mentions separately.
    if (sent)
        invoice.sentAt = invoice.issueDate;
    return invoice;
}

struct Studio {
    // Must be declared before the store, which is built from its options. Members are destroyed in
    // reverse order, so the store is also gone before the folder object.
    FreshDataDir dir;
    Store store{dir.options()};
    explicit Studio(const QList<Invoice>& invoices = {}, const QString& currency = QStringLiteral("GBP")) {
        // The data goes in while the Studio is constructed, so a sheet or signal spy made
        // afterwards starts from a filled store and doesn't see this change.
        store.update([&](Database& db) {
            db.settings.currencyCode = currency;
            db.invoices = invoices;
        });
    }
};

class AccountingExportSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(now); }
    // Qt Test calls this after each test function and data row, failed ones included, so a dark
    // theme or fixed time can't leak into the next.
    void cleanup() {
        Clock::setNow(std::nullopt);
        Shots::applyTheme(false);
    }

    // The Finance screen's "Accounting export" opens the sheet, a new one each time.
    void openedFromFinance() {
        Studio studio;
        NavModel nav;
        // Declared after the store and nav it refers to, so the screen is destroyed first.
        std::unique_ptr<QWidget> root(Screens::root(SidebarItem::finance, studio.store, nav, nullptr));
        auto* finance = qobject_cast<FinanceView*>(root.get());
        QVERIFY(finance);
        finance->exportButton()->click();
        QList<AccountingExportSheet*> sheets = finance->findChildren<AccountingExportSheet*>();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0]->format(), ExportFormat::xero);
        sheets[0]->close();
        // Deferred deletion normally waits for the event loop, which isn't running here.
        // Delivering it by hand removes the closed sheet; otherwise the count below could find
        // two. Finding one then shows that the second click made a new sheet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        finance->exportButton()->click();
        QCOMPARE(finance->findChildren<AccountingExportSheet*>().size(), 1);
    }

    void aNewSheet() {
        // One sent and one draft invoice: only INV-1 is totalled, 100 plus 20% giving £120.00, and
        // INV-2 appears just in the unsent line.
        Studio studio({inQuarter("INV-1", 100), inQuarter("INV-2", 50, 0, false)});
        AccountingExportSheet sheet(studio.store);
        QCOMPARE(sheet.formatPicker()->currentText(), QStringLiteral("Xero – sales invoices"));
        QCOMPARE(sheet.periodPicker()->currentText(), QStringLiteral("Last quarter"));
        QCOMPARE(sheet.datesText(), QStringLiteral("1 April 2025 to 30 June 2025"));
        QVERIFY(!sheet.rowShown(sheet.fromPicker()));
        QVERIFY(!sheet.rowShown(sheet.basisPicker()));
        QCOMPARE(sheet.invoicesText(), QStringLiteral("1 (£120.00 inc. VAT)"));
        QCOMPARE(sheet.unsentText(),
                 QStringLiteral("1 draft invoice in this period won't be included until sent."));
        QVERIFY(sheet.noteText().startsWith(QStringLiteral("In Xero: Business → Invoices → Import.")));
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Save CSV…"));
        QCOMPARE(sheet.closeButton()->text(), QStringLiteral("Close"));
        QVERIFY(sheet.saveButton()->isEnabled());

        sheet.setPeriod(ReportPeriod::custom);
        QVERIFY(sheet.rowShown(sheet.fromPicker()));
        // A custom period starts out as the three months up to today, not as the quarter shown
        // before.
        QCOMPARE(sheet.fromPicker()->date(), QDate(2025, 5, 15));
        QCOMPARE(sheet.toPicker()->date(), QDate(2025, 8, 15));
    }

    // With nothing sent in the period the invoice files can't be saved; payments and the summary can.
    void nothingToExport() {
        Studio studio;
        AccountingExportSheet sheet(studio.store);
        // The invoice formats need at least one sent invoice. Payments and the summary can be
        // saved even when empty.
        const QList<std::pair<ExportFormat, bool>> formats{{ExportFormat::xero, false},
                                                           {ExportFormat::quickbooks, false},
                                                           {ExportFormat::freeagent, false},
                                                           {ExportFormat::payments, true},
                                                           {ExportFormat::vat, true}};
        for (const auto& [format, enabled] : formats) {
            sheet.setFormat(format);
            QCOMPARE(sheet.saveButton()->isEnabled(), enabled);
        }
        // The loop ended on the summary format, so the preview read here belongs to it.
        QCOMPARE(sheet.vatPreview().emptyHint, QStringLiteral("No sales in this period."));
    }

    // The summary is named after the tax; its basis shows only with it and is kept.
    void aGstSummary() {
        Studio studio({inQuarter("INV-1", 100, 10)}, QStringLiteral("AUD"));
        AccountingExportSheet sheet(studio.store);
        // The combo box lists the formats in a fixed order, with Xero at 0 and the summary at 4.
        // With no tax name set, the currency decides it: AUD gives GST.
        QCOMPARE(sheet.formatPicker()->itemText(4), QStringLiteral("GST summary"));
        sheet.setFormat(ExportFormat::vat);
        QVERIFY(sheet.rowShown(sheet.basisPicker()));
        // The sheet is never shown in this test, so isVisible() would be false for every section.
        // isVisibleTo() tells whether the section would appear if the sheet did.
        QVERIFY(!sheet.invoicesSection()->isVisibleTo(&sheet));
        QCOMPARE(sheet.vatSection()->header(), QStringLiteral("GST summary"));
        QCOMPARE(sheet.vatPreview().rows,
                 (QList<std::pair<QString, QString>>{{"10% sales", "$100.00 net · $10.00 GST"},
                                                     {"GST on sales", "$10.00"},
                                                     {"Total sales excluding GST", "$100.00"}}));
        // Switching to payments hides the basis row but must not reset its value, so coming back
        // to the summary still finds cash.
        sheet.setBasis(VATBasis::cash);
        sheet.setFormat(ExportFormat::payments);
        QVERIFY(!sheet.rowShown(sheet.basisPicker()));
        sheet.setFormat(ExportFormat::vat);
        QCOMPARE(sheet.basis(), VATBasis::cash);
    }

    // A tax name typed in Settings while the sheet is open renames the summary entry at once.
    void formatLabelsFollowTheTaxName() {
        Studio studio({inQuarter("INV-1", 100)});
        AccountingExportSheet sheet(studio.store);
        QCOMPARE(sheet.formatPicker()->itemText(4), QStringLiteral("VAT summary"));
        sheet.setFormat(ExportFormat::vat);
        // The sheet is already open and is not touched here: it has to pick up the new name from
        // the store's change. The selected entry is renamed in place, so the selection must
        // survive.
        studio.store.update([](Database& db) { db.settings.taxName = QStringLiteral("GST"); });
        QCOMPARE(sheet.formatPicker()->itemText(4), QStringLiteral("GST summary"));
        QCOMPARE(sheet.formatPicker()->currentText(), QStringLiteral("GST summary"));
        QCOMPARE(sheet.vatSection()->header(), QStringLiteral("GST summary"));
        QCOMPARE(sheet.formatPicker()->itemText(0), QStringLiteral("Xero – sales invoices"));
        // With the typed name cleared, the name comes from the currency again, and USD gives
        // "Sales tax". The typed "GST" has to go first because it takes precedence, as it did over
        // the pound's VAT above.
        studio.store.update([](Database& db) {
            db.settings.currencyCode = QStringLiteral("USD");
            db.settings.taxName.reset();
        });
        QCOMPARE(sheet.formatPicker()->currentText(), QStringLiteral("Sales tax summary"));
    }

    // A UK return's boxes, and euros kept apart.
    void ukBoxesAndOtherCurrencies_data() { Shots::themeRows(); }
    void ukBoxesAndOtherCurrencies() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Invoice euros = inQuarter("INV-3", 300);
        euros.currencyCode = QStringLiteral("EUR");
        Studio studio({inQuarter("INV-1", 1234.99), euros});
        AccountingExportSheet sheet(studio.store);
        sheet.setFormat(ExportFormat::vat);
        const auto rows = sheet.vatPreview().rows;
        QCOMPARE(rows.size(), 3);
        // 20% of 1234.99 is 246.998, rounded to £247.00. Box 6 is in whole pounds with the pence
        // dropped, so 1234.99 becomes £1234 and not £1235.
        QCOMPARE(rows[1], (std::pair<QString, QString>{"Box 1 – VAT due on sales", "£247.00"}));
        QCOMPARE(rows[2], (std::pair<QString, QString>{"Box 6 – Total sales excluding VAT", "£1234"}));
        QVERIFY(sheet.othersSection()->isVisibleTo(&sheet));
        // The 300 euros and their 60 tax get a row of their own and are not added to the boxes,
        // which hold pounds only.
        QCOMPARE(sheet.vatPreview().otherRows,
                 (QList<std::pair<QString, QString>>{{"EUR, 20% sales", "€300.00 net · €60.00 tax"}}));
        Shots::showAndLook(&sheet, QSize(560, 720), QStringLiteral("accounting-export-vat") + theme, dark,
                           QStringLiteral("VAT summary"));
    }

    // Invoices in three currencies make a long total; it wraps inside the sheet, and every
    // choice, date and note stays inside its width for each format.
    void everythingFitsTheSheet_data() {
        QTest::addColumn<ExportFormat>("format");
        for (ExportFormat format : ExportFormats::allCases())
            QTest::newRow(qPrintable(ExportFormats::label(format, QStringLiteral("VAT")))) << format;
    }
    void everythingFitsTheSheet() {
        QFETCH(ExportFormat, format);
        Invoice euros = inQuarter("INV-2", 28800);
        euros.currencyCode = QStringLiteral("EUR");
        Invoice dollars = inQuarter("INV-3", 28874.81);
        dollars.currencyCode = QStringLiteral("USD");
        // Amounts in different currencies can't be added up, so the total lists three sums: 1440,
        // 28800 and 28874.81, each with 20% on top. That makes the longest text the sheet has to
        // fit.
        Studio studio({inQuarter("INV-1", 1440), euros, dollars});
        AccountingExportSheet sheet(studio.store);
        sheet.setFormat(format);
        // Only the height is set; the width stays the sheet's own, since that is what the texts
        // must fit.
        sheet.resize(sheet.width(), 720);
        sheet.show();
        // Widget positions are reliable only once the window is exposed and pending layout events
        // have run, so both steps come before measuring.
        VERIFY_EXPOSED(&sheet);
        QApplication::processEvents();
        auto* area = sheet.findChild<QScrollArea*>();
        QVERIFY(area);
        // Content wider than the viewport would be clipped or need sideways scrolling, so its
        // widgets are measured against the viewport. The second check covers the texts of the
        // whole sheet, including those outside the scroll area. Both put what they found into the
        // failure message.
        const QStringList cut = Shots::cutAtRightEdge(area->widget(), area->viewport());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QVERIFY2(Shots::textsNotShownWhole(&sheet).isEmpty(),
                 qPrintable(Shots::textsNotShownWhole(&sheet).join(QStringLiteral("; "))));
    }

    // 250 invoices for QuickBooks: three numbered files of 100, 100 and 50 in one folder; the
    // workspace is left as it was.
    void numberedFiles() {
        QList<Invoice> invoices;
        // Numbers are padded to three digits, INV-001 to INV-250, so sorting them as text or as
        // numbers gives the same order and INV-250 belongs in the last file.
        for (int i = 1; i <= 250; ++i)
            invoices << inQuarter(QStringLiteral("INV-%1").arg(i, 3, 10, QChar(u'0')), 10);
        Studio studio(invoices);
        // The spy starts after the Studio has filled the store, so any signal it counts comes from
        // the sheet or the export.
        QSignalSpy changes(&studio.store, &Store::changed);
        AccountingExportSheet sheet(studio.store);
        // The sheet takes ownership through the unique_ptr below. The plain pointer is kept to
        // read what was asked, is valid only while the sheet lives, and must not be deleted here.
        auto* panel = new ScriptedSavePanel;
        const QString folder = studio.dir.file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        panel->folder = folder;
        sheet.setSavePanel(std::unique_ptr<SavePanel>(panel));
        sheet.setFormat(ExportFormat::quickbooks);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        // A split export asks once for a folder, not once per file, and the button names the
        // number of files.
        QCOMPARE(panel->folderAsked, (QStringList{"The import limit means this export is split into 3 files.",
                                                  "Save 3 Files Here"}));
        const QString base = folder + QStringLiteral("/QuickBooks-invoices-2025-04-01-to-2025-06-30-part");
        QCOMPARE(panel->revealed, (QStringList{base + "1.csv", base + "2.csv", base + "3.csv"}));
        // Each file repeats the heading line: 100 invoices make 101 line ends, and the remaining
        // 50 make 51.
        QCOMPARE(readFile(base + "1.csv").count("\r\n"), 101);
        QCOMPARE(readFile(base + "3.csv").count("\r\n"), 51);
        QVERIFY(readFile(base + "3.csv").contains("INV-250"));
        // Exporting only reads the store. A change signal here would mean that saving had altered
        // the workspace.
        QCOMPARE(changes.count(), 0);

        sheet.setFormat(ExportFormat::vat);
        // The summary is a single file, so the panel is asked for a file path instead of a folder,
        // and the scripted answer must be set before save() runs.
        panel->answer = studio.dir.file(QStringLiteral("summary.csv"));
        sheet.save();
        QCOMPARE(panel->suggested, QStringList{"VAT-summary-2025-04-01-to-2025-06-30.csv"});
        // 250 invoices of 10 net make 2500.00, and 20% of that is 500.00. The summary covers them
        // all in one file, as the limit of 100 applies to the QuickBooks invoice files.
        QVERIFY(readFile(*panel->answer).startsWith("VAT rate,Net sales,VAT\r\n20%,2500.00,500.00\r\n"));
    }
};

TAMREL_TEST(AccountingExportSheetTest)

} // namespace AccountingExportSheetTestFile
#include "AccountingExportSheetTest.moc"
