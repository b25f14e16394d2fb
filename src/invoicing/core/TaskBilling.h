#pragma once

#include "model/core/Invoice.h"
#include "model/core/TaskItem.h"
#include "model/core/TimeEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
struct Settings;
class Store;

// Completed task time on invoices: the time of done tasks, estimates logged as time, and the two
// questions asked before billing it (a missing hourly rate, charging on top of an agreed price).
// Each Store form is one change.
namespace TaskBilling {

// Done tasks of the project with an estimate and no time at all, earliest finished first (no
// finish date first).
QList<TaskItem> doneTasksWithoutTime(const Database& db, const QUuid& projectId);

// TaskTime::logTime as one change.
void logTime(Store& store, const QUuid& taskId, double hours, const QString& note,
             const std::optional<QDateTime>& date = std::nullopt,
             const std::optional<bool>& billable = std::nullopt);

// Logs each task's estimate as time on it, all as one change.
void logEstimatesAsTime(Store& store, const QList<TaskItem>& tasks);

// Billable hours that could still be billed: billable, unbilled, above 0.
bool hasBillable(const QList<TimeEntry>& entries);
double billableHours(const QList<TimeEntry>& entries);

// The project exists, has no hourly rate, and some of the entries could be billed.
bool needsHourlyRate(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries);
// The project exists, has an agreed price, and some of the entries could be billed.
bool hasAgreedPrice(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries);
// A rate above 0 is stored on the project; anything else is ignored.
void setHourlyRate(Store& store, double rate, const QUuid& projectId);

// What a draft invoice's completed-task-time button bills: its project's unbilled time of done
// tasks. Nothing when the invoice is gone, has no project, isn't a draft, or there is no such time.
struct CompletedTime {
    QUuid projectId;
    QList<TimeEntry> entries;
};
std::optional<CompletedTime> completedTimeFor(const Database& db, const QUuid& invoiceId);
// "Add completed task time (2 tasks, 3h 30m)": tasks counted once each, hours not rounded first.
QString completedTimeLabel(const QList<TimeEntry>& entries);

// The texts of the sheet that asks.
struct SheetTexts {
    QString header;
    std::optional<QString> priceLabel; // "Monthly fee" or "Fixed price", when there is a price
    std::optional<double> price;
    QString rateLabel;   // "Hourly rate (£)"
    QString amountLabel; // "Total" or "Extra charge", with " before VAT" when tax is charged
    QString explanation;
    QString chargeButton; // stores the rate and charges
    QString freeButton;   // lists the time at 0
};
SheetTexts sheetTexts(const Database& db, const QUuid& projectId, bool agreed);

} // namespace TaskBilling
