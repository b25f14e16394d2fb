/*
 * Runs one paid invoice and the drafts billed after it through voiding, restoring, deleting, the
 * bin, undo and redo, and checks which invoice each billed item ends up on. A test row is a script
 * such as "void A; bill time B; restore A"; Studio::act turns each step into a call on the store,
 * and the letters, numbers and last message kept in Studio carry over from step to step.
 * brokenLink and wrongQuestion work out from the raw database what the links and the double-charge
 * question have to be, so the first test can hold the store to that rule after each step, not just
 * at the end.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseBilling.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "store/core/BillingLinks.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/RestoreNotes.h"
#include "store/core/Store.h"

#include <QTest>

namespace BilledOnceTestFile {

// A project with a scheduled payment, a time entry and an expense, all on one paid invoice A
// (INV-0001). Steps name the invoices by letter: the first invoice a bill lands on that has no
// letter yet takes the one the step gives.
struct Studio {
    // Declared before the store because members are built in this order and the store takes its
    // options from it. Destruction runs the other way round, so the store goes first.
    FreshDataDir dir;
    Store store{dir.options()};
    // These four are copies from before anything was billed. After the constructor only their ids
    // are used; links have to be read from store.db(), since billing changes the stored project
    // and not these.
    Project site = Project::create(QStringLiteral("Site"));
    ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 500);
    TimeEntry entry = TimeEntry::create(2, QStringLiteral("Layout"), true);
    Expense expense = Expense::create();
    // Letter to invoice id. An entry stays after its invoice is deleted, so that a later "unbin B"
    // or "show B" still finds it.
    QHash<QString, QUuid> invoices;
    // Kept from the moment an invoice gets its letter, because "unbin" finds a bin item by a title
    // equal to this number.
    QHash<QString, QString> numbers;
    // Written by "restore" and "show" only, with an empty string when there is nothing to tell.
    // Other steps leave it alone, so a row ending in "delete B" still expects the message of the
    // restore before it.
    QString said; // what the last restore told the user

    // The project goes into the store first, because the billing calls find it by id. The
    // scheduled payment creates the invoice, and the time and the expense join it by being given
    // its id. Marking it paid comes last, when all three are on it. None of this passes through
    // act, so the check for one change per step does not apply here.
    Studio() {
        site.hourlyRate = 80;
        site.payments = {payment};
        site.timeEntries = {entry};
        expense.cost = 40;
        site.setExpenseList({expense});
        store.update([&](Database& db) { db.projects.append(site); });
        const QUuid a = InvoiceMakers::invoiceFromScheduledPayment(store, site.id, payment.id)->invoice.id;
        InvoiceMakers::invoiceTime(store, site.id, {entry}, a, true);
        ExpenseBilling::invoiceExpenses(store, site.id, {expense.id}, a);
        InvoiceLifecycle::markFullyPaid(store, a);
        invoices.insert(QStringLiteral("A"), a);
        numbers.insert(QStringLiteral("A"), storedInvoice(store, a).number);
    }

    // Looks the letter up by its value. "?" stands for a link to an invoice no step has named,
    // which can't match an expected text and so fails the comparison visibly.
    QString letter(const std::optional<QUuid>& id) const {
        return id ? invoices.key(*id, QStringLiteral("?")) : QStringLiteral("-");
    }
    // "payment A, time A, expense A"; "-" for none.
    QString links() const {
        // Looked up anew on each call, so the text shows the state after the latest step. Taking
        // the first of each list is enough, as the project is set up with one item of each kind.
        const Project* project = store.db().projects.byId(site.id);
        return QStringLiteral("payment ") + letter(project->payments.first().invoiceId) +
               QStringLiteral(", time ") + letter(project->timeEntries.first().invoiceId) +
               QStringLiteral(", expense ") + letter(project->expenseList().first().invoiceId);
    }

    // A new letter is bound to the invoice just billed; a known letter demands that the bill
    // landed on that same invoice again. An empty result fails with the letter as the message.
    void name(const QString& letter, const std::optional<Invoice>& billed) {
        QVERIFY2(billed, qPrintable(letter));
        if (!invoices.contains(letter)) {
            invoices.insert(letter, billed->id);
            numbers.insert(letter, billed->number);
        }
        QCOMPARE(billed->id, invoices.value(letter));
    }

    // One user action: one change, undone whole by one undo.
    void act(const QString& step) {
        // The first word picks the action and the last one names the invoice: "drop time line B"
        // acts on B.
        const QStringList words = step.split(QLatin1Char(' '));
        const QString verb = words.first();
        // Undo and redo move through changes already made, so they return before the trace at the
        // end, which demands a new change with an undo step of its own.
        if (verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
            store.checkpoint();
            if (verb == QLatin1String("undo"))
                store.undo();
            else
                store.redo();
            return;
        }
        // A "bill" step may bring a letter that is not known yet, which gives a null id here.
        // Those branches don't use it; they read the letter from the step themselves.
        const QUuid id = invoices.value(words.last());
        if (verb == QLatin1String("show")) {
            // The invoice's page shows: what a restore from the bin left to say.
            said = RestoreNotes::of(store).take(id).value_or(QString());
            return;
        }
        // The branches only choose the action; it runs further down, inside traceAction. Capturing
        // by reference works for id and the members because they outlive that call.
        std::function<void()> action;
        if (verb == QLatin1String("void")) {
            action = [&] { InvoiceLifecycle::setVoided(store, id, true); };
        } else if (verb == QLatin1String("restore")) {
            action = [&] { said = InvoiceLifecycle::setVoided(store, id, false).value_or(QString()); };
        } else if (verb == QLatin1String("delete")) {
            action = [&] { InvoiceLifecycle::deleteDraft(store, id); };
        } else if (verb == QLatin1String("unbin")) {
            // Captured by value, as this variable ends with its branch, before the action runs.
            const QString number = numbers.value(words.last());
            action = [&, number] {
                // With no item of that title nothing would be restored, and the step would then
                // fail for not making exactly one change.
                for (const BinItem& item : store.db().bin)
                    if (item.title == number)
                        QVERIFY(Bin::restore(store, item.id));
            };

        } else if (step.startsWith(QLatin1String("drop time line"))) {
            action = [&] {
                // The line is found by the time entry among its sources, not by its position or
                // text. Lines without sources are passed over.
                for (const InvoiceLine& line : storedInvoice(store, id).lines)
                    if (line.sources && line.sources->contains(entry.id))
                        InvoiceMakers::removeLine(store, line.id, id);
            };
        } else if (step.startsWith(QLatin1String("bill time"))) {
            action = [&, step] {
                // Takes the entries from the store, so they carry their current links. No target
                // invoice is given, yet after "bill payment B" the step "bill time B" has to land
                // on that same draft, because name compares the ids.
                const Project* project = store.db().projects.byId(site.id);
                name(step.section(QLatin1Char(' '), 2),
                     InvoiceMakers::invoiceTime(store, site.id, project->timeEntries, std::nullopt, true));
            };
        } else if (step.startsWith(QLatin1String("bill expense"))) {
            // Onto the draft the step names when it has a letter already, else a new invoice.
            action = [&, step] {
                const QString letter = step.section(QLatin1Char(' '), 2);
                // In "bill time B; bill expense C" the letter C is new, so no target is passed and
                // the expense gets an invoice of its own, which the expected messages call
                // INV-0003.
                const std::optional<QUuid> into =
                    invoices.contains(letter) ? std::optional<QUuid>(invoices.value(letter)) : std::nullopt;
                name(letter, ExpenseBilling::invoiceExpenses(store, site.id, {expense.id}, into));
            };
        } else if (step.startsWith(QLatin1String("bill payment"))) {
            action = [&, step] {
                // A result marked as existing is passed on as an empty optional, which name
                // rejects, so the step needs a newly made invoice to succeed.
                const auto billed = InvoiceMakers::invoiceFromScheduledPayment(store, site.id, payment.id);
                name(step.section(QLatin1Char(' '), 2),
                     billed && !billed->existing ? std::optional<Invoice>(billed->invoice) : std::nullopt);
            };
        } else {
            // Returns from act as well, so traceAction never gets an empty std::function.
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
        // Holds each action to one change and one undo step that takes back the whole of it. A
        // check that fails inside a lambda or in name leaves only that function, so the test loop
        // has to ask whether the test has failed.
        const ActionTrace trace = traceAction(store, action);
        QVERIFY2(trace.changes == 1 && trace.undoSteps == 1 && trace.undoneWhole, qPrintable(step));
    }
};

// The rule, computed plainly: an item points at a live invoice whose lines list it, or at none
// when no live invoice lists it. Empty while it holds.
QString brokenLink(const Database& db) {
    // Collects the live invoices that bill the item and compares them with its link. An empty
    // result means the link is right.
    auto check = [&](const QString& what, const QUuid& id, const std::optional<QUuid>& link,
                     bool payment) -> QString {
        QList<QUuid> listers;
        for (const Invoice& invoice : db.invoices) {
            if (invoice.voided)
                continue;
            // A scheduled payment can be billed by the invoice's own scheduledPaymentId, with no
            // line naming it as a source. Time and expenses count through line sources alone.
            bool lists = payment && invoice.scheduledPaymentId == id;
            for (const InvoiceLine& line : invoice.lines)
                lists = lists || (line.sources && line.sources->contains(id));
            if (lists)
                listers.append(invoice.id);
        }
        // Without a lister the link must be empty; otherwise it must be set and name one of them.
        // After "void A; bill time B; restore A" both A and B list the time, so a link to either
        // passes here, and the row's expected links decide which one is right.
        const bool holds = listers.isEmpty() ? !link : link && listers.contains(*link);
        return holds ? QString() : what + QStringLiteral(" is linked wrongly");
    };
    QStringList broken;
    for (const Project& project : db.projects) {
        for (const ScheduledPayment& p : project.payments)
            broken << check(QStringLiteral("the payment"), p.id, p.invoiceId, true);
        for (const TimeEntry& t : project.timeEntries)
            broken << check(QStringLiteral("the time"), t.id, t.invoiceId, false);
        for (const Expense& e : project.expenseList())
            broken << check(QStringLiteral("the expense"), e.id, e.invoiceId, false);
    }
    // Items with a correct link gave an empty string; dropping those makes the joined text empty
    // when nothing is broken.
    broken.removeAll(QString());
    return broken.join(QStringLiteral(", "));
}

// What an invoice asks about before it goes out, computed plainly: of each live invoice, the
// items it lists that another live invoice lists or bills, each named with one of those. Empty
// while the question holds to it.
QString wrongQuestion(const Database& db) {
    // Needs no flag for payments: the id of a time entry or an expense just doesn't match a
    // scheduledPaymentId.
    auto lists = [](const Invoice& invoice, const QUuid& id) {
        if (invoice.scheduledPaymentId == id)
            return true;
        for (const InvoiceLine& line : invoice.lines)
            if (line.sources && line.sources->contains(id))
                return true;
        return false;
    };
    QStringList wrong;
    for (const Invoice& invoice : db.invoices) {
        QHash<QUuid, QSet<QUuid>> expected; // item: the other invoices that may be named
        auto consider = [&](const QUuid& id, const std::optional<QUuid>& link) {
            // Nothing is expected of a void invoice, so the comparisons below also demand that it
            // asks about nothing.
            if (invoice.voided || !lists(invoice, id))
                return;
            // Another live invoice counts when it lists the item or when the item's link points at
            // it. After "void A; bill time B; restore A", A expects the time with B as the other
            // invoice, and B expects it with A.
            for (const Invoice& other : db.invoices)
                if (other.id != invoice.id && !other.voided && (lists(other, id) || link == other.id))
                    expected[id].insert(other.id);
        };
        for (const Project& project : db.projects) {
            for (const ScheduledPayment& p : project.payments)
                consider(p.id, p.invoiceId);
            for (const TimeEntry& t : project.timeEntries)
                consider(t.id, t.invoiceId);
            for (const Expense& e : project.expenseList())
                consider(e.id, e.invoiceId);
        }
        QSet<QUuid> asked;
        // One invoice is named per item, and any of the expected ones will do. An item that was
        // not expected has an empty set here, so it is reported too.
        for (const BillingLinks::BilledElsewhere& item : BillingLinks::chargedElsewhere(db, invoice.id)) {
            asked.insert(item.itemId);
            if (!expected.value(item.itemId).contains(item.invoiceId))
                wrong << invoice.number + QStringLiteral(" names the wrong invoice");
        }
        // Catches the opposite case, an expected item that was left out.
        if (asked != QSet<QUuid>(expected.keyBegin(), expected.keyEnd()))
            wrong << invoice.number + QStringLiteral(" asks about the wrong items");
        // The question has to be there exactly when at least one item is charged elsewhere.
        if (BillingLinks::chargedTwiceQuestion(db, invoice.id).has_value() != !expected.isEmpty())
            wrong << invoice.number + QStringLiteral(" asks wrongly");
    }
    return wrong.join(QStringLiteral(", "));
}

// Each row runs on a fresh Studio, so letters, numbers and the bin start anew and the first
// invoice is INV-0001 each time.
class BilledOnceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before and cleanup after each data row, so the fixed time is set for
    // every Studio and does not stay behind for other tests.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void anItemIsOnTheOneLiveInvoiceThatListsIt_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QString>("said");
        const QString timeOnB =
            QStringLiteral("INV-0001 still charges 1 time entry that is billed on INV-0002 now: take it off "
                           "one of the invoices, or the client is charged for it twice.");
        // Voiding A frees all three items and the time goes to B. Restoring A takes back the
        // payment and the expense but leaves the time on B and says so. Deleting B then returns
        // the time to A, which still lists it.
        QTest::newRow("voided, billed again, restored, the new draft deleted")
            << "void A; bill time B; restore A; delete B"
            << "payment A, time A, expense A" << timeOnB;
        QTest::newRow("the same for an expense")
            << "void A; bill expense B; restore A; delete B"
            << "payment A, time A, expense A"
            << "INV-0001 still charges 1 expense that is billed on INV-0002 now: take it off one of the "
               "invoices, or the client is charged for it twice.";
        QTest::newRow("the same for the scheduled payment")
            << "void A; bill payment B; restore A; delete B"
            << "payment A, time A, expense A"
            << "INV-0001 still charges 1 scheduled payment that is billed on INV-0002 now: take it off one "
               "of the invoices, or the client is charged for it twice.";
        // The message names time, expenses and payments in that order, though the steps bill the
        // payment first.
        QTest::newRow("all three on the new draft")
            << "void A; bill payment B; bill time B; bill expense B; restore A"
            << "payment B, time B, expense B"
            << "INV-0001 still charges 1 time entry, 1 expense and 1 scheduled payment that are billed on "
               "INV-0002 now: take them off one of the invoices, or the client is charged for them twice.";
        QTest::newRow("on two invoices")
            << "void A; bill time B; bill expense C; restore A"
            << "payment A, time B, expense C"
            << "INV-0001 still charges 1 time entry and 1 expense that are billed on INV-0002 and INV-0003 "
               "now: take them off one of the invoices, or the client is charged for them twice.";
        QTest::newRow("the new draft voided instead") << "void A; bill time B; restore A; void B"
                                                      << "payment A, time A, expense A" << timeOnB;
        // The invoice restored last does not pull the time back. B returns while A holds the link,
        // so now INV-0002 is the one that still charges it.
        QTest::newRow("and restored: the time stays on the first")
            << "void A; bill time B; restore A; void B; restore B"
            << "payment A, time A, expense A"
            << "INV-0002 still charges 1 time entry that is billed on INV-0001 now: take it off one of the "
               "invoices, or the client is charged for it twice.";
        QTest::newRow("the new draft's line dropped") << "void A; bill time B; restore A; drop time line B"
                                                      << "payment A, time A, expense A" << timeOnB;
        // B is gone before A returns, so all three items are free and there is nothing to tell.
        QTest::newRow("the new draft deleted first") << "void A; bill time B; delete B; restore A"
                                                     << "payment A, time A, expense A" << QString();
        const QString timeOnA =
            QStringLiteral("INV-0002 still charges 1 time entry that is billed on INV-0001 now: take it off "
                           "one of the invoices, or the client is charged for it twice.");
        // Coming back from the bin tells nothing by itself; the message waits until "show" opens
        // the invoice's page.
        QTest::newRow("the deleted draft back from the bin")
            << "void A; bill time B; restore A; delete B; unbin B; show B"
            << "payment A, time A, expense A" << timeOnA;
        QTest::newRow("the same for an expense, back from the bin")
            << "void A; bill expense B; restore A; delete B; unbin B; show B"
            << "payment A, time A, expense A"
            << "INV-0002 still charges 1 expense that is billed on INV-0001 now: take it off one of the "
               "invoices, or the client is charged for it twice.";
        QTest::newRow("the same for the scheduled payment, back from the bin")
            << "void A; bill payment B; restore A; delete B; unbin B; show B"
            << "payment A, time A, expense A"
            << "INV-0002 still charges 1 scheduled payment that is billed on INV-0001 now: take it off one "
               "of the invoices, or the client is charged for it twice.";
        QTest::newRow("all three back from the bin")
            << "void A; bill payment B; bill time B; bill expense B; restore A; delete B; unbin B; show B"
            << "payment A, time A, expense A"
            << "INV-0002 still charges 1 time entry, 1 expense and 1 scheduled payment that are billed on "
               "INV-0001 now: take them off one of the invoices, or the client is charged for them twice.";
        // Only the payment is free when A returns, so it goes back to A while the time and the
        // expense stay on B.
        QTest::newRow("deleted, billed again, back from the bin")
            << "delete A; bill time B; bill expense B; unbin A; show A"
            << "payment A, time B, expense B"
            << "INV-0001 still charges 1 time entry and 1 expense that are billed on INV-0002 now: take them "
               "off one of the invoices, or the client is charged for them twice.";
        QTest::newRow("the draft back from the bin while its time is free")
            << "void A; bill time B; delete B; unbin B; show B"
            << "payment -, time B, expense -" << QString();
        // A comes back as void as it was when deleted, so its items stay unlinked until a restore.
        QTest::newRow("a void invoice back from the bin bills nothing")
            << "void A; delete A; unbin A; show A"
            << "payment -, time -, expense -" << QString();
        QTest::newRow("and restored") << "void A; delete A; unbin A; restore A"
                                      << "payment A, time A, expense A" << QString();
        QTest::newRow("and restored after its time was billed again")
            << "void A; bill time B; delete A; unbin A; restore A"
            << "payment A, time B, expense A" << timeOnB;
        // Voiding B ends the double charge before the page is opened, so "show" must not repeat
        // what was true at the time of the unbin.
        QTest::newRow("back from the bin, the other draft voided before the page shows")
            << "delete A; bill time B; unbin A; void B; show A"
            << "payment A, time A, expense A" << QString();
        // No live invoice lists anything at the end. The message is still that of the only
        // restore.
        QTest::newRow("voided again before the draft goes")
            << "void A; bill time B; restore A; void A; delete B"
            << "payment -, time -, expense -" << timeOnB;
        // The second restore finds the time free and replaces the earlier message with an empty
        // one.
        QTest::newRow("and restored once more")
            << "void A; bill time B; restore A; void A; delete B; restore A"
            << "payment A, time A, expense A" << QString();
        // Undoing the delete must bring back the link to B along with the draft itself.
        QTest::newRow("the delete undone") << "void A; bill time B; restore A; delete B; undo"
                                           << "payment A, time B, expense A" << timeOnB;
        QTest::newRow("the delete undone and redone")
            << "void A; bill time B; restore A; delete B; undo; redo"
            << "payment A, time A, expense A" << timeOnB;
        // Undoing the restore makes A void again, so deleting B leaves the time with no live
        // invoice to go to.
        QTest::newRow("the restore undone, then the draft deleted")
            << "void A; bill time B; restore A; undo; delete B"
            << "payment -, time -, expense -" << timeOnB;
        QTest::newRow("the restore undone and redone, then the draft deleted")
            << "void A; bill time B; restore A; undo; redo; delete B"
            << "payment A, time A, expense A" << timeOnB;
    }
    void anItemIsOnTheOneLiveInvoiceThatListsIt() {
        QFETCH(QString, steps);
        QFETCH(QString, links);
        QFETCH(QString, said);
        Studio studio;
        // Checks the starting point first, so that a failure in the setup is not blamed on a step.
        QCOMPARE(studio.links(), QStringLiteral("payment A, time A, expense A"));
        for (const QString& step : steps.split(QStringLiteral("; "))) {
            studio.act(step);
            // A failed check inside act returns only from act. Without this the loop would go on
            // with the following steps from a wrong state.
            if (QTest::currentTestFailed())
                return;
            // Checked after each step, since a later one could put right a link that was wrong for
            // a while.
            const QString broken = brokenLink(studio.store.db());
            QVERIFY2(broken.isEmpty(), qPrintable(step + QStringLiteral(": ") + broken));
            const QString asked = wrongQuestion(studio.store.db());
            QVERIFY2(asked.isEmpty(), qPrintable(step + QStringLiteral(": ") + asked));
        }
        QCOMPARE(studio.links(), links);
        QCOMPARE(studio.said, said);
    }

    // The question before the first invoice goes out names what it charges and every other
    // invoice that charges it too.
    void theQuestionNamesWhatIsChargedTwice_data() {
        // An empty message and info mean that no question is asked.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("info");
        const QString them = QStringLiteral(
            "The client would pay for them twice. Cancel to take them off one of the invoices first.");
        QTest::newRow("all three on one draft")
            << "void A; bill payment B; bill time B; bill expense B; restore A"
            << "INV-0001 charges 1 time entry, 1 expense and 1 scheduled payment that INV-0002 charges too"
            << them;
        // Two other invoices take the plural "charge", where a single one "charges".
        QTest::newRow("on two drafts") << "void A; bill time B; bill expense C; restore A"
                                       << "INV-0001 charges 1 time entry and 1 expense that INV-0002 and "
                                          "INV-0003 charge too"
                                       << them;
        // The time is linked to A itself here. The question still comes, because B lists the time
        // as well and is live again.
        QTest::newRow("the other draft back from the bin")
            << "void A; bill time B; restore A; delete B; unbin B"
            << "INV-0001 charges 1 time entry that INV-0002 charges too"
            << "The client would pay for it twice. Cancel to take it off one of the invoices first.";
        QTest::newRow("the other draft deleted")
            << "void A; bill time B; restore A; delete B" << QString() << QString();
        // B charges the time, but A is void and so charges nothing itself.
        QTest::newRow("while void") << "void A; bill time B" << QString() << QString();
    }
    void theQuestionNamesWhatIsChargedTwice() {
        QFETCH(QString, steps);
        QFETCH(QString, message);
        QFETCH(QString, info);
        Studio studio;
        for (const QString& step : steps.split(QStringLiteral("; ")))
            studio.act(step);
        const auto asked =
            BillingLinks::chargedTwiceQuestion(studio.store.db(), studio.invoices.value(QStringLiteral("A")));
        QCOMPARE(asked ? asked->message : QString(), message);
        QCOMPARE(asked ? asked->info : QString(), info);
    }
};

TAMREL_TEST(BilledOnceTest)

} // namespace BilledOnceTestFile
#include "BilledOnceTest.moc"
