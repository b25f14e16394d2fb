#include "invoicing/core/Recurring.h"

#include "invoicing/core/InvoiceMakers.h"
#include "store/core/Store.h"

#include <QHash>

namespace {
constexpr int maxInvoicesPerTemplate = 36;

// Ids of the templates held, with how many holds each has (two pages may show one template).
QHash<QUuid, int>& holds() {
    static QHash<QUuid, int> held;
    return held;
}
} // namespace

Recurring::EditingHold::EditingHold(const QUuid& id) : m_id(id) {
    ++holds()[id];
}

Recurring::EditingHold::~EditingHold() {
    auto it = holds().find(m_id);
    if (it != holds().end() && --it.value() <= 0)
        holds().erase(it);
}

QSet<QUuid> Recurring::beingEdited() {
    const QList<QUuid> ids = holds().keys();
    return QSet<QUuid>(ids.begin(), ids.end());
}

Recurring::Run Recurring::run(Database& db, const QDateTime& upTo, const QSet<QUuid>& skip) {
    Run done;
    for (qsizetype p = 0; p < db.recurring.size(); ++p) {
        if (skip.contains(std::as_const(db.recurring)[p].id))
            continue;
        for (int made = 0;; ++made) {
            // Each pass reads the template afresh: the previous pass moved it on.
            const RecurringInvoice tmpl = std::as_const(db.recurring)[p];
            if (!tmpl.active || tmpl.nextDate > upTo || made >= maxInvoicesPerTemplate)
                break;
            // By local day: both dates carry a time of day the page never shows, and a draft
            // falling on the end date is still made.
            if (tmpl.endDate && tmpl.nextDate.toLocalTime().date() > tmpl.endDate->toLocalTime().date()) {
                db.recurring[p].active = false;
                done.changed = true;
                break;
            }
            if (!tmpl.isReadyToInvoice())
                break;
            RecurringInvoice moved = tmpl;
            moved.advance();
            if (!(moved.nextDate > tmpl.nextDate))
                break;

            Invoice invoice = InvoiceMakers::made(db, tmpl.clientId, tmpl.projectId, tmpl.nextDate);
            for (InvoiceLine line : tmpl.lines) {
                line.id = QUuid::createUuid();
                invoice.lines.append(line);
            }
            if (invoice.lines.isEmpty())
                invoice.lines = {InvoiceMakers::blankLine(db)};
            invoice.notes = tmpl.notes;
            invoice.template_ = tmpl.template_;
            invoice.recurringId = tmpl.id;
            db.invoices.append(invoice);
            db.recurring[p] = moved;
            ++done.made;
            done.changed = true;
        }
    }
    return done;
}

int Recurring::generateInvoices(Store& store, const QDateTime& upTo) {
    int made = 0;
    store.update([&](Database& db) {
        const Run done = run(db, upTo, beingEdited());
        made = done.made;
        return done.changed;
    });
    return made;
}
