#pragma once

#include "nav/core/Route.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The "First steps" checklist on the Overview: add a client, start a project or a quote, send an
// invoice. Each step's button opens the record to work on, a placeholder reused or made on the
// spot, so pressing it twice never leaves two empty records.
namespace FirstSteps {

// The names of the placeholders the steps make, and look for when reusing one.
QString newClientName();
QString newProjectName();

// Which steps the workspace has done. Names are compared exactly as stored: " New client" counts
// as a client added.
struct Progress {
    explicit Progress(const Database& db);

    bool clientAdded = false; // a client named neither "" nor "New client"
    bool workStarted = false; // a project named neither "" nor "New project", or a quote over 0
    bool invoiceSent = false; // an invoice with a sent date, voided afterwards too

    bool allDone() const { return clientAdded && workStarted && invoiceSent; }
};

// Whether the Overview shows the card: not hidden and a step still open.
bool shows(const Database& db);

// The client new records get: the one active client when there is exactly one.
std::optional<QUuid> onlyClient(const Database& db);

// The step actions. Each reuses the first matching record in list order or appends a new one as
// one change, and returns the page to open.
// The first client named "New client" or "", else a new "New client".
Route client(Store& store, const QDateTime& now);
// The first project named "New project" or "", else a new "New project"; the store numbers it.
Route project(Store& store, const QDateTime& now);
// The first draft quote whose total is 0, else a new numbered quote with one blank line.
Route quote(Store& store);
// The first draft invoice, whatever its lines, else a new one taking the next number.
Route invoice(Store& store, const QDateTime& now);

// "Hide": kept in the workspace, so it survives restarts and undoes like any change.
bool hide(Store& store);

} // namespace FirstSteps
