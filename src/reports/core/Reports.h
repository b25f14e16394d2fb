#pragma once

#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/RecordMemo.h"
#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"

#include <QList>
#include <QString>

#include <optional>

struct Database;
struct Settings;

// The period report: hours, expenses and what was invoiced, per project or per client.
namespace Reports {

// One row per group with anything in the range: larger invoiced first, then more hours, then by
// name and id, so the same workspace always gives the same order.
QList<ReportRow> rows(const Database& db, const QDateTime& start, const QDateTime& end, ReportGrouping by);
// What one project gives its row over a range, and what one invoice gives.
struct ProjectPart {
    bool time = false;    // an entry dated in the range
    bool expense = false; // an expense dated in the range
    double hours = 0;
    double billableHours = 0;
    double billableValue = 0;
    double expenses = 0;
};
struct InvoicePart {
    bool counts = false; // not void, sent or paid, issued in the range
    QString currency;    // as Currency::key
    double subtotal = 0;
};

// rows() kept across edits: what each project and invoice gives the rows is kept with its record,
// so an edit sums again only what it replaced; names, groups and order are worked out each time.
class Kept {
public:
    QList<ReportRow> rows(const Database& db, const QDateTime& start, const QDateTime& end,
                          ReportGrouping by);

private:
    RecordMemo<Project, ProjectPart> m_projects;
    RecordMemo<Invoice, InvoicePart> m_invoices;
    ReportRange m_range;
    QString m_currencyCode; // the settings' code, each invoice's default
};

// The sums of the rows, with id "total" and name "Total".
ReportRow total(const QList<ReportRow>& rows);
// The report as CSV: the rows, then the total; one extra column per other currency.
QString csv(const QList<ReportRow>& rows, const ReportRow& total, const QString& heading,
            const QString& taxWord);
// "Report-Projects-2025-03-01-to-2025-03-31.csv": the range's first and last local days.
QString fileName(ReportGrouping by, const ReportRange& range);

// One headline figure of the Reports screen.
struct Tile {
    QString title;
    QString value;
    std::optional<QString> extra;
    std::optional<QString> subtitle;
    bool negative = false; // drawn in red

    friend bool operator==(const Tile&, const Tile&) = default;
};
// Hours, Expenses, Invoiced and Profit of the total, in the screen's order.
QList<Tile> tiles(const ReportRow& total, const Settings& settings);

// What the screen's table shows in a row's cells.
QString billableText(const ReportRow& row);                              // "33%", or "–" without hours
QString invoicedText(const ReportRow& row, const QString& homeCurrency); // every currency, "+" between
std::optional<QString> profitText(const ReportRow& row, const QString& homeCurrency);
std::optional<QString> marginText(const ReportRow& row);
QString profitMissingReason();
QString marginMissingReason(const ReportRow& row);
// The note under the table.
QString note(const QString& taxWord, bool otherCurrencies);

} // namespace Reports
