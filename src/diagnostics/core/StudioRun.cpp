/*
 * Gives the check areas their common tools: counting and reporting results, making sample invoices
 * and quotes, and turning PDFs and dates into plain values to compare. Invoices are rendered from
 * the store's current data and the PDF is read back as text, so a check sees what the page holds.
 * Sample dates derive from one reference moment, taken when the run is constructed, and not from
 * the clock at each call.
 */
#include "diagnostics/core/StudioRun.h"

#include "documents/core/InvoiceDocument.h"
#include "documents/core/InvoiceExporter.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "quotes/core/Quotes.h"
#include "store/core/Store.h"

#include "diagnostics/core/PdfText.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// The printable band of an A4 page, in points from its top edge: text above 7 or below 832
// (10 points from the bottom of 842) is outside.
constexpr double studioRunTopEdge = 7;
constexpr double studioRunBottomEdge = 832;
} // namespace

StudioRun::StudioRun(Store& store, DiagnosticLines::Sink sink)
    : store(store), reference(Clock::now()), m_sink(std::move(sink)) {}

// Passes are sent to the sink as well, but failures alone change the count that decides the final
// summary.
void StudioRun::check(const QString& name, bool passed) {
    if (!passed)
        ++m_failures;
    m_sink((passed ? QStringLiteral("PASS: ") : QStringLiteral("FAIL: ")) + name);
}

std::optional<InvoiceStatus> StudioRun::stamp(const Invoice& invoice, bool preview) const {
    return InvoiceDocument::forInvoice(invoice, store.db(), preview).stampStatus();
}

QString StudioRun::words(const Invoice& invoice) const {
    return read(InvoiceExporter::pdfData(invoice, store.db())).words;
}

// An unreadable PDF gives 0 pages, no words and outside as false, so a caller has to look at the
// pages or words before relying on outside.
StudioRun::Reading StudioRun::read(const QByteArray& pdf) {
    Reading reading;
    const std::optional<PdfText> text = PdfText::read(pdf);
    if (!text)
        return reading;
    reading.pages = text->pages;
    for (const PdfText::Word& word : text->words) {
        // Blank words carry no visible ink, so their position is ignored.
        if (word.text.trimmed().isEmpty())
            continue;
        // One word over either edge marks the whole document. A word whose top is exactly 7 or
        // whose bottom is exactly 832 is still inside.
        if (word.bounds.top() < studioRunTopEdge || word.bounds.bottom() > studioRunBottomEdge)
            reading.outside = true;
    }
    reading.words = text->pageTexts.join(QLatin1Char('\n'));
    return reading;
}

StudioRun::Reading StudioRun::doc(int lines, const QString& notes, const QString& first) const {
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-LONG");
    invoice.clientId = firstClientId();
    invoice.notes = notes;
    invoice.lines.clear();
    for (int i = 1; i <= lines; ++i) {
        // The closing # keeps the numbers apart in a text search: "Item 1#" is not found within
        // "Item 10#".
        const QString text = i == 1 && !first.isEmpty() ? first : QStringLiteral("Item %1#").arg(i);
        // Each line is a quantity of 1 at 10 with 20 percent VAT.
        invoice.lines.append(InvoiceLine::create(text, 1, 10, 20));
    }
    return read(InvoiceExporter::pdfData(invoice, store.db()));
}

InvoiceDocument StudioRun::doc(const Invoice& invoice) const {
    return InvoiceDocument::forInvoice(invoice, store.db(), false);
}

std::optional<QUuid> StudioRun::firstClientId() const {
    // first() must not be called on an empty list, so a workspace without clients gives no id.
    if (store.db().clients.isEmpty())
        return std::nullopt;
    return store.db().clients.first().id;
}

Quote StudioRun::quote(const QList<InvoiceLine>& lines) {
    return Quotes::newQuote(store, firstClientId(), std::nullopt, lines);
}

QDateTime StudioRun::day(int days) const {
    return DayRules::adding(reference, days);
}

// Noon keeps the calendar day the same after toLocalTime() for offsets from UTC-12 to just under
// UTC+12; midnight would slip to the day before west of Greenwich.
QDateTime StudioRun::day(const QString& isoDay) {
    return QDateTime::fromString(isoDay + QStringLiteral("T12:00:00Z"), Qt::ISODate);
}

Invoice StudioRun::made(const QString& number, double unitPrice, double vatRate) const {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    invoice.issueDate = reference;
    invoice.dueDate = reference;
    invoice.sentAt = reference;
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, unitPrice, vatRate)};
    // Rounds the payment to two decimals so that it matches a total in whole pennies: 99.99 at 20
    // percent is 119.988, which becomes 119.99.
    const double total = std::round(unitPrice * (1 + vatRate / 100) * 100) / 100;
    invoice.payments = {InvoicePayment::create(total, PaymentMethod::bankTransfer, QString(), reference)};
    return invoice;
}

QString StudioRun::row(const QString& text, const QString& needle) {
    // The two-character line end is tried first; otherwise it would split twice and leave an empty
    // line between.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines)
        if (line.contains(needle))
            return line;
    return {};
}

QStringList StudioRun::run(const QString& first, Frequency frequency, int count) {
    RecurringInvoice recurring = RecurringInvoice::create();
    recurring.frequency = frequency;
    recurring.nextDate = day(first);
    QStringList dates;
    for (int i = 0; i < count; ++i) {
        // Advances before recording, so the first date is left out and a count of 0 gives an empty
        // list.
        recurring.advance();
        dates.append(recurring.nextDate.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
    }
    return dates;
}
