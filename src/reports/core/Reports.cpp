/*
 * Turns a workspace's projects and invoices into the rows of a period report, then formats those
 * rows as CSV, headline tiles, table cells and notes. Work runs in two stages: each project and
 * invoice is first reduced to its part for the range, then reportRowsOf() merges the parts into
 * groups and sorts them. Reports::rows() builds the parts afresh while Kept::rows() keeps them
 * between calls, and both feed the same merge. Sums stay unrounded until text is made from them,
 * and amounts in other currencies stay apart by code throughout.
 */
#include "reports/core/Reports.h"

#include "model/core/Currency.h"
#include "model/core/CurrencyTotals.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "reports/core/CSV.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
struct ReportGroup {
    QString key;
    QString name;
};

// Rows by group key, each created on its first contribution with the name it then had.
class ReportRowMap {
public:
    // The returned reference lasts until the next call that adds a row, since appending can move
    // the list's storage. For the same reason the index holds positions rather than pointers.
    ReportRow& at(const ReportGroup& group) {
        const auto found = m_index.constFind(group.key);
        if (found != m_index.constEnd())
            return m_rows[*found];
        // The size is read before the append, so it is the position the new row is about to take.
        m_index.insert(group.key, m_rows.size());
        ReportRow row;
        row.id = group.key;
        row.name = group.name;
        m_rows.append(row);
        return m_rows.last();
    }
    // Moves the rows out and leaves the index pointing at positions that are gone, so this must be
    // the last call on the map.
    QList<ReportRow> take() { return std::move(m_rows); }

private:
    QHash<QString, qsizetype> m_index;
    QList<ReportRow> m_rows;
};

// Client groups: the name a client id reads as, worked out once per id (a deleted client's name
// is looked for among the sent documents).
class ReportClientGroups {
public:
    explicit ReportClientGroups(const Database& db) : m_db(db) {}
    // The key is the client's id, not the name: two clients whose names can't be found both read
    // "No client" but keep separate rows, and neither joins the "none" row for work without a
    // client.
    ReportGroup of(const std::optional<QUuid>& clientId) {
        if (!clientId)
            return {QStringLiteral("none"), QStringLiteral("No client")};
        const QString key = clientId->toString(QUuid::WithoutBraces);
        auto found = m_names.constFind(key);
        // The "No client" fallback is cached as well, so an id without a known name is looked up
        // once too.
        if (found == m_names.constEnd())
            found = m_names.insert(key, m_db.knownClientName(clientId).value_or(QStringLiteral("No client")));
        return {key, *found};
    }

private:
    const Database& m_db;
    QHash<QString, QString> m_names;
};

// Halves round away from zero: 0.125 gives 13 and -0.125 gives -13. Callers must rule out a zero
// divisor first, because lround() has no defined result for infinity or NaN.
long reportRoundedPercent(double fraction) {
    return std::lround(fraction * 100);
}

// The final comparison by id settles every tie, since rows have distinct ids; std::sort alone
// promises no order for equal elements. Amounts are compared exactly because a tolerance would
// break the consistent ordering that std::sort requires. Names compare by character code, so
// "Zebra" comes before "apple".
bool reportBefore(const ReportRow& a, const ReportRow& b) {
    if (a.invoiced != b.invoiced)
        return a.invoiced > b.invoiced;
    if (a.hours != b.hours)
        return a.hours > b.hours;
    if (const int byName = QString::compare(a.name, b.name))
        return byName < 0;
    return a.id < b.id;
}
} // namespace

std::optional<double> ReportRow::profit() const {
    if (!invoicedElsewhere.isEmpty())
        return std::nullopt;
    return invoiced - cost - expenses;
}

std::optional<double> ReportRow::margin() const {
    // The first test also keeps zero out of the division below. With 400 invoiced and 300 of
    // expenses the margin is 0.25; with 500 of expenses it is -0.25, so a loss still has a margin.
    if (invoiced <= 0 || !invoicedElsewhere.isEmpty())
        return std::nullopt;
    return (invoiced - cost - expenses) / invoiced;
}

