/*
 * Turns the invoices and payments of a period into CSV text for accounting packages, and sums
 * sales and tax by rate for a return and its preview. files() ties the rest together: it picks the
 * invoices, cuts them into batches where a format has limits, has a builder write each text and
 * settles the file name. The builders share one ExportInvoiceFacts per file for names, dates and
 * memos, and the invoice formats write a row for each invoice line. Periods are half-open
 * throughout, so the start instant counts and the end instant belongs to the next period.
 */
#include "reports/core/AccountingExport.h"

#include "model/core/Currency.h"
#include "model/core/CurrencyTotals.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "reports/core/CSV.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {
const QString exportUnknownClient = QStringLiteral("Unknown client");

// Adds the payments whatever their date, so callers learn if money has come in at all. The cash
// basis in vat() needs only those of one period and does its own sum.
double exportPaid(const Invoice& invoice) {
    double paid = 0;
    for (const InvoicePayment& payment : invoice.payments)
        paid += payment.amount;
    return paid;
}

// Up to four decimals where two would lose something, else the usual form.
QString exportPrecise(double value, bool wholeAsInteger) {
    const QString four = CSV::fixed(value, 4);
    // A tail of 00 means two decimals say it all: 12.5 is first 12.5000 and then 12.50. A whole
    // value goes further if the caller asks for it, from 3.0000 to 3.
    if (four.endsWith(QStringLiteral("00")))
        return wholeAsInteger && four.endsWith(QStringLiteral(".0000")) ? AccountingExport::number(value)
                                                                        : four.chopped(2);
    QString trimmed = four;
    // The third or fourth decimal isn't zero here, so the loop stops before it reaches the point:
    // 0.1250 ends as 0.125 and 0.3333 is left alone.
    while (trimmed.endsWith(u'0'))
        trimmed.chop(1);
    return trimmed;
}

// Gives exactly four lines, because xero() reads entries 0 to 3 without a check. A short or empty
// address is filled up with empty strings, and a fifth line onwards is dropped.
QStringList exportAddressLines(const QString& address) {
    QString text = address;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // These characters break a line as well. Left in, they would carry a line break into a single
    // address cell.
    for (QChar breakChar :
         {QChar(u'\r'), QChar(u'\v'), QChar(u'\f'), QChar(0x0085), QChar(0x2028), QChar(0x2029)})
        text.replace(breakChar, u'\n');
    QStringList lines;
    // Only pieces of zero length are skipped. One made of spaces or tabs gets through, is trimmed
    // to an empty string below and still uses one of the four places.
    for (const QString& piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype start = 0, end = piece.size();
        while (start < end && (piece[start] == u' ' || piece[start] == u'\t'))
            ++start;
        while (end > start && (piece[end - 1] == u' ' || piece[end - 1] == u'\t'))
            --end;
        lines << piece.mid(start, end - start);
        if (lines.size() == 4)
            break;
    }
    while (lines.size() < 4)
        lines << QString();
    return lines;
}

QString exportCurrency(const Database& db, const Invoice& invoice) {
    return invoice.currency(db.settings);
}

// Rounds to two decimals with halves going away from zero: 0.125 becomes 12.5, then 13, then 0.13.
// It is meant for finished sums; rounding each line first would let the small differences pile up.
double exportCents(double value) {
    return std::round(value * 100) / 100;
}

// Local days of many instants. QDateTime::toLocalTime asks the C library each time, which costs
// more than the rest of a row; the offset at each UTC midnight is asked once, and a UTC day whose
// two midnights share an offset has it all day (no zone changes its clock twice in a day).
class ExportLocalDays {
public:
    QDate of(const QDateTime& date) {
        const qint64 secs = date.toSecsSinceEpoch();
        // Rounds down before 1970 too. Second -1 belongs to day -1, which (-1 - 86399) / 86400
        // gives, while a plain division cuts towards zero and would put it in day 0.
        const qint64 day = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
        const int offset = offsetAt(day);
        // The clock changes between these two midnights, so neither offset holds for the whole day
        // and Qt is asked about this very instant.
        if (offset != offsetAt(day + 1))
            return date.toLocalTime().date();
        // With the offset added, reading the result as UTC gives the local calendar day: 23:30 UTC
        // and an offset of 3600 seconds make 00:30, so the date is the next day.
        return QDateTime::fromSecsSinceEpoch(secs + offset, Qt::UTC).date();
    }

private:
    // Takes days since 1970 and fills the hash on first use. It returns the number itself, since a
    // reference into the hash could be lost when a later insert makes it grow.
    int offsetAt(qint64 utcDay) {
        auto found = m_offsets.constFind(utcDay);
        if (found == m_offsets.constEnd())
            found = m_offsets.insert(
                utcDay, QDateTime::fromSecsSinceEpoch(utcDay * 86400, Qt::UTC).toLocalTime().offsetFromUtc());
        return *found;
    }
    QHash<qint64, int> m_offsets;
};

