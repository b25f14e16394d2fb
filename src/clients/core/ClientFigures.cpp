/*
 * Walks the invoices once, gathers one client's amounts with their currencies in four lists, and
 * turns each list into totals at the end. The caller supplies the current time, which sets the
 * start of the year and is handed to the overdue test.
 */
#include "clients/core/ClientFigures.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"

ClientFigures ClientFigures::of(const Database& db, const QUuid& clientId, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    // Midnight on 1 January in local time: at UTC+1, 23:30 UTC on 31 December already belongs to
    // the new year.
    const QDateTime yearStart(QDate(today.year(), 1, 1), QTime(0, 0));
    QList<CurrencyTotals::Amount> owed, late, paid, paidThisYear;
    ClientFigures figures;
    for (const Invoice& invoice : db.invoices) {
        if (invoice.clientId != clientId)
            continue;
        const QString currency = invoice.currency(db.settings);
        if (invoice.isOwed()) {
            figures.owing = true;
            owed.append({invoice.balance(), currency});
        }
        // Tested apart from isOwed, so one unpaid late invoice adds its balance to both lists.
        if (invoice.isOverdue(now)) {
            ++figures.overdueCount;
            late.append({invoice.balance(), currency});
        }
        paid.append({invoice.paid(), currency});
        for (const InvoicePayment& payment : invoice.payments)
            if (payment.date >= yearStart)
                paidThisYear.append({payment.amount, currency});
    }
    const QString home = db.settings.currencyCode;
    figures.outstanding = CurrencyTotals(home, owed);
    figures.overdue = CurrencyTotals(home, late);
    figures.paidToDate = CurrencyTotals(home, paid);
    figures.paidThisYear = CurrencyTotals(home, paidThisYear);
    return figures;
}

// Counts afresh on each call, going through all projects.
std::optional<QString> ClientRowText::openProjects(const Database& db, const QUuid& clientId) {
    int count = 0;
    for (const Project& project : db.projects)
        if (project.clientId == clientId && isOpen(project.status))
            ++count;
    if (count == 0)
        return std::nullopt;
    return Fmt::count(count, QStringLiteral("open project"));
}
