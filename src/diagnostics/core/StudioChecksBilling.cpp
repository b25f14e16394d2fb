/*
 * Checks project numbers, expenses, quotes, search, recurring drafts, task time, printed pages and
 * invoice lines, mostly on the run's live store. The public functions call small helpers in a
 * fixed order, change data through the store and report through run.check, so a failed check lets
 * the next one go on; only a missing expense invoice makes numberingExpensesBin return false.
 * Expected figures depend on records already in the store and on what earlier steps left there, so
 * moving a step can upset later ones. Lookups return copies, which is why records are read again
 * by id after a change.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "dashboard/core/SearchHit.h"
#include "dashboard/core/SearchIndex.h"
#include "dashboard/core/SearchKind.h"
#include "diagnostics/core/DemoData.h"
#include "documents/core/InvoiceDocument.h"
#include "expenses/core/ExpenseBilling.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/Recurring.h"
#include "invoicing/core/TaskBilling.h"
#include "invoicing/core/TimeLines.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/StudioSettings.h"
#include "quotes/core/QuoteExporter.h"
#include "quotes/core/Quotes.h"
#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"
#include "reports/core/Reports.h"
#include "store/core/BillingLinks.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QSet>

#include <cmath>

namespace StudioChecks {

namespace {
// Sums of doubles seldom equal a decimal literal exactly. A thousandth absorbs that and is still
// far below a penny, so 87.98 fails against 87.99.
bool billingNear(double a, double b) {
    return std::abs(a - b) < 0.001;
}

// The first line whose description holds (or, with `atStart`, begins with) the text.
std::optional<InvoiceLine> billingLine(const std::optional<Invoice>& invoice, const QString& text,
                                       bool atStart) {
    // Callers can pass on the result of a maker that failed: no invoice gives no line, and their
    // check fails without a crash.
    if (!invoice)
        return std::nullopt;
    for (const InvoiceLine& line : invoice->lines)
        if (atStart ? line.description.startsWith(text) : line.description.contains(text))
            return line;
    return std::nullopt;
}

// Serves as the probe for linking: in these checks it gives 3 while the expenses are free and 0
// while an invoice holds them.
qsizetype billingUnbilled(const Store& store, const QUuid& projectId) {
    return ExpenseBilling::unbilledExpenses(store.db(), projectId).size();
}

// Gives the id of the bin entry, which is what Bin::restore is called with. It takes the first
// entry of the kind, so it finds the wanted one only while no other entry of that kind comes
// before it.
std::optional<QUuid> billingFirstBinItem(const Store& store, BinKind kind) {
    for (const BinItem& item : store.db().bin)
        if (item.kind == kind)
            return item.id;
    return std::nullopt;
}

void billingNumbering(StudioRun& run) {
    Store& store = run.store;
    QStringList numbers;
    // The limit keeps at() inside the list when there are fewer than three projects. The shorter
    // list then fails the comparison below.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, store.db().projects.size()); ++i)
        numbers.append(store.db().projects.at(i).number.value_or(QString()));
    run.check(QStringLiteral("projects numbered P-0001…"),
              numbers ==
                  QStringList{QStringLiteral("P-0001"), QStringLiteral("P-0002"), QStringLiteral("P-0003")});

    if (store.db().projects.isEmpty()) {
        run.check(QStringLiteral("duplicate number replaced"), false);
    } else {
        Project copy = store.db().projects.first();
        // The copy gets its own id and a later creation time but keeps the first project's number,
        // so the number is what clashes. Nothing here renumbers it: the check expects that to have
        // happened during the store's update.
        copy.id = QUuid::createUuid();
        copy.createdAt = Clock::now();
        store.update([&copy](Database& db) { db.projects.append(copy); });
        // A project without a number adds nothing to the set, so the sizes match only when each
        // project has a number and no two share one.
        QSet<QString> distinct;
        for (const Project& project : store.db().projects)
            if (project.number)
                distinct.insert(*project.number);
        run.check(QStringLiteral("duplicate number replaced"), distinct.size() == store.db().projects.size());
        // The copy is taken out again, so the later checks find the projects as they were.
        store.update([&copy](Database& db) {
            db.projects.removeIf([&](const Project& p) { return p.id == copy.id; });
        });
    }

    // The rounding works in hours: 22 minutes is 7 away from 15 and 8 away from 30, so it becomes
    // 0.25.
    run.check(QStringLiteral("nearest 15: 22 min → 15"),
              billingNear(apply(TimeRounding::nearest15, 22.0 / 60), 0.25));
    run.check(QStringLiteral("up 15: 16 min → 30"), billingNear(apply(TimeRounding::up15, 16.0 / 60), 0.5));
    // The boundary case: a time already on a quarter hour must stay there and not move up to 30
    // minutes.
    run.check(QStringLiteral("up 15: exactly 15 min → 15"),
              billingNear(apply(TimeRounding::up15, 0.25), 0.25));
}

// Takes the invoice through void, un-void, bin and restore, then bins and restores its project,
// checking after each step whether the expenses or tasks followed. On entry the invoice must hold
// the project's three expenses, because the expected counts of 3 and 0 rest on that.
void billingVoidAndBin(StudioRun& run, const QUuid& p0, const QUuid& inv) {
    Store& store = run.store;
    // Marked as sent first, so it is a sent invoice that gets voided and not a draft.
    store.update([&inv](Database& db) {
        if (Invoice* invoice = db.invoices.editById(inv))
            invoice->sentAt = Clock::now();
    });
    BillingLinks::setVoided(store, inv, true);
    run.check(QStringLiteral("void frees expenses"), billingUnbilled(store, p0) == 3);
    BillingLinks::setVoided(store, inv, false);
    run.check(QStringLiteral("un-void relinks expenses"), billingUnbilled(store, p0) == 0);
    const QDateTime now = Clock::now();
    // The period runs to a day past now, so that records dated today fall inside it.
    const QList<ReportRow> rows = Reports::rows(store.db(), DayRules::adding(now, -60),
                                                DayRules::adding(now, 1), ReportGrouping::projects);
    // QUuid writes braces unless told not to. They are left out here and the comparison ignores
    // case, so only the digits of the id have to agree.
    const QString p0Text = p0.toString(QUuid::WithoutBraces);
    const auto row = std::find_if(rows.begin(), rows.end(), [&p0Text](const ReportRow& r) {
        return r.id.compare(p0Text, Qt::CaseInsensitive) == 0;
    });
    run.check(QStringLiteral("report expenses = 173.88"),
              row != rows.end() && billingNear(row->expenses, 173.88));

    // The invoice is no longer void and holds its expenses again, so a count of 3 after this can
    // only come from the deletion.
    Bin::binInvoice(store, inv);
    run.check(QStringLiteral("deleted invoice in bin"),
              !Lookups::invoice(store.db(), inv) && billingFirstBinItem(store, BinKind::invoice));
    run.check(QStringLiteral("deleting frees expenses"), billingUnbilled(store, p0) == 3);
    // If nothing is found in the bin, the restore is skipped and the check after it fails, as the
    // invoice is still gone.
    const std::optional<QUuid> invoiceItem = billingFirstBinItem(store, BinKind::invoice);
    if (invoiceItem)
        Bin::restore(store, *invoiceItem);
    run.check(QStringLiteral("restored invoice relinks"),
              Lookups::invoice(store.db(), inv) && billingUnbilled(store, p0) == 0);

    // Counted before the project goes to the bin, so the restore can be held to the same number of
    // tasks.
    const qsizetype tasks = Lookups::tasksFor(store.db(), p0).size();
    Bin::binProject(store, p0);
    run.check(QStringLiteral("project in bin"), !Lookups::project(store.db(), p0));
    const std::optional<QUuid> projectItem = billingFirstBinItem(store, BinKind::project);
    if (projectItem)
        Bin::restore(store, *projectItem);
    const std::optional<Project> restored = Lookups::project(store.db(), p0);
    run.check(QStringLiteral("project restored with number and tasks"),
              restored && restored->number == QStringLiteral("P-0001") &&
                  Lookups::tasksFor(store.db(), p0).size() == tasks);

    // Gives the purge an entry to remove. This client is not restored, so the later checks work
    // with one client fewer.
    if (!store.db().clients.isEmpty())
        Bin::binClient(store, store.db().clients.last().id);
    // The purge is told that it is 31 days later, one day past the limit, so entries made a moment
    // ago are old enough.
    Bin::purgeOld(store, DayRules::adding(Clock::now(), 31));
    run.check(QStringLiteral("bin purged after 30 days"), store.db().bin.isEmpty());
}
} // namespace

bool numberingExpensesBin(StudioRun& run) {
    Store& store = run.store;
    billingNumbering(run);

    // The id is kept, not a reference to the project, because the list changes with the updates
    // that follow.
    const std::optional<QUuid> p0 =
        store.db().projects.isEmpty() ? std::nullopt : std::optional<QUuid>(store.db().projects.first().id);
    const QList<Expense> unbilled = p0 ? ExpenseBilling::unbilledExpenses(store.db(), *p0) : QList<Expense>();
    run.check(QStringLiteral("3 rechargeable unbilled expenses"), unbilled.size() == 3);
    QSet<QUuid> ids;
    for (const Expense& expense : unbilled)
        ids.insert(expense.id);
    const std::optional<Invoice> inv =
        p0 ? ExpenseBilling::invoiceExpenses(store, *p0, ids, std::nullopt) : std::nullopt;
    // The remaining checks need this invoice, so the run stops here. An invoice also means that
    // there was a project, which is why p0 can be dereferenced below.
    if (!inv) {
        run.check(QStringLiteral("invoice made"), false);
        return false;
    }
    // 79.99 × 1.10 is 87.989, which rounds to 87.99.
    const std::optional<InvoiceLine> hero = billingLine(inv, QStringLiteral("Hero photo"), false);
    run.check(QStringLiteral("default 10% markup: 79.99 → 87.99"),
              hero && billingNear(hero->unitPrice, 87.99) && billingNear(hero->vatRate, 20));
    // 42.50 × 1.15 is 48.875, so this also shows that half a penny rounds up, to 48.88.
    const std::optional<InvoiceLine> menu = billingLine(inv, QStringLiteral("Menu proof"), false);
    run.check(QStringLiteral("own 15% markup: 42.50 → 48.88"), menu && billingNear(menu->unitPrice, 48.88));
    // Passed on at exactly 14.99: neither the 10% markup nor the 20% VAT may touch it.
    const std::optional<InvoiceLine> domain = billingLine(inv, QStringLiteral("Domain"), false);
    run.check(QStringLiteral("disbursement at cost, no VAT"),
              domain && billingNear(domain->unitPrice, 14.99) && billingNear(domain->vatRate, 0));
    run.check(QStringLiteral("expenses locked to invoice"), billingUnbilled(store, *p0) == 0);

    billingVoidAndBin(run, *p0, inv->id);
    return true;
}

namespace {
void billingQuoteToProject(StudioRun& run) {
    Store& store = run.store;
    if (store.db().quotes.isEmpty()) {
        run.check(QStringLiteral("demo has a quote"), false);
        return;
    }
    // A copy, because its subtotal is still needed after the store has been changed.
    const Quote q = store.db().quotes.first();
    const QDateTime now = Clock::now();
    // The whole database is copied, so that the deposit invoice can be shown to be absent before
    // this step and not merely present after it.
    const Database before = store.db();
    const std::optional<Project> project =
        Quotes::projectFromQuote(store, q.id, QStringLiteral("From quote"), now, DayRules::adding(now, 30),
                                 QStringLiteral("50/50"), true);
    // The deposit invoice is made by this step: one more invoice, the one the first payment names.
    const std::optional<QUuid> depositId =
        project && !project->payments.isEmpty() ? project->payments.first().invoiceId : std::nullopt;
    const bool deposit = depositId && store.db().invoices.size() == before.invoices.size() + 1 &&
                         Lookups::invoice(store.db(), depositId) && !Lookups::invoice(before, depositId);
    // The first payment is half of the subtotal, before VAT: a subtotal of 1200 gives 600. The
    // tolerance of a penny allows for a subtotal with an odd penny, where the exact half can't be
    // paid.
    run.check(QStringLiteral("quote → numbered project, 2 payments, deposit invoice"),
              project && project->number && project->payments.size() == 2 && deposit &&
                  std::abs(project->payments.first().amount - q.subtotal() / 2) < 0.01);
}

void billingRecurring(StudioRun& run) {
    Store& store = run.store;
    RecurringInvoice r = RecurringInvoice::create();
    // A price of 0 and no client are what make this one unfinished.
    r.lines = {InvoiceLine::create(QStringLiteral("Website care"), 1, 0, 20)};
    store.update([&r](Database& db) { db.recurring.append(r); });
    const qsizetype before = store.db().invoices.size();
    Recurring::generateInvoices(store, Clock::now());
    // The next date must stay put as well. If it moved on, the period would be lost once the
    // invoice was filled in.
    run.check(QStringLiteral("unfinished recurring invoice makes no draft"),
              store.db().invoices.size() == before && store.db().recurring.last().nextDate == r.nextDate);

    // Kept as an index into the list. It stays right because the new entry is the last one and
    // this function removes nothing before its final line.
    const qsizetype k = store.db().recurring.size() - 1;
    const std::optional<QUuid> client = run.firstClientId();
    // Fills in the client, and the next update the price, so that nothing is missing when the
    // drafts are made again.
    store.update([k, &client](Database& db) { db.recurring[k].clientId = client; });
    store.update([k](Database& db) {
        if (!db.recurring[k].lines.isEmpty())
            db.recurring[k].lines.first().unitPrice = 95;
    });
    const int made = Recurring::generateInvoices(store, Clock::now());
    run.check(QStringLiteral("filled-in recurring invoice makes one draft"),
              made == 1 && store.db().invoices.size() == before + 1);
    // Only the recurring entry is removed. The draft made from it stays in the store.
    store.update([k](Database& db) { db.recurring.removeAt(k); });
}

void billingSearch(StudioRun& run) {
    const Database& db = run.store.db();
    // Searched for in lower case, so the supplier has to be found whatever capitals its name is
    // stored with.
    const QList<SearchHit> supplier =
        SearchIndex::search(db, DemoData::stockLibraryName().toLower(), true, true, 60);
    run.check(QStringLiteral("search finds expense supplier"),
              std::any_of(supplier.begin(), supplier.end(),
                          [](const SearchHit& hit) { return hit.kind == SearchKind::expense; }));
    const QList<SearchHit> number = SearchIndex::search(db, QStringLiteral("P-0002"), true, true, 60);
    // Stricter than the supplier search: the project must be the first hit, not just one among
    // them.
    run.check(QStringLiteral("search finds project number"),
              !number.isEmpty() && number.first().kind == SearchKind::project);
}

TaskItem billingTask(const QString& title, const QUuid& projectId, TaskStatus status,
                     const std::optional<QDateTime>& completedAt) {
    TaskItem task = TaskItem::create(title, projectId);
    task.status = status;
    task.completedAt = completedAt;
    return task;
}

TimeEntry billingEntry(const QString& note, double hours, bool billable, const QUuid& taskId) {
    TimeEntry entry = TimeEntry::create(hours, note, billable);
    entry.taskId = taskId;
    return entry;
}

// Logs four entries on three tasks: 1.5 and 1 billable hours and 0.5 free hours on finished tasks,
// and 2 hours on an unfinished one. The first three should reach the invoice, as 2.5 hours at 60
// and one line at no charge.
void billingTaskLines(StudioRun& run) {
    Store& store = run.store;
    if (store.db().projects.isEmpty()) {
        run.check(QStringLiteral("only completed tasks' time is picked up"), false);
        return;
    }
    const QUuid p = store.db().projects.first().id;
    const QDateTime now = Clock::now();
    const TaskItem build = billingTask(QStringLiteral("Homepage build"), p, TaskStatus::done, now);
    // Finished a minute after the first task, so the two completion times don't tie.
    const TaskItem access =
        billingTask(QStringLiteral("Accessibility check"), p, TaskStatus::done, now.addSecs(60));
    const TaskItem going = billingTask(QStringLiteral("Still going"), p, TaskStatus::todo, std::nullopt);
    store.update([&](Database& db) {
        db.tasks.append(build);
        db.tasks.append(access);
        db.tasks.append(going);
    });
    store.update([p](Database& db) {
        if (Project* project = db.projects.editById(p))
            project->hourlyRate = 60;
    });
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(p))
            project->timeEntries << billingEntry(QStringLiteral("Layout"), 1.5, true, build.id)
                                 << billingEntry(QStringLiteral("Responsive fixes"), 1, true, build.id)
                                 << billingEntry(QStringLiteral("Contrast"), 0.5, false, access.id)
                                 << billingEntry(QStringLiteral("Not finished"), 2, true, going.id);
    });
    // The free entry counts too: what matters at this stage is that its task is finished, not that
    // it is billable.
    run.check(QStringLiteral("only completed tasks' time is picked up"),
              TimeLines::uninvoicedCompletedTaskTime(store.db(), p).size() == 3);

    const qsizetype before = store.db().invoices.size();
    const std::optional<Invoice> invoice = InvoiceMakers::invoiceTime(
        store, p, TimeLines::uninvoicedCompletedTaskTime(store.db(), p), std::nullopt, true);
    const std::optional<InvoiceLine> homepage = billingLine(invoice, QStringLiteral("Homepage build"), true);
    // Two entries on one task become one line: 1.5 + 1 = 2.5 hours, with both notes joined by a
    // semicolon.
    run.check(QStringLiteral("task line: hours × rate with notes"),
              homepage && billingNear(homepage->quantity, 2.5) && billingNear(homepage->unitPrice, 60) &&
                  homepage->description.contains(QStringLiteral("Layout; Responsive fixes")));
    const std::optional<InvoiceLine> free = billingLine(invoice, QStringLiteral("Accessibility check"), true);
    run.check(QStringLiteral("non-billable task line at no charge"),
              free && billingNear(free->unitPrice, 0) &&
                  free->description.contains(QStringLiteral("no charge")));
    // The invoice is tested first, because a missing one also has no such line and would pass.
    run.check(QStringLiteral("unfinished task left off"),
              invoice && !billingLine(invoice, QStringLiteral("Still going"), true));
    run.check(QStringLiteral("time locked to invoice"),
              TimeLines::uninvoicedCompletedTaskTime(store.db(), p).isEmpty());
    // The lines may join a draft that is already there, so both no new invoice and one new invoice
    // are right. Two or more would fail.
    run.check(QStringLiteral("added to the existing draft, or a new one"),
              store.db().invoices.size() <= before + 1);
}
} // namespace

void quoteSearchRecurringTasks(StudioRun& run) {
    billingQuoteToProject(run);
    billingSearch(run);
    billingRecurring(run);
    billingTaskLines(run);
}

namespace {
// Carries one invoice through its states and asks for the stamp at each, with true for the app and
// false for the PDF. The invoice is not put in the store, and each step changes the same object,
// so the order of the steps matters.
void billingStamps(StudioRun& run) {
    const QDateTime now = Clock::now();
    Invoice invoice = Invoice::create();
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 0)};
    invoice.dueDate = DayRules::adding(now, 14);
    const auto payment = [&now](double amount) {
        return InvoicePayment::create(amount, PaymentMethod::bankTransfer, QString(), now);
    };
    using S = InvoiceStatus;
    run.check(QStringLiteral("stamp: none on a draft"), !run.stamp(invoice, true));
    invoice.sentAt = now;
    run.check(QStringLiteral("stamp: SENT in the app, not on the PDF"),
              run.stamp(invoice, true) == S::sent && !run.stamp(invoice, false));
    // A separate copy is paid, so that `invoice` is still unpaid for the overdue check below.
    Invoice paid = invoice;
    paid.payments = {payment(100)};
    const QString sentWords = run.words(invoice);
    // The word INVOICE must be found as well. Otherwise a PDF that gave no text at all would pass
    // for one without SENT.
    run.check(QStringLiteral("stamp: a sent invoice's PDF doesn't say SENT"),
              sentWords.contains(QStringLiteral("INVOICE")) && !sentWords.contains(QStringLiteral("SENT")));
    run.check(QStringLiteral("stamp: a paid invoice's PDF says PAID"),
              run.words(paid).contains(QStringLiteral("PAID")));
    invoice.dueDate = DayRules::adding(now, -3);
    // Status and stamp part ways here: the status turns overdue while the stamp still says SENT.
    run.check(QStringLiteral("stamp: SENT stays when overdue"),
              invoice.status() == S::overdue && run.stamp(invoice, true) == S::sent);
    // 40 of the 100 due, so the invoice is part paid.
    invoice.payments = {payment(40)};
    run.check(QStringLiteral("stamp: SENT stays when part paid"), run.stamp(invoice, true) == S::sent);
    // Replaces the list and doesn't add to it, so 100 has been paid in all, not 140.
    invoice.payments = {payment(100)};
    run.check(QStringLiteral("stamp: PAID replaces SENT, on both"),
              run.stamp(invoice, true) == S::paid && run.stamp(invoice, false) == S::paid);
    // The full payment is left in place, so this shows that VOID wins over PAID.
    invoice.voided = true;
    run.check(QStringLiteral("stamp: VOID on both"),
              run.stamp(invoice, true) == S::void_ && run.stamp(invoice, false) == S::void_);
}

// Every "Item <i>#" up to n, the subtotal, the account number and the studio's town.
bool billingAllThere(const StudioRun::Reading& reading, int lines) {
    // The # closes the number, so a search for "Item 1#" isn't satisfied by "Item 10#".
    for (int i = 1; i <= lines; ++i)
        if (!reading.words.contains(QStringLiteral("Item %1#").arg(i)))
            return false;
    return !reading.outside && reading.words.contains(QStringLiteral("Subtotal")) &&
           reading.words.contains(QStringLiteral("12345678")) &&
           reading.words.contains(QStringLiteral("Brackenford"));
}

// Numbered words let the page checks look for the first, the middle and the last one, and so
// notice text lost at a page break.
QString billingLongText() {
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("word%1#").arg(i));
    return words.join(QLatin1Char(' '));
}

void billingPages(StudioRun& run) {
    const StudioRun::Reading shortOne = run.doc(3, QString());
    run.check(QStringLiteral("pages: a short invoice is still one page, with no page number"),
              shortOne.pages == 1 && !shortOne.words.contains(QStringLiteral("Page 1")));
    // The counts rise one at a time from 14 to 20, so the total and bank details are tried at a
    // run of neighbouring heights on the page. The number of pages is reported in the check's name
    // but not tested.
    for (int lines : {12, 14, 15, 16, 17, 18, 19, 20, 22, 25, 30, 60, 100}) {
        const StudioRun::Reading reading = run.doc(lines, QString());
        run.check(QStringLiteral("pages: %1 lines all there, with total and bank details (%2 page%3)")
                      .arg(lines)
                      .arg(reading.pages)
                      .arg(reading.pages == 1 ? QString() : QStringLiteral("s")),
                  billingAllThere(reading, lines));
    }
    const QString longText = billingLongText();
    const StudioRun::Reading longLine = run.doc(2, QString(), longText);
    // The line after the long one and the account number must be there too, so the layout has to
    // go on after the overflow.
    run.check(QStringLiteral("pages: a description longer than a page carries on"),
              longLine.pages >= 2 && !longLine.outside && longLine.words.contains(QStringLiteral("word1#")) &&
                  longLine.words.contains(QStringLiteral("word1500#")) &&
                  longLine.words.contains(QStringLiteral("Item 2#")) &&
                  longLine.words.contains(QStringLiteral("12345678")));
    const StudioRun::Reading longNotes = run.doc(2, longText);
    // The middle word is looked for as well as the last, so a gap in the middle of the notes would
    // show.
    run.check(QStringLiteral("pages: long notes carry on"),
              longNotes.pages >= 2 && !longNotes.outside &&
                  longNotes.words.contains(QStringLiteral("word750#")) &&
                  longNotes.words.contains(QStringLiteral("word1500#")) &&
                  longNotes.words.contains(QStringLiteral("12345678")));

    // Handed straight to the exporter and not added to the store, so nothing has to be removed
    // afterwards.
    Quote quote = Quote::create();
    quote.number = QStringLiteral("Q-LONG");
    quote.clientId = run.firstClientId();
    // Emptied first, so the quote holds exactly the 40 parts whatever lines a new one starts with.
    quote.lines.clear();
    for (int i = 1; i <= 40; ++i)
        quote.lines.append(InvoiceLine::create(QStringLiteral("Part %1#").arg(i), 1, 5, 20));
    const StudioRun::Reading quoteReading = StudioRun::read(QuoteExporter::pdfData(quote, run.store));
    run.check(QStringLiteral("pages: long quotes too"),
              quoteReading.pages == 2 && quoteReading.words.contains(QStringLiteral("Part 40#")) &&
                  quoteReading.words.contains(QStringLiteral("ACCEPTING THIS QUOTE")));
}
} // namespace

void stampsAndPages(StudioRun& run) {
    billingStamps(run);
    billingPages(run);
}

namespace {
// The budget is 0, so the scheduled deposit is the only sign of an agreed price. The agreed-price
// checks rely on that when they clear the payments.
Project billingLinesProject(const std::optional<QUuid>& clientId) {
    Project project = Project::create(QStringLiteral("Lines"), clientId);
    project.priority = Priority::medium;
    project.status = ProjectStatus::planned;
    project.budgetType = BudgetType::fixed;
    project.budget = 0;
    project.hourlyRate = 50;
    project.payments = {ScheduledPayment::create(QStringLiteral("Deposit"), 100, Clock::now())};
    return project;
}
} // namespace

// Works on a project of its own: bills its time and its deposit, removes the lines again and sees
// what is freed, then uses the freed hours for the agreed-price checks. What it adds is removed at
// the end by id, so the checks after it don't meet it.
void linesAndAgreedPrice(StudioRun& run) {
    Store& store = run.store;
    const QDateTime now = Clock::now();
    const Project lines = billingLinesProject(run.firstClientId());
    const QUuid pid = lines.id;
    store.update([&lines](Database& db) { db.projects.append(lines); });
    const TaskItem a = billingTask(QStringLiteral("Task A"), pid, TaskStatus::done, now);
    const TaskItem b = billingTask(QStringLiteral("Task B"), pid, TaskStatus::done, now.addSecs(60));
    store.update([&](Database& db) {
        db.tasks.append(a);
        db.tasks.append(b);
    });
    // Different hours on each task tell the two apart: with A's line removed 3 hours are free, and
    // with both removed 5.
    TaskBilling::logTime(store, a.id, 3, QString());
    TaskBilling::logTime(store, b.id, 2, QString());
    const std::optional<Invoice> timeInvoice = InvoiceMakers::invoiceTime(
        store, pid, TimeLines::uninvoicedCompletedTaskTime(store.db(), pid), std::nullopt, true);
    // Collects each invoice made here for the removal at the end. One that isn't added to this
    // list stays in the store.
    QList<QUuid> made;
    // Reads the project afresh at each call. A missing project gives -1, which matches neither of
    // the expected 3 and 5.
    const auto unbilledHours = [&store, pid] {
        const std::optional<Project> project = Lookups::project(store.db(), pid);
        return project ? project->unbilledHours() : -1;
    };

    if (timeInvoice) {
        made.append(timeInvoice->id);
        const std::optional<InvoiceLine> lineA = billingLine(timeInvoice, QStringLiteral("Task A"), true);
        if (lineA)
            InvoiceMakers::removeLine(store, lineA->id, timeInvoice->id);
        std::optional<Invoice> again = Lookups::invoice(store.db(), timeInvoice->id);
        run.check(QStringLiteral("lines: removing one frees its hours only"),
                  lineA && billingNear(unbilledHours(), 3) && again && again->lines.size() == 1);
        // Taken from the invoice as read again, since the first line of the old copy may be the
        // one already removed.
        if (again && !again->lines.isEmpty())
            InvoiceMakers::removeLine(store, again->lines.first().id, timeInvoice->id);
        again = Lookups::invoice(store.db(), timeInvoice->id);
        // An invoice isn't left without lines: one remains, and the total is 0.
        run.check(QStringLiteral("lines: removing the last leaves a blank line"),
                  billingNear(unbilledHours(), 5) && again && again->lines.size() == 1 &&
                      billingNear(again->total(), 0));
    } else {
        // The same two names are reported as failed, so the output has the same checks whichever
        // branch ran.
        run.check(QStringLiteral("lines: removing one frees its hours only"), false);
        run.check(QStringLiteral("lines: removing the last leaves a blank line"), false);
    }

    // The local project still serves for the payment's id, because the stored project was copied
    // from it.
    const std::optional<InvoiceMakers::PaymentInvoice> deposit =
        InvoiceMakers::invoiceFromScheduledPayment(store, pid, lines.payments.first().id);
    if (deposit) {
        made.append(deposit->invoice.id);
        if (!deposit->invoice.lines.isEmpty())
            InvoiceMakers::removeLine(store, deposit->invoice.lines.first().id, deposit->invoice.id);
    }
    const std::optional<Project> afterDeposit = Lookups::project(store.db(), pid);
    run.check(QStringLiteral("lines: a scheduled payment is freed too"),
              deposit && afterDeposit && !afterDeposit->payments.isEmpty() &&
                  !afterDeposit->payments.first().invoiceId);

    // These lines come from neither logged time nor a payment, so removing one has nothing to
    // free.
    const Invoice typed = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                                    {InvoiceLine::create(QStringLiteral("Typed"), 1, 5, 0),
                                                     InvoiceLine::create(QStringLiteral("Other"), 1, 6, 0)},
                                                    now);
    made.append(typed.id);
    InvoiceMakers::removeLine(store, typed.lines.first().id, typed.id);
    const std::optional<Invoice> typedAgain = Lookups::invoice(store.db(), typed.id);
    QStringList descriptions;
    if (typedAgain)
        for (const InvoiceLine& line : typedAgain->lines)
            descriptions.append(line.description);
    run.check(QStringLiteral("lines: typed-in lines are just removed"),
              descriptions == QStringList{QStringLiteral("Other")});

    // Both time lines were removed above, so the entries of both tasks are free again and give the
    // two lines expected below.
    const QList<TimeEntry> entries = TimeLines::uninvoicedCompletedTaskTime(store.db(), pid);
    run.check(QStringLiteral("agreed price: noticed when payments are scheduled"),
              TaskBilling::hasAgreedPrice(store.db(), pid, entries));
    const QList<InvoiceLine> zeroLines = TimeLines::timeLines(store.db(), pid, entries, false);
    // Starts from the count, because the loop would leave an empty list looking right.
    bool zeroAndSaid = zeroLines.size() == 2;
    for (const InvoiceLine& line : zeroLines)
        zeroAndSaid = zeroAndSaid && line.quantity * line.unitPrice == 0 &&
                      line.description.endsWith(QStringLiteral("included in the agreed price"));
    run.check(QStringLiteral("agreed price: hours listed at zero, saying why"), zeroAndSaid);
    // With the deposit gone and the budget still 0, nothing about the project suggests a price any
    // more.
    store.update([pid](Database& db) {
        if (Project* project = db.projects.editById(pid))
            project->payments.clear();
    });
    run.check(QStringLiteral("agreed price: not asked on a new project with no price"),
              !TaskBilling::hasAgreedPrice(store.db(), pid, entries));
    // The budget is set before the project turns hourly, so the check shows that an hourly project
    // isn't asked about even when it has a budget.
    store.update([pid](Database& db) {
        if (Project* project = db.projects.editById(pid))
            project->budget = 1000;
    });
    store.update([pid](Database& db) {
        if (Project* project = db.projects.editById(pid))
            project->budgetType = BudgetType::hourly;
    });
    run.check(QStringLiteral("agreed price: not asked on hourly projects"),
              !TaskBilling::hasAgreedPrice(store.db(), pid, entries));

    // Removed straight from the lists and not through the Bin functions, which would leave entries
    // in the bin.
    store.update([&made](Database& db) {
        db.invoices.removeIf([&](const Invoice& i) { return made.contains(i.id); });
    });
    store.update(
        [pid](Database& db) { db.tasks.removeIf([pid](const TaskItem& t) { return t.projectId == pid; }); });
    store.update(
        [pid](Database& db) { db.projects.removeIf([pid](const Project& p) { return p.id == pid; }); });
}

} // namespace StudioChecks