// What every row of one invoice repeats, worked out once per invoice with the workspace's clients
// and projects indexed once per file (a file of 5,000 invoices looks each up thousands of times).
class ExportInvoiceFacts {
public:
    explicit ExportInvoiceFacts(const Database& db)
        : m_db(db), m_monthFirst(AccountingExport::monthFirst(db.settings)) {
        // The first record wins when an id is repeated. The hashes hold pointers into db, so this
        // object must not outlive the database, and clients and projects must not change while it
        // is in use.
        for (const Client& client : db.clients)
            if (!m_clients.contains(client.id))
                m_clients.insert(client.id, &client);
        for (const Project& project : db.projects)
            if (!m_projects.contains(project.id))
                m_projects.insert(project.id, &project);
    }

    struct Facts {
        // A copy and not a pointer, since it may come from the invoice's sentDetails instead of a
        // record in db. The project below does point into db.
        std::optional<Client> client;
        const Project* project = nullptr;
        QString issued;
        QString due;
        QString currency;
        QString tax;
        QString memo;
        int termDays = 0;
    };

    Facts of(const Invoice& invoice) {
        Facts f;
        // The live client comes first, so a new name or address reaches the export, and the
        // details kept at sending stand in once that record is gone. With neither, the client
        // stays empty and the builder chooses what to print.
        if (invoice.clientId)
            if (const Client* live = m_clients.value(*invoice.clientId))
                f.client = *live;
        if (!f.client && invoice.sentDetails)
            f.client = invoice.sentDetails->printedClient();
        f.project = invoice.projectId ? m_projects.value(*invoice.projectId) : nullptr;
        const QDate issued = localDay(invoice.issueDate);
        const QDate due = localDay(invoice.dueDate);
        f.issued = AccountingExport::exportDay(issued, m_monthFirst);
        f.due = AccountingExport::exportDay(due, m_monthFirst);
        // Counts calendar days rather than hours, so a clock change in between doesn't shift it: 1
        // March to 31 March is 30. A due date before the issue date gives a negative number.
        f.termDays = int(issued.daysTo(due));
        f.currency = invoice.currency(m_db.settings);
        f.tax = invoice.tax(m_db.settings);
        // Joining a list leaves no stray space when a part is missing. Job P-12 with the note
        // Thanks gives "Job ref P-12. Thanks", and an invoice with neither gets an empty memo.
        QStringList parts;
        if (f.project && f.project->number)
            parts << QStringLiteral("Job ref ") + *f.project->number + u'.';
        if (!invoice.notes.isEmpty())
            parts << invoice.notes;
        f.memo = parts.join(u' ');
        return f;
    }
    QString clientName(const Facts& f, const QString& none) const { return f.client ? f.client->name : none; }
    bool monthFirst() const { return m_monthFirst; }
    QDate localDay(const QDateTime& date) { return m_days.of(date); }

private:
    const Database& m_db;
    bool m_monthFirst;
    ExportLocalDays m_days;
    QHash<QUuid, const Client*> m_clients;
    QHash<QUuid, const Project*> m_projects;
};
} // namespace

QList<ExportFormat> ExportFormats::allCases() {
    return {ExportFormat::xero, ExportFormat::quickbooks, ExportFormat::freeagent, ExportFormat::payments,
            ExportFormat::vat};
}

QString ExportFormats::label(ExportFormat format, const QString& tax) {
    switch (format) {
    case ExportFormat::xero:
        return QStringLiteral("Xero \u2013 sales invoices");
    case ExportFormat::quickbooks:
        return QStringLiteral("QuickBooks Online \u2013 invoices");
    case ExportFormat::freeagent:
        return QStringLiteral("FreeAgent \u2013 invoices (for your accountant)");
    case ExportFormat::payments:
        return QStringLiteral("Payments received");
    // Leaves the switch for the return below it, the one label that starts with the workspace's
    // tax name.
    case ExportFormat::vat:
        break;
    }
    return tax + QStringLiteral(" summary");
}

QList<VATBasis> VATBases::allCases() {
    return {VATBasis::invoice, VATBasis::cash};
}

QString VATBases::label(VATBasis basis) {
    return basis == VATBasis::invoice ? QStringLiteral("Invoice date (standard)")
                                      : QStringLiteral("Payment date (cash accounting)");
}

// Follows the same order as ExportInvoiceFacts::of, the live record and then the details kept at
// sending, but with a lookup on each call. A change to the rule belongs in both, or one invoice
// could get two different clients.
std::optional<Client> AccountingExport::client(const Database& db, const Invoice& invoice) {
    if (invoice.clientId)
        if (const Client* live = db.clients.byId(*invoice.clientId))
            return *live;
    if (invoice.sentDetails)
        return invoice.sentDetails->printedClient();
    return std::nullopt;
}

