#pragma once

class QString;
class StudioRun;
struct Database;

// The check areas of the studio self-test, in the order they run. Each works on the run's live
// store and reports through StudioRun::check.
namespace StudioChecks {

// Project numbers, timer rounding, expenses put on an invoice, voiding and the bin. False when
// no invoice could be made from the first project's expenses: the run ends there.
bool numberingExpensesBin(StudioRun& run);
// A quote made into a project, search, recurring drafts, completed task time.
void quoteSearchRecurringTasks(StudioRun& run);
// Stamps on screen and on paper, and pages read back from the PDF.
void stampsAndPages(StudioRun& run);
// What removing an invoice line frees, and the agreed price.
void linesAndAgreedPrice(StudioRun& run);
// Quotes made into projects, the pre-send check, the sent follow-up, default tax and day counts.
void quoteConversionAndSending(StudioRun& run);
// Editing logged time, document numbers, hourly rates and estimates.
void timeNumbersRates(StudioRun& run);
// The admin lock, a project login in the keyring, and a client file.
void adminLockVaultFiles(StudioRun& run);
// Supplier spending, receipts, older files and the reminders' texts.
void suppliersReceipts(StudioRun& run);
// Tax names, bank fields, money texts, export dates, and two currencies through the exports,
// totals and reports.
void taxesAndCurrencies(StudioRun& run);
// Details frozen on sent documents.
void frozenDetails(StudioRun& run);
// Backup archives and import, inside the working folder `folder`.
void backups(StudioRun& run, const QString& folder);
// Recurring dates and the first steps.
void recurringAndFirstSteps(StudioRun& run);
// Retainers, the timer and the reminder follow-up on the live store; then `remembered` (the
// workspace before the first steps) is put back for tax wording and one undo and redo.
void retainerTimerUndo(StudioRun& run, const Database& remembered);

} // namespace StudioChecks
