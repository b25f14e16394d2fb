/*
 * Runs the quote operations against a Store in a data directory of its own for each test and reads
 * the outcome back from the database. Most tests make a quote, set its dates, currency or links
 * through store.update, call one operation and then fetch the quote, invoice or project again,
 * because the local objects are copies that later updates don't touch. traceAction wraps the calls
 * that must count as a single change, and its result also tells whether undo took the whole action
 * back. The clock is pinned around each test, so dates can be compared for equality. Invoices and
 * projects made from a quote point back at it and at each other, and many of the checks follow
 * those links in both directions.
 */
#include "LineFixtures.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "quotes/core/Quotes.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace QuotesTestFile {

// A quote of the given lines in the store, for client `clientId` when given.
Quote addQuote(Store& store, const QList<InvoiceLine>& lines, std::optional<QUuid> clientId = std::nullopt) {
    // The third argument is the project, which stays empty here. An empty list of lines is allowed
    // and still gives a quote with one blank line, which several tests rely on.
    return Quotes::newQuote(store, clientId, std::nullopt, lines);
}

// The numbers go in the order quantity, price, rate, so 2, 100, 20 is two units at 100 with 20
// percent tax. Used where the text of a line matters, as it does for project names and summaries.
InvoiceLine described(const QString& text, double quantity, double price, double rate) {
    return InvoiceLine::create(text, quantity, price, rate);
}

