/*
 * Writes a moment as its calendar day in local time, which near midnight can differ from the UTC
 * day.
 */
#include "documents/core/DocumentDate.h"

#include "model/core/Fmt.h"

namespace DocumentDate {

QString longDate(const QDateTime& date, const QLocale& locale) {
    return locale.toString(date.toLocalTime().date(), Fmt::longDateFormat(locale));
}

QString abbreviatedDate(const QDateTime& date, const QLocale& locale) {
    QString format = Fmt::longDateFormat(locale);
    // "d MMMM yyyy" becomes "d MMM yyyy"; order and punctuation stay.
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date.toLocalTime().date(), format);
}

} // namespace DocumentDate
