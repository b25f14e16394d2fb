#pragma once

#include "model/core/Quote.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// What the Quotes screen shows: which quotes pass its filters, in which order, the summary line
// and the texts of a row.
namespace QuoteList {

struct Filter {
    std::optional<QuoteStatus> status;
    std::optional<QUuid> clientId;
    QString search; // not trimmed: a single space is a search
};

// Status, then client, then the search in the number, the client's name ("No client" without
// one) or any line's description, ignoring case.
bool passes(const Quote& quote, const Database& db, const Filter& filter);

// Later issue date first; for the same moment the greater number (compared as text) first.
bool newerFirst(const Quote& a, const Quote& b);

// The quotes passing the filter, in list order.
QList<Quote> filtered(const Database& db, const Filter& filter);

// Subtotal plus tax, rounded to cents, in the quote's currency.
double amount(const Quote& quote);

// "3 quotes · £1,200.00 awaiting an answer · £5,000.00 accepted": sent quotes await an answer,
// accepted and invoiced ones count as accepted, each total per currency.
QString summary(const QList<Quote>& quotes, const Database& db);

// The client's name, also of one that is gone (live, in the bin, frozen on a sent document), else
// "No client": what a row shows, the search reads and the quote's PDF is named after.
QString clientName(const Quote& quote, const Database& db);
// "Issued 3 Mar 2026 · valid until 2 Apr 2026".
QString datesLine(const Quote& quote);
// The amount as money in the quote's currency.
QString amountText(const Quote& quote, const Database& db);

// The status pill's colour: draft grey, sent blue, accepted green, declined red, expired orange,
// invoiced purple.
QColor statusColor(QuoteStatus status);

// The empty list's texts.
QString emptyWhat();   // "quotes"
QString emptySymbol(); // "doc.plaintext"
QString emptyHint();

} // namespace QuoteList
