/*
 * Tests what happens to an invoice from its making to its end: new and duplicated drafts, marking
 * as sent or paid, payments, voiding and restoring, and deletion, with the questions asked
 * beforehand and the draft behind the payment sheet. The store tests set up their data, act on an
 * invoice by its id and read the result back. Time, expenses and scheduled payments carry the id
 * of the invoice that bills them, so the tests follow those links as well as the invoice. Actions
 * run through traceAction also have to be one change that can be undone whole.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/PaymentDraft.h"
#include "model/core/Clock.h"
#include "store/core/BillingLinks.h"
#include "store/core/Store.h"

#include <QTest>

namespace InvoiceLifecycleTestFile {

class InvoiceLifecycleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fixed time lets the tests compare dates exactly with Clock::now() and count due dates from
    // 20 March.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void aNewInvoiceBelongsToTheFilteredClient() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.defaultVAT = 20;
            db.settings.paymentTermsDays = 30;
            db.settings.defaultTemplate = InvoiceTemplate::bold;
        });
        // traceAction leaves the new invoice in the store, as the checks after it read it from
        // there.
        const ActionTrace trace = traceAction(store, [&] { InvoiceLifecycle::newInvoice(store, testId(1)); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        const Invoice made = store.db().invoices.last();
        QCOMPARE(made.clientId, std::optional<QUuid>(testId(1)));
        QCOMPARE(made.number, QStringLiteral("INV-0001"));
        QCOMPARE(store.db().settings.nextInvoiceNumber, 2);
        QCOMPARE(made.issueDate, Clock::now());
        // 30 days from 20 March: 11 to the end of the month and 19 in April. The day is compared
        // in local time, since the same moment in UTC can fall on another date.
        QCOMPARE(made.dueDate.toLocalTime().date(), QDate(2026, 4, 19));
        QCOMPARE(made.template_, InvoiceTemplate::bold);
        QCOMPARE(made.lines.size(), 1);
        QCOMPARE(made.lines.first().vatRate, 20.0);
        // Left unset, currency and tax name follow the settings instead of being fixed at this
        // point.
        QVERIFY(!made.currencyCode && !made.taxName && !made.sentAt);

        const QUuid none = InvoiceLifecycle::newInvoice(store, std::nullopt);
        QVERIFY(!storedInvoice(store, none).clientId);
    }

    // The copy takes over the client, project, currency, tax name, notes, template and the text
    // and price of its lines. It gets its own number, dates and line ids. It drops the sent date,
    // payments, the recurring link, sent details and the time its lines charge for.
    void aDuplicateIsAFreshDraftInTheSameCurrencyAndTaxName() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"), testId(1));
        const TimeEntry entry = TimeEntry::create(2, QString(), true);
        project.timeEntries = {entry};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.settings.paymentTermsDays = 14;
        });
        Invoice source = InvoiceMakers::newInvoice(
            store, testId(1), project.id,
            {InvoiceLine::create(QStringLiteral("Time"), 2, 80, 20, QList<QUuid>{entry.id})},
            localTime(2025, 6, 1, 9).toUTC());
        BillingLinks::relink(store, source.id, {entry.id});
        // The source is sent, paid in full and tied to a recurring id, so a copy that is still a
        // plain draft shows these were left behind. 2 x 80 plus 20 percent is 192, the amount
        // paid.
        store.update([&](Database& db) {
            Invoice* s = db.invoices.editById(source.id);
            s->currencyCode = QStringLiteral("EUR");
            s->taxName = QStringLiteral("MwSt");
            s->notes = QStringLiteral("Thanks");
            s->template_ = InvoiceTemplate::minimal;
            s->sentAt = s->issueDate;
            s->payments = {InvoicePayment::create(192, PaymentMethod::card)};
            s->recurringId = testId(7);
        });
        // Read again after the edits, because the later comparison with the store expects this
        // copy to equal what is kept there.
        source = storedInvoice(store, source.id);

        std::optional<QUuid> copyId;
        const ActionTrace trace =
            traceAction(store, [&] { copyId = InvoiceLifecycle::duplicate(store, source.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(copyId);
        const Invoice copy = storedInvoice(store, *copyId);
        QCOMPARE(copy.currencyCode, std::optional<QString>(QStringLiteral("EUR")));
        QCOMPARE(copy.taxName, std::optional<QString>(QStringLiteral("MwSt")));
        QCOMPARE(copy.status(), InvoiceStatus::draft);
        QVERIFY(copy.number != source.number);
        QCOMPARE(copy.issueDate, Clock::now());
        // 14 days from today's 20 March, not from the source's issue date in 2025.
        QCOMPARE(copy.dueDate.toLocalTime().date(), QDate(2026, 4, 3));
        QCOMPARE(copy.clientId, source.clientId);
        QCOMPARE(copy.projectId, source.projectId);
        QCOMPARE(copy.notes, QStringLiteral("Thanks"));
        QCOMPARE(copy.template_, InvoiceTemplate::minimal);
        QVERIFY(!copy.sentAt && !copy.recurringId && !copy.sentDetails && copy.payments.isEmpty());
        QCOMPARE(copy.lines.size(), 1);
        QVERIFY(copy.lines.first().id != source.lines.first().id);
        QCOMPARE(copy.lines.first().description, QStringLiteral("Time"));
        QCOMPARE(copy.lines.first().unitPrice, 80.0);
        // Without sources the copy charges for no tracked time, so the same entry isn't billed by
        // two invoices.
        QVERIFY(!copy.lines.first().sources);
        // The source still bills its time.
        QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId, std::optional<QUuid>(source.id));
        QCOMPARE(storedInvoice(store, source.id), source);

        // With no lines to copy, the duplicate gets a single blank one instead of none.
        store.update([&](Database& db) { db.invoices.editById(source.id)->lines.clear(); });
        const Invoice blank = storedInvoice(store, *InvoiceLifecycle::duplicate(store, source.id));
        QCOMPARE(blank.lines.size(), 1);
        QVERIFY(blank.lines.first().description.isEmpty());
        QVERIFY(!InvoiceLifecycle::duplicate(store, testId(99)));
    }

    void markFullyPaidOnAnUnsentInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 250, 16)});
        QCOMPARE(storedInvoice(store, invoice.id).status(), InvoiceStatus::draft);
        // Marking as paid records one payment for the balance, 250 plus 16 percent or 290, and
        // also fills in the missing sent date, all as one change.
        const ActionTrace trace =
            traceAction(store, [&] { InvoiceLifecycle::markFullyPaid(store, invoice.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        const Invoice paid = storedInvoice(store, invoice.id);
        QCOMPARE(paid.payments.size(), 1);
        QCOMPARE(paid.payments.first().amount, 290.0);
        QCOMPARE(paid.payments.first().method, PaymentMethod::bankTransfer);
        QCOMPARE(paid.payments.first().date, Clock::now());
        QVERIFY(paid.payments.first().note.isEmpty());
        QCOMPARE(paid.sentAt, std::optional<QDateTime>(Clock::now()));
        QCOMPARE(paid.status(), InvoiceStatus::paid);
    }

    // A sent date that is already there is kept, and the payment covers what is left: 100 less the
    // 30 paid in cash is 70.
    void markFullyPaidKeepsAnEarlierSentDate() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        const QDateTime sent = localTime(2026, 3, 1, 9).toUTC();
        store.update([&](Database& db) {
            db.invoices.editById(invoice.id)->sentAt = sent;
            db.invoices.editById(invoice.id)->payments = {InvoicePayment::create(30, PaymentMethod::cash)};
        });
        InvoiceLifecycle::markFullyPaid(store, invoice.id);
        QCOMPARE(storedInvoice(store, invoice.id).sentAt, std::optional<QDateTime>(sent));
        QCOMPARE(storedInvoice(store, invoice.id).payments.last().amount, 70.0);
    }

    void voidAndRestoreFreeAndRelinkWhatWasBilled() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry a = TimeEntry::create(1, QString(), true);
        const TimeEntry b = TimeEntry::create(1, QString(), true);
        Expense expense = Expense::create();
        ScheduledPayment deposit = ScheduledPayment::create(QStringLiteral("Deposit"), 500);
        project.timeEntries = {a, b};
        project.expenses = QList<Expense>{expense};
        project.payments = {deposit};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        // One call takes the ids of time entries, an expense and a scheduled payment together.
        BillingLinks::relink(store, invoice.id, {a.id, b.id, expense.id, deposit.id});

        const ActionTrace voiding =
            traceAction(store, [&] { InvoiceLifecycle::setVoided(store, invoice.id, true); });
        QCOMPARE(voiding.changes, 1);
        QVERIFY(voiding.undoneWhole);
        Project now = store.db().projects.first();
        QVERIFY(!now.timeEntries[0].invoiceId && !now.timeEntries[1].invoiceId);
        QVERIFY(!now.expenseList().first().invoiceId);
        QVERIFY(!now.payments.first().invoiceId);
        QCOMPARE(storedInvoice(store, invoice.id).status(), InvoiceStatus::void_);
        // Voiding notes the four freed items on the invoice. They no longer point to it, and no
        // line was given their ids, so a restore needs this list to find them.
        QCOMPARE(storedInvoice(store, invoice.id).freedOnVoid->size(), 4);

        // Billed again elsewhere meanwhile: that one stays with the other invoice.
        const Invoice other = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        // This has to happen between the void and the restore: b is free now, and the restore must
        // not take it back from the invoice that bills it.
        BillingLinks::relink(store, other.id, {b.id});
        InvoiceLifecycle::setVoided(store, invoice.id, false);
        now = store.db().projects.first();
        QCOMPARE(now.timeEntries[0].invoiceId, std::optional<QUuid>(invoice.id));
        QCOMPARE(now.timeEntries[1].invoiceId, std::optional<QUuid>(other.id));
        QCOMPARE(now.expenseList().first().invoiceId, std::optional<QUuid>(invoice.id));
        QCOMPARE(now.payments.first().invoiceId, std::optional<QUuid>(invoice.id));
        QVERIFY(!storedInvoice(store, invoice.id).voided);
        // The list is cleared along with the voided flag, so an invoice back in use carries no
        // leftover list.
        QVERIFY(!storedInvoice(store, invoice.id).freedOnVoid);
    }

    void deletingADraftBinsItAndFreesItsTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry entry = TimeEntry::create(1, QString(), true);
        project.timeEntries = {entry};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {});
        BillingLinks::relink(store, invoice.id, {entry.id});
        // The draft moves to the bin rather than being lost, and the entry it billed is free at
        // once.
        InvoiceLifecycle::deleteDraft(store, invoice.id);
        QVERIFY(!store.db().invoices.containsId(invoice.id));
        QCOMPARE(store.db().bin.size(), 1);
        QVERIFY(!store.db().projects.first().timeEntries.first().invoiceId);
    }

    void markSentAndDraftAgain() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        InvoiceLifecycle::markSent(store, invoice.id);
        QCOMPARE(storedInvoice(store, invoice.id).sentAt, std::optional<QDateTime>(Clock::now()));
        // Going back to a draft clears the sent date, and the status follows from that.
        InvoiceLifecycle::markDraft(store, invoice.id);
        QVERIFY(!storedInvoice(store, invoice.id).sentAt);
        QCOMPARE(storedInvoice(store, invoice.id).status(), InvoiceStatus::draft);
    }

    void paymentsAddAndGo() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        // A payment dated in the past sends an unsent invoice on that day.
        InvoicePayment past = InvoicePayment::create(40, PaymentMethod::cheque, QStringLiteral("Part"),
                                                     localTime(2026, 3, 2, 10).toUTC());
        QVERIFY(InvoiceLifecycle::recordPayment(store, invoice.id, past));
        QCOMPARE(storedInvoice(store, invoice.id).sentAt, std::optional<QDateTime>(past.date));
        // A later one leaves the sent date alone, and more than the balance is accepted.
        QVERIFY(InvoiceLifecycle::recordPayment(store, invoice.id,
                                                InvoicePayment::create(500, PaymentMethod::card)));
        QCOMPARE(storedInvoice(store, invoice.id).sentAt, std::optional<QDateTime>(past.date));
        // 540 has been paid on an invoice of 100, and the balance stops at 0 instead of going to
        // -440.
        QCOMPARE(storedInvoice(store, invoice.id).balance(), 0.0);
        QCOMPARE(storedInvoice(store, invoice.id).status(), InvoiceStatus::paid);

        // The payment goes by its id, which the caller still holds; the other one stays.
        InvoiceLifecycle::removePayment(store, invoice.id, past.id);
        QCOMPARE(storedInvoice(store, invoice.id).payments.size(), 1);
        QCOMPARE(storedInvoice(store, invoice.id).payments.first().amount, 500.0);
    }

    void aPaymentForAnInvoiceThatWentIsReported() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 0)});
        const PaymentDraft draft = PaymentDraft::forInvoice(storedInvoice(store, invoice.id));
        // Making the invoice was the last change, so a single undo removes it.
        store.undo(); // the invoice goes while the sheet is open
        QVERIFY(!store.db().invoices.containsId(invoice.id));
        // Counted after the undo, which changes the stack itself, so the check below sees just
        // what record() does.
        const int before = int(store.undoStack().size());
        // The number is passed in because the invoice can no longer be looked up, and the error
        // text needs it. A failed record returns false and adds no undo step.
        QVERIFY(!draft.record(store, invoice.id, invoice.number));
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "INV-0001 is no longer there, so the payment wasn't recorded.")));
        QVERIFY(store.db().invoices.isEmpty());
        QCOMPARE(int(store.undoStack().size()), before);
    }

    // which picks the function in questions(): 0 for voiding, 1 for deleting, otherwise the one
    // for going back to a draft. The wording is matched exactly, and deleting has no further
    // explanation, so its info is empty.
    void questions_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("button");
        QTest::newRow("void")
            << 0 << "Void INV-0007?"
            << "It stays on record but no longer counts as owed. Its time and expenses can be "
               "billed again."
            << "Void";
        QTest::newRow("delete") << 1 << "Delete INV-0007?"
                                << ""
                                << "Delete";
        QTest::newRow("draft again") << 2 << "Mark INV-0007 as a draft again?"
                                     << "Its sent date is cleared and it can be edited again. The client, "
                                        "project and business details it "
                                        "was sent with are no longer kept: it will print the current ones, "
                                        "which may differ from the copy "
                                        "your client has."
                                     << "Mark as Draft";
    }
    void questions() {
        QFETCH(int, which);
        // No store is needed: the questions are built from the invoice alone, here just its
        // number.
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0007");
        const InvoiceLifecycle::Question question = which == 0 ? InvoiceLifecycle::voidQuestion(invoice)
                                                    : which == 1
                                                        ? InvoiceLifecycle::deleteQuestion(invoice)
                                                        : InvoiceLifecycle::draftAgainQuestion(invoice);
        QTEST(question.message, "message");
        QTEST(question.info, "info");
        QTEST(question.button, "button");
    }

    // An amount can be recorded when it is finite and above zero. The balance sets no upper limit,
    // so 10000 passes on a draft with no invoice behind it.
    void paymentSheetLimits_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("canRecord");
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -5.0 << false;
        QTest::newRow("a cent") << 0.01 << true;
        QTest::newRow("more than the balance") << 10000.0 << true;
        // A test such as amount <= 0 would let NaN through, since ordered comparisons with it are
        // false, and infinity too, so both have rows of their own.
        QTest::newRow("not a number") << qQNaN() << false;
        QTest::newRow("infinite") << qInf() << false;
    }
    void paymentSheetLimits() {
        QFETCH(double, amount);
        PaymentDraft draft;
        draft.payment.amount = amount;
        QTEST(draft.canRecord(), "canRecord");
    }

    void paymentDraftStartsAtTheBalance() {
        Settings settings;
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0003");
        invoice.lines = {InvoiceLine::create(QStringLiteral("Logo"), 1, 100, 20)};
        invoice.payments = {InvoicePayment::create(20, PaymentMethod::cash)};
        // 100 plus 20 percent is 120, less the 20 already paid, so the sheet opens at 100.
        const PaymentDraft draft = PaymentDraft::forInvoice(invoice);
        QCOMPARE(draft.payment.amount, 100.0);
        QCOMPARE(draft.payment.method, PaymentMethod::bankTransfer);
        QCOMPARE(draft.payment.date, Clock::now());
        QVERIFY(draft.payment.note.isEmpty());
        // Each draft gets a new payment id, so two payments on the same invoice stay separate and
        // can be removed one by one.
        QVERIFY(PaymentDraft::forInvoice(invoice).payment.id != draft.payment.id);
        QCOMPARE(PaymentDraft::heading(invoice), QStringLiteral("Record a payment for INV-0003"));
        QCOMPARE(PaymentDraft::amountTitle(invoice, settings), QStringLiteral("Amount (\u00A3)"));
        QCOMPARE(PaymentDraft::balanceText(invoice, settings), QStringLiteral("\u00A3100.00"));
        // The invoice's own currency wins over the one in the settings.
        invoice.currencyCode = QStringLiteral("EUR");
        QCOMPARE(PaymentDraft::amountTitle(invoice, settings), QStringLiteral("Amount (\u20AC)"));
        // Nothing owed: the sheet opens at 0, which can't be recorded until something is typed.
        invoice.payments = {InvoicePayment::create(120, PaymentMethod::cash)};
        QVERIFY(!PaymentDraft::forInvoice(invoice).canRecord());
    }
};

TAMREL_TEST(InvoiceLifecycleTest)

} // namespace InvoiceLifecycleTestFile
#include "InvoiceLifecycleTest.moc"