// The quote operations: new quotes, invoices and projects made from them, the status menu.
class QuotesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. With the time standing
    // still, two calls of Clock::now() give the same value, and checks such as issueDate against
    // Clock::now() can be exact.
    void init() { Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)); }
    // Runs after a failed test too, so the pinned time doesn't stay behind for whatever runs next
    // in the same process.
    void cleanup() { Clock::setNow(std::nullopt); }

    // A validity below one day is raised to 1, so both 0 and -5 give a quote valid until the next
    // day.
    void newQuote_data() {
        QTest::addColumn<int>("validDays");
        QTest::addColumn<int>("days");
        QTest::newRow("30 days") << 30 << 30;
        QTest::newRow("0 counts as 1") << 0 << 1;
        QTest::newRow("negative counts as 1") << -5 << 1;
    }
    void newQuote() {
        QFETCH(int, validDays);
        QFETCH(int, days);
        FreshDataDir dir;
        Store store{dir.options()};
        // The counter starts at 7 so that the test sees it being used and moved on: the quote
        // becomes Q-0007 and the counter 8.
        store.update([&](Database& db) {
            db.quoteSettings.validDays = validDays;
            db.quoteSettings.nextNumber = 7;
            db.settings.defaultVAT = 20;
            db.settings.defaultTemplate = InvoiceTemplate::bold;
        });
        // The quote and the raised counter have to go into one update. With two, undo could take
        // the quote back and leave its number used up. The action is in force again when
        // traceAction returns, which is why the quote can be read below.
        const ActionTrace trace = traceAction(store, [&] { addQuote(store, {}); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        const Quote made = store.db().quotes.last();
        QCOMPARE(made.number, QStringLiteral("Q-0007"));
        QCOMPARE(store.db().quoteSettings.nextNumber, 8);
        QCOMPARE(made.issueDate, Clock::now());
        // The days are counted on the local calendar and the result is turned back into UTC, so
        // the local time of day stays the same when the clocks change in between. In London, 30
        // days from 4 March 2026 10:00 UTC end on 3 April at 10:00 local time, which is 09:00 UTC.
        QCOMPARE(made.validUntil, made.issueDate.toLocalTime().addDays(days).toUTC());
        QCOMPARE(made.template_, InvoiceTemplate::bold);
        // No lines were given, so the quote gets a single blank one that takes its rate from the
        // default VAT and has a price of 0.
        QCOMPARE(made.lines.size(), 1);
        QCOMPARE(made.lines.first().vatRate, 20.0);
        QCOMPARE(made.lines.first().unitPrice, 0.0);
        QCOMPARE(made.status(), QuoteStatus::draft);

        const QList<InvoiceLine> lines = linesOf({2, 100, 20});
        QCOMPARE(addQuote(store, lines).lines, lines); // kept, ids included
    }

    void invoiceFromQuote() {
        FreshDataDir dir;
        Store store{dir.options()};
        Quote quote = addQuote(store, {described(QStringLiteral("Design"), 2, 100, 20)});
        // The quote starts out declined, so that the test can see the acceptance clear that date.
        // Currency, tax name and notes are set to values the settings don't supply, to show that
        // they come from the quote.
        store.update([&](Database& db) {
            Quote* q = db.quotes.editById(quote.id);
            q->declinedAt = Clock::now().addDays(-1);
            q->currencyCode = QStringLiteral("USD");
            q->taxName = QStringLiteral("Sales tax");
            q->notes = QStringLiteral("Thanks");
        });
        std::optional<Invoice> invoice;
        const ActionTrace trace =
            traceAction(store, [&] { invoice = Quotes::invoiceFromQuote(store, quote.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(invoice);
        // The local quote is a copy from before the invoice was made, so it has to be fetched
        // again to see the new dates and the link.
        quote = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(quote.status(), QuoteStatus::invoiced);
        QVERIFY(quote.acceptedAt);
        QVERIFY(!quote.declinedAt);
        QCOMPARE(quote.invoiceId, invoice->id);
        QCOMPARE(invoice->currencyCode, QStringLiteral("USD"));
        QCOMPARE(invoice->taxName, QStringLiteral("Sales tax"));
        QCOMPARE(invoice->notes, QStringLiteral("Thanks"));
        QCOMPARE(invoice->lines.size(), 1);
        // The lines are copied under new ids. A shared id would make a line of the invoice and a
        // line of the quote look like the same object.
        QVERIFY(invoice->lines.first().id != quote.lines.first().id);
        QCOMPARE(invoice->lines.first().description, QStringLiteral("Design"));
        QCOMPARE(invoice->status(), InvoiceStatus::draft);

        // Again: the same invoice, nothing written, not even the counter.
        const qint64 counter = store.db().settings.nextInvoiceNumber;
        const ActionTrace again =
            traceAction(store, [&] { QCOMPARE(Quotes::invoiceFromQuote(store, quote.id)->id, invoice->id); });
        QCOMPARE(again.changes, 0);
        QCOMPARE(store.db().settings.nextInvoiceNumber, counter);

        // A voided invoice is still the quote's; a binned one is not.
        store.update([&](Database& db) { db.invoices.editById(invoice->id)->voided = true; });
        QCOMPARE(Quotes::invoiceFromQuote(store, quote.id)->id, invoice->id);
        Bin::binInvoice(store, invoice->id);
        // The quote still holds the id of the binned invoice, but that invoice no longer counts,
        // so a new one is made and its id replaces the old link.
        const auto fresh = Quotes::invoiceFromQuote(store, quote.id);
        QVERIFY(fresh && fresh->id != invoice->id);
        QCOMPARE(Quotes::quote(store.db(), quote.id)->invoiceId, fresh->id);

        // An id that belongs to no quote gives an empty result.
        QVERIFY(!Quotes::invoiceFromQuote(store, testId(99)));
    }

    // A quote without a currency or tax name of its own passes that on as empty. The settings'
    // values are not written into the invoice in their place.
    void quoteWithoutCurrencyGivesInvoiceWithout() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, {});
        const auto invoice = Quotes::invoiceFromQuote(store, quote.id);
        QVERIFY(!invoice->currencyCode);
        QVERIFY(!invoice->taxName);
        QCOMPARE(invoice->lines.size(), 1); // the quote's blank line
    }

    void duplicateKeepsCurrencyAndContent() {
        FreshDataDir dir;
        Store store{dir.options()};
        // No client with this id is in the store. The id is simply carried along, which is enough
        // to compare the copy with its source.
        Quote source = addQuote(store, linesOf({1, 500, 0}), testId(1));
        store.update([&](Database& db) {
            Quote* q = db.quotes.editById(source.id);
            q->currencyCode = QStringLiteral("EUR");
            q->taxName = QStringLiteral("VAT");
            q->notes = QStringLiteral("Two rounds");
            q->template_ = InvoiceTemplate::minimal;
            // The source has been sent and accepted, so the draft status checked below proves that
            // the copy leaves those dates behind.
            q->sentAt = Clock::now().addDays(-40);
            q->acceptedAt = Clock::now().addDays(-39);
        });
        source = *Quotes::quote(store.db(), source.id);
        // Two days pass before the copy is made. Without this the copy's issue date would equal
        // the source's, and the test couldn't tell a new date from a copied one.
        Clock::setNow(Clock::now().addDays(2));
        std::optional<Quote> copy;
        const ActionTrace trace = traceAction(store, [&] { copy = Quotes::duplicate(store, source.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(copy);
        QCOMPARE(copy->number, QStringLiteral("Q-0002"));
        QCOMPARE(copy->issueDate, Clock::now());
        QCOMPARE(copy->status(), QuoteStatus::draft);
        QCOMPARE(copy->clientId, source.clientId);
        QCOMPARE(copy->notes, source.notes);
        QCOMPARE(copy->template_, InvoiceTemplate::minimal);
        QCOMPARE(copy->currencyCode, QStringLiteral("EUR"));
        QCOMPARE(copy->taxName, QStringLiteral("VAT"));
        QCOMPARE(copy->lines.size(), 1);
        // As with invoices, a copied line has the same content but an id of its own.
        QVERIFY(copy->lines.first().id != source.lines.first().id);
        QCOMPARE(copy->lines.first().unitPrice, 500.0);
        QVERIFY(!copy->invoiceId && !copy->sentDetails);
    }

    void statusMenu_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QuoteStatus>("status");
        // The marks offered once the change is made, in ascending order of their enum values,
        // because the test collects them by counting up from 0. A row that lists them in another
        // order fails even when the set is right.
        QTest::addColumn<QList<int>>("offeredAfter");
        using M = Quotes::StatusMark;
        QTest::newRow("declined from draft") << "draft" << int(M::declined) << QuoteStatus::declined
                                             << QList<int>{int(M::accepted), int(M::draft)};
        QTest::newRow("accepted from declined") << "declined" << int(M::accepted) << QuoteStatus::accepted
                                                << QList<int>{int(M::declined), int(M::draft)};
        QTest::newRow("draft again") << "declined" << int(M::draft) << QuoteStatus::draft
                                     << QList<int>{int(M::sent), int(M::accepted), int(M::declined)};
        QTest::newRow("sent") << "draft" << int(M::sent) << QuoteStatus::sent
                              << QList<int>{int(M::accepted), int(M::declined), int(M::draft)};
    }
    void statusMenu() {
        QFETCH(QString, start);
        QFETCH(int, mark);
        QFETCH(QuoteStatus, status);
        QFETCH(QList<int>, offeredAfter);
        FreshDataDir dir;
        Store store{dir.options()};
        // The quote starts as a draft. Rows that start from "declined" get their dates written
        // straight into the store below, without going through Quotes::mark.
        const Quote quote = addQuote(store, {});
        const QDateTime earlier = Clock::now().addDays(-3);
        if (start == u"declined")
            store.update([&](Database& db) {
                // Both dates lie three days back, so a sent date that was overwritten with the
                // current time would differ from the one kept here.
                db.quotes.editById(quote.id)->declinedAt = earlier;
                db.quotes.editById(quote.id)->sentAt = earlier;
            });
        // Each row uses a mark that the menu offers in the starting state, so a row with an
        // impossible step fails here and not further down.
        QVERIFY(Quotes::offers(*Quotes::quote(store.db(), quote.id), Quotes::StatusMark(mark)));
        const ActionTrace trace =
            traceAction(store, [&] { Quotes::mark(store, quote.id, Quotes::StatusMark(mark)); });
        QCOMPARE(trace.changes, 1);
        const Quote after = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(after.status(), status);
        if (start == u"declined" && mark == int(Quotes::StatusMark::accepted))
            QCOMPARE(after.sentAt, earlier); // an existing sent date stays
        if (mark == int(Quotes::StatusMark::declined))
            QVERIFY(after.sentAt); // declining a draft also sends it, so it locks
        QList<int> offered;
        // Tries the enum values 0 to 3. A mark added with a higher value would go unnoticed until
        // this bound is raised.
        for (int m = 0; m < 4; ++m)
            if (Quotes::offers(after, Quotes::StatusMark(m)))
                offered << m;
        QCOMPARE(offered, offeredAfter);
    }

    // The destination is a gap in the list as it was before the move, so 4 means after the last of
    // four lines. Lines taken from above the gap shift it up: moving B from 1 to 3 leaves ACD, and
    // 3 less the one line removed above it gives position 2, hence ACBD. For A and C to 4, BD is
    // left and the block lands at 4 - 2 = 2, giving BDAC. For the same reason the gaps just before
    // and just after a line both leave it where it is.
    void movedLines_data() {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("order");
        QTest::newRow("first to the end") << QList<int>{0} << 4 << "BCDA";
        QTest::newRow("last to the top") << QList<int>{3} << 0 << "DABC";
        QTest::newRow("down one") << QList<int>{1} << 3 << "ACBD";
        QTest::newRow("onto itself") << QList<int>{1} << 1 << "ABCD";
        QTest::newRow("just after itself") << QList<int>{1} << 2 << "ABCD";
        QTest::newRow("two as a block") << QList<int>{0, 2} << 4 << "BDAC";
    }
    void movedLines() {
        QFETCH(QList<int>, offsets);
        QFETCH(int, destination);
        QFETCH(QString, order);
        QList<InvoiceLine> lines;
        for (const QChar c : QStringLiteral("ABCD"))
            lines.append(InvoiceLine::create(QString(c)));
        // Each line is named by one letter, so joining the descriptions spells out the new order
        // for a single comparison.
        QString result;
        for (const InvoiceLine& line : Quotes::movedLines(lines, offsets, destination))
            result += line.description;
        QCOMPARE(result, order);
    }

    // No store is involved, as the answer depends on the quote alone. Having an invoice id is
    // enough to rule out the three marks that would contradict it, while "sent" is still offered
    // because the quote has no sent date.
    void invoicedQuoteOffersNoAcceptDeclineOrDraft() {
        Quote quote = Quote::create();
        quote.invoiceId = testId(5);
        QVERIFY(Quotes::offers(quote, Quotes::StatusMark::sent));
        QVERIFY(!Quotes::offers(quote, Quotes::StatusMark::accepted));
        QVERIFY(!Quotes::offers(quote, Quotes::StatusMark::declined));
        QVERIFY(!Quotes::offers(quote, Quotes::StatusMark::draft));
    }

    void paymentScheduleCheck() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        Project planned = Project::create(QStringLiteral("Planned"));
        planned.payments = {ScheduledPayment::create(QStringLiteral("Deposit"), 100)};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.projects.append(planned);
        });
        // The quote is never put in the store. The check takes the project id from the object it
        // is given and looks up just the project, so changing the local field is enough for each
        // case.
        Quote quote = Quote::create();
        QVERIFY(!Quotes::hasPaymentSchedule(store.db(), quote));
        quote.projectId = project.id;
        QVERIFY(!Quotes::hasPaymentSchedule(store.db(), quote));
        quote.projectId = planned.id;
        QVERIFY(Quotes::hasPaymentSchedule(store.db(), quote));
        // A project in the bin no longer counts, even though the quote still has its id and the
        // payments were not removed.
        Bin::binProject(store, planned.id);
        QVERIFY(!Quotes::hasPaymentSchedule(store.db(), quote));
    }

    void nameAndSummary() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients.append(client); });
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0004");
        quote.clientId = client.id;
        // The first description starts with an empty row on purpose. The proposed name skips it
        // and uses "Design", without the rows that follow.
        quote.lines = {described(QStringLiteral("\nDesign\nPhase one"), 1, 100, 20),
                       described(QStringLiteral("Build"), 1, 100, 20)};
        QCOMPARE(Quotes::proposedProjectName(store.db(), quote), QStringLiteral("Design"));
        // The summary takes each description whole, leading empty row included, and puts a bullet
        // before it. There is no line break after the last one, while a quote without lines gives
        // the heading with its line break and nothing else.
        QCOMPARE(Quotes::projectSummary(quote),
                 QStringLiteral("From quote Q-0004:\n\u2022 \nDesign\nPhase one\n\u2022 Build"));
        quote.lines.clear();
        // With no line to take a name from, the client's name is used, and without a client a
        // fixed text, so the proposed name is not empty in either case.
        QCOMPARE(Quotes::proposedProjectName(store.db(), quote), QStringLiteral("Acme"));
        QCOMPARE(Quotes::projectSummary(quote), QStringLiteral("From quote Q-0004:\n"));
        quote.clientId.reset();
        QCOMPARE(Quotes::proposedProjectName(store.db(), quote), QStringLiteral("No client"));
    }

    void projectFromQuoteIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        const TeamMember me = TeamMember::create(QStringLiteral("Sam"));
        // The project takes its lead from the member that the settings name as "me", so both the
        // member and the setting must be there before the project is made.
        store.update([&](Database& db) {
            db.team.append(me);
            db.settings.meId = me.id;
        });
        Quote quote = addQuote(store, {described(QStringLiteral("Design"), 2, 1000, 20)}, testId(1));
        // The quote is declined first, to check that making a project from it clears that date and
        // accepts it.
        store.update([&](Database& db) { db.quotes.editById(quote.id)->declinedAt = Clock::now(); });
        const qsizetype invoicesBefore = store.db().invoices.size();
        std::optional<Project> project;
        const QDateTime start = localTime(2026, 5, 1, 9);
        const QDateTime due = localTime(2026, 6, 12, 9);
        // The project, its deposit invoice, the invoice's links and the quote's new dates all go
        // into one change and one undo step. Split up, an undo could leave an invoice that points
        // at a project which is gone.
        const ActionTrace trace = traceAction(store, [&] {
            project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Website"), start, due,
                                               QStringLiteral("50/50"), true);
        });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(project);
        QVERIFY(project->number && !project->number->isEmpty()); // as stored, numbered
        QCOMPARE(project->name, QStringLiteral("Website"));
        QCOMPARE(project->clientId, testId(1));
        // The budget is the subtotal without tax: 2 x 1000 = 2000. The "50/50" pattern splits that
        // same figure, so each payment is 1000 and the tax is kept apart in the shares below.
        QCOMPARE(project->budget, 2000.0);
        QCOMPARE(project->budgetType, BudgetType::fixed);
        QCOMPARE(project->status, ProjectStatus::planned);
        QCOMPARE(project->leadId, me.id);
        QCOMPARE(project->startDate, start);
        QCOMPARE(project->dueDate, due);
        QCOMPARE(project->payments.size(), 2);
        QCOMPARE(project->payments[0].label, QStringLiteral("Deposit"));
        QCOMPARE(project->payments[0].amount, 1000.0);
        // The first payment falls due on the start date and the last one on the project's due
        // date.
        QCOMPARE(project->payments[0].dueDate, start);
        QCOMPARE(project->payments[1].dueDate, due);
        for (const ScheduledPayment& payment : project->payments) {
            // Each payment records how its amount is divided among the tax rates. The quote has a
            // single rate of 20, so there is one share.
            QVERIFY(payment.taxShares);
            QCOMPARE(payment.taxShares->size(), 1);
            QCOMPARE(payment.taxShares->first().rate, 20.0);
        }

        // The deposit invoice is made and linked both ways, and the quote shows as invoiced.
        QCOMPARE(store.db().invoices.size(), invoicesBefore + 1);
        const Invoice deposit = store.db().invoices.last();
        QCOMPARE(deposit.scheduledPaymentId, project->payments[0].id);
        QCOMPARE(project->payments[0].invoiceId, deposit.id);
        QCOMPARE(deposit.projectId, project->id);
        QCOMPARE(deposit.status(), InvoiceStatus::draft);
        const Quote after = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(after.projectId, project->id);
        QCOMPARE(after.invoiceId, deposit.id);
        QVERIFY(after.acceptedAt && after.sentAt && !after.declinedAt);
        QCOMPARE(after.status(), QuoteStatus::invoiced);
        // An unknown quote gives no project, even with the other arguments filled in.
        QVERIFY(!Quotes::projectFromQuote(store, testId(77), {}, start, due, QStringLiteral("100"), true));
    }

    void declinedQuoteBecomesAcceptedWithoutDeposit() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 900, 0}));
        store.update([&](Database& db) { db.quotes.editById(quote.id)->declinedAt = Clock::now(); });
        // The last argument asks for a deposit invoice, and here it is false. Without an invoice
        // the quote ends up accepted, not invoiced, although the project is made in the same way.
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("   "), Clock::now(),
                                                      std::nullopt, QStringLiteral("25/25/25/25"), false);
        // A name of blanks is stored as given. It is neither trimmed nor replaced by the proposed
        // name.
        QCOMPARE(project->name, QStringLiteral("   "));
        QVERIFY(!project->dueDate);
        QCOMPARE(project->payments.size(), 4);
        // Without a due date the schedule needs an end of its own: the last payment falls 120 days
        // after the start.
        QCOMPARE(project->payments.last().dueDate, DayRules::adding(Clock::now(), 120));
        QVERIFY(store.db().invoices.isEmpty());
        const Quote after = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(after.status(), QuoteStatus::accepted);
        QVERIFY(after.sentAt);
    }

    // "abc" holds no percentages, so the schedule is empty. The deposit was asked for, but with no
    // first payment there is nothing to invoice, and the quote gets no link.
    void unreadablePatternGivesNoPaymentsAndNoInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 900, 0}));
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("X"), Clock::now(),
                                                      std::nullopt, QStringLiteral("abc"), true);
        QVERIFY(project->payments.isEmpty());
        QVERIFY(store.db().invoices.isEmpty());
        QVERIFY(!Quotes::quote(store.db(), quote.id)->invoiceId);
    }

    // An invoice for the whole quote already exists, so the "50/50" pattern and the wish for a
    // deposit are both passed over. The one payment takes its amount from the subtotal of 2000 and
    // its due date from that invoice.
    void liveInvoiceGivesOnePaymentInFull() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 2000, 20}));
        const auto invoice = Quotes::invoiceFromQuote(store, quote.id);
        const qsizetype invoices = store.db().invoices.size();
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Site"), Clock::now(),
                                                      std::nullopt, QStringLiteral("50/50"), true);
        QCOMPARE(project->payments.size(), 1);
        const ScheduledPayment& full = project->payments.first();
        QCOMPARE(full.label, QStringLiteral("Payment in full"));
        QCOMPARE(full.amount, 2000.0);
        QCOMPARE(full.dueDate, invoice->dueDate);
        QCOMPARE(full.invoiceId, invoice->id);
        QVERIFY(full.taxShares);
        QCOMPARE(store.db().invoices.size(), invoices); // no deposit invoice
        // The invoice must be read again, because the copy made above dates from before the
        // project existed and has neither link.
        const Invoice linked = *Lookups::invoice(store.db(), invoice->id);
        QCOMPARE(linked.projectId, project->id);
        QCOMPARE(linked.scheduledPaymentId, full.id);
    }

    // The invoice's project is filled in when it is empty, but an existing one is not replaced.
    // The payment link is still set, so the invoice belongs to project 40 while a payment of the
    // new project refers to it.
    void liveInvoiceOfAnotherProjectKeepsItsProject() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 2000, 20}));
        const auto invoice = Quotes::invoiceFromQuote(store, quote.id);
        store.update([&](Database& db) { db.invoices.editById(invoice->id)->projectId = testId(40); });
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Site"), Clock::now(),
                                                      std::nullopt, QStringLiteral("50/50"), true);
        QCOMPARE(Lookups::invoice(store.db(), invoice->id)->projectId, testId(40));
        QCOMPARE(Lookups::invoice(store.db(), invoice->id)->scheduledPaymentId, project->payments.first().id);
    }

    // Making a project a second time from a quote: a deposit invoice of the first project does not
    // count as the quote invoiced in full; an invoice for the whole quote does, however it was made.
    void aSecondProjectFromTheQuote_data() {
        QTest::addColumn<QString>("firstPattern");
        QTest::addColumn<bool>("fromQuote");
        QTest::addColumn<QStringList>("secondLabels");
        QTest::addColumn<bool>("linkedToFirstInvoice");
        // The first project's deposit covers 300 of the 1000, so the second project gets its full
        // 30/70 schedule with no link to that invoice. In the next row the pattern "100" bills
        // everything, and the second project has one payment tied to the invoice.
        QTest::addRow("deposit of 30/70")
            << "30/70" << false << QStringList{"Deposit", "Final payment"} << false;
        QTest::addRow("one payment in full") << "100" << false << QStringList{"Payment in full"} << true;
        QTest::addRow("invoice made from the quote")
            << "30/70" << true << QStringList{"Payment in full"} << true;
    }
    void aSecondProjectFromTheQuote() {
        QFETCH(QString, firstPattern);
        QFETCH(bool, fromQuote);
        QFETCH(QStringList, secondLabels);
        QFETCH(bool, linkedToFirstInvoice);
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 1000, 20}));
        if (fromQuote)
            Quotes::invoiceFromQuote(store, quote.id);
        Quotes::projectFromQuote(store, quote.id, QStringLiteral("One"), Clock::now(), std::nullopt,
                                 firstPattern, true);
        // Read before the second project is made. This is the invoice the quote points at after
        // the first round, either the deposit or the one for the whole quote.
        const QUuid firstInvoice = *Quotes::quote(store.db(), quote.id)->invoiceId;

        // No deposit is asked for this time, so an invoice id on a payment can't come from a new
        // invoice.
        const auto second = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Two"), Clock::now(),
                                                     std::nullopt, QStringLiteral("30/70"), false);
        QCOMPARE(textsOf(second->payments, &ScheduledPayment::label), secondLabels);
        // Compared as optionals, so a payment without an invoice counts as not linked and needs no
        // check of its own.
        QCOMPARE(second->payments.first().invoiceId == std::optional<QUuid>(firstInvoice),
                 linkedToFirstInvoice);
    }

    // Here a voided invoice doesn't count as the quote being billed, unlike in
    // Quotes::invoiceFromQuote, which still returns it. The schedule is split as usual, with 30
    // percent of 1000 = 300 as the deposit.
    void voidedInvoiceGivesTheNormalSchedule() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 1000, 20}));
        const auto voided = Quotes::invoiceFromQuote(store, quote.id);
        store.update([&](Database& db) { db.invoices.editById(voided->id)->voided = true; });
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Site"), Clock::now(),
                                                      std::nullopt, QStringLiteral("30/70"), true);
        QCOMPARE(project->payments.size(), 2);
        QCOMPARE(project->payments[0].amount, 300.0);
        QVERIFY(project->payments[0].invoiceId); // the deposit was invoiced
        QVERIFY(project->payments[0].invoiceId != voided->id);
        QCOMPARE(Quotes::quote(store.db(), quote.id)->invoiceId, voided->id); // still points at it
    }

    void foreignCurrencyDepositKeepsTheQuotesCurrency() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, linesOf({1, 1000, 0}));
        store.update([&](Database& db) {
            db.quotes.editById(quote.id)->currencyCode = QStringLiteral("USD");
            db.quotes.editById(quote.id)->taxName = QStringLiteral("Sales tax");
        });
        const auto project = Quotes::projectFromQuote(store, quote.id, QStringLiteral("Site"), Clock::now(),
                                                      std::nullopt, QStringLiteral("50/50"), true);
        QCOMPARE(project->budget, 1000.0); // a number, not converted
        // The deposit invoice is made from a payment of the project, yet its currency and tax name
        // have to come from the quote. Half of 1000 gives the subtotal of 500.
        const Invoice deposit = *Lookups::invoice(store.db(), project->payments[0].invoiceId);
        QCOMPARE(deposit.currencyCode, QStringLiteral("USD"));
        QCOMPARE(deposit.taxName, QStringLiteral("Sales tax"));
        QCOMPARE(deposit.subtotal(), 500.0);
    }
};

TAMREL_TEST(QuotesTest)

} // namespace QuotesTestFile
#include "QuotesTest.moc"
