/*
 * Answers the invoice editor's questions about one invoice and applies the edits that take more
 * than setting a field. Most edits go through edit(), which finds the invoice by id inside a
 * single Store::update and passes on whether anything is to be written. The edits do not consult
 * isLocked, so a caller has to ask it first. Checks that decide an edit are made inside the
 * update, on the invoice as it is then.
 */
#include "invoicing/core/InvoiceEditing.h"

#include "invoicing/core/InvoiceList.h"
#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

#include <QLocale>

#include <algorithm>

namespace InvoiceEditing {

bool isLocked(const Invoice& invoice, bool unlocked) {
    return invoice.sentAt.has_value() && !unlocked;
}

bool isBlank(const InvoiceLine& line) {
    // Quantity and VAT rate don't count: a line with quantity 3 but no text and no price is still
    // blank.
    return line.description.isEmpty() && line.unitPrice == 0;
}

bool canRemoveLine(const Invoice& invoice, const InvoiceLine& line) {
    return !(invoice.lines.size() < 2 && isBlank(line));
}

QString removeLineTip(const InvoiceLine& line) {
    return line.sources ? QStringLiteral("Remove this line. What it charges for can then be invoiced again.")
                        : QStringLiteral("Remove this line");
}

QString lineAmountText(const InvoiceLine& line, const QString& currency) {
    return Fmt::money(line.quantity * line.unitPrice, currency);
}

QString footerText(const Invoice& invoice, const Settings& settings) {
    const QString currency = invoice.currency(settings);
    const QString dot = QStringLiteral(" \u00B7 ");
    return QStringLiteral("Subtotal ") + Fmt::money(invoice.subtotal(), currency) + dot +
           invoice.tax(settings) + QLatin1Char(' ') + Fmt::money(invoice.vatTotal(), currency) + dot +
           QStringLiteral("Total ") + Fmt::money(invoice.total(), currency);
}

QList<int> termsChoices(const Settings& settings) {
    return {7, 14, 30, settings.paymentTerms()};
}

namespace {
// The time is turned into local time and written in the short form of the default locale, so it
// may read 14:05 or 2:05 PM.
QString dayAndTime(const QDateTime& when) {
    return Fmt::day(when) + QStringLiteral(", ") +
           QLocale().toString(when.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace

bool edit(Store& store, const QUuid& id, const std::function<bool(Database&, Invoice&)>& change) {
    return store.update([&](Database& db) {
        // Looked up through the const list first, so a missing id ends the update before a
        // writable record is asked for.
        if (!std::as_const(db.invoices).byId(id))
            return false;
        return change(db, *db.invoices.editById(id));
    });
}

// For changes that can't decline: it returns true whenever the invoice exists, even if its fields
// end up the same. The parameters of the lambda decide which overload is called.
bool edit(Store& store, const QUuid& id, const std::function<void(Invoice&)>& change) {
    return edit(store, id, [&](Database&, Invoice& invoice) {
        change(invoice);
        return true;
    });
}

QString sentText(const Invoice& invoice) {
    return invoice.sentAt ? dayAndTime(*invoice.sentAt) : QStringLiteral("Not sent");
}

std::optional<QString> lastReminderText(const Invoice& invoice) {
    if (!invoice.lastReminderAt)
        return std::nullopt;
    return dayAndTime(*invoice.lastReminderAt);
}

// Only proposes a number and leaves the counter alone; takeNextNumber is what uses one up.
std::optional<QString> duplicateNumberOffer(const Database& db, const Invoice& invoice) {
    if (!Numbering::isDuplicate(db, invoice))
        return std::nullopt;
    return Numbering::nextInvoiceNumber(db);
}

void takeNextNumber(Store& store, const QUuid& id) {
    edit(store, id, [](Database& db, Invoice& invoice) {
        // Taken afresh inside the update, not passed in from an earlier offer, so the number is
        // right for the workspace at that moment. Counter and invoice change together.
        invoice.number = Numbering::takeInvoiceNumber(db);
        return true;
    });
}

void addLine(Store& store, const QUuid& id) {
    edit(store, id, [](Database& db, Invoice& invoice) {
        invoice.lines.append(InvoiceMakers::blankLine(db));
        return true;
    });
}

void moveLine(Store& store, const QUuid& id, const QUuid& lineId, int to) {
    edit(store, id, [&](Database&, Invoice& invoice) {
        // An unknown line id gives an index equal to the list's size, which the next check turns
        // away.
        const auto from = std::find_if(invoice.lines.cbegin(), invoice.lines.cend(),
                                       [&](const InvoiceLine& line) { return line.id == lineId; }) -
                          invoice.lines.cbegin();
        if (from >= invoice.lines.size())
            return false;
        // Dropped below itself: the rows after it move up one.
        const qsizetype wanted = to > from ? to - 1 : to;
        // The line was found, so the list isn't empty and the upper bound is at least 0, as clamp
        // requires.
        const qsizetype target = std::clamp<qsizetype>(wanted, 0, invoice.lines.size() - 1);
        // Dropping a line on its own place or just below it ends here, so no change is written.
        if (target == from)
            return false;
        invoice.lines.move(from, target);
        return true;
    });
}

void removeLine(Store& store, const QUuid& id, const QUuid& lineId) {
    // The ids go in the other order here, line before invoice; both are QUuid, so the compiler
    // would not notice a swap.
    InvoiceMakers::removeLine(store, lineId, id);
}

std::optional<SentDetails> currentDetails(const Database& db, const Invoice& invoice) {
    if (!invoice.sentDetails)
        return std::nullopt;
    return invoice.sentDetails->brought(db);
}

void useCurrentDetails(Store& store, const QUuid& id) {
    edit(store, id, [](Database& db, Invoice& invoice) {
        // Asked again inside the update, so details that no longer differ make the edit decline.
        std::optional<SentDetails> fresh = currentDetails(db, invoice);
        if (!fresh)
            return false;
        invoice.sentDetails = std::move(fresh);
        return true;
    });
}

} // namespace InvoiceEditing
