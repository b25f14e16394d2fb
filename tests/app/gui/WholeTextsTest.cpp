/*
 * Opens each page of the sample studio in a full main window, in light and in dark, and fails with
 * a list of the texts that are not shown whole. The data function makes two rows per page, and the
 * test body builds a new studio and window for each. Extra foreign invoices go in before the
 * window is built, so the pages are laid out with long figures.
 */
#include "EveryPage.h"
#include "Shots.h"
#include "StoreTesting.h"

#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "nav/core/NavModel.h"

#include <QApplication>
#include <QTest>

namespace WholeTextsTestFile {

// The sample studio, owed money in three currencies as well: the longest figures a tile shows.
void addForeignInvoices(Store& store) {
    store.update([](Database& db) {
        // Copied by value: appending to the list below may move its elements, which would leave a
        // reference dangling. The sample must hold at least one invoice.
        const Invoice sent = db.invoices.first();
        for (const auto& [number, currency, price] :
             {std::tuple{"INV-0098", "EUR", 24000.0}, std::tuple{"INV-0099", "USD", 28874.81}}) {
            Invoice invoice = sent;
            invoice.id = QUuid::createUuid();
            invoice.number = QString::fromLatin1(number);
            invoice.currencyCode = QString::fromLatin1(currency);
            // A sent date, no payments and not voided: the copy is owed in full, whatever state
            // the sample invoice was in.
            invoice.sentAt = invoice.issueDate;
            invoice.payments.clear();
            invoice.voided = false;
            invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, price, 20)};
            db.invoices.append(invoice);
        }
    });
}

class WholeTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // Runs after each row, even a failed one, because the appearance is shared by the whole
    // process.
    void cleanup() { Appearance::shared().setStored(QStringLiteral("system")); }

    // At the window's usual size every screen and record page shows each of its texts whole, in
    // light and dark: no tile, card or label is cut or squeezed.
    void everyScreenShowsItsTexts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        for (const QString& page : EveryPage::names()) {
            QTest::newRow(qPrintable(page + QStringLiteral(" light"))) << page << false;
            QTest::newRow(qPrintable(page + QStringLiteral(" dark"))) << page << true;
        }
    }
    void everyScreenShowsItsTexts() {
        QFETCH(QString, page);
        QFETCH(bool, dark);
        Appearance::shared().setStored(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        SampleStudio studio;
        addForeignInvoices(studio.store);
        const Database& db = studio.store.db();
        MainWindow window(studio.store);
        EveryPage::open(window.nav(), db, page);
        window.show();
        VERIFY_EXPOSED(&window);
        QApplication::processEvents();
        // The result only holds for this size, so a window that came up otherwise fails here.
        QCOMPARE(window.size(), QSize(1280, 800));
        const QString name = QStringLiteral("whole-texts-") + QString(page).replace(u' ', u'-') +
                             (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        Shots::take(&window, name);
        // Only the current page is searched, not the rest of the window.
        const QStringList cut = Shots::textsNotShownWhole(window.content()->currentPage());
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    }
};

TAMREL_TEST(WholeTextsTest)

} // namespace WholeTextsTestFile
#include "WholeTextsTest.moc"
