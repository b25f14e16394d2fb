#pragma once

#include "model/core/CurrencyTotals.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// The money figures of one client, from all of its invoices in the workspace, each summed per
// currency (an invoice without a currency counts in the home currency).
struct ClientFigures {
    CurrencyTotals outstanding;  // balances of sent, not void invoices with something left to pay
    CurrencyTotals overdue;      // the part of those past their due day
    CurrencyTotals paidToDate;   // every payment on any invoice of the client, void or not
    CurrencyTotals paidThisYear; // the payments dated in the current calendar year (or later)

    bool owing = false; // some sent invoice still has something to pay (the row shows it then)
    int overdueCount = 0;

    static ClientFigures of(const Database& db, const QUuid& clientId, const QDateTime& now);
};

namespace ClientRowText {

// "1 open project", "3 open projects"; nothing when the client has no open project.
std::optional<QString> openProjects(const Database& db, const QUuid& clientId);

} // namespace ClientRowText