namespace {
// Reads nothing but the project and the range, which is what lets Kept hold on to the result while
// both stay the same.
Reports::ProjectPart reportProjectPart(const Project& project, const ReportRange& range) {
    Reports::ProjectPart part;
    for (const TimeEntry& entry : project.timeEntries) {
        if (!range.contains(entry.date))
            continue;
        // Set apart from the sum so that a project whose entries add up to 0 hours still gets a
        // row.
        part.time = true;
        part.hours += entry.hours;
        if (entry.billable) {
            part.billableHours += entry.hours;
            // Uses the project's rate as it is now: 2 billable hours and 1 unbillable hour at 50
            // give 3 hours, 2 billable and a value of 100. Changing the rate therefore revalues
            // past periods as well.
            part.billableValue += entry.hours * project.hourlyRate;
        }
    }
    if (project.expenses)
        for (const Expense& expense : *project.expenses)
            if (range.contains(expense.date)) {
                part.expense = true;
                part.expenses += expense.cost;
            }
    return part;
}

Reports::InvoicePart reportInvoicePart(const Invoice& invoice, const Settings& settings,
                                       const ReportRange& range) {
    Reports::InvoicePart part;
    if (invoice.voided)
        return part;
    // An unsent invoice still counts once its payments add up to more than zero. The sum decides,
    // not the presence of a payment: 100 followed by -100 leaves it out.
    if (!invoice.sentAt) {
        double paid = 0;
        for (const InvoicePayment& payment : invoice.payments)
            paid += payment.amount;
        if (paid <= 0)
            return part;
    }
    // The issue date places the invoice in a period; the dates of sending and payment play no
    // part.
    if (!range.contains(invoice.issueDate))
        return part;
    part.counts = true;
    // Stored in the form Currency::key() gives, because reportRowsOf() compares it with the home
    // currency's key and uses it as the map key for other currencies.
    part.currency = Currency::key(invoice.currency(settings));
    part.subtotal = invoice.subtotal();
    return part;
}

// The rows from each project's and invoice's part, in the lists' order.
QList<ReportRow> reportRowsOf(const Database& db, ReportGrouping by,
                              const QList<Reports::ProjectPart>& projectParts,
                              const QList<Reports::InvoicePart>& invoiceParts) {
    // Holds pointers into db.projects, which stay valid because the database isn't changed during
    // the call.
    QHash<QUuid, const Project*> projects;
    projects.reserve(db.projects.size());
    for (const Project& project : db.projects)
        if (!projects.contains(project.id)) // the first of a repeated id wins
            projects.insert(project.id, &project);

    ReportClientGroups clients(db);
    auto groupOf = [&](const Project& project) -> ReportGroup {
        if (by == ReportGrouping::projects)
            return {project.id.toString(QUuid::WithoutBraces), project.numberedName()};
        return clients.of(project.clientId);
    };

    ReportRowMap map;
    // Part i belongs to project i, and likewise for invoices below, so callers must pass one part
    // per record in the database's order. Several projects can land in one row: by client they
    // share the client's, and projects with a repeated id share theirs.
    for (qsizetype i = 0; i < db.projects.size(); ++i) {
        const Reports::ProjectPart& part = projectParts[i];
        if (!part.time && !part.expense)
            continue;
        ReportRow& row = map.at(groupOf(db.projects.at(i)));
        row.hours += part.hours;
        row.billableHours += part.billableHours;
        row.billableValue += part.billableValue;
        row.expenses += part.expenses;
    }

    const QString home = Currency::key(db.settings.currencyCode);
    for (qsizetype i = 0; i < db.invoices.size(); ++i) {
        const Reports::InvoicePart& part = invoiceParts[i];
        if (!part.counts)
            continue;
        const Invoice& invoice = db.invoices.at(i);
        const Project* project = invoice.projectId ? projects.value(*invoice.projectId) : nullptr;
        ReportGroup group;
        if (by == ReportGrouping::projects) {
            // An invoice with no project, or one whose project isn't in the database, has no row
            // to go to in this grouping. It still counts by client, so the two groupings can have
            // different totals.
            if (!project)
                continue;
            group = groupOf(*project);
        } else {
            // The client on the invoice itself wins, then the project's client, then the "No
            // client" row.
            group = clients.of(invoice.clientId ? invoice.clientId
                               : project        ? project->clientId
                                                : std::nullopt);
        }
        ReportRow& row = map.at(group);
        // Both sides are Currency::key() results, so they compare like with like. An unseen code
        // starts at 0 in the map before the amount is added.
        if (part.currency == home)
            row.invoiced += part.subtotal;
        else
            row.invoicedElsewhere[part.currency] += part.subtotal;
    }

    QList<ReportRow> out = map.take();
    std::sort(out.begin(), out.end(), reportBefore);
    return out;
}
} // namespace

