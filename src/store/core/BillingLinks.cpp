/*
 * Keeps the `invoiceId` of billable items in step with the invoices that list them: it frees
 * items, links them back and finds those that two invoices charge. An invoice can name many items,
 * through its lines' sources and its scheduled payment, while an item names at most one invoice,
 * so the two sides can disagree. Edits go through visitBillables, and lookups through
 * forEachKindOfItem and liveListers. The Store versions wrap the Database ones in a single update,
 * whose lambda returns false when nothing changed.
 */
#include "store/core/BillingLinks.h"

#include "store/core/Store.h"

#include "model/core/Fmt.h"

#include <QHash>

#include <algorithm>

namespace {
// Whether any payment, time entry or expense of the project is `matches`; only then is the
// project written to, so the others stay shared with the snapshots.
template <class Matches> bool projectHasAny(const Project& project, Matches matches) {
    // Held in a local so that begin and end below come from the same list.
    const QList<Expense> expenses = project.expenseList();
    return std::any_of(project.payments.begin(), project.payments.end(), matches) ||
           std::any_of(project.timeEntries.begin(), project.timeEntries.end(), matches) ||
           std::any_of(expenses.begin(), expenses.end(), matches);
}

// Calls `visit` with every billable item of the project that `matches`.
template <class Matches, class Visit> void forEachBillable(Project& project, Matches matches, Visit visit) {
    // These loops are non-const and detach lists shared with a snapshot, so visitBillables comes
    // here only for a project with a match. An item is tested right before its visit, so the visit
    // may change what `matches` reads.
    for (ScheduledPayment& payment : project.payments)
        if (matches(payment))
            visit(payment);
    for (TimeEntry& entry : project.timeEntries)
        if (matches(entry))
            visit(entry);
    if (project.expenses)
        for (Expense& expense : *project.expenses)
            if (matches(expense))
                visit(expense);
}

// The ids of the items the invoice bills by its lines, and the scheduled payment it was made for.
QSet<QUuid> listedBy(const Invoice& invoice) {
    QSet<QUuid> ids;
    for (const InvoiceLine& line : invoice.lines)
        if (line.sources)
            for (const QUuid& id : *line.sources)
                ids.insert(id);
    // The scheduled payment counts even when no line has it as a source; the set merges the two
    // when one does.
    if (invoice.scheduledPaymentId)
        ids.insert(*invoice.scheduledPaymentId);
    return ids;
}

// For each of the ids, the first live invoice other than `except` that lists it.
QHash<QUuid, QUuid> liveListers(const Database& db, const QSet<QUuid>& ids, const QUuid& except) {
    QHash<QUuid, QUuid> listers;
    if (ids.isEmpty())
        return listers;
    for (const Invoice& invoice : db.invoices) {
        // A void invoice can't take an item over, and `except` is the invoice being freed or
        // checked.
        if (invoice.voided || invoice.id == except)
            continue;
        // The first invoice in the list wins: with X listed by INV-2 and then by INV-3, the second
        // insert is skipped and X stays mapped to INV-2. Without the contains check, the last one
        // would replace it.
        for (const QUuid& id : listedBy(invoice))
            if (ids.contains(id) && !listers.contains(id))
                listers.insert(id, invoice.id);
    }
    return listers;
}

// Calls `visit` with the kind and the record of every billable item of every project.
template <class Visit> void forEachKindOfItem(const Database& db, Visit visit) {
    using Kind = BillingLinks::BilledElsewhere::Kind;
    // Within a project, payments come before time entries and expenses; the lists of found items,
    // and the invoice numbers in the messages, follow this order.
    for (const Project& project : db.projects) {
        for (const ScheduledPayment& payment : project.payments)
            visit(Kind::scheduledPayment, payment);
        for (const TimeEntry& entry : project.timeEntries)
            visit(Kind::timeEntry, entry);
        for (const Expense& expense : project.expenseList())
            visit(Kind::expense, expense);
    }
}

// Edits the matching items project by project. The check reads through as_const because a
// non-const access could detach a project that needs no change. `matches` runs again in
// forEachBillable, so its answer for an item must hold until that item is visited.
template <class Matches, class Visit> void visitBillables(Database& db, Matches matches, Visit visit) {
    for (qsizetype p = 0; p < db.projects.size(); ++p)
        if (projectHasAny(std::as_const(db.projects)[p], matches))
            forEachBillable(db.projects[p], matches, visit);
}
} // namespace

