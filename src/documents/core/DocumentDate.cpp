#include "documents/core/DocumentDate.h"

namespace DocumentDate {

namespace {

// The locale's long format less its weekday and the separator next to it, so "dddd, d MMMM yyyy"
// becomes "d MMMM yyyy" and "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy".
QString withoutWeekday(QString format) {
    const qsizetype at = format.indexOf(QLatin1String("dddd"));
    if (at < 0)
        return format;
    auto separator = [&](qsizetype i) {
        const QChar c = format.at(i);
        return !c.isLetter() && c != u'\'';
    };
    qsizetype end = at + 4;
    while (end < format.size() && separator(end))
        ++end;
    qsizetype start = at;
    if (end == format.size())
        while (start > 0 && separator(start - 1))
            --start;
    format.remove(start, end - start);
    return format;
}

} // namespace

QString longDate(const QDateTime& date, const QLocale& locale) {
    return locale.toString(date.toLocalTime().date(), withoutWeekday(locale.dateFormat(QLocale::LongFormat)));
}

QString abbreviatedDate(const QDateTime& date, const QLocale& locale) {
    QString format = withoutWeekday(locale.dateFormat(QLocale::LongFormat));
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date.toLocalTime().date(), format);
}

} // namespace DocumentDate