QList<ReportRow> Reports::rows(const Database& db, const QDateTime& start, const QDateTime& end,
                               ReportGrouping by) {
    // Each project's entries are summed first, then the projects into their row, as Kept does.
    const ReportRange range{start, end};
    QList<ProjectPart> projectParts;
    projectParts.reserve(db.projects.size());
    for (const Project& project : db.projects)
        projectParts.append(reportProjectPart(project, range));
    QList<InvoicePart> invoiceParts;
    invoiceParts.reserve(db.invoices.size());
    for (const Invoice& invoice : db.invoices)
        invoiceParts.append(reportInvoicePart(invoice, db.settings, range));
    return reportRowsOf(db, by, projectParts, invoiceParts);
}

QList<ReportRow> Reports::Kept::rows(const Database& db, const QDateTime& start, const QDateTime& end,
                                     ReportGrouping by) {
    const ReportRange range{start, end};
    // Kept parts were filtered by the old range, so neither list can be reused once an end moves.
    // The grouping isn't checked because the parts don't depend on it: switching between projects
    // and clients reuses them.
    if (range.start != m_range.start || range.end != m_range.end) {
        m_projects.clear();
        m_invoices.clear();
        m_range = range;
    }
    // An invoice without a currency of its own follows the settings'.
    if (db.settings.currencyCode != m_currencyCode) {
        // Project parts hold no currency and are kept. This must come before the update below,
        // which would otherwise keep invoice parts labelled with the previous default currency.
        m_invoices.clear();
        m_currencyCode = db.settings.currencyCode;
    }
    m_projects.update(db.projects, [&](const Project& project) { return reportProjectPart(project, range); });
    m_invoices.update(db.invoices,
                      [&](const Invoice& invoice) { return reportInvoicePart(invoice, db.settings, range); });
    return reportRowsOf(db, by, m_projects.values(), m_invoices.values());
}

// Adds the raw sums rather than displayed figures, so rounding doesn't build up. Currencies are
// merged by code, and a single foreign amount in any row leaves the total without a profit or
// margin.
ReportRow Reports::total(const QList<ReportRow>& rows) {
    ReportRow sum;
    sum.id = QStringLiteral("total");
    sum.name = QStringLiteral("Total");
    for (const ReportRow& row : rows) {
        sum.hours += row.hours;
        sum.billableHours += row.billableHours;
        sum.cost += row.cost;
        sum.invoiced += row.invoiced;
        sum.billableValue += row.billableValue;
        sum.expenses += row.expenses;
        for (auto it = row.invoicedElsewhere.cbegin(); it != row.invoicedElsewhere.cend(); ++it)
            sum.invoicedElsewhere[it.key()] += it.value();
    }
    return sum;
}

QString Reports::csv(const QList<ReportRow>& rows, const ReportRow& total, const QString& heading,
                     const QString& taxWord) {
    // The total decides the extra columns, so it must be the total of these same rows: a currency
    // it lacks would get no column. Each record then fills every column, with 0 where a row has
    // nothing in that currency, to stay aligned with the header.
    const QStringList others = total.invoicedElsewhere.keys(); // QMap keys come sorted
    const QString invoicedTitle = QStringLiteral("Invoiced ex ") + taxWord;
    QStringList header{heading,
                       QStringLiteral("Hours"),
                       QStringLiteral("Billable hours"),
                       QStringLiteral("Expenses"),
                       invoicedTitle,
                       QStringLiteral("Billable value"),
                       QStringLiteral("Profit"),
                       QStringLiteral("Margin %")};
    for (const QString& code : others)
        header << invoicedTitle + QStringLiteral(", ") + code;

    auto record = [&others](const ReportRow& row) {
        const std::optional<double> profit = row.profit();
        // A missing profit or margin becomes an empty field rather than 0, which would read as a
        // real result. The margin is written as a percentage, so 0.25 goes in as 25.
        const std::optional<double> margin = row.margin();
        QStringList fields{row.name,
                           CSV::fixed(row.hours),
                           CSV::fixed(row.billableHours),
                           CSV::fixed(row.expenses),
                           CSV::fixed(row.invoiced),
                           CSV::fixed(row.billableValue),
                           profit ? CSV::fixed(*profit) : QString(),
                           margin ? CSV::fixed(*margin * 100, 1) : QString()};
        for (const QString& code : others)
            fields << CSV::fixed(row.invoicedElsewhere.value(code, 0));
        return fields;
    };
    QList<QStringList> records;
    records.reserve(rows.size() + 1);
    for (const ReportRow& row : rows)
        records << record(row);
    records << record(total);
    return CSV::make(header, records);
}

// The range's end is exclusive, so the name uses lastDay(): a range ending at midnight on 1 April
// is named up to 31 March.
QString Reports::fileName(ReportGrouping by, const ReportRange& range) {
    QDate last = range.lastDay();
    if (!last.isValid())
        last = range.end.toLocalTime().date();
    return QStringLiteral("Report-") + ReportGroupings::label(by) + u'-' +
           range.firstDay().toString(Qt::ISODate) + QStringLiteral("-to-") + last.toString(Qt::ISODate) +
           QStringLiteral(".csv");
}

