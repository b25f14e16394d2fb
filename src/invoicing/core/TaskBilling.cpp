/*
 * Finds completed work that can be billed, logs time for it and words the questions asked before
 * billing. Tasks finished without any time come from doneTasksWithoutTime and can be turned into
 * entries by logEstimatesAsTime. needsHourlyRate and hasAgreedPrice decide from a list of entries
 * whether a question applies, and sheetTexts supplies the wording for either one. Putting the time
 * on an invoice is not done here; completedTimeFor only gathers the project and entries for it.
 */
#include "invoicing/core/TaskBilling.h"

#include "invoicing/core/TaskTime.h"
#include "invoicing/core/TimeLines.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Store.h"

#include <algorithm>

QList<TaskItem> TaskBilling::doneTasksWithoutTime(const Database& db, const QUuid& projectId) {
    const Project* project = db.projects.byId(projectId);
    if (!project)
        return {};
    // One entry of whatever kind, billed or not, is enough to rule a task out, so an estimate
    // isn't offered on top of time already recorded.
    QSet<QUuid> timed;
    for (const TimeEntry& entry : project->timeEntries)
        if (entry.taskId)
            timed.insert(*entry.taskId);
    QList<TaskItem> out;
    for (const TaskItem& task : db.tasks)
        if (task.projectId == projectId && task.status == TaskStatus::done && task.estimateHours > 0 &&
            !timed.contains(task.id))
            out.append(task);
    // Two tasks without a finish date compare as equal, as a sort requires, and keep their stored
    // order. If only one lacks a date, that one goes first, and the dates are read only when both
    // exist.
    std::stable_sort(out.begin(), out.end(), [](const TaskItem& a, const TaskItem& b) {
        // No finish date counts as the distant past.
        if (!a.completedAt || !b.completedAt)
            return !a.completedAt && b.completedAt;
        return *a.completedAt < *b.completedAt;
    });
    return out;
}

void TaskBilling::logTime(Store& store, const QUuid& taskId, double hours, const QString& note,
                          const std::optional<QDateTime>& date, const std::optional<bool>& billable) {
    store.update([&](Database& db) { return TaskTime::logTime(db, taskId, hours, note, date, billable); });
}

void TaskBilling::logEstimatesAsTime(Store& store, const QList<TaskItem>& tasks) {
    store.update([&](Database& db) {
        bool any = false;
        // The call stands to the left of `||` so that it runs for each task with an estimate. The
        // other way round, the first success would short-circuit the rest and leave them unlogged.
        // Time already on a task isn't looked for here, so the list should come from a check such
        // as doneTasksWithoutTime.
        for (const TaskItem& task : tasks)
            if (task.estimateHours > 0)
                any = TaskTime::logTime(db, task.id, task.estimateHours, QString()) || any;
        return any;
    });
}

bool TaskBilling::hasBillable(const QList<TimeEntry>& entries) {
    // All three conditions must hold for the same entry; an empty list gives false, so neither
    // question is asked about it.
    return std::any_of(entries.begin(), entries.end(), [](const TimeEntry& entry) {
        return entry.billable && !entry.invoiceId && entry.hours > 0;
    });
}

double TaskBilling::billableHours(const QList<TimeEntry>& entries) {
    double sum = 0;
    for (const TimeEntry& entry : entries)
        if (entry.billable)
            sum += entry.hours;
    return sum;
}

bool TaskBilling::needsHourlyRate(const Database& db, const QUuid& projectId,
                                  const QList<TimeEntry>& entries) {
    const Project* project = db.projects.byId(projectId);
    return project && project->hourlyRate <= 0 && hasBillable(entries);
}

bool TaskBilling::hasAgreedPrice(const Database& db, const QUuid& projectId,
                                 const QList<TimeEntry>& entries) {
    const Project* project = db.projects.byId(projectId);
    return project && TimeLines::hasAgreedPrice(*project) && hasBillable(entries);
}