QList<Invoice> AccountingExport::invoices(const Database& db, const QDateTime& from, const QDateTime& to) {
    QList<Invoice> out;
    for (const Invoice& invoice : db.invoices) {
        // A draft with money paid against it counts as issued even without a sent date. One with
        // no payment is left out here and counted by unsentCount() instead.
        if (invoice.voided || (!invoice.sentAt && exportPaid(invoice) <= 0))
            continue;
        if (from <= invoice.issueDate && invoice.issueDate < to)
            out.append(invoice);
    }
    // The number settles invoices issued at the same instant and is compared as text, so INV-10
    // comes before INV-9. Full ties keep their database order, so the same data gives the same
    // file.
    std::stable_sort(out.begin(), out.end(), [](const Invoice& a, const Invoice& b) {
        if (a.issueDate != b.issueDate)
            return a.issueDate < b.issueDate;
        return a.number < b.number;
    });
    return out;
}

// Counts the unpaid drafts that invoices() passes over, within the same bounds, so a change to
// what counts as issued has to be made in both.
int AccountingExport::unsentCount(const Database& db, const QDateTime& from, const QDateTime& to) {
    int count = 0;
    for (const Invoice& invoice : db.invoices)
        if (!invoice.voided && !invoice.sentAt && exportPaid(invoice) == 0 && from <= invoice.issueDate &&
            invoice.issueDate < to)
            ++count;
    return count;
}

// Goes by the workspace's own currency and not the invoice's, so that all dates in a file are
// written in one order.
bool AccountingExport::monthFirst(const Settings& settings) {
    return Currency::key(settings.currencyCode) == u"USD";
}

