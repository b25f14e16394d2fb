#pragma once

#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Rounding of time logged from the running timer.
TAMREL_LABELLED(TimeRounding, exact, nearest15, up15)

// The hours to log: to two decimals when exact; the quarter-hour rules never give less than 0.25.
double apply(TimeRounding rounding, double hours);

// Studio-wide working rules (workspace key "studio"). Every key defaults when missing or null,
// so files written before a field existed stay readable.
struct StudioSettings {
    QString projectPrefix = QStringLiteral("P-");
    qint64 nextProjectNumber = 1;
    TimeRounding timeRounding = TimeRounding::exact;
    double expenseMarkup = 0; // percent, for rechargeable expenses without their own markup
    QString xeroAccountCode = QStringLiteral("200");
    QString xeroTax20 = QStringLiteral("20% (VAT on Income)");
    QString xeroTax5 = QStringLiteral("5% (VAT on Income)");
    QString xeroTax0 = QStringLiteral("Zero Rated Income");
    std::optional<QDateTime> importedFromPeloAt; // carried through, never used

    static auto fields() {
        using S = StudioSettings;
        return fieldList(fieldOr("projectPrefix", &S::projectPrefix),
                         fieldOr("nextProjectNumber", &S::nextProjectNumber),
                         fieldOr("timeRounding", &S::timeRounding),
                         fieldOr("expenseMarkup", &S::expenseMarkup),
                         fieldOr("xeroAccountCode", &S::xeroAccountCode),
                         fieldOr("xeroTax20", &S::xeroTax20),
                         fieldOr("xeroTax5", &S::xeroTax5),
                         fieldOr("xeroTax0", &S::xeroTax0),
                         field("importedFromPeloAt", &S::importedFromPeloAt));
    }
};