void TaskBilling::setHourlyRate(Store& store, double rate, const QUuid& projectId) {
    // Written as a negation so that NaN is refused too; `rate <= 0` would let it through.
    if (!(rate > 0))
        return;
    store.update([&](Database& db) {
        Project* project = db.projects.editById(projectId);
        if (!project)
            return false;
        project->hourlyRate = rate;
        return true;
    });
}

std::optional<TaskBilling::CompletedTime> TaskBilling::completedTimeFor(const Database& db,
                                                                        const QUuid& invoiceId) {
    const Invoice* invoice = db.invoices.byId(invoiceId);
    // The order matters: the invoice must be found before its fields are read, and its project
    // must be set before it is dereferenced below.
    if (!invoice || !invoice->projectId || invoice->status() != InvoiceStatus::draft)
        return std::nullopt;
    QList<TimeEntry> entries = TimeLines::uninvoicedCompletedTaskTime(db, *invoice->projectId);
    if (entries.isEmpty())
        return std::nullopt;
    // The entries are a copy taken now, so time logged later needs a new call.
    return CompletedTime{*invoice->projectId, entries};
}

QString TaskBilling::completedTimeLabel(const QList<TimeEntry>& entries) {
    // The set counts a task once however many entries it has, while an entry without a task adds
    // only hours. Entries of 1.5 and 0.5 hours on one task and 1.5 on another give 2 tasks and 3.5
    // hours.
    QSet<QUuid> tasks;
    double hours = 0;
    for (const TimeEntry& entry : entries) {
        if (entry.taskId)
            tasks.insert(*entry.taskId);
        hours += entry.hours;
    }
    return QStringLiteral("Add completed task time (") + Fmt::count(tasks.size(), QStringLiteral("task")) +
           QStringLiteral(", ") + Fmt::hours(hours) + QLatin1Char(')');
}

// `agreed` picks the question: true for charging on top of an agreed price, false for a missing
// rate. The caller decides it, and a project that can't be found still gets complete texts, under
// the name "No project".
TaskBilling::SheetTexts TaskBilling::sheetTexts(const Database& db, const QUuid& projectId, bool agreed) {
    const Project* project = db.projects.byId(projectId);
    const QString currency = db.settings.currencyCode;
    const QString zero = Fmt::money(0, currency);
    const QString name = project ? project->name : QStringLiteral("No project");
    const bool retainer = project && project->budgetType == BudgetType::retainer;

    SheetTexts t;
    t.header =
        agreed ? QStringLiteral("Charge for this time as well?") : QStringLiteral("Set an hourly rate");
    // Without a budget above 0 both price fields stay empty, so the sheet has no price to show.
    if (agreed && project && project->budget > 0) {
        t.priceLabel = retainer ? QStringLiteral("Monthly fee") : QStringLiteral("Fixed price");
        t.price = project->budget;
    }
    t.rateLabel = QStringLiteral("Hourly rate (") + Fmt::symbol(currency) + QLatin1Char(')');
    t.amountLabel = agreed ? QStringLiteral("Extra charge") : QStringLiteral("Total");
    // Added to whichever label was chosen, giving for example "Extra charge before VAT".
    if (db.settings.chargesTax())
        t.amountLabel += QStringLiteral(" before ") + TaxName::taxWord(db.settings);
    if (agreed)
        t.explanation = Fmt::named(name) + QStringLiteral(" has a ") +
                        (retainer ? QStringLiteral("monthly fee") : QStringLiteral("fixed price")) +
                        QStringLiteral(", so charging for this time adds it on top. To show the work without "
                                       "charging extra, list it at ") +
                        zero + QLatin1Char('.');
    else
        t.explanation =
            Fmt::named(name) + QStringLiteral(" has no hourly rate, so this time would be invoiced at ") +
            zero +
            QStringLiteral(". The rate is saved to the project, and you can change it on its Brief "
                           "tab, under Budget.");
    t.chargeButton =
        agreed ? QStringLiteral("Charge extra for this time") : QStringLiteral("Save rate and invoice");
    // The zero amount is formatted once in the home currency, so this button and the explanation
    // show the same figure.
    t.freeButton = (agreed ? QStringLiteral("List at ") : QStringLiteral("Invoice at ")) + zero;
    return t;
}