// 4 March 2025 becomes 03/04/2025 or 04/03/2025, and a reader can't tell which from the text, so
// the flag should come from monthFirst(). An invalid day gives an empty string.
QString AccountingExport::exportDay(const QDate& day, bool monthFirst) {
    return day.toString(monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
}

// Converts through Qt on each call, which is fine for a single date; for many rows
// ExportInvoiceFacts::localDay is the quicker way.
QString AccountingExport::exportDate(const QDateTime& date, bool monthFirst) {
    return exportDay(date.toLocalTime().date(), monthFirst);
}

// Indexes the clients and projects of the whole workspace for a single memo. In a loop, keep one
// ExportInvoiceFacts and call of() on it, as the builders do.
QString AccountingExport::memo(const Database& db, const Invoice& invoice) {
    return ExportInvoiceFacts(db).of(invoice).memo;
}

// The two currency cases have to come before the general ones, or GST would fall through to the
// last line. A rate of 10 with GST gives "GST on Income" for AUD, "10% GST on Income" for NZD and
// "10% (GST on Income)" for other currencies. VAT is matched whatever the currency, and the names
// match only in capitals.
QString AccountingExport::xeroTaxType(double rate, const QString& tax, const QString& currency) {
    const QString code = Currency::key(currency);
    const bool zero = rate == 0;
    const QString n = number(rate);
    if (code == u"AUD" && tax == u"GST")
        return zero ? QStringLiteral("GST Free Income") : QStringLiteral("GST on Income");
    if (code == u"NZD" && tax == u"GST")
        return zero ? QStringLiteral("Zero Rated") : n + QStringLiteral("% GST on Income");
    if (tax == u"VAT")
        return zero ? QStringLiteral("Zero Rated Income") : n + QStringLiteral("% (VAT on Income)");
    return zero ? QStringLiteral("Tax Exempt")
                : n + QStringLiteral("% (") + tax + QStringLiteral(" on Income)");
}

QString AccountingExport::number(double value) {
    // The limit keeps the cast within qint64, and the finite test keeps out NaN and infinity, for
    // which the cast is undefined. 20 gives 20, while 17.5 gets two decimals, 17.50.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return CSV::fixed(value, 2);
}

// Differs from quantity() only for whole values: 40 is written 40.00 here and 40 there.
QString AccountingExport::price(double value) {
    return exportPrecise(value, false);
}

QString AccountingExport::quantity(double value) {
    return exportPrecise(value, true);
}

// Repeats the invoice's own fields on each of its rows, so the shared number is what holds them
// together. An invoice without lines adds nothing to the file.
QString AccountingExport::xero(const Database& db, const QList<Invoice>& invoices) {
    // Cells match these names by position alone. The empty braces in the row below hold the places
    // of columns left blank, so a column added or removed here needs the same change at the same
    // place there.
    const QStringList header{
        "*ContactName",      "EmailAddress",    "POAddressLine1", "POAddressLine2", "POAddressLine3",
        "POAddressLine4",    "POCity",          "PORegion",       "POPostalCode",   "POCountry",
        "*InvoiceNumber",    "Reference",       "*InvoiceDate",   "*DueDate",       "Total",
        "InventoryItemCode", "*Description",    "*Quantity",      "*UnitAmount",    "Discount",
        "*AccountCode",      "*TaxType",        "TaxAmount",      "TrackingName1",  "TrackingOption1",
        "TrackingName2",     "TrackingOption2", "Currency",       "BrandingTheme"};
    ExportInvoiceFacts facts(db);
    QList<QStringList> rows;
    for (const Invoice& invoice : invoices) {
        const ExportInvoiceFacts::Facts f = facts.of(invoice);
        const std::optional<Contact> contact = f.client ? f.client->billingContact() : std::nullopt;
        const QStringList address = exportAddressLines(f.client ? f.client->address : QString());
        QStringList reference;
        if (f.project) {
            reference << f.project->number.value_or(QString()) << f.project->name;
            // Empty parts go before the join, so a project without a number gives just its name
            // and no dangling dash. Job P-12 named Barn gives "P-12 – Barn".
            reference.removeAll(QString());
        }
        const QString name = facts.clientName(f, exportUnknownClient);
        const QString email = contact ? contact->email : QString();
        const QString referenceText = reference.join(QStringLiteral(" \u2013 "));
        for (const InvoiceLine& line : invoice.lines) {
            // The tax amount is worked out from the unrounded line value and rounded only when
            // written: 3 at 33.333 with a rate of 20 is 99.999 * 20 / 100 = 19.9998.
            rows << QStringList{name,
                                email,
                                address[0],
                                address[1],
                                address[2],
                                address[3],
                                {},
                                {},
                                {},
                                {},
                                invoice.number,
                                referenceText,
                                f.issued,
                                f.due,
                                {},
                                {},
                                line.description.isEmpty() ? QStringLiteral("Services") : line.description,
                                quantity(line.quantity),
                                price(line.unitPrice),
                                {},
                                db.studio.xeroAccountCode,
                                xeroTaxType(line.vatRate, f.tax, f.currency),
                                CSV::fixed(line.quantity * line.unitPrice * line.vatRate / 100),
                                {},
                                {},
                                {},
                                {},
                                f.currency,
                                {}};
        }
    }
    return CSV::make(header, rows);
}

// Has the row shape of xero(), with the invoice's fields on each line's row, but an empty
// description stays empty here instead of turning into "Services".
QString AccountingExport::quickbooks(const Database& db, const QList<Invoice>& invoices) {
    const QStringList header{"InvoiceNo",
                             "Customer",
                             "InvoiceDate",
                             "DueDate",
                             "Terms",
                             "Memo",
                             "Item(Product/Service)",
                             "ItemDescription",
                             "ItemQuantity",
                             "ItemRate",
                             "ItemAmount",
                             "ItemTaxCode",
                             "ItemTaxAmount",
                             "Currency"};
    ExportInvoiceFacts facts(db);
    QList<QStringList> rows;
    for (const Invoice& invoice : invoices) {
        const ExportInvoiceFacts::Facts f = facts.of(invoice);
        const QString customer = facts.clientName(f, exportUnknownClient);
        // The terms are made from the day count and not from a stored wording: 30 days give "Net
        // 30", and an invoice due on its issue date gives "Net 0".
        const QString terms = QStringLiteral("Net ") + QString::number(f.termDays);
        for (const InvoiceLine& line : invoice.lines) {
            const double net = line.quantity * line.unitPrice;
            rows << QStringList{invoice.number,
                                customer,
                                f.issued,
                                f.due,
                                terms,
                                f.memo,
                                QStringLiteral("Sales"),
                                line.description,
                                quantity(line.quantity),
                                price(line.unitPrice),
                                CSV::fixed(net),
                                number(line.vatRate) + QStringLiteral("% ") + f.tax,
                                CSV::fixed(net * line.vatRate / 100),
                                f.currency};
        }
    }
    return CSV::make(header, rows);
}

QString AccountingExport::freeagent(const Database& db, const QList<Invoice>& invoices) {
    const QStringList header{"mark_as",  "contact",       "dated_on", "reference",   "payment_terms_in_days",
                             "currency", "po_reference",  "comments", "description", "quantity",
                             "price",    "sales_tax_rate"};
    ExportInvoiceFacts facts(db);
    QList<QStringList> rows;
    for (const Invoice& invoice : invoices) {
        const ExportInvoiceFacts::Facts f = facts.of(invoice);
        // These eight cells follow the first eight header names in order, and each line's row adds
        // the last four. A new invoice column belongs here and at the same place in the header.
        const QStringList first{QStringLiteral("Sent"),
                                facts.clientName(f, exportUnknownClient),
                                f.issued,
                                invoice.number,
                                QString::number(f.termDays),
                                f.currency,
                                QString(),
                                f.memo};
        for (qsizetype i = 0; i < invoice.lines.size(); ++i) {
            const InvoiceLine& line = invoice.lines[i];
            // Later lines start with as many empty cells as the first row has invoice cells, so
            // their values stay under the right headings. An invoice of three lines gives one full
            // row and two that begin with eight blanks.
            QStringList row = i == 0 ? first : QStringList(first.size(), QString());
            row << (line.description.isEmpty() ? QStringLiteral("Services") : line.description)
                << quantity(line.quantity) << price(line.unitPrice) << number(line.vatRate);
            rows << row;
        }
    }
    return CSV::make(header, rows);
}

// Goes by the payment's date and looks through the whole database, so money received now for an
// invoice issued in an earlier period is listed, and so is money paid on a draft. Payments on
// voided invoices are left out.
QString AccountingExport::payments(const Database& db, const QDateTime& from, const QDateTime& to) {
    ExportInvoiceFacts facts(db);
    struct Row {
        QDateTime date;
        QStringList fields;
    };
    QList<Row> found;
    for (const Invoice& invoice : db.invoices) {
        if (invoice.voided)
            continue;
        // Worked out at the first payment that falls in the period and kept for the rest, so an
        // invoice without any costs no lookups.
        std::optional<ExportInvoiceFacts::Facts> f;
        for (const InvoicePayment& payment : invoice.payments) {
            if (!(from <= payment.date && payment.date < to))
                continue;
            if (!f)
                f = facts.of(invoice);
            found.append({payment.date,
                          {exportDay(facts.localDay(payment.date), facts.monthFirst()), invoice.number,
                           f->project ? f->project->number.value_or(QString()) : QString(),
                           facts.clientName(*f, QString()), CSV::fixed(payment.amount), label(payment.method),
                           payment.note, f->currency}});
        }
    }
    // Payments were gathered invoice by invoice, so they still need ordering. The real date is
    // kept beside the text for this, as day-first text doesn't sort by time. Payments at the same
    // instant stay in the order found.
    std::stable_sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.date < b.date; });
    QList<QStringList> rows;
    rows.reserve(found.size());
    for (const Row& row : found)
        rows << row.fields;
    return CSV::make({"Date", "Invoice", "Job", "Client", "Amount", "Method", "Note", "Currency"}, rows);
}

