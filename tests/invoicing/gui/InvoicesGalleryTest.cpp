#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "invoicing/gui/InvoicesListView.h"
#include "invoicing/gui/PaymentSheet.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

namespace InvoicesGalleryTestFile {

Invoice invoice(const QString& number, const QUuid& client, double net, const QDateTime& issued, bool sent) {
    Invoice made = Invoice::create();
    made.number = number;
    made.clientId = client;
    made.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, net, 20)};
    made.issueDate = issued.toUTC();
    made.dueDate = issued.addDays(14).toUTC();
    if (sent)
        made.sentAt = made.issueDate;
    return made;
}

// On 4 March 2026 Acme has three invoices: INV-0001, £1,200 paid in full; INV-0002, £480 due on
// 3 February and unpaid; INV-0003, a £300 draft.
struct Studio {
    FreshDataDir dir;
    Store store{dir.options()};
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    Invoice paid = invoice(QStringLiteral("INV-0001"), acme.id, 1000, localTime(2026, 2, 2), true);
    Invoice overdue = invoice(QStringLiteral("INV-0002"), acme.id, 400, localTime(2026, 1, 20), true);
    Invoice draft = invoice(QStringLiteral("INV-0003"), acme.id, 250, localTime(2026, 3, 3), false);

    Studio() {
        paid.payments = {
            InvoicePayment::create(1200, PaymentMethod::bankTransfer, {}, localTime(2026, 2, 12))};
        store.update([&](Database& db) {
            db.clients = {acme};
            db.invoices = {paid, overdue, draft};
        });
    }
};

// The Invoices screen, an invoice page and the payment sheet, in light and dark, for a person to
// look at (Shots::folder()), checked as a person would see them.
class InvoicesGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // With the divider dragged as far as it goes, the editor still shows its fields whole.
    void theEditorNeverCutsItsFields() {
        Studio studio;
        NavModel nav;
        InvoiceDetailView page(studio.store, nav, studio.draft.id);
        page.resize(1070, 760);
        page.show();
        VERIFY_EXPOSED(&page);
        auto* split = page.findChild<QSplitter*>();
        split->setSizes({1, 4000});
        QCoreApplication::processEvents();
        QVERIFY(split->sizes().first() >= 420);
        const QStringList cut = Shots::cutAtRightEdge(page.editor()->widget(), page.editor()->viewport());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;
        NavModel nav;

        InvoicesListView list(store, nav);
        Shots::showAndLook(&list, {1100, 640}, QStringLiteral("invoices") + suffix, dark,
                           QStringLiteral("Invoices"));
        QCOMPARE(list.list()->model()->rowCount(), 3);
        QVERIFY(Shots::findText(
            &list,
            QStringLiteral("3 invoices \u00B7 \u00A31,980.00 invoiced \u00B7 \u00A3480.00 outstanding")));

        // A paid invoice shows its payments and the lock; an overdue one the whole toolbar.
        InvoiceDetailView late(store, nav, studio.overdue.id);
        QVERIFY(!late.recordPaymentButton()->isHidden());
        Shots::showAndLook(&late, {1180, 800}, QStringLiteral("invoice-page-overdue") + suffix, dark,
                           QStringLiteral("Invoice INV-0002"));
        InvoiceDetailView page(store, nav, studio.paid.id);
        QVERIFY(page.recordPaymentButton()->isHidden());
        Shots::showAndLook(&page, {1180, 900}, QStringLiteral("invoice-page") + suffix, dark,
                           QStringLiteral("Invoice INV-0001"));
        page.editor()->setUnlocked(true);
        Shots::showAndLook(&page, {1180, 900}, QStringLiteral("invoice-page-unlocked") + suffix, dark,
                           QStringLiteral("Invoice INV-0001"));

        PaymentSheet sheet(store, studio.paid.id);
        Shots::showAndLook(&sheet, {520, 420}, QStringLiteral("payment-sheet") + suffix, dark,
                           QStringLiteral("Record a payment for INV-0001"));
    }

    // A locked invoice's "Add line" is greyed in both themes: not a paler or darker accent that
    // still reads as a button to press, and its text stands out less than when it works.
    void aLockedInvoicesAddLineLooksDisabled_data() { Shots::themeRows(); }
    void aLockedInvoicesAddLineLooksDisabled() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        NavModel nav;
        InvoiceDetailView page(studio.store, nav, studio.paid.id);
        page.resize(1180, 900);
        page.show();
        VERIFY_EXPOSED(&page);
        QPushButton* add = page.editor()->addLineButton();
        QVERIFY(add && add->isVisible() && !add->isEnabled());
        const QPoint edge(3, add->height() / 2);
        const QImage locked = Shots::take(&page, QStringLiteral("locked-add-line") + suffix);
        const QColor lockedFill = Shots::colorAt(locked, &page, add, edge);

        page.editor()->setUnlocked(true);
        QVERIFY(add->isEnabled());
        const QImage unlocked = Shots::take(&page, QStringLiteral("unlocked-add-line") + suffix);
        const QColor fill = Shots::colorAt(unlocked, &page, add, edge);

        QVERIFY2(fill.hsvSaturation() > 120, qPrintable(fill.name()));
        QVERIFY2(lockedFill.hsvSaturation() < 30, qPrintable(lockedFill.name()));
        QVERIFY(Shots::contrast(locked, &page, add, lockedFill) <
                Shots::contrast(unlocked, &page, add, fill));
    }
};

TAMREL_TEST(InvoicesGalleryTest)

} // namespace InvoicesGalleryTestFile
#include "InvoicesGalleryTest.moc"
