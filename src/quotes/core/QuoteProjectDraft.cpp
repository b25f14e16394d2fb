/*
 * Gathers the choices for turning a quote into a project, derives the texts shown beside them and
 * hands the result to Quotes::projectFromQuote. forQuote takes a copy of the quote, and headings,
 * amounts and preview rows are worked out from that copy. create passes only the quote's id, so
 * the project itself is built from the quote as the store then holds it. The preview uses the same
 * splitter, pattern, start day and due date as the real schedule, which replaces it with a single
 * payment when the quote is already invoiced in full.
 */
#include "quotes/core/QuoteProjectDraft.h"

#include "model/core/Clock.h"
#include "model/core/Currency.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "projects/core/PaymentSplit.h"
#include "quotes/core/Quotes.h"

#include <QLocale>

namespace {
// The days a project made from a quote runs unless the user says otherwise.
constexpr int defaultDays = 42;
} // namespace

QuoteProjectDraft QuoteProjectDraft::forQuote(const Database& db, const Quote& quote) {
    QuoteProjectDraft draft;
    draft.quote = quote;
    draft.name = Quotes::proposedProjectName(db, quote);
    // One clock reading serves both dates, so they can't be taken on either side of midnight.
    // Adding 42 days to 1 March gives 12 April.
    const QDateTime now = Clock::now();
    draft.start = now.toLocalTime().date();
    draft.due = DayRules::adding(now, defaultDays);
    return draft;
}

QString QuoteProjectDraft::heading() const {
    return QStringLiteral("Turn quote ") + quote.number + QStringLiteral(" into a project");
}

QString QuoteProjectDraft::budgetTitle(const Settings& settings) const {
    // The test is on the tax amount, not on a rate: with no tax the net amount is the whole price
    // and there is nothing to exclude.
    if (quote.vatTotal() == 0)
        return QStringLiteral("Budget");
    return QStringLiteral("Budget (quote excluding ") + TaxName::taxWord(settings) + QLatin1Char(')');
}

QString QuoteProjectDraft::budgetText(const Settings& settings) const {
    return Fmt::money(quote.subtotal(), quote.currency(settings));
}

std::optional<QString> QuoteProjectDraft::currencyWarning(const Settings& settings) const {
    const QString currency = quote.currency(settings);
    if (Currency::same(currency, settings.currencyCode))
        return std::nullopt;
    return QStringLiteral("This quote is in ") + currency +
           QStringLiteral(", but projects use the currency in Settings (") + settings.currencyCode +
           QStringLiteral("). The amounts aren't converted, so change the budget and payments afterwards.");
}

std::optional<QString> QuoteProjectDraft::invoiceText(const Database& db) const {
    const Invoice* live = Quotes::fullInvoice(db, quote);
    if (!live)
        return std::nullopt;
    return live->number + QStringLiteral(" \u00B7 ") + Fmt::money(live->total(), live->currency(db.settings));
}

QDateTime QuoteProjectDraft::startDate() const {
    // The clock is read at each call, so the preview and create can carry different times of day
    // on the same start day.
    return DayRules::onDay(Clock::now(), start);
}

QList<QPair<QString, QString>> QuoteProjectDraft::preview(const Settings& settings) const {
    const QString currency = quote.currency(settings);
    QList<QPair<QString, QString>> rows;
    // Due dates are turned into local time before the day is taken, as a moment near midnight can
    // fall on another day in UTC.
    for (const ScheduledPayment& payment :
         PaymentSplit::schedule(quote.subtotal(), pattern, startDate(), due))
        rows.append({payment.label, Fmt::money(payment.amount, currency) + QStringLiteral(" \u00B7 ") +
                                        QLocale().toString(payment.dueDate.toLocalTime().date(),
                                                           QStringLiteral("d MMM yyyy"))});
    return rows;
}

QString QuoteProjectDraft::depositTitle() const {
    // Decided from the pattern alone, whatever the amount: a single share bills everything, so it
    // is no deposit.
    const bool single = PaymentSplit::percentages(pattern).size() == 1;
    return QStringLiteral("Create the ") +
           (single ? QStringLiteral("invoice") : QStringLiteral("deposit invoice")) +
           QStringLiteral(" now (as a draft)");
}

bool QuoteProjectDraft::canCreate() const {
    // Zero and negative net amounts are both refused. create doesn't repeat this test, so ask here
    // before calling it.
    return quote.subtotal() > 0;
}

std::optional<Project> QuoteProjectDraft::create(Store& store) const {
    return Quotes::projectFromQuote(store, quote.id, name.isEmpty() ? QStringLiteral("New project") : name,
                                    startDate(), due, pattern, depositInvoice);
}
