/*
 * Runs checks on quotes, invoices, sending, time entries, numbering and hourly rates against the
 * store held by a StudioRun, reporting each outcome through run.check as a label and a condition.
 * The two functions outside the anonymous namespaces are the way in, and they call the helpers in
 * a fixed order. Helpers change the shared store for real, so copies taken beforehand are put back
 * between groups. Within a helper, later steps build on the records and counters left by earlier
 * ones, and records are looked up again after a change because the local ones are copies.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "documents/core/SendCheck.h"
#include "documents/core/SendFollowUp.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/TaskBilling.h"
#include "invoicing/core/TaskTime.h"
#include "invoicing/core/TimeLines.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "quotes/core/Quotes.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"
#include "time/core/TimeEntries.h"
#include "ui/core/DaysSegments.h"

#include <QSettings>

#include <cmath>

namespace StudioChecks {

namespace {
// The invoice of a project's first scheduled payment, when it has one.
std::optional<Invoice> sendingPaymentInvoice(const Store& store, const std::optional<Project>& project,
                                             int index) {
    // The index counts from zero, so a size equal to it is already too short; an empty schedule
    // gives nullopt even for index 0.
    if (!project || project->payments.size() <= index)
        return std::nullopt;
    return Lookups::invoice(store.db(), project->payments.at(index).invoiceId);
}

// Converts three quotes in turn: one already invoiced in full, one without tax and one with mixed
// rates. The projects and invoices it makes stay in the store, and quoteConversionAndSending takes
// them out afterwards.
void sendingQuoteConversion(StudioRun& run) {
    Store& store = run.store;
    const QDateTime now = Clock::now();
    const QString split = QStringLiteral("50/50");
    const InvoiceLine site = InvoiceLine::create(QStringLiteral("Site"), 1, 1000, 0);

    const Quote first = run.quote({site});
    const std::optional<Invoice> invoiced = Quotes::invoiceFromQuote(store, first.id);
    // Counted after the full invoice is made, so the check below fails if converting the quote to
    // a project adds a deposit invoice on top.
    const qsizetype invoicesBefore = store.db().invoices.size();
    const std::optional<Project> twice =
        Quotes::projectFromQuote(store, first.id, QStringLiteral("Twice?"), now, std::nullopt, split, true);
    const std::optional<Invoice> linked = sendingPaymentInvoice(store, twice, 0);
    // Despite the 50/50 split, the project must have a single payment, tied to the invoice that
    // already exists, and that invoice must point back at the project.
    run.check(QStringLiteral("quote: invoiced in full, so no deposit invoice"),
              invoiced && twice && store.db().invoices.size() == invoicesBefore &&
                  twice->payments.size() == 1 && linked && linked->id == invoiced->id &&
                  linked->projectId == twice->id);

    const Quote second = run.quote({site});
    const std::optional<Project> noTax =
        Quotes::projectFromQuote(store, second.id, QStringLiteral("No tax"), now, std::nullopt, split, true);
    // Half of 1000 at 0% tax is exactly 500; tax added from any other setting would push the total
    // above that.
    const std::optional<Invoice> half = sendingPaymentInvoice(store, noTax, 0);
    run.check(QStringLiteral("quote: quoted without tax, invoiced without tax"),
              half && half->total() == 500);
    // The quote is read again because the local copy dates from before the conversion.
    const std::optional<Quote> secondAgain = Quotes::quote(store.db(), second.id);
    run.check(QStringLiteral("quote: warns before invoicing it all when payments are scheduled"),
              noTax && secondAgain && Quotes::hasPaymentSchedule(store.db(), *secondAgain));

    // With tax the quote comes to 600 + 120 + 401 = 1121, so each half is 560.50. The odd 401
    // makes the split land on pence.
    const Quote third = run.quote({InvoiceLine::create(QStringLiteral("Design"), 1, 600, 20),
                                   InvoiceLine::create(QStringLiteral("Print"), 1, 401, 0)});
    const std::optional<Project> mixed =
        Quotes::projectFromQuote(store, third.id, QStringLiteral("Mixed"), now, std::nullopt, split, true);
    const std::optional<Invoice> deposit = sendingPaymentInvoice(store, mixed, 0);
    std::optional<InvoiceMakers::PaymentInvoice> rest;
    if (mixed && mixed->payments.size() > 1)
        rest = InvoiceMakers::invoiceFromScheduledPayment(store, mixed->id, mixed->payments.at(1).id);
    // A missing invoice counts as 0, which leaves the sum about half short and fails the check.
    // The 0.02 margin absorbs rounding in the two halves, and the two lines on the deposit show
    // that the tax rates weren't merged.
    const double together = (deposit ? deposit->total() : 0) + (rest ? rest->invoice.total() : 0);
    run.check(QStringLiteral("quote: mixed tax rates add up to the quote"),
              deposit && std::abs(together - third.total()) < 0.02 && deposit->lines.size() == 2);
}

// Builds an invoice in memory without storing it. The 20% tax matters: it is what makes a missing
// VAT number a problem in sendingChecks.
Invoice sendingCheckInvoice(const std::optional<QUuid>& clientId) {
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-CHECK");
    invoice.clientId = clientId;
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 20)};
    return invoice;
}

// Callers read the settings straight after this returns, so they depend on the change having been
// applied by then.
void sendingSettings(Store& store, const std::function<void(Settings&)>& change) {
    store.update([&change](Database& db) { change(db.settings); });
}

// Takes settings away and adds them back to see which problems SendCheck reports, then follows one
// invoice from opened email to sent. The remembered settings must hold bank details, a VAT number
// and a business name but no payment link, or the expected counts below don't hold.
void sendingChecks(StudioRun& run, const Settings& remembered) {
    Store& store = run.store;
    const Invoice checkInvoice = sendingCheckInvoice(run.firstClientId());
    run.check(QStringLiteral("send check: a complete invoice passes"),
              SendCheck::problems(checkInvoice, store).isEmpty());

    Invoice nothing = checkInvoice;
    nothing.clientId.reset();
    // A default line brings the total to zero. Exactly two problems are expected, so an invoice
    // with nothing to pay must not also be told off about tax or payment details.
    nothing.lines = {InvoiceLine{}};
    const QStringList nothingProblems = SendCheck::problems(nothing, store);
    run.check(QStringLiteral("send check: no client and nothing to pay"),
              nothingProblems.size() == 2 &&
                  nothingProblems.contains(QStringLiteral("No client is chosen.")) &&
                  nothingProblems.contains(QStringLiteral("The total is £0.00.")));

    sendingSettings(store, [](Settings& s) {
        s.accountNumber.clear();
        s.vatNumber.clear();
        // The name goes back to its default rather than to an empty string, because an untouched
        // default is what has to be reported as not set.
        s.businessName = Settings().businessName;
    });
    const QString payProblem =
        QStringLiteral("It doesn't say how to pay: add bank details or a payment link in Settings.");
    const QStringList three = SendCheck::problems(checkInvoice, store);
    run.check(
        QStringLiteral("send check: bank details, tax number and business name"),
        three.size() == 3 && three.contains(payProblem) &&
            three.contains(QStringLiteral("It charges VAT, but there's no VAT number in Settings. If you're "
                                          "not registered, set the tax on each line to 0.")) &&
            three.contains(QStringLiteral("Your business name isn't set: add it in Settings.")));
    // Just the payment problem should go: the VAT number and business name are still missing, so
    // three problems become two.
    sendingSettings(store,
                    [](Settings& s) { s.paymentLink = QStringLiteral("https://pay.example.com/studio"); });
    const QStringList two = SendCheck::problems(checkInvoice, store);
    run.check(QStringLiteral("send check: a payment link will do"),
              two.size() == 2 && !two.contains(payProblem));

    // Starting again from the remembered settings also drops the test payment link, so the quote
    // is checked with no way to pay at all and must still pass.
    sendingSettings(store, [&remembered](Settings& s) {
        s = remembered;
        s.accountNumber.clear();
    });
    Quote checkQuote = Quote::create();
    checkQuote.number = QStringLiteral("Q-CHECK");
    checkQuote.clientId = run.firstClientId();
    checkQuote.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 0)};
    run.check(QStringLiteral("send check: quotes don't need bank details"),
              SendCheck::problems(checkQuote, store).isEmpty());

    sendingSettings(store, [&remembered](Settings& s) { s = remembered; });
    // The invoice has to be in the store from here on, because the follow-up code finds its number
    // and status by id.
    store.update([&checkInvoice](Database& db) { db.invoices.append(checkInvoice); });
    QSettings defaults;
    // This list lives in the application's own QSettings, outside the store, so it is read before
    // the test touches it and written back at the end.
    const QList<QUuid> waiting = SendFollowUp::waiting(defaults);
    SendFollowUp::opened(defaults, checkInvoice.id);
    // Opened twice on purpose: the count of 1 below shows that a repeat doesn't queue the invoice
    // a second time.
    SendFollowUp::opened(defaults, checkInvoice.id);
    const std::optional<Invoice> stored = Lookups::invoice(store.db(), checkInvoice.id);
    run.check(QStringLiteral("sent: opening the email doesn't mark it as sent"),
              stored && stored->status() == InvoiceStatus::draft &&
                  SendFollowUp::waiting(defaults).count(checkInvoice.id) == 1 &&
                  SendFollowUp::number(checkInvoice.id, store) == QStringLiteral("INV-CHECK"));
    // Once the invoice is sent, SendFollowUp::number gives nothing for it, which is how the
    // question stops being asked.
    SendFollowUp::markSent(checkInvoice.id, store);
    const std::optional<Invoice> sent = Lookups::invoice(store.db(), checkInvoice.id);
    run.check(QStringLiteral("sent: saying yes does, and it isn't asked again"),
              sent && sent->status() == InvoiceStatus::sent && !SendFollowUp::number(checkInvoice.id, store));
    SendFollowUp::setWaiting(defaults, waiting);
    store.update([&checkInvoice](Database& db) {
        db.invoices.removeIf([&](const Invoice& i) { return i.id == checkInvoice.id; });
    });
}
} // namespace

// Copies the three lists that the conversions add to, and puts them back before the sending checks
// start.
void quoteConversionAndSending(StudioRun& run) {
    Store& store = run.store;
    const RecordList<Invoice> invoices = store.db().invoices;
    const RecordList<Project> projects = store.db().projects;
    const RecordList<Quote> quotes = store.db().quotes;
    sendingQuoteConversion(run);
    store.update([&](Database& db) {
        db.invoices = invoices;
        db.projects = projects;
        db.quotes = quotes;
    });
    // Copied after the conversions, so anything they changed in the settings is kept when
    // sendingChecks restores this copy.
    const Settings remembered = store.db().settings;
    sendingChecks(run, remembered);
    // Looks at freshly built Settings, not the store's, since the point is the default a new user
    // gets.
    run.check(QStringLiteral("set-up: no tax until you say you're registered"), Settings().defaultVAT == 0);
    const QDateTime now = Clock::now();
    run.check(QStringLiteral("terms: days between dates"),
              DaysSegments::days(now, DayRules::adding(now, 14)) == 14);
}

namespace {
// Returns a copy of the entry as stored now, without the project it belongs to, or nullopt when it
// no longer exists.
std::optional<TimeEntry> timingEntry(const Store& store, const QUuid& id) {
    const std::optional<TimeEntries::Found> found = TimeEntries::timeEntry(store.db(), id);
    return found ? std::optional<TimeEntry>(found->entry) : std::nullopt;
}

// Takes two entries through editing, moving, invoicing, release and deletion. Project A starts
// with e1 (3 hours, on a task) and e2 (1 hour, no task), and project B starts empty. The clean-up
// is left to timeNumbersRates.
void timingEditing(StudioRun& run) {
    Store& store = run.store;
    Project a = Project::create(QStringLiteral("Time A"), run.firstClientId());
    a.hourlyRate = 50;
    const Project b = Project::create(QStringLiteral("Time B"), run.firstClientId());
    const TaskItem t = TaskItem::create(QStringLiteral("Task"), a.id);
    TimeEntry e1 = TimeEntry::create(3, QStringLiteral("Typo"), true);
    e1.taskId = t.id;
    const TimeEntry e2 = TimeEntry::create(1, QString(), true);
    a.timeEntries = {e1, e2};
    store.update([&](Database& db) { db.projects.append(a); });
    store.update([&](Database& db) { db.projects.append(b); });
    store.update([&](Database& db) { db.tasks.append(t); });

    TimeEntry fixed = e1;
    fixed.hours = 2;
    fixed.note = QStringLiteral("Fixed");
    TimeEntries::updateTime(store, fixed, a.id);
    std::optional<Project> storedA = Lookups::project(store.db(), a.id);
    QList<double> hours;
    if (storedA)
        for (const TimeEntry& entry : storedA->timeEntries)
            hours.append(entry.hours);
    std::optional<TimeEntries::Found> found = TimeEntries::timeEntry(store.db(), e1.id);
    // The hours must read 2 then 1: the edited entry keeps its place in the list instead of being
    // removed and added at the end.
    run.check(QStringLiteral("edit time: changes are saved in place"),
              hours == QList<double>{2, 1} && found && found->entry.note == QStringLiteral("Fixed") &&
                  found->entry.taskId == t.id);

    // The same entry saved under B's id is a move. It still carries the id of A's task, which has
    // no meaning in B, so the stored entry must come out without one.
    TimeEntries::updateTime(store, fixed, b.id);
    storedA = Lookups::project(store.db(), a.id);
    found = TimeEntries::timeEntry(store.db(), e1.id);
    run.check(QStringLiteral("edit time: moves to another project, without its old task"),
              storedA && storedA->timeEntries.size() == 1 && found && found->projectId == b.id &&
                  !found->entry.taskId);

    const std::optional<Invoice> invoice = InvoiceMakers::invoiceTime(store, a.id, {e2}, std::nullopt, true);
    // Read after invoicing so that the copy carries the invoice id; the local e2 was made before
    // and has none.
    TimeEntry nine = timingEntry(store, e2.id).value_or(e2);
    nine.hours = 9;
    // Three attempts on an invoiced entry: change it, delete it, flip its billable flag. It must
    // survive all three with 1 hour and still billable.
    TimeEntries::updateTime(store, nine, a.id);
    TimeEntries::deleteTime(store, {e2.id});
    TimeEntries::toggleBillable(store, {e2.id});
    std::optional<TimeEntry> storedE2 = timingEntry(store, e2.id);
    run.check(QStringLiteral("edit time: invoiced time can't be changed or deleted"),
              invoice && storedE2 && storedE2->hours == 1 && storedE2->billable);

    if (invoice && !invoice->lines.isEmpty())
        InvoiceMakers::removeLine(store, invoice->lines.first().id, invoice->id);
    // Removing the line frees the stored entry, but this copy still names the invoice, so the link
    // is cleared before saving it.
    nine.invoiceId.reset();
    TimeEntries::updateTime(store, nine, a.id);
    storedE2 = timingEntry(store, e2.id);
    run.check(QStringLiteral("edit time: it can once its line is off the invoice"),
              storedE2 && storedE2->hours == 9);

    // By now e2 is in project A and e1 in project B, so one call has to delete across projects.
    TimeEntries::deleteTime(store, {e2.id, e1.id});
    run.check(QStringLiteral("edit time: deleted"), !timingEntry(store, e2.id) && !timingEntry(store, e1.id));
}

// Winds the counters back on purpose to see that a number in use isn't handed out twice. It leaves
// changed counters and a binned invoice behind, which is why its caller restores the whole
// database.
void timingNumbers(StudioRun& run) {
    Store& store = run.store;
    const QDateTime now = Clock::now();
    const Invoice a = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {}, now);
    // The counter now stands one past the first invoice. If that took 7, n is 8, and setting n - 1
    // points the counter back at the used 7.
    const qint64 n = store.db().settings.nextInvoiceNumber;
    store.update([n](Database& db) { db.settings.nextInvoiceNumber = n - 1; });
    run.check(QStringLiteral("numbers: one in use is skipped"),
              Numbering::nextInvoiceNumber(store, false) != a.number);

    const Invoice b = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {}, now);
    // Continuing the example, the second invoice skips 7 and takes 8, leaving the counter at 9,
    // which is n + 1. This also shows that asking for the next number with false doesn't use it
    // up.
    run.check(QStringLiteral("numbers: and counting carries on from there"),
              store.db().settings.nextInvoiceNumber == n + 1 && !Numbering::isDuplicate(store.db(), b));

    // Writes the number to the stored invoice, as the duplicate test compares against the
    // database, and returns a fresh copy for the checks.
    const auto setNumber = [&store, &b](const QString& number) {
        store.update([&](Database& db) {
            if (Invoice* invoice = db.invoices.editById(b.id))
                invoice->number = number;
        });
        return Lookups::invoice(store.db(), b.id).value_or(b);
    };
    // The added space and lower case imitate careless typing: "INV-7" becomes " inv-7" and must
    // still count as the same number. Both invoices have to be seen as duplicates, whichever is
    // asked about.
    const Invoice typed = setNumber(QStringLiteral(" ") + a.number.toLower());
    const std::optional<Invoice> storedA = Lookups::invoice(store.db(), a.id);
    const QStringList typedProblems = SendCheck::problems(typed, store);
    run.check(QStringLiteral("numbers: a typed duplicate is noticed"),
              Numbering::isDuplicate(store.db(), typed) && storedA &&
                  Numbering::isDuplicate(store.db(), *storedA) &&
                  std::any_of(typedProblems.begin(), typedProblems.end(), [](const QString& p) {
                      return p.contains(QStringLiteral("already numbered"));
                  }));
    // An empty number is reported as missing, not as a duplicate.
    const Invoice blank = setNumber(QString());
    const QStringList blankProblems = SendCheck::problems(blank, store);
    run.check(QStringLiteral("numbers: a missing one is too"),
              !Numbering::isDuplicate(store.db(), blank) &&
                  std::any_of(blankProblems.begin(), blankProblems.end(), [](const QString& p) {
                      return p.contains(QStringLiteral("no invoice number"));
                  }));

    // With the invoice binned and the counter pointing at its number again, the number must still
    // be skipped, so that restoring the invoice can't cause a clash.
    Bin::binInvoice(store, a.id);
    store.update([n](Database& db) { db.settings.nextInvoiceNumber = n - 1; });
    run.check(QStringLiteral("numbers: ones in Recently deleted aren't reused"),
              Numbering::nextInvoiceNumber(store, false) != a.number);

    const Quote q1 = Quotes::newQuote(store, std::nullopt, std::nullopt, {});
    // Quotes count separately in quoteSettings; one step back points at the first quote's number
    // again.
    store.update([](Database& db) { db.quoteSettings.nextNumber -= 1; });
    const Quote q2 = Quotes::newQuote(store, std::nullopt, std::nullopt, {});
    run.check(QStringLiteral("numbers: quotes too"),
              q2.number != q1.number && !Numbering::isDuplicate(store.db(), q2));
}

// Follows a project without a rate from the first request for one to a finished invoice, then
// removes what it added.
void timingRates(StudioRun& run) {
    Store& store = run.store;
    const QDateTime now = Clock::now();
    const std::optional<QUuid> client =
        store.db().projects.isEmpty() ? std::nullopt : store.db().projects.first().clientId;
    Project r = Project::create(QStringLiteral("No rate yet"), client);
    // All three figures are zeroed so that the project itself offers nothing to work out a rate
    // from.
    r.budget = 0;
    r.hourlyRate = 0;
    r.estimatedHours = 0;
    TaskItem three = TaskItem::create(QStringLiteral("Three hours"), r.id);
    // The task has to be done for its time to show up in uninvoicedCompletedTaskTime.
    three.status = TaskStatus::done;
    three.completedAt = now;
    store.update([&r](Database& db) { db.projects.append(r); });
    store.update([&three](Database& db) { db.tasks.append(three); });
    TaskBilling::logTime(store, three.id, 3, QString());
    const QList<TimeEntry> l = TimeLines::uninvoicedCompletedTaskTime(store.db(), r.id);
    run.check(QStringLiteral("rate: asked for when missing"),
              l.size() == 1 && TaskBilling::needsHourlyRate(store.db(), r.id, l));
    if (!l.isEmpty()) {
        TimeEntry unbillable = l.first();
        unbillable.billable = false;
        run.check(QStringLiteral("rate: not asked for non-billable time"),
                  !TaskBilling::needsHourlyRate(store.db(), r.id, {unbillable}));
    } else {
        // With no entry to test, the check is recorded as failed instead of silently dropping out
        // of the results.
        run.check(QStringLiteral("rate: not asked for non-billable time"), false);
    }
    TaskBilling::setHourlyRate(store, 0, r.id);
    run.check(QStringLiteral("rate: zero isn't accepted as a rate"),
              TaskBilling::needsHourlyRate(store.db(), r.id, l));
    TaskBilling::setHourlyRate(store, 50, r.id);
    run.check(QStringLiteral("rate: not asked again once set"),
              !TaskBilling::needsHourlyRate(store.db(), r.id, l));
    // The time is fetched again now that the rate is set, and 3 hours at 50 must give a subtotal
    // of 150 before tax.
    const std::optional<Invoice> invoice = InvoiceMakers::invoiceTime(
        store, r.id, TimeLines::uninvoicedCompletedTaskTime(store.db(), r.id), std::nullopt, true);
    run.check(QStringLiteral("rate: 3h × 50 = 150 on the invoice"),
              invoice && !invoice->lines.isEmpty() && invoice->lines.first().quantity == 3 &&
                  invoice->subtotal() == 150);
    // The logged time is held inside the project, so it goes when the project does. Removing the
    // project also keeps it from being picked up as the first one in timingEstimates.
    store.update([&](Database& db) {
        if (invoice)
            db.invoices.removeIf([&](const Invoice& i) { return i.id == invoice->id; });
        db.projects.removeIf([&](const Project& p) { return p.id == r.id; });
        db.tasks.removeIf([&](const TaskItem& t) { return t.id == three.id; });
    });
}

// Takes a done task with an estimate but no logged time, turns the estimate into time and checks
// that it can then be invoiced. It needs a project to hang the task on, and records a failure when
// there is none.
void timingEstimates(StudioRun& run) {
    Store& store = run.store;
    if (store.db().projects.isEmpty()) {
        run.check(QStringLiteral("estimate-only done task is listed"), false);
        return;
    }
    const QUuid first = store.db().projects.first().id;
    TaskItem task = TaskItem::create(QStringLiteral("Estimate only"), first);
    task.status = TaskStatus::done;
    task.completedAt = Clock::now();
    task.estimateHours = 2;
    store.update([&task](Database& db) { db.tasks.append(task); });
    // Queries the store on each call, so the same question can be asked before and after the
    // estimate is logged.
    const auto listed = [&store, &first, &task] {
        const QList<TaskItem> tasks = TaskBilling::doneTasksWithoutTime(store.db(), first);
        return std::any_of(tasks.begin(), tasks.end(),
                           [&task](const TaskItem& t) { return t.id == task.id; });
    };
    run.check(QStringLiteral("estimate-only done task is listed"), listed());
    TaskBilling::logEstimatesAsTime(store, {task});
    // The 2 estimated hours become logged time, and a task with time no longer belongs in the list
    // of those without.
    run.check(QStringLiteral("estimate logged as 2h on the task"),
              TaskTime::loggedHours(store.db(), task.id) == 2 && !listed());
    const QList<TimeEntry> ready = TimeLines::uninvoicedCompletedTaskTime(store.db(), first);
    run.check(
        QStringLiteral("logged estimate ready to invoice"),
        std::any_of(ready.begin(), ready.end(), [&task](const TimeEntry& e) { return e.taskId == task.id; }));
}
} // namespace

void timeNumbersRates(StudioRun& run) {
    Store& store = run.store;
    const RecordList<Invoice> invoices = store.db().invoices;
    const RecordList<Project> projects = store.db().projects;
    const RecordList<TaskItem> tasks = store.db().tasks;
    timingEditing(run);
    // Puts back the three lists that timingEditing adds to, so that the copy of the database taken
    // next starts without its test records.
    store.update([&](Database& db) {
        db.invoices = invoices;
        db.projects = projects;
        db.tasks = tasks;
    });
    // The numbering checks also touch the invoice and quote counters and the bin, so copying a few
    // lists wouldn't be enough.
    const Database whole = store.db();
    timingNumbers(run);
    store.update([&whole](Database& db) { db = whole; });
    timingRates(run);
    timingEstimates(run);
}

} // namespace StudioChecks