// Fills the groups in order and never splits an invoice. With 10 rows allowed, invoices of 6, 5,
// 12 and 1 lines make four groups: 6 + 5 is too many, the 12 stands alone above the limit because
// an empty group takes its first invoice whatever its size, and 12 + 1 is too many again.
QList<QList<Invoice>> AccountingExport::batches(const QList<Invoice>& invoices, int maxInvoices,
                                                int maxRows) {
    // Starts with one empty group so that last() is valid from the first turn. Without invoices it
    // is still empty at the end and gets removed, so the result is an empty list.
    QList<QList<Invoice>> groups(1);
    qint64 rows = 0;
    for (const Invoice& invoice : invoices) {
        QList<Invoice>& current = groups.last();
        if (!current.isEmpty() && (current.size() >= maxInvoices || rows + invoice.lines.size() > maxRows)) {
            // Appending can move the groups in memory, so current must not be used from here on;
            // the code below asks for last() again.
            groups.append(QList<Invoice>());
            rows = 0;
        }
        groups.last().append(invoice);
        rows += invoice.lines.size();
    }
    groups.removeIf([](const QList<Invoice>& group) { return group.isEmpty(); });
    return groups;
}

// Sums net sales and tax per rate for one currency, the workspace's own when none is given. The
// invoice basis counts whole invoices by issue date. The cash basis counts the paid part by
// payment date, whether or not the invoice was sent.
QList<VATLine> AccountingExport::vat(const Database& db, const QDateTime& from, const QDateTime& to,
                                     VATBasis basis, const std::optional<QString>& currency) {
    const QString code = currency.value_or(db.settings.currencyCode);
    struct Sums {
        double net = 0;
        double vat = 0;
    };
    QMap<double, Sums> byRate;
    auto add = [&byRate](const Invoice& invoice, double share) {
        for (const InvoiceLine& line : invoice.lines) {
            const double net = line.quantity * line.unitPrice;
            // The map adds a rate with zero sums when it is first met, so lines of different
            // invoices at the same rate end up in one entry.
            Sums& sums = byRate[line.vatRate];
            sums.net += share * net;
            sums.vat += share * (net * line.vatRate / 100);
        }
    };
    if (basis == VATBasis::invoice) {
        for (const Invoice& invoice : invoices(db, from, to))
            if (Currency::same(exportCurrency(db, invoice), code))
                add(invoice, 1);
    } else {
        for (const Invoice& invoice : db.invoices) {
            if (invoice.voided)
                continue;
            const double gross = invoice.total();
            // A total of zero or less can't be split into a paid share, so such an invoice is
            // passed over before the division below.
            if (gross <= 0 || !Currency::same(exportCurrency(db, invoice), code))
                continue;
            double paid = 0;
            for (const InvoicePayment& payment : invoice.payments)
                if (from <= payment.date && payment.date < to)
                    paid += payment.amount;
            if (paid <= 0)
                continue;
            // A payment isn't tied to one line, so each line gets the same share. With a total of
            // 1200 and 600 received in the period the share is 0.5, and a line of 1000 net at 20%
            // adds 500 net and 100 tax. Receiving more than the total counts as 1.
            add(invoice, std::min(paid / gross, 1.0));
        }
    }
    QList<VATLine> lines;
    // The map is sorted by rate and is walked from its end, so the highest rate comes first.
    // Rounding waits until here and happens once per rate.
    for (auto it = byRate.cend(); it != byRate.cbegin();) {
        --it;
        lines.append({it.key(), exportCents(it->net), exportCents(it->vat)});
    }
    return lines;
}

