#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The links from scheduled payments, time entries and expenses to the invoice that bills them.
namespace BillingLinks {

// Unlinks what the invoice bills (or only the items with the given ids); returns their ids.
QList<QUuid> freeBilledItems(Database& db, const QUuid& invoiceId,
                             const std::optional<QSet<QUuid>>& only = std::nullopt);
// The same as one change (none when nothing was billed).
QList<QUuid> freeBilledItems(Store& store, const QUuid& invoiceId,
                             const std::optional<QSet<QUuid>>& only = std::nullopt);
// Links the items with the given ids back to the invoice, those no other invoice bills
// meanwhile; false when there was none.
bool relink(Database& db, const QUuid& invoiceId, const QList<QUuid>& ids);
void relink(Store& store, const QUuid& invoiceId, const QList<QUuid>& ids);

// Voiding frees what the invoice bills and remembers it; unvoiding links back what is still
// free. One change each; voiding a void invoice keeps what the first void freed, and unvoiding a
// live one changes nothing.
void setVoided(Store& store, const QUuid& invoiceId, bool voided);

} // namespace BillingLinks