// Works in two passes: the first unlinks the invoice's items and collects their ids, the second
// hands those that another live invoice lists to that invoice. The result includes the handed-over
// ids. Example: INV-1 bills A and B, and INV-2 lists B too; A ends up free, B links to INV-2, and
// both ids are returned.
QList<QUuid> BillingLinks::freeBilledItems(Database& db, const QUuid& invoiceId,
                                           const std::optional<QSet<QUuid>>& only) {
    QList<QUuid> freed;
    // Without `only`, every item the invoice bills is freed; an empty set means none of them.
    if (only && only->isEmpty())
        return freed;
    auto matches = [&](const auto& item) {
        return item.invoiceId == invoiceId && (!only || only->contains(item.id));
    };
    visitBillables(db, matches, [&](auto& item) {
        item.invoiceId.reset();
        freed.append(item.id);
    });
    // An invoice restored while its items were billed elsewhere still lists them: they are its
    // again, or they would be offered for billing while it charges for them.
    const QHash<QUuid, QUuid> listers = liveListers(db, QSet<QUuid>(freed.begin(), freed.end()), invoiceId);
    // Has to follow the first pass, as only an item whose link is already cleared can be taken
    // over.
    if (!listers.isEmpty())
        visitBillables(
            db, [&](const auto& item) { return !item.invoiceId && listers.contains(item.id); },
            [&](auto& item) { item.invoiceId = listers.value(item.id); });
    return freed;
}

QList<QUuid> BillingLinks::freeBilledItems(Store& store, const QUuid& invoiceId,
                                           const std::optional<QSet<QUuid>>& only) {
    // Declared outside the lambda, which can only report whether something changed.
    QList<QUuid> freed;
    store.update([&](Database& db) {
        freed = freeBilledItems(db, invoiceId, only);
        return !freed.isEmpty();
    });
    return freed;
}

// Takes an item only while it has no link, so it never pulls one off another invoice. Example:
// with A free and B linked to INV-2, ids [A, B] link A here, put B into `elsewhere` and return
// true. An id that no item has is passed over.
bool BillingLinks::relink(Database& db, const QUuid& invoiceId, const QList<QUuid>& ids,
                          QList<BilledElsewhere>* elsewhere) {
    // Only projects are edited below, so the invoice list this points into stays unchanged while
    // it is used.
    const Invoice* invoice = std::as_const(db.invoices).byId(invoiceId);
    if (!invoice || invoice->voided)
        return false;
    // What its lines list counts too: an item billed elsewhere when it was voided or binned
    // may be free by now.
    QSet<QUuid> wanted = listedBy(*invoice);
    wanted.unite(QSet<QUuid>(ids.begin(), ids.end()));
    if (wanted.isEmpty())
        return false;
    auto matches = [&](const auto& item) { return !item.invoiceId && wanted.contains(item.id); };
    bool any = false;
    visitBillables(db, matches, [&](auto& item) {
        item.invoiceId = invoiceId;
        any = true;
    });
    // Appends to what the caller already has, and does so even when nothing could be linked. The
    // items linked just above now carry this invoice's id, so they aren't reported.
    if (elsewhere)
        elsewhere->append(billedElsewhere(db, invoiceId, wanted));
    return any;
}

// Goes by the item's own link alone: it neither reads the invoice's lines nor looks up the other
// invoice, whereas chargedElsewhere does both.
QList<BillingLinks::BilledElsewhere> BillingLinks::billedElsewhere(const Database& db, const QUuid& invoiceId,
                                                                   const QSet<QUuid>& among) {
    QList<BilledElsewhere> found;
    if (among.isEmpty())
        return found;
    forEachKindOfItem(db, [&](BilledElsewhere::Kind kind, const auto& item) {
        if (among.contains(item.id) && item.invoiceId && *item.invoiceId != invoiceId)
            found.append({kind, item.id, *item.invoiceId});
    });
    return found;
}

