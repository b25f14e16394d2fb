#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The links from scheduled payments, time entries and expenses to the invoice that bills them.
namespace BillingLinks {

// Unlinks what the invoice bills (or only the items with the given ids); returns their ids. An
// item another live invoice lists too goes to that invoice instead of becoming free.
QList<QUuid> freeBilledItems(Database& db, const QUuid& invoiceId,
                             const std::optional<QSet<QUuid>>& only = std::nullopt);
// The same as one change (none when nothing was billed).
QList<QUuid> freeBilledItems(Store& store, const QUuid& invoiceId,
                             const std::optional<QSet<QUuid>>& only = std::nullopt);
// An item an invoice lists while another live invoice (`invoiceId`) bills it, or charges it too:
// the link stays where it is, and the lines of both still charge it.
struct BilledElsewhere {
    enum class Kind { scheduledPayment, timeEntry, expense };
    Kind kind;
    QUuid itemId;
    QUuid invoiceId;
};

// Links the items with the given ids, and those the invoice's lines list, back to the invoice
// while it is live (not void): those no other invoice bills meanwhile. False when there was
// none; `elsewhere` gets the ones another invoice bills.
bool relink(Database& db, const QUuid& invoiceId, const QList<QUuid>& ids,
            QList<BilledElsewhere>* elsewhere = nullptr);
void relink(Store& store, const QUuid& invoiceId, const QList<QUuid>& ids);

// Of the items with the given ids, those another invoice than this one bills.
QList<BilledElsewhere> billedElsewhere(const Database& db, const QUuid& invoiceId, const QSet<QUuid>& among);
// What an invoice coming back says of them; its lines still charge them, as nothing rewrites what
// the user made: "INV-0001 still charges 1 time entry that is billed on INV-0002 now: take it off
// one of the invoices, or the client is charged for it twice."
QString stillCharged(const Database& db, const QString& number, const QList<BilledElsewhere>& items);

// The items a live invoice's lines charge that another live invoice bills or charges too (that
// one named in `invoiceId`), so it doesn't go out charging them again unasked. Empty for a void
// or missing invoice.
QList<BilledElsewhere> chargedElsewhere(const Database& db, const QUuid& invoiceId);
// What is asked before such an invoice is e-mailed or marked as sent: "INV-0001 charges 1 time
// entry that INV-0002 charges too", and what going on means; nothing when it charges none.
struct TwiceQuestion {
    QString message;
    QString info;
};
std::optional<TwiceQuestion> chargedTwiceQuestion(const Database& db, const QUuid& invoiceId);

// Voiding frees what the invoice bills and remembers it; unvoiding links back what is still
// free and returns what another invoice bills meanwhile. One change each; voiding a void
// invoice keeps what the first void freed, and unvoiding a live one changes nothing.
QList<BilledElsewhere> setVoided(Store& store, const QUuid& invoiceId, bool voided);

} // namespace BillingLinks
