/*
 * Creates expenses, works out what a client is charged for one, and names categories and tax
 * treatments for display. Amounts are doubles, so chargeNet() passes its result through
 * roundedWhole() to land on whole cents.
 */
#include "model/core/Expense.h"

#include "model/core/Clock.h"

#include <cmath>

namespace {
// Half away from zero, done the way stored charges have always been computed.
double roundedWhole(double v) {
    // The constant is the largest double below 0.5. Adding 0.5 itself would lift
    // 0.49999999999999994 to 1; this way it gives 0, while 0.5 still gives 1.
    return std::trunc(v + std::copysign(0.49999999999999994, v));
}
} // namespace

Expense Expense::create() {
    Expense expense;
    expense.id = QUuid::createUuid();
    expense.date = Clock::now();
    expense.createdAt = expense.date;
    return expense;
}

double Expense::chargeNet(double defaultMarkup) const {
    // A markup of 0 set on the expense is kept; the default applies only when none is set.
    const double markup =
        treatment == ExpenseVATTreatment::disbursement ? 0 : markupPercent.value_or(defaultMarkup);
    // Percent and cents cancel out, so the product is already in cents: 19.99 at 15% is 2298.85,
    // rounded to 2299, or 22.99.
    const double r = roundedWhole(cost * (markup + 100)) / 100;
    return roundedWhole(r * 100) / 100;
}

QString label(ExpenseCategory category) {
    switch (category) {
    case ExpenseCategory::stock:
        return QStringLiteral("Stock images and fonts");
    case ExpenseCategory::printing:
        return QStringLiteral("Printing");
    case ExpenseCategory::software:
        return QStringLiteral("Software and plugins");
    case ExpenseCategory::hosting:
        return QStringLiteral("Hosting and domains");
    case ExpenseCategory::travel:
        return QStringLiteral("Travel");
    case ExpenseCategory::subcontractor:
        return QStringLiteral("Subcontractor");
    case ExpenseCategory::materials:
        return QStringLiteral("Materials");
    case ExpenseCategory::other:
        break;
    }
    return QStringLiteral("Other");
}

QString label(ExpenseVATTreatment treatment, const QString& tax) {
    // Acronyms ("VAT", "GST/HST") keep their letters; words go lower case in running text.
    const QString word = (tax == tax.toUpper() || tax.contains(QLatin1Char('/'))) ? tax : tax.toLower();
    // "Sales tax" reads "Charge sales tax" here.
    return (treatment == ExpenseVATTreatment::chargeVAT ? QStringLiteral("Charge ")
                                                        : QStringLiteral("Disbursement, no ")) +
           word;
}
