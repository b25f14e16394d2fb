/*
 * Turns due recurring templates into invoices, catching up on missed dates one invoice at a time.
 * Each pass adds an invoice, fills in its template details and then advances the template, until
 * it is no longer due or another stop applies.
 */
#include "store/core/Store.h"

namespace {
// Bounds one call only: a template further behind continues from its stored date at the next call.
constexpr int maxInvoicesPerTemplate = 36;
}

int Store::generateRecurringInvoices(const QDateTime& upTo) {
    const qsizetype count = db().recurring.size();
    int total = 0;
    for (qsizetype p = 0; p < count; ++p) {
        for (int made = 0;; ++made) {
            // Each pass reads the template afresh: the previous pass moved it on.
            if (p >= db().recurring.size())
                break;
            const RecurringInvoice tmpl = db().recurring[p];
            if (!tmpl.active || tmpl.nextDate > upTo || made >= maxInvoicesPerTemplate)
                break;
            // An invoice dated exactly on the end date is still made; only a later date switches
            // the template off.
            if (tmpl.endDate && tmpl.nextDate > *tmpl.endDate) {
                update([p](Database& db) { db.recurring[p].active = false; });
                break;
            }
            // The template stays active with its date unmoved, so a later call tries it again.
            if (!tmpl.isReadyToInvoice())
                break;

            Invoice invoice = madeInvoice(tmpl.clientId, tmpl.projectId, tmpl.nextDate);
            for (InvoiceLine line : tmpl.lines) {
                // Fresh ids keep invoices made from the same template from sharing line ids.
                line.id = QUuid::createUuid();
                invoice.lines.append(line);
            }
            if (invoice.lines.isEmpty())
                invoice.lines = {blankLine()};
            update([&](Database& db) { db.invoices.append(invoice); });
            update([&](Database& db) {
                if (Invoice* stored = db.invoices.editById(invoice.id)) {
                    stored->notes = tmpl.notes;
                    stored->template_ = tmpl.template_;
                    stored->recurringId = tmpl.id;
                }
            });
            update([p](Database& db) { db.recurring[p].advance(); });
            ++total;
        }
    }
    return total;
}