QList<CurrencyVAT> AccountingExport::vatInOtherCurrencies(const Database& db, const QDateTime& from,
                                                          const QDateTime& to, VATBasis basis) {
    // Gathers the codes of all invoices whatever their date or state and lets vat() decide what
    // counts; a currency with no lines is dropped below. The workspace's own currency is taken out
    // because the main summary covers it, and sorting keeps the order the same from one export to
    // the next.
    QStringList codes;
    for (const Invoice& invoice : db.invoices)
        codes << Currency::key(exportCurrency(db, invoice));
    codes.removeDuplicates();
    codes.removeAll(Currency::key(db.settings.currencyCode));
    codes.sort();
    QList<CurrencyVAT> out;
    for (const QString& code : std::as_const(codes)) {
        const QList<VATLine> lines = vat(db, from, to, basis, code);
        if (!lines.isEmpty())
            out.append({code, lines});
    }
    return out;
}

qint64 AccountingExport::wholePounds(double net) {
    // Rounds to two decimals before cutting the rest off. A sum held as 299.99999999999994 then
    // gives 300 and not 299, while 1234.99 still gives 1234.
    return qint64(std::floor(exportCents(net)));
}

// Makes the name fit inside a sentence: "Sales Tax" becomes "sales tax", while names in capitals
// such as VAT, or with a slash such as GST/HST, stay as they are.
QString AccountingExport::taxWordOf(const QString& tax) {
    return tax == tax.toUpper() || tax.contains(u'/') ? tax : tax.toLower();
}

QString AccountingExport::vatCSV(const QList<VATLine>& lines, const QDateTime& from, const QDateTime& to,
                                 VATBasis basis, const QString& tax, bool ukBoxes, bool monthFirst,
                                 const QList<CurrencyVAT>& others) {
    auto rateText = [](double rate) { return number(rate) + u'%'; };
    QList<QStringList> records;
    auto addLines = [&](const QList<VATLine>& group, const QString& totalTitle) {
        double net = 0, vat = 0;
        for (const VATLine& line : group) {
            records << QStringList{rateText(line.rate), CSV::fixed(line.net), CSV::fixed(line.vat)};
            // Adds the figures vat() has already rounded, so the total is the sum of the lines
            // printed above it.
            net += line.net;
            vat += line.vat;
        }
        records << QStringList{totalTitle, CSV::fixed(net), CSV::fixed(vat)};
        return std::pair{net, vat};
    };
    // Only these totals go on to the boxes. The sums that addLines returns for other currencies
    // are dropped further down, since amounts in different currencies can't be added together.
    const auto [net, vat] = addLines(lines, QStringLiteral("Total"));
    records << QStringList{};
    if (ukBoxes) {
        records << QStringList{QStringLiteral("Box 1 \u2013 VAT due on sales"), QString(), CSV::fixed(vat)};
        records << QStringList{QStringLiteral("Box 6 \u2013 Total sales excluding VAT (whole pounds)"),
                               QString::number(wholePounds(net)), QString()};
    } else {
        records << QStringList{tax + QStringLiteral(" on sales"), QString(), CSV::fixed(vat)};
        records << QStringList{QStringLiteral("Total sales excluding ") + taxWordOf(tax), CSV::fixed(net),
                               QString()};
    }
    // The end is the first instant after the period, so the last day covered is the one before: an
    // end at local midnight on 1 July prints 30 June. If stepping back gives no valid date, the
    // end's own day is used.
    QDate last = to.toLocalTime().date().addDays(-1);
    if (!last.isValid())
        last = to.toLocalTime().date();
    records << QStringList{QStringLiteral("Period"),
                           exportDate(from, monthFirst) + QStringLiteral(" to ") +
                               exportDay(last, monthFirst),
                           VATBases::label(basis)};
    for (const CurrencyVAT& other : others) {
        records << QStringList{};
        records << QStringList{QStringLiteral("Sales in ") + other.currency +
                                   QStringLiteral(" (not included above)"),
                               QString(), QString()};
        addLines(other.lines, QStringLiteral("Total in ") + other.currency);
    }
    return CSV::make({tax + QStringLiteral(" rate"), QStringLiteral("Net sales"), tax}, records);
}

