/*
 * Checks Recurring::generateInvoices, which turns due templates into draft invoices. The tests
 * store templates, run it with a given moment as now, and look at the number returned, the drafts
 * and the next date and active flag left on the templates. The next date carries progress from one
 * run to the next, so several tests run it more than once. They also cover end dates, the limit on
 * one run, undo and templates held back during editing.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/Recurring.h"
#include "store/core/Store.h"

#include <QTest>

namespace RecurringTestFile {

// Hosting billed monthly to the client, due first on 15 January 2024.
RecurringInvoice monthlyHosting(const QUuid& clientId) {
    RecurringInvoice monthly = RecurringInvoice::create();
    monthly.clientId = clientId;
    monthly.nextDate = localTime(2024, 1, 15);
    monthly.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 1, 50, 20)};
    return monthly;
}

class RecurringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recurringCatchUp() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice monthly = monthlyHosting(client.id);
        monthly.notes = QStringLiteral("Thanks");
        monthly.template_ = InvoiceTemplate::bold;
        // Identical to the first template apart from the missing client, so it is due on the same
        // days and just the client can be what stops it. The inactive copy works the same way.
        RecurringInvoice noClient = monthly;
        noClient.id = QUuid::createUuid();
        noClient.clientId.reset();
        RecurringInvoice inactive = monthly;
        inactive.id = QUuid::createUuid();
        inactive.active = false;
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {monthly, noClient, inactive};
        });

        // By 20 March the dates 15 January, 15 February and 15 March have come, all from the first
        // template.
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 3, 20)), 3);
        const auto& invoices = store.db().invoices;
        QCOMPARE(invoices.size(), 3);
        QCOMPARE(invoices[0].number, QStringLiteral("INV-0001"));
        QCOMPARE(invoices[2].number, QStringLiteral("INV-0003"));
        QCOMPARE(invoices[1].issueDate.toLocalTime().date(), QDate(2024, 2, 15));
        QCOMPARE(invoices[0].recurringId, std::optional<QUuid>(monthly.id));
        QCOMPARE(invoices[0].template_, InvoiceTemplate::bold);
        QCOMPARE(invoices[0].notes, QStringLiteral("Thanks"));
        // The line is copied under a new id, so the draft and the template don't share one line
        // identity.
        QVERIFY(invoices[0].lines.first().id != monthly.lines.first().id);
        QVERIFY(!invoices[0].taxName);
        // The next date has moved past the last draft. The template without a client keeps its old
        // date, so no month is skipped for it.
        QCOMPARE(store.db().recurring[0].nextDate.toLocalTime().date(), QDate(2024, 4, 15));
        QCOMPARE(store.db().recurring[1].nextDate, noClient.nextDate);
        // Running again at the same moment adds nothing, which keeps repeated runs from billing a
        // month twice.
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 3, 20)), 0);
    }

    void recurringEndDateAndCap() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice ending = RecurringInvoice::create();
        ending.clientId = client.id;
        ending.lines = {InvoiceLine::create(QStringLiteral("x"), 1, 10, 0)};
        ending.nextDate = localTime(2024, 3, 31);
        // The end date equals the next date, and that day still counts: this template makes one
        // last draft.
        ending.endDate = localTime(2024, 3, 31);
        RecurringInvoice behind = ending;
        behind.id = QUuid::createUuid();
        behind.endDate.reset();
        behind.nextDate = localTime(2020, 1, 1);
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {behind, ending};
        });
        // 36 for the template that is behind, up to December 2022, plus one for the ending one.
        // The limit applies to each template and not to the whole run.
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 4, 1)), 37);
        // Its last draft is made, but the following date has not come yet, so it stays active
        // until a later run reaches that date.
        QVERIFY(store.db().recurring[1].active);
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 5, 1)), 17); // January 2023 to May 2024
        QVERIFY(!store.db().recurring[1].active); // switched off without an invoice
    }

    // The end date is a day: a template made in the afternoon whose end date was set in the
    // morning of its last due day still makes that day's draft.
    void theEndDateIsComparedByDay() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice ending = monthlyHosting(client.id);
        // The due time is about five hours after the time in the end date, so comparing the two as
        // moments would drop this last draft.
        ending.nextDate = localTime(2024, 3, 31, 14, 5);
        ending.endDate = localTime(2024, 3, 31, 9, 30);
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {ending};
        });
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 4, 1)), 1);
        QCOMPARE(store.db().invoices.first().issueDate.toLocalTime().date(), QDate(2024, 3, 31));
        QVERIFY(store.db().recurring[0].active);
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 5, 1)), 0);
        QVERIFY(!store.db().recurring[0].active);
    }

    // A run that catches up months of drafts is one change, and one undo takes all of them back.
    void aRunIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        // No client with this id is stored. The run asks just that a client id is set, so drafts
        // are made all the same.
        const RecurringInvoice monthly = monthlyHosting(QUuid::createUuid());
        RecurringInvoice ended = monthly;
        ended.id = QUuid::createUuid();
        // Ends before its next date of 15 January 2024, so the run has to switch it off. That must
        // be part of the same single change as the drafts.
        ended.endDate = localTime(2023, 12, 31);
        store.update([&](Database& db) { db.recurring = {monthly, ended}; });

        int made = 0;
        const ActionTrace trace =
            traceAction(store, [&] { made = Recurring::generateInvoices(store, localTime(2024, 6, 20)); });
        // The fifteenth of January to the fifteenth of June.
        QCOMPARE(made, 6);
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(!store.db().recurring[1].active);

        // Nothing due: no change at all.
        const ActionTrace idle =
            traceAction(store, [&] { made = Recurring::generateInvoices(store, localTime(2024, 6, 20)); });
        // The ended template is inactive by now and the other has moved on to July, so there is
        // nothing to write and no empty step is added to undo.
        QCOMPARE(made, 0);
        QCOMPARE(idle.changes, 0);
        QCOMPARE(idle.undoSteps, 0);
    }

    // A template whose date can't move on makes no draft, instead of the same one 36 times.
    void aDateThatDoesNotMoveMakesNoDraft() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecurringInvoice stuck = monthlyHosting(QUuid::createUuid());
        // A default QDateTime is invalid, and adding a month to an invalid date gives an invalid
        // one again.
        stuck.nextDate = QDateTime();
        store.update([&](Database& db) { db.recurring = {stuck}; });
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 3, 20)), 0);
        QVERIFY(store.db().invoices.isEmpty());
    }

    // A template open for editing is not invoiced while it is being filled in.
    void aTemplateBeingEditedWaits() {
        FreshDataDir dir;
        Store store{dir.options()};
        const RecurringInvoice monthly = monthlyHosting(QUuid::createUuid());
        store.update([&](Database& db) { db.recurring = {monthly}; });
        {
            // A hold lasts as long as its object, so it needs a name; an unnamed temporary would
            // be released at the end of its statement. Two holds on one id must both be gone
            // before the template is free again.
            const Recurring::EditingHold page(monthly.id);
            const Recurring::EditingHold samePageTwice(monthly.id);
            QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 3, 20)), 0);
            // The next date stays where it was, so the waiting months are not lost: all three
            // drafts are made once the holds end.
            QCOMPARE(store.db().recurring.first().nextDate, monthly.nextDate);
        }
        QVERIFY(Recurring::beingEdited().isEmpty());
        QCOMPARE(Recurring::generateInvoices(store, localTime(2024, 3, 20)), 3);
    }
};

TAMREL_TEST(RecurringTest)

} // namespace RecurringTestFile
#include "RecurringTest.moc"
