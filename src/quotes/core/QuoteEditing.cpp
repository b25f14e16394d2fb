/*
 * Changes quotes in the store by id. The line operations go through edit, which hands the stored
 * quote to a callback, so their rules are checked on the quote as it is at that moment. Taking a
 * number bypasses edit, because it changes the workspace's counter as well as the quote.
 */
#include "quotes/core/QuoteEditing.h"

#include "documents/core/SentDocuments.h"
#include "invoicing/core/InvoiceMakers.h"
#include "quotes/core/Quotes.h"
#include "store/core/Numbering.h"
#include "store/core/RecordEdit.h"

#include <algorithm>

namespace QuoteEditing {

bool edit(Store& store, const QUuid& id, const std::function<void(Quote&)>& change) {
    return RecordEdit::edit(store, &Database::quotes, id, change);
}

bool editLine(Store& store, const QUuid& id, const QUuid& lineId,
              const std::function<void(InvoiceLine&)>& change) {
    return edit(store, id, [&](Quote& quote) {
        for (InvoiceLine& line : quote.lines)
            if (line.id == lineId)
                change(line);
    });
}

bool isLocked(const Quote& quote, bool unlocked) {
    return SentDocuments::hasGone(quote) && !unlocked;
}

bool canRemoveLine(const Quote& quote) {
    return quote.lines.size() >= 2;
}

QString removeLineTip() {
    return QStringLiteral("Remove line");
}

void addLine(Store& store, const QUuid& id) {
    const InvoiceLine blank = InvoiceMakers::blankLine(store.db());
    edit(store, id, [&](Quote& quote) { quote.lines.append(blank); });
}

void removeLine(Store& store, const QUuid& id, const QUuid& lineId) {
    edit(store, id, [&](Quote& quote) {
        // Tested inside the edit, on the same quote that loses the line, so the count can't be out
        // of date.
        if (canRemoveLine(quote))
            quote.lines.removeIf([&](const InvoiceLine& line) { return line.id == lineId; });
    });
}

void moveLines(Store& store, const QUuid& id, const QList<int>& offsets, int destination) {
    edit(store, id,
         [&](Quote& quote) { quote.lines = Quotes::movedLines(quote.lines, offsets, destination); });
}

void moveLine(Store& store, const QUuid& id, const QUuid& lineId, int to) {
    const Quote* quote = store.db().quotes.byId(id);
    if (!quote)
        return;
    // Turns the line's id into its current position, which is what moveLines works with. With
    // lines A, B, C, moving A to 2 puts it before C: B, A, C.
    const auto found = std::find_if(quote->lines.cbegin(), quote->lines.cend(),
                                    [&](const InvoiceLine& line) { return line.id == lineId; });
    if (found != quote->lines.cend())
        moveLines(store, id, {int(found - quote->lines.cbegin())}, to);
}

std::optional<QString> duplicateNumberOffer(const Database& db, const Quote& quote) {
    if (!Numbering::isDuplicate(db, quote))
        return std::nullopt;
    // Only looks the number up, as the database is const here; takeNextNumber works it out again
    // when the offer is accepted.
    return Numbering::nextQuoteNumber(db);
}

void takeNextNumber(Store& store, const QUuid& id) {
    store.update([&](Database& db) {
        Quote* quote = db.quotes.editById(id);
        // Checked before a number is taken, so a quote that has gone doesn't use one up.
        if (!quote)
            return false;
        quote->number = Numbering::takeQuoteNumber(db);
        return true;
    });
}

} // namespace QuoteEditing