QString AccountingExport::note(ExportFormat format, const Settings& settings) {
    const QString t = TaxName::tax(settings);
    const QString w = TaxName::taxWord(settings);
    switch (format) {
    case ExportFormat::xero:
        return QStringLiteral(
                   "In Xero: Business \u2192 Invoices \u2192 Import. Choose \u201cLine amounts are tax "
                   "exclusive\u201d. Invoices arrive as drafts to approve. Sales go to account 200 (Sales) "
                   "with Xero\u2019s standard ") +
               t +
               QStringLiteral(
                   " rates, worked out from your tax name and currency. If Xero asks, match any rate it "
                   "doesn\u2019t recognise.");
    case ExportFormat::quickbooks:
        // The date format named here comes from the same monthFirst() test that sets the order of
        // the dates in the file, so the two agree. The 100 is plain text, while files() splits by
        // its own constants, so a new limit has to be changed in both places.
        return QStringLiteral(
                   "In QuickBooks: Settings \u2699 \u2192 Import data \u2192 Invoices. Choose the ") +
               (monthFirst(settings) ? QStringLiteral("M/D/YYYY") : QStringLiteral("D/M/YYYY")) +
               QStringLiteral(" date format and \u201cExclusive\u201d ") + w +
               QStringLiteral(", then match the ") + t +
               QStringLiteral(
                   " codes. Turn on custom transaction numbers to keep your invoice numbers. More than 100 "
                   "invoices are split into several files.");
    case ExportFormat::freeagent:
        return QStringLiteral(
            "FreeAgent only lets accountants and bookkeepers (Practice Partners) import invoices, so "
            "send this file to your accountant. Client names must match the contacts in FreeAgent.");
    case ExportFormat::payments:
        return QStringLiteral("Every payment recorded in the period, for matching against your bank feed.");
    case ExportFormat::vat:
        break;
    }
    return QStringLiteral("Sales and ") + w + QStringLiteral(" by rate, for your ") + t +
           QStringLiteral(" return. Use the basis your business is registered for.");
}

QString AccountingExport::invoicesText(const Database& db, const QList<Invoice>& invoices) {
    const QString home = db.settings.currencyCode;
    QList<CurrencyTotals::Amount> amounts;
    // Each invoice is rounded before it joins the total, so the figure matches what adding up the
    // single invoices would give. The currency goes along with each amount because one period can
    // hold several.
    for (const Invoice& invoice : invoices)
        amounts.append({exportCents(invoice.subtotal() + invoice.vatTotal()), exportCurrency(db, invoice)});
    return QString::number(invoices.size()) + QStringLiteral(" (") + CurrencyTotals(home, amounts).text() +
           QStringLiteral(" inc. ") + TaxName::taxWord(db.settings) + u')';
}

std::optional<QString> AccountingExport::unsentText(int count) {
    // Gives nullopt and not an empty string when there is nothing to warn about.
    if (count < 1)
        return std::nullopt;
    return Fmt::count(count, QStringLiteral("draft invoice")) +
           QStringLiteral(" in this period won't be included until sent.");
}

// Makes the part of a file name that tells periods apart, such as "2025-04-01-to-2025-06-30". ISO
// dates hold no slashes and sort by name in date order. The fallback for an invalid last day is
// the same as in vatCSV().
QString AccountingExport::datePart(const ReportRange& range) {
    QDate last = range.lastDay();
    if (!last.isValid())
        last = range.end.toLocalTime().date();
    return range.firstDay().toString(Qt::ISODate) + QStringLiteral("-to-") + last.toString(Qt::ISODate);
}