QList<Reports::Tile> Reports::tiles(const ReportRow& total, const Settings& settings) {
    const QString home = settings.currencyCode;
    // The home amount goes in even when it is 0. The tile shows it as the main value and leaves
    // the other currencies to the extra text.
    QList<CurrencyTotals::Amount> amounts{{total.invoiced, home}};
    for (auto it = total.invoicedElsewhere.cbegin(); it != total.invoicedElsewhere.cend(); ++it)
        amounts.append({it.value(), it.key()});
    const CurrencyTotals invoiced(home, amounts);

    Tile profit{QStringLiteral("Profit"), QString(), std::nullopt, std::nullopt, false};
    // One foreign amount is enough to replace the figure with a dash, because profit can't be
    // summed across currencies without converting.
    if (!total.invoicedElsewhere.isEmpty()) {
        profit.value = QStringLiteral("\u2013");
        profit.subtitle = QStringLiteral("Invoices are in more than one currency");
    } else {
        const double amount = total.invoiced - total.expenses;
        profit.value = Fmt::money(amount, home);
        // The test avoids dividing by zero: 200 invoiced with 150 of expenses reads "25% margin",
        // while expenses alone show a negative profit and the "Nothing invoiced" text.
        profit.subtitle =
            total.invoiced > 0
                ? QString::number(reportRoundedPercent(amount / total.invoiced)) + QStringLiteral("% margin")
                : QStringLiteral("Nothing invoiced in this period");
        profit.negative = amount < 0;
    }
    return {
        {QStringLiteral("Hours"), Fmt::hours(total.hours), std::nullopt,
         Fmt::hours(total.billableHours) + QStringLiteral(" billable"), false},
        {QStringLiteral("Expenses"), Fmt::money(total.expenses, home), std::nullopt, std::nullopt, false},
        {QStringLiteral("Invoiced (ex ") + TaxName::taxWord(settings) + u')',
         Fmt::money(total.invoiced, home), invoiced.othersText(), std::nullopt, false},
        profit,
    };
}

QString Reports::billableText(const ReportRow& row) {
    // Guards the division; 1 billable hour out of 3 gives "33%".
    if (row.hours <= 0)
        return QStringLiteral("\u2013");
    return QString::number(reportRoundedPercent(row.billableHours / row.hours)) + u'%';
}

QString Reports::invoicedText(const ReportRow& row, const QString& homeCurrency) {
    QList<CurrencyTotals::Amount> amounts{{row.invoiced, homeCurrency}};
    for (auto it = row.invoicedElsewhere.cbegin(); it != row.invoicedElsewhere.cend(); ++it)
        amounts.append({it.value(), it.key()});
    return CurrencyTotals(homeCurrency, amounts).text();
}

// Nothing is returned rather than a dash, so the caller can tell the case apart and explain it
// with profitMissingReason().
std::optional<QString> Reports::profitText(const ReportRow& row, const QString& homeCurrency) {
    const std::optional<double> profit = row.profit();
    if (!profit)
        return std::nullopt;
    return Fmt::money(*profit, homeCurrency);
}

std::optional<QString> Reports::marginText(const ReportRow& row) {
    const std::optional<double> margin = row.margin();
    if (!margin)
        return std::nullopt;
    return QString::number(reportRoundedPercent(*margin)) + u'%';
}

QString Reports::profitMissingReason() {
    return QStringLiteral("Some invoices are in another currency, so profit can't be worked out");
}

// Meant for rows where margin() gave nothing; it doesn't check this and returns a reason for any
// row. Without foreign amounts, the remaining cause is an invoiced sum that isn't above zero.
QString Reports::marginMissingReason(const ReportRow& row) {
    return row.invoicedElsewhere.isEmpty()
               ? QStringLiteral("No invoices sent in this period, so there's no margin yet")
               : QStringLiteral("Some invoices are in another currency, so there's no margin");
}

QString Reports::note(const QString& taxWord, bool otherCurrencies) {
    QString text =
        QStringLiteral("Expenses = project expenses dated in the period, including what you pay "
                       "subcontractors. Invoiced = sent invoices dated in the period, excluding ") +
        taxWord + QStringLiteral(" (recharged expenses included). Profit = invoiced minus expenses.");
    if (otherCurrencies)
        text +=
            QStringLiteral(" Profit isn't shown where invoices are in another currency, as amounts aren't "
                           "converted.");
    return text;
}
