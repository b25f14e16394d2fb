// The accounting exports on the ten-year workspace (5,000 invoices of four lines and one payment),
// every tenth invoice in euros. Over the whole ten years, each file is built 20 times: Xero,
// QuickBooks and FreeAgent (split as they are saved), payments, and the tax summary on both bases;
// and the export sheet's figures for one quarter (the invoice count and total, the drafts left out,
// the tax preview).
//   Goal: each under 100 ms (median), so the sheet can follow every change and save at once.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"
#include "support/TimedGoal.h"

#include "model/core/Database.h"
#include "reports/core/AccountingExport.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int rounds = 20;
constexpr double goalMs = 100;

void timed(Goals& goals, const char* what, const std::function<qsizetype()>& work) {
    timedAgainstGoal(goals, what, rounds, goalMs, work);
}

qsizetype sizeOf(const AccountingExport::Files& files) {
    qsizetype size = 0;
    for (const QString& text : files.texts)
        size += text.size();
    return size;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Measure::printMachine();
    Database db;
    TenYearWorkspace::fill(db);
    for (qsizetype i = 0; i < db.invoices.size(); i += 10)
        db.invoices[i].currencyCode = QStringLiteral("EUR");
    std::printf("workspace: %lld invoices\n", qlonglong(db.invoices.size()));

    const ReportRange all{QDate(2000, 1, 1).startOfDay().toUTC(), QDate(2100, 1, 1).startOfDay().toUTC()};
    QDateTime latest;
    for (const Invoice& invoice : db.invoices)
        latest = std::max(latest, invoice.issueDate);
    const ReportRange quarter = ReportPeriods::range(ReportPeriod::thisQuarter, latest, {}, {});

    Goals goals;
    const QList<std::pair<const char*, ExportFormat>> files{
        {"Xero file", ExportFormat::xero},
        {"QuickBooks files", ExportFormat::quickbooks},
        {"FreeAgent files", ExportFormat::freeagent},
        {"payments file", ExportFormat::payments},
        {"tax summary, invoice basis", ExportFormat::vat}};
    for (const auto& [what, format] : files)
        timed(goals, what, [&, format = format] {
            return sizeOf(AccountingExport::files(db, format, all, VATBasis::invoice));
        });
    timed(goals, "tax summary, cash basis",
          [&] { return sizeOf(AccountingExport::files(db, ExportFormat::vat, all, VATBasis::cash)); });
    timed(goals, "sheet figures, one quarter", [&] {
        const QList<Invoice> list = AccountingExport::invoices(db, quarter.start, quarter.end);
        const AccountingExport::VatPreview preview =
            AccountingExport::vatPreview(db, quarter, VATBasis::invoice);
        return AccountingExport::invoicesText(db, list).size() +
               AccountingExport::unsentCount(db, quarter.start, quarter.end) + preview.rows.size();
    });
    return goals.exitStatus();
}