// Shows as rows what vatCSV() writes as a file. Both start from the lines of vat() and branch on
// the UK case in the same way, so a change to the totals or boxes has to be made in both to keep
// the figures equal.
AccountingExport::VatPreview AccountingExport::vatPreview(const Database& db, const ReportRange& range,
                                                          VATBasis basis) {
    const QString home = db.settings.currencyCode;
    const QString tax = TaxName::tax(db.settings);
    VatPreview preview;
    preview.title = tax + QStringLiteral(" summary");
    const QList<VATLine> lines = vat(db, range.start, range.end, basis);
    // The total rows are still added below, with zeros, so this hint appears along with them.
    if (lines.isEmpty())
        preview.emptyHint = QStringLiteral("No sales in this period.");
    double net = 0, vatSum = 0;
    for (const VATLine& line : lines) {
        preview.rows.append({number(line.rate) + QStringLiteral("% sales"),
                             Fmt::money(line.net, home) + QStringLiteral(" net \u00b7 ") +
                                 Fmt::money(line.vat, home) + u' ' + tax});
        net += line.net;
        vatSum += line.vat;
    }
    if (TaxName::isUKVAT(db.settings)) {
        preview.rows.append({QStringLiteral("Box 1 \u2013 VAT due on sales"), Fmt::money(vatSum, home)});
        preview.rows.append({QStringLiteral("Box 6 \u2013 Total sales excluding VAT"),
                             QStringLiteral("\u00a3") + QString::number(wholePounds(net))});
        preview.caption =
            QStringLiteral("Project expenses aren't your full purchases, so boxes 4 and 7 come from "
                           "your accounting software.");
    } else {
        preview.rows.append({tax + QStringLiteral(" on sales"), Fmt::money(vatSum, home)});
        preview.rows.append({QStringLiteral("Total sales excluding ") + TaxName::taxWord(db.settings),
                             Fmt::money(net, home)});
        preview.caption = QStringLiteral("Only sales are covered. ") + tax +
                          QStringLiteral(" on your purchases comes from your accounting software.");
    }
    // These lines keep their own currency and stay out of net and vatSum, so the rows above cover
    // the workspace's currency alone.
    for (const CurrencyVAT& other : vatInOtherCurrencies(db, range.start, range.end, basis))
        for (const VATLine& line : other.lines)
            preview.otherRows.append(
                {other.currency + QStringLiteral(", ") + number(line.rate) + QStringLiteral("% sales"),
                 Fmt::money(line.net, other.currency) + QStringLiteral(" net \u00b7 ") +
                     Fmt::money(line.vat, other.currency) + QStringLiteral(" tax")});
    if (!preview.otherRows.isEmpty())
        preview.otherCaption = QStringLiteral("These aren't included in the totals above. Convert them to ") +
                               home + QStringLiteral(" and add them if they belong on your return.");
    return preview;
}

AccountingExport::Files AccountingExport::files(const Database& db, ExportFormat format,
                                                const ReportRange& range, VATBasis basis) {
    const QString dates = datePart(range);
    // Only the three invoice formats use this list. Payments and the tax summary read the database
    // by rules of their own, so a paid draft or an old invoice may count there and not here.
    const QList<Invoice> list = invoices(db, range.start, range.end);
    auto split = [&](const QString& prefix, int maxInvoices, int maxRows,
                     QString (*build)(const Database&, const QList<Invoice>&)) {
        Files out;
        for (const QList<Invoice>& group : batches(list, maxInvoices, maxRows))
            out.texts << build(db, group);
        // A single text gets a finished name with its ending, while several share a base without
        // one; just one of the two is filled in. With no invoices there are no texts, though the
        // name is still set.
        if (out.texts.size() > 1)
            out.base = prefix + dates;
        else
            out.name = prefix + dates + QStringLiteral(".csv");
        return out;
    };
    switch (format) {
    case ExportFormat::xero:
        // Not cut into batches, so there is one text even for an empty list, where split() gives
        // none.
        return {{xero(db, list)}, QStringLiteral("Xero-invoices-") + dates + QStringLiteral(".csv"), {}};
    case ExportFormat::quickbooks:
        return split(QStringLiteral("QuickBooks-invoices-"), quickbooksMaxInvoices, quickbooksMaxRows,
                     quickbooks);
    case ExportFormat::freeagent:
        return split(QStringLiteral("FreeAgent-invoices-"), noLimit, freeagentMaxRows, freeagent);
    case ExportFormat::payments:
        return {{payments(db, range.start, range.end)},
                QStringLiteral("Payments-") + dates + QStringLiteral(".csv"),
                {}};
    case ExportFormat::vat:
        break;
    }
    const QString tax = TaxName::tax(db.settings);
    const bool uk = TaxName::isUKVAT(db.settings);
    const QString text =
        vatCSV(vat(db, range.start, range.end, basis), range.start, range.end, basis, tax, uk,
               monthFirst(db.settings), vatInOtherCurrencies(db, range.start, range.end, basis));
    QString name = tax;
    // A slash would read as a folder in a file name, so GST/HST gives "GST-HST-summary-" before
    // the dates.
    name.replace(u'/', u'-').replace(u' ', u'-');
    return {{text}, name + QStringLiteral("-summary-") + dates + QStringLiteral(".csv"), {}};
}
