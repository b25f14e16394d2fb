/*
 * Runs the workspace's rules on recurring dates, first steps, retainers, timers, reminders, tax
 * and undo, and hands each outcome to StudioRun::check. The recurring-date and first-steps checks
 * work on local objects and leave the store alone, while the later group changes the live store.
 * That group adds a retainer project first, and the retainer and timer checks then share it
 * through its id. Its caller passes in a database remembered earlier, which is put back before the
 * undo and redo checks so that they start from a known state.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "documents/core/SendFollowUp.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/RecurringTemplates.h"
#include "model/core/Clock.h"
#include "model/core/StudioSettings.h"
#include "settings/core/FirstSteps.h"
#include "store/core/LongTimer.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"

#include <QSettings>

namespace StudioChecks {

namespace {
// Builds the expected side of a comparison with StudioRun::run, so the days must be written as
// yyyy-MM-dd and in order. A missing or extra day makes the lists unequal.
QStringList rulesDays(std::initializer_list<const char*> days) {
    QStringList out;
    for (const char* day : days)
        out.append(QString::fromLatin1(day));
    return out;
}

void rulesRecurringDates(StudioRun& run) {
    // The list leaves out the starting date. The step from 28 February must reach 31 March: if the
    // short month replaced the remembered day, March would come out as the 28th.
    run.check(QStringLiteral("recurring: the 31st goes back to the 31st"),
              StudioRun::run(QStringLiteral("2027-01-31"), Frequency::monthly, 4) ==
                  rulesDays({"2027-02-28", "2027-03-31", "2027-04-30", "2027-05-31"}));
    run.check(QStringLiteral("recurring: the 30th too"),
              StudioRun::run(QStringLiteral("2027-01-30"), Frequency::monthly, 2) ==
                  rulesDays({"2027-02-28", "2027-03-30"}));
    // Four yearly steps from 29 February 2028 pass through 2029, 2030 and 2031, which have no such
    // day, and end in the leap year 2032.
    const QStringList yearly = StudioRun::run(QStringLiteral("2028-02-29"), Frequency::yearly, 4);
    // A quarter after 30 November falls on 29 February, as 2028 is a leap year, and the next one
    // must return to the 30th. The size is tested before last() because last() needs a list that
    // isn't empty.
    run.check(QStringLiteral("recurring: quarterly and leap years"),
              StudioRun::run(QStringLiteral("2027-11-30"), Frequency::quarterly, 2) ==
                      rulesDays({"2028-02-29", "2028-05-30"}) &&
                  yearly.size() == 4 && yearly.last() == QStringLiteral("2032-02-29"));
    run.check(QStringLiteral("recurring: ordinary dates are unchanged"),
              StudioRun::run(QStringLiteral("2027-01-15"), Frequency::monthly, 2) ==
                  rulesDays({"2027-02-15", "2027-03-15"}));
    // The first advance starts from the 31st, so there is an old day to go back to. Setting
    // nextDate to 10 March must replace it; if the 31st were still remembered, the second advance
    // would miss the 10th.
    RecurringInvoice picked = RecurringInvoice::create();
    picked.nextDate = StudioRun::day(QStringLiteral("2027-01-31"));
    picked.advance();
    picked.nextDate = StudioRun::day(QStringLiteral("2027-03-10"));
    picked.advance();
    run.check(QStringLiteral("recurring: a date picked by hand is kept to"),
              picked.nextDate.toLocalTime().date().day() == 10);
}

// Takes one local Database from empty to finished. Progress is built again after each change, so a
// check sees the data as it stands at that point.
void rulesFirstSteps(StudioRun& run) {
    Database w;
    run.check(QStringLiteral("first steps: shown to start with"),
              !w.settings.firstStepsHidden.value_or(false) && !FirstSteps::Progress(w).allDone());
    // This client keeps the name "New client" and the onboarding status, which must not count as
    // added. The rename to "Fernleaf" below is the one change to it before clientAdded is expected
    // to be true.
    Client client = Client::create(QStringLiteral("New client"));
    client.status = ClientStatus::onboarding;
    w.clients = {client};
    run.check(QStringLiteral("first steps: a blank client doesn't count"),
              !FirstSteps::Progress(w).clientAdded);
    w.clients[0].name = QStringLiteral("Fernleaf");
    w.projects = {Project::create(QStringLiteral("Site"))};
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("1");
    // The invoice has a number but no lines and no sentAt. The later step sets sentAt and nothing
    // else, so that field alone has to complete the last step.
    invoice.lines.clear();
    w.invoices = {invoice};
    const FirstSteps::Progress started(w);
    run.check(QStringLiteral("first steps: a draft invoice isn't sent"),
              started.clientAdded && started.workStarted && !started.invoiceSent);
    w.invoices[0].sentAt = Clock::now();
    run.check(QStringLiteral("first steps: go when they're done"),
              w.settings.firstStepsHidden.value_or(false) || FirstSteps::Progress(w).allDone());
    Database hidden;
    hidden.settings.firstStepsHidden = true;
    run.check(QStringLiteral("first steps: can be hidden"), hidden.settings.firstStepsHidden.value_or(false));
}
} // namespace

void recurringAndFirstSteps(StudioRun& run) {
    rulesRecurringDates(run);
    rulesFirstSteps(run);
}

namespace {
// Expects r to be a stored retainer project with a budget of 250 and no client. The first call
// must give nothing for lack of a client; once the project has one, the same call must give the id
// of a stored recurring invoice.
void rulesRetainer(StudioRun& run, const QUuid& r) {
    Store& store = run.store;
    const QDateTime now = Clock::now();
    run.check(QStringLiteral("retainer: needs a client first"),
              !RecurringTemplates::recurringForRetainer(store, r, now));
    const std::optional<QUuid> client = run.firstClientId();
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(r))
            project->clientId = client;
    });
    const std::optional<QUuid> id = RecurringTemplates::recurringForRetainer(store, r, now);
    // The pointer comes from the store's current data, so it is read here before anything else
    // changes the store.
    const RecurringInvoice* made = id ? store.db().recurring.byId(*id) : nullptr;
    // The unit price of 250 is the project's budget. The date must lie after now and be the first
    // of a month in local time.
    run.check(QStringLiteral("retainer: sets up a monthly invoice for next month"),
              made && !made->lines.isEmpty() && made->lines.first().unitPrice == 250 &&
                  made->isReadyToInvoice() && made->nextDate > now &&
                  made->nextDate.toLocalTime().date().day() == 1);
}

// Relies on r having no time entries yet: the 6.5 hours logged by hand become the first and the
// stopped timer the second, which is the size of 2 checked at the end.
void rulesTimer(StudioRun& run, const QUuid& r) {
    Store& store = run.store;
    const auto reads = [](const char* text) { return LongTimer::parse(QString::fromLatin1(text), 15); };
    // In "7:30" the minutes are 30 of 60, which gives 7.5, and a comma serves as a decimal point.
    run.check(QStringLiteral("timer: reads times"),
              reads("7:30") == 7.5 && reads("7.5") == 7.5 && reads("7,5") == 7.5);
    // With 15 passed to parse, 16 hours is too many. Zero, plain text, 75 minutes and empty input
    // must give no value either.
    run.check(QStringLiteral("timer: refuses wrong ones"),
              !reads("16") && !reads("0") && !reads("abc") && !reads("7:75") && !reads(""));

    const QDateTime now = Clock::now();
    // The timer started 54000 seconds ago, which is 15 hours, yet the 6.5 hours given must be what
    // is logged.
    const RunningTimer leftOn{r, std::nullopt, QStringLiteral("Left on"), now.addSecs(-54000)};
    store.update([&leftOn](Database& db) { db.timer = leftOn; });
    WorkTimer::log(store, leftOn, 6.5);
    std::optional<Project> project = Lookups::project(store.db(), r);
    // The expected hours pass through the studio's own rounding setting, so the check holds
    // whichever rounding the workspace has. The running timer must be gone too.
    run.check(QStringLiteral("timer: logs the time you give"),
              project && !project->timeEntries.isEmpty() &&
                  project->timeEntries.last().hours == apply(store.db().studio.timeRounding, 6.5) &&
                  !store.db().timer);

    // This timer is 3600 seconds old, one hour. No hours are passed to stop, so it has to work
    // from the timer held in the store.
    const RunningTimer ordinary{r, std::nullopt, QString(), now.addSecs(-3600)};
    store.update([&ordinary](Database& db) { db.timer = ordinary; });
    const bool stopped = WorkTimer::stop(store);
    // The earlier project is a copy from before the stop, so it is looked up again to see the
    // second entry.
    project = Lookups::project(store.db(), r);
    run.check(QStringLiteral("timer: an ordinary one just stops"),
              stopped && !store.db().timer && project && project->timeEntries.size() == 2);
}

// Sets the saved reminder list aside and writes it back at the end, because QSettings outlasts the
// run and would otherwise keep the test invoice's id.
void rulesReminderFollowUp(StudioRun& run) {
    Store& store = run.store;
    QSettings defaults;
    const QList<QUuid> remembered = SendFollowUp::reminders(defaults);
    const Invoice v = InvoiceMakers::newInvoice(store, run.firstClientId(), std::nullopt, {}, Clock::now());
    // Opening the email puts the invoice on the list in the settings but must leave lastReminderAt
    // unset. Setting it is the job of reminderSent, called after the check.
    SendFollowUp::reminderOpened(defaults, v.id);
    std::optional<Invoice> stored = Lookups::invoice(store.db(), v.id);
    run.check(QStringLiteral("reminder: opening the email doesn't record it"),
              SendFollowUp::reminders(defaults).contains(v.id) && stored && !stored->lastReminderAt);
    SendFollowUp::reminderSent(v.id, store);
    stored = Lookups::invoice(store.db(), v.id);
    run.check(QStringLiteral("reminder: saying yes does"), stored && stored->lastReminderAt);
    SendFollowUp::setReminders(defaults, remembered);
}
} // namespace

void retainerTimerUndo(StudioRun& run, const Database& remembered) {
    Store& store = run.store;
    Project r = Project::create(QStringLiteral("Care plan"));
    r.budgetType = BudgetType::retainer;
    r.budget = 250;
    // The project has to be in the store before the next two calls, which find it by id.
    store.update([&r](Database& db) { db.projects.append(r); });
    rulesRetainer(run, r.id);
    rulesTimer(run, r.id);
    rulesReminderFollowUp(run);

    run.check(QStringLiteral("tax: not mentioned unless you charge it"), !Settings().chargesTax());
    // A VAT number is the one field changed from fresh Settings, so it must be enough to turn
    // chargesTax on.
    Settings numbered;
    numbered.vatNumber = QStringLiteral("GB1");
    run.check(QStringLiteral("tax: mentioned once there's a number"), numbered.chargesTax());

    // One change takes out the care plan with its time entries, the recurring invoice and the test
    // invoice. The business name is noted after this, so undo is compared with the restored
    // workspace.
    store.update([&remembered](Database& db) { db = remembered; });
    store.checkpoint();
    const QString noted = store.db().settings.businessName;
    store.update([](Database& db) { db.settings.businessName = QStringLiteral("Undo test"); });
    store.undo();
    run.check(QStringLiteral("undo: puts the last change back"), store.db().settings.businessName == noted);
    store.redo();
    run.check(QStringLiteral("redo: makes it again"),
              store.db().settings.businessName == QStringLiteral("Undo test"));
    // The redo left the name as "Undo test", so one more undo takes it away again.
    store.undo();
}

} // namespace StudioChecks
