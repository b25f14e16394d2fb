/*
 * Keeps item ids per invoice in memory until that invoice's page takes them, and words the
 * sentence from the workspace as it is then.
 */
#include "store/core/RestoreNotes.h"

#include "store/core/BillingLinks.h"
#include "store/core/Store.h"

RestoreNotes::RestoreNotes(Store& store) : QObject(&store), m_store(store) {}

RestoreNotes& RestoreNotes::of(Store& store) {
    if (auto* notes = store.findChild<RestoreNotes*>(QString(), Qt::FindDirectChildrenOnly))
        return *notes;
    // The store is the parent, so the next findChild() finds this object and the store deletes it.
    return *new RestoreNotes(store);
}

void RestoreNotes::keep(const QUuid& invoiceId, const QSet<QUuid>& itemIds) {
    if (itemIds.isEmpty())
        m_kept.remove(invoiceId);
    else
        m_kept.insert(invoiceId, itemIds);
}

std::optional<QString> RestoreNotes::take(const QUuid& invoiceId) {
    const Database& db = m_store.db();
    const Invoice* invoice = db.invoices.byId(invoiceId);
    if (!invoice || !m_kept.contains(invoiceId))
        return std::nullopt;
    // Removed before the checks below, so a voided invoice uses up its entry too, while a missing
    // one has kept its own.
    const QSet<QUuid> kept = m_kept.take(invoiceId);
    if (invoice->voided)
        return std::nullopt;
    const QList<BillingLinks::BilledElsewhere> elsewhere = BillingLinks::billedElsewhere(db, invoiceId, kept);
    if (elsewhere.isEmpty())
        return std::nullopt;
    return BillingLinks::stillCharged(db, invoice->number, elsewhere);
}
