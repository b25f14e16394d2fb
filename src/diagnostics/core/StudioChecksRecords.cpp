/*
 * Checks supplier totals, receipts on expenses, project profit, the reading of older data and the
 * wording and timing of reminders. suppliersReceipts drives it all and expects the run's store to
 * hold the demo workspace, whose names and amounts it compares directly. The receipt checks edit a
 * real expense there and then put the project's expense list back, so the supplier counts after
 * them still hold. The older file and the reminders use databases built in memory.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/Suppliers.h"
#include "integrations/core/Reminders.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Json.h"
#include "model/core/StoredFile.h"
#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"
#include "reports/core/Reports.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

namespace StudioChecks {

namespace {
// Matches the name exactly, including case, and returns a copy of the first match, so the result
// stays valid when the store changes.
std::optional<Supplier> recordsSupplier(const Database& db, const QString& name) {
    for (const Supplier& supplier : db.suppliers)
        if (supplier.name == name)
            return supplier;
    return std::nullopt;
}

// Stored files sit in one folder per owner, so the same stored name under another project would
// not count.
bool recordsStoredFileExists(const Store& store, const QUuid& ownerId, const QString& storedName) {
    return QFile::exists(QDir(store.filesFolder())
                             .filePath(StoredFile::ownerFolderName(ownerId) + QLatin1Char('/') + storedName));
}

// Returns without recording any check when no project has an expense.
void recordsReceipts(StudioRun& run) {
    Store& store = run.store;
    const Project* owner = nullptr;
    for (const Project& project : store.db().projects)
        if (!project.expenseList().isEmpty()) {
            owner = &project;
            break;
        }
    if (!owner)
        return;
    // The id and the list are copied now because owner points into the database, and the updates
    // below may move what it points to. It must not be used after this.
    const QUuid p = owner->id;
    const QList<Expense> before = owner->expenseList();
    const Expense e = before.first();
    // A made-up invoice id that marks the expense as already charged. Attaching a receipt must
    // leave it, and the cost, as they are.
    const QUuid charged = QUuid::createUuid();

    // The folder is deleted when this function returns, so the bill exists just long enough to be
    // copied into the store.
    QTemporaryDir holder;
    const QString bill = holder.filePath(QStringLiteral("bill.pdf"));
    QSaveFile file(bill);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("test");
        file.commit();
    }
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(p)) {
            QList<Expense> list = project->expenseList();
            list.first().invoiceId = charged;
            project->setExpenseList(list);
        }
    });
    // The same bill is copied twice and must get two different stored names. Otherwise the check
    // below could not find the new file present and the old one gone.
    const std::optional<ProjectFile> r1 = ExpenseReceipts::copyReceipt(store, bill, p);
    const std::optional<ProjectFile> r2 = ExpenseReceipts::copyReceipt(store, bill, p);
    if (!r1 || !r2) {
        run.check(QStringLiteral("receipt: file copied in"), false);
    } else {
        ExpenseReceipts::setReceipt(store, *r1, p, e.id);
        std::optional<Expense> stored = Suppliers::expense(store.db(), p, e.id);
        run.check(QStringLiteral("receipt: invoice attached to a charged expense"),
                  stored && stored->receipt && stored->receipt->storedName == r1->storedName &&
                      stored->cost == e.cost && stored->invoiceId == charged);
        // The expense already has the first receipt, so this call has to replace it. The check
        // looks at the disk as well as the record, since the first copy must have left the
        // project's folder.
        ExpenseReceipts::setReceipt(store, *r2, p, e.id);
        stored = Suppliers::expense(store.db(), p, e.id);
        run.check(QStringLiteral("receipt: replacing keeps the new file and bins the old"),
                  stored && stored->receipt && stored->receipt->storedName == r2->storedName &&
                      recordsStoredFileExists(store, p, r2->storedName) &&
                      !recordsStoredFileExists(store, p, r1->storedName));
        // Removed while the expense still refers to it, before the old list is put back.
        ExpenseReceipts::removeReceipt(store, p, *r2);
    }
    // Runs whether or not the copies worked, because the made-up invoice id has to come off the
    // expense either way.
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(p))
            project->setExpenseList(before);
    });
}

// Imitates older data by encoding a database, taking out its "suppliers" entry and decoding it
// again. The list must come back empty, and the task must still point to the second team member.
bool recordsOlderFileOpens() {
    Database older;
    const TeamMember owner = TeamMember::create(QStringLiteral("Ada"), TeamRole::owner);
    const TeamMember freelancer = TeamMember::create(QStringLiteral("Ben"), TeamRole::freelancer);
    older.team = {owner, freelancer};
    TaskItem task = TaskItem::create(QStringLiteral("Old task"));
    task.assigneeId = freelancer.id;
    older.tasks = {task};
    try {
        QJsonObject object = QJsonDocument::fromJson(Json::encode(older)).object();
        // Unreadable JSON gives an empty object here, so this stops the test from going on with
        // nothing in it.
        if (object.isEmpty())
            return false;
        object.remove(QStringLiteral("suppliers"));
        const Database read = Json::decode<Database>(QJsonDocument(object).toJson());
        return read.team.size() == 2 && read.suppliers.isEmpty() && !read.tasks.isEmpty() &&
               read.tasks.first().assigneeId == read.team.at(1).id;
    } catch (...) {
        return false;
    }
}
// Looks at the second project of the store and is false when there are fewer than two or when the
// project has no row in the report.
bool recordsProfit(const Store& store) {
    if (store.db().projects.size() < 2)
        return false;
    const QString second = store.db().projects.at(1).id.toString(QUuid::WithoutBraces);
    const QDateTime now = Clock::now();
    // Covers the last 60 days and ends tomorrow, so that today's records fall inside.
    const QList<ReportRow> rows = Reports::rows(store.db(), DayRules::adding(now, -60),
                                                DayRules::adding(now, 1), ReportGrouping::projects);
    for (const ReportRow& row : rows)
        if (row.id.compare(second, Qt::CaseInsensitive) == 0)
            return row.profit() && std::abs(*row.profit() - (row.invoiced - row.expenses)) < 0.001 &&
                   row.cost == 0;
    return false;
}

InvoiceLine recordsCare(const QString& description, double price) {
    return InvoiceLine::create(description, 1, price, 0);
}

// The day is an offset, so -1 is a due date already past and 90 is one far ahead.
ScheduledPayment recordsPayment(const StudioRun& run, const QString& label, double amount, int day) {
    return ScheduledPayment::create(label, amount, run.day(day));
}

// Every dated reminder at 9:00 of its day.
bool recordsAtNine(const QList<Reminders::Dated>& items) {
    // True for an empty list as well, so the caller also compares the titles. Times are turned to
    // local time first, because nine o'clock is meant where the user is.
    return std::all_of(items.begin(), items.end(), [](const Reminders::Dated& item) {
        return item.date.toLocalTime().time().hour() == 9;
    });
}

// Builds up one database in steps, so each summary also includes what the earlier steps added. It
// moves run.reference to the present.
void recordsReminders(StudioRun& run) {
    run.reference = Clock::now();
    Database w;
    // With nothing to report there must be no note at all, not one with empty text.
    run.check(QStringLiteral("reminders: nothing due, no summary"),
              !Reminders::summary(w, std::nullopt, run.reference));

    const Client client = Client::create(QStringLiteral("Harbour Bakery"));
    Project rebuild = Project::create(QStringLiteral("Rebuild"), client.id);
    // Of the four payments only Deposit may count. Stage 2 is also past its date but already has
    // an invoice, and Final and Retainer are still 5 and 90 days off.
    ScheduledPayment stage = recordsPayment(run, QStringLiteral("Stage 2"), 300, -2);
    stage.invoiceId = QUuid::createUuid();
    rebuild.payments = {recordsPayment(run, QStringLiteral("Deposit"), 500, -1), stage,
                        recordsPayment(run, QStringLiteral("Final"), 700, 5),
                        recordsPayment(run, QStringLiteral("Retainer"), 100, 90)};
    w.clients = {client};
    w.projects = {rebuild};
    // With a single thing to do, the note leads straight to its project, by upper-case id without
    // braces.
    std::optional<Reminders::Note> note = Reminders::summary(w, std::nullopt, run.reference);
    run.check(QStringLiteral("reminders: part payment due today, not one already invoiced"),
              note && note->title == QStringLiteral("1 part payment to invoice") &&
                  note->route ==
                      QStringLiteral("project:") + rebuild.id.toString(QUuid::WithoutBraces).toUpper() &&
                  note->body.contains(QStringLiteral("Deposit for Rebuild")));

    Invoice care = Invoice::create();
    care.number = QStringLiteral("INV-0099");
    care.clientId = client.id;
    // The recurring id together with no sentAt makes this a recurring draft that is waiting to be
    // checked.
    care.recurringId = QUuid::createUuid();
    care.lines = {recordsCare(QStringLiteral("Care"), 95)};
    w.invoices = {care};
    // Two sent quotes, one valid for 1 more day and one for 10. Only the first is close enough to
    // be counted as about to expire.
    Quote expiring = Quote::create();
    expiring.number = QStringLiteral("Q-0007");
    expiring.sentAt = run.day(-10);
    expiring.validUntil = run.day(1);
    expiring.lines.clear();
    Quote later = Quote::create();
    later.number = QStringLiteral("Q-0008");
    later.sentAt = run.day(-1);
    later.validUntil = run.day(10);
    later.lines.clear();
    w.quotes = {expiring, later};
    // Deposit is still due, so the title has to join three kinds of item, and the route becomes
    // the dashboard because no single record covers them.
    note = Reminders::summary(w, std::nullopt, run.reference);
    run.check(
        QStringLiteral("reminders: recurring draft, part payment and expiring quote in one summary"),
        note &&
            note->title ==
                QStringLiteral(
                    "1 recurring invoice to check, 1 part payment to invoice and 1 quote about to expire") &&
            note->route == QStringLiteral("dashboard"));
    note = Reminders::draftsNote(Reminders::recurringDrafts(w), w);
    run.check(QStringLiteral("reminders: new recurring draft announced"),
              note && note->route ==
                          QStringLiteral("invoice:") + care.id.toString(QUuid::WithoutBraces).toUpper());

    RecurringInvoice hosting = RecurringInvoice::create();
    hosting.name = QStringLiteral("Hosting");
    hosting.clientId = client.id;
    hosting.nextDate = run.day(3);
    hosting.lines = {recordsCare(QStringLiteral("Hosting"), 20)};
    // Has a date but no name, client or lines set here, and must not lead to a notification.
    RecurringInvoice empty = RecurringInvoice::create();
    empty.nextDate = run.day(4);
    w.recurring = {hosting, empty};
    const QList<Reminders::Dated> dated = Reminders::datedItems(w, run.reference);
    QStringList titles;
    for (const Reminders::Dated& item : dated)
        titles.append(item.note.title);
    // The exact list also fixes the order: Hosting in 3 days, then Final in 5. Retainer at 90 days
    // is left out, and so are the payments already past.
    run.check(
        QStringLiteral("reminders: dated notifications for the recurring invoice and next part payment only"),
        titles == QStringList{QStringLiteral("Recurring invoice due today"),
                              QStringLiteral("Part payment due today")} &&
            recordsAtNine(dated));
}
} // namespace

void suppliersReceipts(StudioRun& run) {
    Store& store = run.store;
    const std::optional<Supplier> photographer =
        recordsSupplier(store.db(), QStringLiteral("Mira Castell Photography"));
    const std::optional<Supplier> printShop = recordsSupplier(store.db(), QStringLiteral("Copperleaf Print"));
    run.check(QStringLiteral("subcontractors: demo has two saved"),
              photographer && printShop && store.db().suppliers.size() == 2);
    // Skipped when the supplier is missing, as the check above has then failed already.
    if (photographer) {
        double spent = 0;
        for (const Suppliers::SupplierExpense& row : Suppliers::expensesFor(store.db(), *photographer))
            spent += row.expense.cost;
        run.check(QStringLiteral("suppliers: subcontractor's bill counted"), spent == 450);
    }
    recordsReceipts(run);
    if (printShop)
        run.check(QStringLiteral("suppliers: picked expense counted"),
                  Suppliers::expensesFor(store.db(), *printShop).size() == 1);
    // This supplier is not saved, so its expense can be found only by name. The spaces around it
    // and the lower case mean that matching has to ignore both.
    const Supplier typed = Supplier::create(QStringLiteral(" tracklane rail "), SupplierKind::subcontractor);
    run.check(QStringLiteral("suppliers: typed name counted"),
              Suppliers::expensesFor(store.db(), typed).size() == 1);
    run.check(QStringLiteral("suppliers: profit is invoiced minus expenses (no cost of time)"),
              recordsProfit(store));
    run.check(QStringLiteral("suppliers: older file with a team opens"), recordsOlderFileOpens());
    recordsReminders(run);
}

} // namespace StudioChecks
