#pragma once

#include "model/core/Client.h"
#include "model/core/Invoice.h"
#include "reports/core/ReportPeriod.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

struct Database;
struct Settings;

// The files an accounting export can make.
enum class ExportFormat { xero, quickbooks, freeagent, payments, vat };

namespace ExportFormats {
QList<ExportFormat> allCases();
// "Xero – sales invoices", …; the tax summary is named after the tax ("GST summary").
QString label(ExportFormat format, const QString& tax);
} // namespace ExportFormats

// When a sale counts for a tax return: by the invoice's date or by the payments' dates.
enum class VATBasis { invoice, cash };

namespace VATBases {
QList<VATBasis> allCases();
// "Invoice date (standard)", "Payment date (cash accounting)".
QString label(VATBasis basis);
} // namespace VATBases

// Net sales and tax at one rate, each rounded to cents.
struct VATLine {
    double rate = 0; // percent
    double net = 0;
    double vat = 0;
    friend bool operator==(const VATLine&, const VATLine&) = default;
};

// The tax lines of one currency other than the home one.
struct CurrencyVAT {
    QString currency; // upper case
    QList<VATLine> lines;
    friend bool operator==(const CurrencyVAT&, const CurrencyVAT&) = default;
};

// Invoices, payments and the sales side of a tax return as files for accounting services. Pure
// functions of the workspace; nothing here changes it. Currency codes are compared upper-cased
// everywhere ("gbp" on an imported invoice is the home "GBP").
namespace AccountingExport {

// Which invoices and in which order.
std::optional<Client> client(const Database& db, const Invoice& invoice);
// Sent, or paid something, not voided, issued in [from, to); by issue date, then number as text.
QList<Invoice> invoices(const Database& db, const QDateTime& from, const QDateTime& to);
// Invoices the exports leave out: not voided, never sent, nothing paid, issued in the range.
int unsentCount(const Database& db, const QDateTime& from, const QDateTime& to);

// How values are written.
bool monthFirst(const Settings& settings);                  // home currency USD
QString exportDate(const QDateTime& date, bool monthFirst); // "05/03/2025" or "03/05/2025"
QString exportDay(const QDate& day, bool monthFirst);
QString memo(const Database& db, const Invoice& invoice); // "Job ref P-014. Thanks"
QString xeroTaxType(double rate, const QString& tax, const QString& currency);
// A whole value as an integer, else two decimals with a full stop ("20", "12.50").
QString number(double value);
// Prices and quantities: two decimals (a whole quantity as an integer), and up to four when the
// value has more, so a line total worked out from them stays right (0.125 stays "0.125").
QString price(double value);
QString quantity(double value);

// The files.
QString xero(const Database& db, const QList<Invoice>& invoices);
QString quickbooks(const Database& db, const QList<Invoice>& invoices);
QString freeagent(const Database& db, const QList<Invoice>& invoices);
QString payments(const Database& db, const QDateTime& from, const QDateTime& to);
// Consecutive groups within both limits; an invoice is never split, so one longer than maxRows
// is a group of its own.
QList<QList<Invoice>> batches(const QList<Invoice>& invoices, int maxInvoices, int maxRows);

// The tax summary.
QList<VATLine> vat(const Database& db, const QDateTime& from, const QDateTime& to, VATBasis basis,
                   const std::optional<QString>& currency = std::nullopt);
QList<CurrencyVAT> vatInOtherCurrencies(const Database& db, const QDateTime& from, const QDateTime& to,
                                        VATBasis basis);
QString vatCSV(const QList<VATLine>& lines, const QDateTime& from, const QDateTime& to, VATBasis basis,
               const QString& tax, bool ukBoxes, bool monthFirst, const QList<CurrencyVAT>& others);
// Box 6: net sales in whole pounds, rounded down once the sum is in cents.
qint64 wholePounds(double net);
// The tax name as it reads mid-sentence: unchanged when upper case or holding "/", else lower case.
QString taxWordOf(const QString& tax);

// What the export sheet shows and saves.
QString note(ExportFormat format, const Settings& settings);
// "3 (£1,200.00 inc. VAT)".
QString invoicesText(const Database& db, const QList<Invoice>& invoices);
// "1 draft invoice in this period won't be included until sent."; nothing for none.
std::optional<QString> unsentText(int count);
// "2025-04-01-to-2025-06-30".
QString datePart(const ReportRange& range);

// The tax section of the export sheet: rows of label and value, then a caption; other
// currencies apart.
struct VatPreview {
    QString title;                           // "VAT summary"
    std::optional<QString> emptyHint;        // when there are no sales
    QList<std::pair<QString, QString>> rows; // "20% sales", "£1,000.00 net · £200.00 VAT"
    QString caption;
    QList<std::pair<QString, QString>> otherRows; // "EUR, 20% sales", "€300.00 net · €60.00 tax"
    std::optional<QString> otherCaption;
};
VatPreview vatPreview(const Database& db, const ReportRange& range, VATBasis basis);

// One export ready to save: one text under `name`, or several under `base` + "-part" + n + ".csv".
struct Files {
    QStringList texts;
    QString name;
    QString base;
};
Files files(const Database& db, ExportFormat format, const ReportRange& range, VATBasis basis);

inline constexpr int quickbooksMaxInvoices = 100;
inline constexpr int quickbooksMaxRows = 1000;
inline constexpr int freeagentMaxRows = 1000;
inline constexpr int noLimit = std::numeric_limits<int>::max();

} // namespace AccountingExport
