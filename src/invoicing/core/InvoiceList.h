#pragma once

#include "model/core/CurrencyTotals.h"
#include "model/core/Invoice.h"
#include "model/core/RecordList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// What the Invoices screen narrows its list by. Screen state only: never saved.
struct InvoiceFilter {
    std::optional<InvoiceStatus> status;
    std::optional<QUuid> clientId;
    QString search;

    friend bool operator==(const InvoiceFilter&, const InvoiceFilter&) = default;
};

// The rules of the invoices list: which invoices a filter keeps, their order and the footer.
namespace InvoiceList {

// Client names as the list shows them, looked up once per workspace rather than per row: the
// live client's name, else the one frozen on a sent document, else "No client".
class ClientNames {
public:
    explicit ClientNames(const Database& db);
    QString nameOf(const std::optional<QUuid>& clientId) const;

private:
    const Database* m_db;
    QHash<QUuid, QString> m_names;
    mutable QHash<QUuid, QString> m_gone;
};

// The search text, ignoring case, in the number, then the client name, then any line's text.
bool matchesSearch(const Invoice& invoice, const QString& clientName, const QString& search);
// All three tests of the filter. The status is asked for only when the filter names one.
bool accepts(const Invoice& invoice, const InvoiceFilter& filter, const QString& clientName);

// Whether `a` is listed above `b`: the later issue instant, then the number greater as plain text
// (so INV-9 sits above INV-10); equal pairs keep their stored order under a stable sort.
bool listedBefore(const Invoice& a, const Invoice& b);
// Every invoice in display order.
RecordList<Invoice> ordered(const RecordList<Invoice>& invoices);
// The invoices the filter keeps, in display order.
QList<Invoice> filtered(const Database& db, const InvoiceFilter& filter);

// What the shown invoices are worth and still owe, per currency (the home currency first).
struct Footer {
    int count = 0; // void ones included
    CurrencyTotals invoiced;
    CurrencyTotals outstanding;
    // "12 invoices · £1,200.00 invoiced · £300.00 outstanding"
    QString text() const;
};
// Sums the shown invoices one by one, so a list need not copy them.
class FooterSums {
public:
    // What one invoice adds, kept per invoice so a footer adds no invoice up again.
    struct Amounts {
        double total = 0;
        std::optional<double> owed; // the balance while the invoice is owed
        static Amounts of(const Invoice& invoice);
    };

    explicit FooterSums(const Settings& settings) : m_settings(settings) {}
    void add(const Invoice& invoice);
    void add(const Invoice& invoice, const Amounts& amounts);
    Footer footer() const;

private:
    const Settings& m_settings;
    int m_count = 0;
    QList<CurrencyTotals::Amount> m_invoiced;
    QList<CurrencyTotals::Amount> m_outstanding;
};
Footer footer(const Database& db, const QList<Invoice>& shown);

// The texts of an invoice's row.
// "Issued 4 Mar 2026 · due 18 Mar 2026", with " · 3 days late" while overdue.
QString dateLine(const Invoice& invoice);
// The total in the invoice's currency.
QString totalText(const Invoice& invoice, const Settings& settings);
// "£60.00 due" once something is paid and something is still owed; else nothing.
std::optional<QString> balanceDueText(const Invoice& invoice, const Settings& settings);

// The empty state's words.
QString emptyWhat();
QString emptyText();

} // namespace InvoiceList
