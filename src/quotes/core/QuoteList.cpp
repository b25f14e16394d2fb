/*
 * Decides which quotes the list shows, in what order, and how they read as text. filtered runs
 * passes over the stored quotes and sorts the result with newerFirst; both are free functions, so
 * another view of the quotes can apply the same rules row by row. The summary works on whatever
 * list it is given and adds up amounts by status. Nothing here keeps state: names and currencies
 * are looked up in the database at each call.
 */
#include "quotes/core/QuoteList.h"

#include "model/core/CurrencyTotals.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"
#include "ui/core/StatusColors.h"

#include <QLocale>

namespace QuoteList {

namespace {

bool contains(const QString& text, const QString& search) {
    return text.contains(search, Qt::CaseInsensitive);
}

// Takes a plain function pointer, so the status tests passed in must be lambdas without captures.
// Each amount keeps its own quote's currency, and the workspace's currency code goes along to
// CurrencyTotals.
CurrencyTotals totalOf(const QList<Quote>& quotes, const Database& db, bool (*counts)(QuoteStatus)) {
    QList<CurrencyTotals::Amount> amounts;
    for (const Quote& quote : quotes)
        if (counts(quote.status()))
            amounts.append({amount(quote), quote.currency(db.settings)});
    return CurrencyTotals(db.settings.currencyCode, amounts);
}

} // namespace

QString clientName(const Quote& quote, const Database& db) {
    // A client in the recently-deleted bin still has its own record to read the name from.
    if (const auto client = db.clientOrDeleted(quote.clientId))
        return client->name;
    // Reached when the client has no record left, not even in the bin.
    return Lookups::clientName(db, quote.clientId);
}

bool passes(const Quote& quote, const Database& db, const Filter& filter) {
    if (filter.status && quote.status() != *filter.status)
        return false;
    if (filter.clientId && quote.clientId != filter.clientId)
        return false;
    // An empty search ends the test here, which also spares the client lookup below.
    if (filter.search.isEmpty())
        return true;
    if (contains(quote.number, filter.search) || contains(clientName(quote, db), filter.search))
        return true;
    for (const InvoiceLine& line : quote.lines)
        if (contains(line.description, filter.search))
            return true;
    return false;
}

bool newerFirst(const Quote& a, const Quote& b) {
    if (a.issueDate != b.issueDate)
        return a.issueDate > b.issueDate;
    // Compared as text, character by character, so "9" comes ahead of "10"; numbers padded to one
    // width sort as expected.
    return a.number > b.number;
}

QList<Quote> filtered(const Database& db, const Filter& filter) {
    QList<Quote> out;
    for (const Quote& quote : db.quotes)
        if (passes(quote, db, filter))
            out.append(quote);
    // Stable, so quotes with the same issue date and the same number keep their stored order.
    std::stable_sort(out.begin(), out.end(), newerFirst);
    return out;
}

double amount(const Quote& quote) {
    return quote.total();
}

QString summary(const QList<Quote>& quotes, const Database& db) {
    const CurrencyTotals awaiting = totalOf(quotes, db, [](QuoteStatus s) { return s == QuoteStatus::sent; });
    // Draft, declined and expired quotes are in the count at the start of the line but in neither
    // total.
    const CurrencyTotals accepted = totalOf(
        quotes, db, [](QuoteStatus s) { return s == QuoteStatus::accepted || s == QuoteStatus::invoiced; });
    return Fmt::count(quotes.size(), QStringLiteral("quote")) + QStringLiteral(" \u00B7 ") + awaiting.text() +
           QStringLiteral(" awaiting an answer \u00B7 ") + accepted.text() + QStringLiteral(" accepted");
}

QString datesLine(const Quote& quote) {
    return QStringLiteral("Issued ") + Fmt::day(quote.issueDate) + QStringLiteral(" \u00B7 valid until ") +
           Fmt::day(quote.validUntil);
}

QString amountText(const Quote& quote, const Database& db) {
    return Fmt::money(amount(quote), quote.currency(db.settings));
}

QColor statusColor(QuoteStatus status) {
    switch (status) {
    case QuoteStatus::draft:
        return StatusColors::current(StatusColor::grey);
    case QuoteStatus::sent:
        return StatusColors::current(StatusColor::blue);
    case QuoteStatus::accepted:
        return StatusColors::current(StatusColor::green);
    case QuoteStatus::declined:
        return StatusColors::current(StatusColor::red);
    case QuoteStatus::expired:
        return StatusColors::current(StatusColor::orange);
    case QuoteStatus::invoiced:
        return StatusColors::current(StatusColor::purple);
    }
    // The switch has no default, so a compiler can warn when a new status lacks a colour; a value
    // outside the enum gets an invalid QColor.
    return {};
}

QString emptyWhat() {
    return QStringLiteral("quotes");
}

QString emptySymbol() {
    return QStringLiteral("doc.plaintext");
}

QString emptyHint() {
    return QStringLiteral(
        "Create one with the + button. When the client says yes, turn it into an invoice in a click.");
}

} // namespace QuoteList
