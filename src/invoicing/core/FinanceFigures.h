#pragma once

#include "model/core/CurrencyTotals.h"
#include "model/core/Invoice.h"
#include "model/core/RecordMemo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

struct Database;

// The figures of the Finance screen: pure functions of the workspace, a given "now" and the
// currency picked on the screen. Amounts are never converted between currencies.
namespace FinanceFigures {

// One payment received, with what the figures need of its invoice.
struct Received {
    QDateTime date;
    double amount = 0;
    QString currency;              // the invoice's currency, as Currency::key
    std::optional<QUuid> clientId; // the invoice's client
};

// One bar of the twelve-month chart.
struct MonthIncome {
    QDateTime month; // the first instant of the month
    double amount = 0;
};

// Payments summed per client (none: invoices without a client), largest first.
struct ClientTotal {
    std::optional<QUuid> id;
    double total = 0;
};

// Payments of every invoice that is not void, invoices and payments in stored order.
QList<Received> allPayments(const Database& db);
// The home currency first, then the other currencies payments came in, by code.
QStringList currencies(const Database& db);
// The picked currency while payments still come in it, else the home currency.
QString shownCurrency(const Database& db, const std::optional<QString>& picked);
QList<Received> paymentsIn(const QList<Received>& payments, const QString& currency);

// Invoice::isOwed: sent, not void, with more than 0.004 left to pay.
QList<Invoice> owed(const Database& db);
// Overdue::isOverdue at `now`: always a part of owed().
QList<Invoice> overdue(const Database& db, const QDateTime& now);
QList<Invoice> drafts(const Database& db);
// Balances (or totals, for drafts) per currency, the home currency main.
CurrencyTotals balances(const Database& db, const QList<Invoice>& invoices);
CurrencyTotals totals(const Database& db, const QList<Invoice>& invoices);

QDateTime monthStart(const QDateTime& now);
QDateTime yearStart(const QDateTime& now);
// Payments (every currency) dated at or after `from`, no upper bound.
CurrencyTotals incomeSince(const Database& db, const QDateTime& from);

// Twelve months, oldest first, the last one holding `now`; payments outside fall in none.
QList<MonthIncome> months(const QList<Received>& shown, const QDateTime& now);
// Payments grouped by client, largest total first (first-come order among equal totals).
QList<ClientTotal> clientTotals(const QList<Received>& payments);
QList<Received> since(const QList<Received>& payments, const QDateTime& from);

// An axis label: "£750", "£1k", "£1.50k", "£12.30k".
QString compact(double value, const QString& currency);

// Everything the screen shows at once.
struct Figures {
    QList<Invoice> owed;
    CurrencyTotals owedTotals;
    QList<Invoice> overdue;
    CurrencyTotals overdueTotals;
    CurrencyTotals incomeThisMonth;
    CurrencyTotals incomeThisYear;
    QList<Invoice> drafts;
    CurrencyTotals draftTotals;
    QStringList currencies;
    QString currency; // the shown one
    QList<MonthIncome> months;
    QList<ClientTotal> topClientsThisYear;
    QList<ClientTotal> revenueByClient;
};
Figures figures(const Database& db, const QDateTime& now, const std::optional<QString>& picked);

// The same figures, with what each invoice gives them (its payments, whether owed, whether a
// draft) kept across changes: an edit works out again only the invoices it replaced, not every
// invoice's lines.
class Kept {
public:
    Figures figures(const Database& db, const QDateTime& now, const std::optional<QString>& picked);

private:
    struct PerInvoice {
        QList<Received> payments; // none when void
        bool owed = false;
        bool draft = false;
    };
    RecordMemo<Invoice, PerInvoice> m_invoices;
    QString m_currencyCode; // the settings' code the payments were given, each invoice's default
};

// Tile and note texts: "1 unpaid invoice", "3 invoices", "2 draft invoices waiting to be sent (£1.00).".
QString unpaidText(qsizetype count);
QString overdueText(qsizetype count);
QString draftsNote(qsizetype count, const CurrencyTotals& totals);

} // namespace FinanceFigures
