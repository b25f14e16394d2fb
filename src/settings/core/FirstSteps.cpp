/*
 * Works out from the records how far a new user has got, and opens the record for each step.
 * Progress is not stored: it is read from the database each time, and only the choice to hide the
 * steps is saved. The four step methods first look for an unfinished record to reuse and make one
 * only when there is none, so repeating a step doesn't pile up blanks.
 */
#include "settings/core/FirstSteps.h"

#include "model/core/Database.h"
#include "quotes/core/Quotes.h"
#include "settings/core/SettingsEdit.h"
#include "invoicing/core/InvoiceMakers.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <algorithm>

namespace {

// The match is exact: "New client" is still a placeholder, while "New client 2" counts as a real
// name.
bool isFirstStepsPlaceholder(const QString& name, const QString& placeholder) {
    return name.isEmpty() || name == placeholder;
}

// The id of the first record that `matches`, in list order.
template <class Records, class Matches>
std::optional<QUuid> firstStepsMatch(const Records& records, Matches matches) {
    const auto found = std::find_if(records.begin(), records.end(), matches);
    return found == records.end() ? std::nullopt : std::optional<QUuid>(found->id);
}

} // namespace

QString FirstSteps::newClientName() {
    return QStringLiteral("New client");
}

QString FirstSteps::newProjectName() {
    return QStringLiteral("New project");
}

// A record just made by client() or project() doesn't complete its step, as it still has its
// placeholder name. Work also counts as started with a quote whose total is above 0, even without
// a named project.
FirstSteps::Progress::Progress(const Database& db) {
    clientAdded = std::any_of(db.clients.begin(), db.clients.end(), [](const Client& client) {
        return !isFirstStepsPlaceholder(client.name, newClientName());
    });
    workStarted =
        std::any_of(db.projects.begin(), db.projects.end(),
                    [](const Project& project) {
                        return !isFirstStepsPlaceholder(project.name, newProjectName());
                    }) ||
        std::any_of(db.quotes.begin(), db.quotes.end(), [](const Quote& quote) { return quote.total() > 0; });
    invoiceSent = std::any_of(db.invoices.begin(), db.invoices.end(),
                              [](const Invoice& invoice) { return invoice.sentAt.has_value(); });
}

bool FirstSteps::shows(const Database& db) {
    return !db.settings.firstStepsHidden.value_or(false) && !Progress(db).allDone();
}

// With no active client or several there is no obvious choice, so new work starts without a
// client.
std::optional<QUuid> FirstSteps::onlyClient(const Database& db) {
    const QList<Client> active = Lookups::activeClients(db);
    return active.size() == 1 ? std::optional<QUuid>(active.first().id) : std::nullopt;
}

Route FirstSteps::client(Store& store, const QDateTime& now) {
    const Database& db = store.db();
    if (const auto reused = firstStepsMatch(db.clients, [](const Client& client) {
            return isFirstStepsPlaceholder(client.name, newClientName());
        }))
        return Route::client(*reused);
    // Made before the update so that its id is at hand for the route afterwards.
    Client made = Client::create(newClientName());
    made.accountManagerId = db.settings.meId;
    made.createdAt = now;
    store.update([&](Database& next) { next.clients.append(made); });
    return Route::client(made.id);
}

Route FirstSteps::project(Store& store, const QDateTime& now) {
    const Database& db = store.db();
    if (const auto reused = firstStepsMatch(db.projects, [](const Project& project) {
            return isFirstStepsPlaceholder(project.name, newProjectName());
        }))
        return Route::project(*reused);
    Project made = Project::create(newProjectName(), onlyClient(db));
    made.leadId = db.settings.meId;
    made.startDate = now;
    made.createdAt = now;
    store.update([&](Database& next) { next.projects.append(made); });
    return Route::project(made.id);
}

Route FirstSteps::quote(Store& store) {
    const Database& db = store.db();
    // Only a draft totalling 0 is reused; one with an amount is left alone and a new quote is
    // made.
    if (const auto reused = firstStepsMatch(db.quotes, [](const Quote& quote) {
            return quote.status() == QuoteStatus::draft && quote.total() == 0;
        }))
        return Route::quote(*reused);
    return Route::quote(Quotes::newQuote(store, onlyClient(db), std::nullopt, {}).id);
}

Route FirstSteps::invoice(Store& store, const QDateTime& now) {
    const Database& db = store.db();
    // Unlike quotes, a draft is reused whatever its total. The status is asked for as of `now`.
    if (const auto reused = firstStepsMatch(
            db.invoices, [&](const Invoice& invoice) { return invoice.status(now) == InvoiceStatus::draft; }))
        return Route::invoice(*reused);
    return Route::invoice(InvoiceMakers::newInvoice(store, onlyClient(db), std::nullopt, {}, now).id);
}

bool FirstSteps::hide(Store& store) {
    return SettingsEdit::edit(store, &Database::settings,
                              [](Settings& settings) { settings.firstStepsHidden = true; });
}
