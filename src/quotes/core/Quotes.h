#pragma once

#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/Quote.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The quote operations over the store. Each one that writes is one change: one save, one undo step.
// Numbers come from Numbering (nextQuoteNumber, isDuplicate).
namespace Quotes {

// A new quote, not yet in the workspace: the next number taken, issued now, valid for the
// settings' days (at least 1), the default template, the lines given or one blank line.
Quote made(Database& db, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
           const QList<InvoiceLine>& lines);
// Adds such a quote at the end of the quotes and returns it as stored.
Quote newQuote(Store& store, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
               const QList<InvoiceLine>& lines);

// The live quote with the id (binned ones are not found).
std::optional<Quote> quote(const Database& db, const std::optional<QUuid>& id);

// Whether the quote's project is live and already plans part payments.
bool hasPaymentSchedule(const Database& db, const Quote& quote);

// The invoice made from the quote while it is in the workspace and not voided.
const Invoice* liveInvoice(const Database& db, const Quote& quote);

// The live invoice when it bills the whole quote: an invoice for one part payment of a schedule
// (a deposit) does not, so the quote still gets its schedule.
const Invoice* fullInvoice(const Database& db, const Quote& quote);

// The quote's invoice while it is in the workspace (voided too); else a new draft invoice from its
// lines (new line ids) in the quote's own currency and tax word, and the quote accepted (an earlier
// date stays), no longer declined and linked to it. Nothing when no quote has the id.
std::optional<Invoice> invoiceFromQuote(Store& store, const QUuid& quoteId);

// A new draft with the next number, issued today: the source's client, project, lines (new ids),
// notes and template, and its own currency and tax word, so its amounts keep meaning what they
// meant. Nothing when no quote has the id.
std::optional<Quote> duplicate(Store& store, const QUuid& quoteId);

// The lines with those at `offsets` moved as a block to before the line at `destination` (an
// offset from 0 to the count, counted before the move), the others keeping their order.
QList<InvoiceLine> movedLines(const QList<InvoiceLine>& lines, const QList<int>& offsets, int destination);

// The editor's footer: "Subtotal £250.00 · VAT £40.00 · Total £290.00", in the quote's currency and
// tax word; subtotal and tax unrounded, the total rounded to cents.
QString totalsLine(const Quote& quote, const Settings& settings);
// A line's quantity × price, without tax, as money in the quote's currency.
QString lineAmount(const InvoiceLine& line, const Quote& quote, const Settings& settings);
// The "Valid for" choices: 14, 30, 60 and the settings' days, each once, ascending.
QList<int> validityChoices(const QuoteSettings& settings);
// The editor's history rows: "Sent" (date and time, or "Not sent"), "Accepted" and "Declined" (dates)
// when set, as (title, value) pairs.
QList<QPair<QString, QString>> history(const Quote& quote);

// The status entries of the quote page's "More" menu.
enum class StatusMark { sent, accepted, declined, draft };
// Whether the entry is offered for the quote.
bool offers(const Quote& quote, StatusMark mark);
// The entry's title ("Mark as sent (without emailing)" …).
QString title(StatusMark mark);
// Sets the dates as the entry says, as one change.
void mark(Store& store, const QUuid& quoteId, StatusMark mark);

// The name the quote-to-project sheet proposes: the first line of text of the first line's
// description, else the client's name, else "No client".
QString proposedProjectName(const Database& db, const Quote& quote);
// "From quote Q-0004:" and one "• description" row per line.
QString projectSummary(const Quote& quote);

// Makes a project from the quote, as one change: the client, the name, the summary, a fixed budget
// of the quote's net amount, the dates and a payment schedule split by `pattern` (or, when the
// quote has a live invoice, one "Payment in full" linked to it), every payment carrying the quote's
// tax shares. The quote becomes accepted and sent and points at the project. With `depositInvoice`
// and no live invoice, the first payment is invoiced as a draft in the quote's currency, and the
// quote points at that invoice when it had none. Returns the project as stored, with its number;
// nothing when no quote has the id.
std::optional<Project> projectFromQuote(Store& store, const QUuid& quoteId, const QString& name,
                                        const QDateTime& start, const std::optional<QDateTime>& due,
                                        const QString& pattern, bool depositInvoice);

} // namespace Quotes
