/*
 * Checks how items billed by an invoice are freed from it and linked back, by voiding and
 * restoring, by direct calls and by removing a line. Billed links six items across two projects to
 * one invoice. The tests then compare each item's invoice id in a fixed walk order: by project,
 * and within it payments, time entries, expenses. Voiding records the freed ids on the invoice,
 * and restoring reads them from there, so a repeated call must not disturb that record.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseBilling.h"
#include "invoicing/core/InvoiceMakers.h"
#include "store/core/BillingLinks.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace FreeRelinkTestFile {

// One project with a scheduled payment, two time entries and two expenses, all billed by one
// invoice; one more expense of another project billed by it too.
struct Billed {
    FreshDataDir dir;
    Store store{dir.options()};
    Project site = Project::create(QStringLiteral("Site"));
    Project brand = Project::create(QStringLiteral("Brand"));
    ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 100);
    TimeEntry first = TimeEntry::create(1, QString(), true);
    TimeEntry second = TimeEntry::create(2, QString(), true);
    Expense prints = Expense::create();
    Expense photo = Expense::create();
    Expense elsewhere = Expense::create();
    Invoice invoice;

    // The invoice is first made from the site's two expenses, which gives it its lines; relink
    // then ties the payment, both time entries and the other project's expense to it. Costs are
    // set before the lists are filled, because the projects take the expenses as they are at that
    // moment.
    Billed() {
        for (Expense* e : {&prints, &photo, &elsewhere})
            e->cost = 10;
        site.payments = {payment};
        site.timeEntries = {first, second};
        site.setExpenseList({prints, photo});
        brand.setExpenseList({elsewhere});
        store.update([&](Database& db) {
            db.projects.append(site);
            db.projects.append(brand);
        });
        invoice = *ExpenseBilling::invoiceExpenses(store, site.id, {prints.id, photo.id}, std::nullopt);
        BillingLinks::relink(store, invoice.id, {payment.id, first.id, second.id, elsewhere.id});
    }
    // Every item, in walk order, with the invoice that bills it.
    QList<std::optional<QUuid>> links() const {
        // With this setup the positions are 0 payment, 1 first, 2 second, 3 prints, 4 photo and 5
        // elsewhere; tests that change one entry rely on them.
        QList<std::optional<QUuid>> out;
        for (const Project& project : store.db().projects) {
            for (const ScheduledPayment& p : project.payments)
                out.append(p.invoiceId);
            for (const TimeEntry& t : project.timeEntries)
                out.append(t.invoiceId);
            for (const Expense& e : project.expenseList())
                out.append(e.invoiceId);
        }
        return out;
    }
    // Reads the invoice afresh, because the member is a copy from setup and never shows voided or
    // freedOnVoid changing.
    Invoice stored() const { return *Lookups::invoice(store.db(), invoice.id); }
};

class FreeRelinkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void voidingFreesInWalkOrderAndRestoringRelinks() {
        Billed b;
        const auto all = QList<std::optional<QUuid>>(6, b.invoice.id);
        QCOMPARE(b.links(), all);

        BillingLinks::setVoided(b.store, b.invoice.id, true);
        // Six empty optionals: no item is billed any more.
        QCOMPARE(b.links(), QList<std::optional<QUuid>>(6));
        // The record follows the walk, not the order of linking: setup linked the expenses before
        // the payment, yet the payment comes first.
        const QList<QUuid> order{b.payment.id, b.first.id, b.second.id,
                                 b.prints.id,  b.photo.id, b.elsewhere.id};
        QCOMPARE(b.stored().freedOnVoid, std::optional<QList<QUuid>>(order));
        // Two and not three, since the third freed expense belongs to the other project.
        QCOMPARE(ExpenseBilling::unbilledExpenses(b.store.db(), b.site.id).size(), 2);

        BillingLinks::setVoided(b.store, b.invoice.id, false);
        QCOMPARE(b.links(), all);
        QVERIFY(!b.stored().voided);
        QVERIFY(!b.stored().freedOnVoid);
    }

    // The second void used to overwrite the list with nothing, so restoring relinked nothing.
    void voidingTwiceKeepsWhatTheFirstVoidFreed() {
        Billed b;
        BillingLinks::setVoided(b.store, b.invoice.id, true);
        const auto freed = b.stored().freedOnVoid;
        // This sum is only compared with itself after the second void, to show that the repeated
        // call adds no undo step.
        const int undoSteps = int(b.store.undoStack().size()) + (b.store.canUndo() ? 1 : 0);
        BillingLinks::setVoided(b.store, b.invoice.id, true);
        QCOMPARE(b.stored().freedOnVoid, freed);
        QCOMPARE(int(b.store.undoStack().size()) + (b.store.canUndo() ? 1 : 0), undoSteps);

        // Meanwhile one expense is billed on another invoice: it stays there.
        const auto other = ExpenseBilling::invoiceExpenses(b.store, b.site.id, {b.photo.id}, std::nullopt);
        QVERIFY(other);

        BillingLinks::setVoided(b.store, b.invoice.id, false);
        BillingLinks::setVoided(b.store, b.invoice.id, false); // a live invoice: nothing to do
        QList<std::optional<QUuid>> expected(6, b.invoice.id);
        // Position 4 is the photo, now held by the other invoice.
        expected[4] = other->id;
        QCOMPARE(b.links(), expected);
        QVERIFY(!b.stored().voided);
        QVERIFY(!b.stored().freedOnVoid);
        // Relinked once: the other invoice's expense was not taken back by the repeated call.
        QCOMPARE(Lookups::invoice(b.store.db(), other->id)->lines.size(), 1);
    }

    void freeingOnlySomeAndRelinkingNothing() {
        Billed b;
        // A copy of the data: these calls use the overloads that take a Database, so the store
        // keeps its links.
        Database db = b.store.db();
        // An empty set means no items, not all of them.
        QVERIFY(BillingLinks::freeBilledItems(db, b.invoice.id, QSet<QUuid>()).isEmpty());
        QCOMPARE(BillingLinks::freeBilledItems(db, b.invoice.id, QSet<QUuid>{b.second.id}),
                 QList<QUuid>{b.second.id});
        // relink reports whether it linked anything: no ids, or an id that matches no item, gives
        // false.
        QVERIFY(!BillingLinks::relink(db, b.invoice.id, {}));
        QVERIFY(!BillingLinks::relink(db, b.invoice.id, {QUuid::createUuid()}));
        QVERIFY(BillingLinks::relink(db, b.invoice.id, {b.second.id}));
        QCOMPARE(db.projects.first().timeEntries[1].invoiceId, std::optional<QUuid>(b.invoice.id));
    }

    void freeingThroughTheStoreIsOneChange() {
        Billed b;
        QList<QUuid> freed;
        const ActionTrace trace = traceAction(b.store, [&] {
            // The set has no order of its own; the result comes back in walk order, so the time
            // entry precedes the photo.
            freed = BillingLinks::freeBilledItems(b.store, b.invoice.id, QSet<QUuid>{b.photo.id, b.first.id});
        });
        QCOMPARE(freed, (QList<QUuid>{b.first.id, b.photo.id}));
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        const ActionTrace nothing = traceAction(b.store, [&] {
            QVERIFY(BillingLinks::freeBilledItems(b.store, b.invoice.id, QSet<QUuid>()).isEmpty());
        });
        // When nothing is freed, the store isn't written at all.
        QCOMPARE(nothing.changes, 0);
    }

    void removingALineFreesTheExpenseItAloneBilled() {
        Billed b;
        // The first line is the one for prints, as that expense was passed first when the invoice
        // was made. The photo keeps its own line and stays billed, which leaves one unbilled
        // expense.
        const InvoiceLine printsLine = b.stored().lines.first();
        InvoiceMakers::removeLine(b.store, printsLine.id, b.invoice.id);
        QCOMPARE(ExpenseBilling::unbilledExpenses(b.store.db(), b.site.id).size(), 1);
        QCOMPARE(ExpenseBilling::unbilledExpenses(b.store.db(), b.site.id).first().id, b.prints.id);
    }
};

TAMREL_TEST(FreeRelinkTest)

} // namespace FreeRelinkTestFile
#include "FreeRelinkTest.moc"
