/*
 * Turns recurring invoices whose date has come into drafts, one per due date, catching up on
 * several missed dates in one run. The whole run goes through one Store update, so it undoes in
 * one step.
 */
#include "store/core/Recurring.h"

#include "store/core/InvoiceMakers.h"
#include "store/core/Store.h"

namespace {
// A template 40 dates behind gets 36 drafts now and stays due, so the next run makes the other 4.
constexpr int maxInvoicesPerTemplate = 36;
}

Recurring::Run Recurring::run(Database& db, const QDateTime& upTo) {
    Run done;
    for (qsizetype p = 0; p < db.recurring.size(); ++p) {
        for (int made = 0;; ++made) {
            // Each pass reads the template afresh: the previous pass moved it on.
            const RecurringInvoice tmpl = std::as_const(db.recurring)[p];
            if (!tmpl.active || tmpl.nextDate > upTo || made >= maxInvoicesPerTemplate)
                break;
            // The end date is inclusive: a next date equal to it still gets its draft.
            if (tmpl.endDate && tmpl.nextDate > *tmpl.endDate) {
                db.recurring[p].active = false;
                done.changed = true;
                break;
            }
            // The date isn't moved on, so a later run tries this template again.
            if (!tmpl.isReadyToInvoice())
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
            db.recurring[p].advance();
            ++done.made;
            done.changed = true;
        }
    }
    return done;
}

int Recurring::generateInvoices(Store& store, const QDateTime& upTo) {
    int made = 0;
    store.update([&](Database& db) {
        const Run done = run(db, upTo);
        // Passed out by capture, since update() returns only whether it wrote.
        made = done.made;
        return done.changed;
    });
    return made;
}
