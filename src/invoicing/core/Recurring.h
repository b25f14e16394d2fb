#pragma once

#include "model/core/Clock.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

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
// moving its template on; a template past its end date is switched off. A template whose date
// would not move forward makes no draft (it would make the same one again and again), and the
// templates in `skip` are left as they are.
Run run(Database& db, const QDateTime& upTo, const QSet<QUuid>& skip = {});

// The same as one change (none when nothing was due), leaving out the templates being edited;
// returns how many drafts were made.
int generateInvoices(Store& store, const QDateTime& upTo = Clock::now());

// While one lives, its template counts as being filled in: no run makes a draft of it, so a
// half-typed client or price never becomes an invoice. A template's page holds one.
class EditingHold {
public:
    explicit EditingHold(const QUuid& id);
    ~EditingHold();
    EditingHold(const EditingHold&) = delete;
    EditingHold& operator=(const EditingHold&) = delete;

private:
    QUuid m_id;
};
// The templates held now.
QSet<QUuid> beingEdited();

} // namespace Recurring
