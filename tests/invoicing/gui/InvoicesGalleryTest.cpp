#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "invoicing/gui/InvoicesListView.h"
#include "invoicing/gui/PaymentSheet.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace InvoicesGalleryTestFile {

// The Invoices screen, an invoice page and the payment sheet over the sample studio, in light and
// dark, for a person to look at (Shots::folder()), checked as a person would see them.
class InvoicesGalleryTest : public QObject {
    Q_OBJECT

    void shoot(QWidget* widget, const QString& name, const QSize& size, bool dark, const QString& heading) {
        widget->resize(size);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        Shots::look(widget, name, dark, heading);
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;

        InvoicesListView list(store, nav);
        QVERIFY(list.proxy()->rowCount() > 0);
        shoot(&list, QStringLiteral("invoices") + suffix, QSize(1100, 640), dark, QStringLiteral("Invoices"));

        // A paid invoice shows its payments and the lock; an overdue one the whole toolbar.
        QUuid paid, overdue;
        for (const Invoice& invoice : store.db().invoices) {
            if (invoice.status() == InvoiceStatus::paid)
                paid = invoice.id;
            if (invoice.status() == InvoiceStatus::overdue)
                overdue = invoice.id;
        }
        QVERIFY(!paid.isNull() && !overdue.isNull());
        InvoiceDetailView late(store, nav, overdue);
        QVERIFY(!late.recordPaymentButton()->isHidden());
        shoot(&late, QStringLiteral("invoice-page-overdue") + suffix, QSize(1180, 800), dark, late.title());
        const QUuid shown = paid;
        InvoiceDetailView page(store, nav, shown);
        shoot(&page, QStringLiteral("invoice-page") + suffix, QSize(1180, 900), dark, page.title());
        page.editor()->setUnlocked(true);
        shoot(&page, QStringLiteral("invoice-page-unlocked") + suffix, QSize(1180, 900), dark, page.title());

        PaymentSheet sheet(store, shown);
        shoot(&sheet, QStringLiteral("payment-sheet") + suffix, QSize(520, 420), dark, sheet.windowTitle());
    }
};

TAMREL_TEST(InvoicesGalleryTest)

} // namespace InvoicesGalleryTestFile
#include "InvoicesGalleryTest.moc"
