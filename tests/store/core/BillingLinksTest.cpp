/*
 * Exercises how billed time entries and scheduled payments are tied to an invoice, released when
 * it is voided and tied again when it is restored. Slots build a project in a store over a fresh
 * data directory, create an invoice, link items by id with relink, then flip setVoided and read
 * the result back from the store. Two of them wrap the action in traceAction to count the changes
 * it causes. No store is shared, so the slots can run in any order.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "store/core/BillingLinks.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace BillingLinksTestFile {

class BillingLinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void voidingUnlinksAndRestoringRelinksWhatIsStillFree() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        TimeEntry a = TimeEntry::create(1, QString(), true);
        TimeEntry b = TimeEntry::create(1, QString(), true);
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 100);
        project.timeEntries = {a, b};
        project.payments = {payment};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        // One id list carries both time entries and payments, so relink has to look in both
        // places.
        BillingLinks::relink(store, invoice.id, {a.id, b.id, payment.id});

        BillingLinks::setVoided(store, invoice.id, true);
        QVERIFY(Lookups::invoice(store.db(), invoice.id)->voided);
        // The invoice remembers what voiding released, here two entries and one payment. Restoring
        // depends on this list, since the items themselves no longer point to the invoice.
        QCOMPARE(Lookups::invoice(store.db(), invoice.id)->freedOnVoid->size(), 3);
        QVERIFY(!store.db().projects.first().timeEntries[0].invoiceId);

        const Invoice other = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        BillingLinks::relink(store, other.id, {b.id}); // billed elsewhere meanwhile
        BillingLinks::setVoided(store, invoice.id, false);
        // The copy has to be taken after the restore, or the checks would see old links. Entry a
        // and the payment were still free and go back to the first invoice, while b stays with the
        // other one.
        const Project stored = store.db().projects.first();
        QCOMPARE(stored.timeEntries[0].invoiceId, std::optional<QUuid>(invoice.id));
        QCOMPARE(stored.timeEntries[1].invoiceId, std::optional<QUuid>(other.id));
        QCOMPARE(stored.payments[0].invoiceId, std::optional<QUuid>(invoice.id));
        QVERIFY(!Lookups::invoice(store.db(), invoice.id)->voided);
        // Restoring uses up the remembered list, so the field is absent again.
        QVERIFY(!Lookups::invoice(store.db(), invoice.id)->freedOnVoid);

        // Voiding with nothing billed leaves the field absent.
        BillingLinks::setVoided(store, other.id, false);
        const Invoice empty = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        BillingLinks::setVoided(store, empty.id, true);
        QVERIFY(!Lookups::invoice(store.db(), empty.id)->freedOnVoid);
    }

    void voidingAndUnvoidingAreOneChangeEach() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry entry = TimeEntry::create(1, QString(), true);
        project.timeEntries = {entry};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        BillingLinks::relink(store, invoice.id, {entry.id});

        // The order matters: the second pass restores what the first one voided.
        for (const bool voided : {true, false}) {
            const ActionTrace trace =
                traceAction(store, [&] { BillingLinks::setVoided(store, invoice.id, voided); });
            QCOMPARE(trace.changes, 1);
            QCOMPARE(trace.undoSteps, 1);
            QVERIFY(trace.undoneWhole);
            QCOMPARE(Lookups::invoice(store.db(), invoice.id)->voided, voided);
            // The entry is linked exactly when the invoice is not voided.
            QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId.has_value(), !voided);
        }
    }

    void relinkingNothingIsNoChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        // The invoice is created before the trace starts, so its own change is not counted. The
        // random id matches no entry or payment, and relink must then record nothing.
        const ActionTrace trace =
            traceAction(store, [&] { BillingLinks::relink(store, invoice.id, {QUuid::createUuid()}); });
        QCOMPARE(trace.changes, 0);
    }
};

TAMREL_TEST(BillingLinksTest)

} // namespace BillingLinksTestFile
#include "BillingLinksTest.moc"
