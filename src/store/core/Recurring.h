#pragma once

#include "model/core/Clock.h"

#include <QDateTime>

struct Database;
class Store;

// Draft invoices made from recurring invoices as their dates come.
namespace Recurring {

// What a run did: drafts made, and whether anything changed (a template past its end date is
// switched off without a draft).
struct Run {
    int made = 0;
    bool changed = false;
};

// Makes the due drafts of every active recurring invoice, at most 36 per template a run, each
// moving its template on; a template past its end date is switched off.
Run run(Database& db, const QDateTime& upTo);

// The same as one change (none when nothing was due); returns how many drafts were made.
int generateInvoices(Store& store, const QDateTime& upTo = Clock::now());

} // namespace Recurring
