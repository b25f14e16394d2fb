/*
 * Computes a project's totals and states and words them for display. The texts build on the plain
 * figures: both time texts start from hoursLogged(), so they agree on which hours count. Nothing
 * is cached, so each call reflects the records it is given.
 */
#include "projects/core/ProjectFigures.h"

#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

#include <cmath>

double ProjectFigures::hoursLogged(const Project& project) {
    double sum = 0;
    for (const TimeEntry& entry : project.timeEntries)
        sum += entry.hours;
    return sum;
}

QString ProjectFigures::hoursLoggedText(const Project& project) {
    QString text = Fmt::hours(hoursLogged(project));
    if (project.estimatedHours > 0)
        text += QStringLiteral(" of ") + Fmt::number(project.estimatedHours) + QLatin1Char('h');
    return text;
}

std::optional<QString> ProjectFigures::valueOfTimeText(const Project& project, const QString& currencyCode) {
    // Either condition alone hides the value: a fixed-price project with a rate left in it shows
    // nothing, and neither does an hourly one at rate 0.
    if (project.budgetType != BudgetType::hourly || project.hourlyRate <= 0)
        return std::nullopt;
    return Fmt::money(hoursLogged(project) * project.hourlyRate, currencyCode);
}

QString ProjectFigures::invoicedSoFarText(const Database& db, const Project& project) {
    QList<CurrencyTotals::Amount> amounts;
    for (const Invoice& invoice : db.invoices) {
        if (invoice.projectId != project.id || invoice.voided)
            continue;
        // Rounded before adding up, so that the total matches the invoices' own amounts: two of
        // 10.004 count as 10.00 each and give 20.00, not 20.01.
        const double amount = std::round((invoice.subtotal() + invoice.vatTotal()) * 100) / 100;
        amounts.append({amount, invoice.currencyCode.value_or(db.settings.currencyCode)});
    }
    return CurrencyTotals(db.settings.currencyCode, amounts).text();
}

QString ProjectFigures::dueText(const std::optional<QDateTime>& dueDate) {
    if (!dueDate)
        return QStringLiteral("Ongoing");
    return QStringLiteral("Due ") + Fmt::day(*dueDate);
}

bool ProjectFigures::isOverdue(const Project& project) {
    return project.dueDate && isOpen(project.status) && DayRules::isPastDay(*project.dueDate);
}