namespace {
// "A", "A and B", "A, B and C".
QString billingLinksListed(const QStringList& parts) {
    // value(0) gives an empty string for an empty list, where first() would need an element.
    if (parts.size() < 2)
        return parts.value(0);
    return QStringList(parts.begin(), parts.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           parts.last();
}

// "1 time entry", "2 time entries and 1 expense".
QString billingLinksKinds(const QList<BillingLinks::BilledElsewhere>& items) {
    using Kind = BillingLinks::BilledElsewhere::Kind;
    qsizetype payments = 0, entries = 0, expenses = 0;
    for (const BillingLinks::BilledElsewhere& item : items) {
        payments += item.kind == Kind::scheduledPayment;
        entries += item.kind == Kind::timeEntry;
        expenses += item.kind == Kind::expense;
    }
    QStringList kinds;
    // A kind without items is left out, and the order is fixed: 1 payment and 2 time entries read
    // "2 time entries and 1 scheduled payment".
    if (entries)
        kinds << Fmt::count(entries, QStringLiteral("time entry"), QStringLiteral("time entries"));
    if (expenses)
        kinds << Fmt::count(expenses, QStringLiteral("expense"));
    if (payments)
        kinds << Fmt::count(payments, QStringLiteral("scheduled payment"));
    return billingLinksListed(kinds);
}

// The numbers of the other invoices, each once, in the items' order.
QStringList billingLinksNumbers(const Database& db, const QList<BillingLinks::BilledElsewhere>& items) {
    QStringList numbers;
    for (const BillingLinks::BilledElsewhere& item : items) {
        // An invoice that is missing or has no number is skipped, so the result can be empty
        // although there are items; the callers then write "another invoice".
        const Invoice* other = db.invoices.byId(item.invoiceId);
        const QString otherNumber = other ? other->number : QString();
        if (!otherNumber.isEmpty() && !numbers.contains(otherNumber))
            numbers.append(otherNumber);
    }
    return numbers;
}

// "it" for one item, "them" for more.
QString billingLinksThem(const QList<BillingLinks::BilledElsewhere>& items) {
    return items.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
}
} // namespace

// Needs at least one item, as the sentence has no form for none. Verb and pronoun follow the
// number of items, not of invoices: two time entries on INV-2 give "that are billed on INV-2 now:
// take them off".
QString BillingLinks::stillCharged(const Database& db, const QString& number,
                                   const QList<BilledElsewhere>& items) {
    const QStringList numbers = billingLinksNumbers(db, items);
    const QString where = numbers.isEmpty() ? QStringLiteral("another invoice") : billingLinksListed(numbers);
    const QString them = billingLinksThem(items);
    return number + QStringLiteral(" still charges ") + billingLinksKinds(items) +
           (items.size() == 1 ? QStringLiteral(" that is billed on ")
                              : QStringLiteral(" that are billed on ")) +
           where + QStringLiteral(" now: take ") + them +
           QStringLiteral(" off one of the invoices, or the client is charged for ") + them +
           QStringLiteral(" twice.");
}

QList<BillingLinks::BilledElsewhere> BillingLinks::chargedElsewhere(const Database& db,
                                                                    const QUuid& invoiceId) {
    QList<BilledElsewhere> found;
    const Invoice* invoice = db.invoices.byId(invoiceId);
    if (!invoice || invoice->voided)
        return found;
    const QSet<QUuid> listed = listedBy(*invoice);
    if (listed.isEmpty())
        return found;
    const QHash<QUuid, QUuid> listers = liveListers(db, listed, invoiceId);
    // A link counts only if it leads to a different invoice that exists and isn't void; otherwise
    // the item falls back on `listers`.
    auto liveOther = [&](const std::optional<QUuid>& id) {
        if (!id || *id == invoiceId)
            return false;
        const Invoice* other = db.invoices.byId(*id);
        return other && !other->voided;
    };
    // An item is added once at most, with one invoice. Example: A links to INV-1, the invoice
    // being checked, and INV-2 lists A as well; liveOther is false, so A is reported with INV-2
    // from `listers`.
    forEachKindOfItem(db, [&](BilledElsewhere::Kind kind, const auto& item) {
        if (!listed.contains(item.id))
            return;
        // The invoice that bills it first, else one that charges it as well.
        if (liveOther(item.invoiceId))
            found.append({kind, item.id, *item.invoiceId});
        else if (listers.contains(item.id))
            found.append({kind, item.id, listers.value(item.id)});
    });
    return found;
}

std::optional<BillingLinks::TwiceQuestion> BillingLinks::chargedTwiceQuestion(const Database& db,
                                                                              const QUuid& invoiceId) {
    const QList<BilledElsewhere> items = chargedElsewhere(db, invoiceId);
    if (items.isEmpty())
        return std::nullopt;
    // The verb below follows the count of distinct numbers: two items on INV-2 give "that INV-2
    // charges too", while items on INV-2 and INV-3 give "that INV-2 and INV-3 charge too".
    const QStringList numbers = billingLinksNumbers(db, items);
    const QString others =
        numbers.isEmpty() ? QStringLiteral("another invoice") : billingLinksListed(numbers);
    const QString them = billingLinksThem(items);
    // byId can be dereferenced here: chargedElsewhere finds nothing for a missing invoice, and
    // that case has already returned.
    return TwiceQuestion{
        db.invoices.byId(invoiceId)->number + QStringLiteral(" charges ") + billingLinksKinds(items) +
            QStringLiteral(" that ") + others +
            (numbers.size() > 1 ? QStringLiteral(" charge too") : QStringLiteral(" charges too")),
        QStringLiteral("The client would pay for ") + them + QStringLiteral(" twice. Cancel to take ") +
            them + QStringLiteral(" off one of the invoices first.")};
}

void BillingLinks::relink(Store& store, const QUuid& invoiceId, const QList<QUuid>& ids) {
    store.update([&](Database& db) { return relink(db, invoiceId, ids); });
}

QList<BillingLinks::BilledElsewhere> BillingLinks::setVoided(Store& store, const QUuid& invoiceId,
                                                             bool voided) {
    // Filled only when unvoiding; voiding returns it empty.
    QList<BilledElsewhere> elsewhere;
    store.update([&](Database& db) {
        const Invoice* invoice = std::as_const(db.invoices).byId(invoiceId);
        if (!invoice)
            return false;
        if (voided) {
            // Voiding again keeps what the first void freed, so restoring still relinks it all.
            const QList<QUuid> freed = freeBilledItems(db, invoiceId);
            // A live invoice goes on even with nothing freed, since its flag still has to change.
            if (invoice->voided && freed.isEmpty())
                return false;
            // Starts from the remembered ids only if the invoice is already void. Example: with
            // [A, B] remembered and C freed by a second void, the list becomes [A, B, C].
            QList<QUuid> kept =
                invoice->voided ? invoice->freedOnVoid.value_or(QList<QUuid>()) : QList<QUuid>();
            for (const QUuid& id : freed)
                if (!kept.contains(id))
                    kept.append(id);
            Invoice* edited = db.invoices.editById(invoiceId);
            edited->voided = true;
            edited->freedOnVoid = kept.isEmpty() ? std::nullopt : std::optional<QList<QUuid>>(kept);
        } else {
            if (!invoice->voided)
                return false;
            // Copied out first, because the reset below clears the list that relink needs.
            const QList<QUuid> freed = invoice->freedOnVoid.value_or(QList<QUuid>());
            Invoice* edited = db.invoices.editById(invoiceId);
            // Must come before relink, which refuses a void invoice.
            edited->voided = false;
            edited->freedOnVoid.reset();
            relink(db, invoiceId, freed, &elsewhere);
        }
        return true;
    });
    return elsewhere;
}
