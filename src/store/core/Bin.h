#pragma once

#include <QDateTime>
#include <QUuid>

class Store;

// The recently-deleted bin. Each call is one change: binning moves the record into the bin with
// what it touches (an invoice frees what it billed, a project takes the running timer's time),
// so one undo takes it back whole. Purging can't be undone: it clears the undo history.
namespace Bin {

void binClient(Store& store, const QUuid& id);
// The running timer of the project logs its time into it first (as stopping it would; a long
// run asks first, and the project stays when the answer is to keep the timer running).
void binProject(Store& store, const QUuid& id);
void binTask(Store& store, const QUuid& id);
// Frees what the invoice billed; the item remembers it, and restoring links it back.
void binInvoice(Store& store, const QUuid& id);
void binQuote(Store& store, const QUuid& id);
void binRecurring(Store& store, const QUuid& id);

// Puts the record back (unless one with its id is live again) and removes the item; false when
// there is no such item or its record can't be read. An invoice's items that another invoice
// billed meanwhile stay there, and RestoreNotes keeps them for the invoice's page to say.
bool restore(Store& store, const QUuid& binItemId);

// Deletes the item for good. A project or client that is not live again also loses its
// references, its attachment folder (to the Trash) and its saved logins.
void purge(Store& store, const QUuid& binItemId);
// Purges every item.
void emptyBin(Store& store);
// Purges the items whose 30 days are over at `now`.
void purgeOld(Store& store, const QDateTime& now);

} // namespace Bin
