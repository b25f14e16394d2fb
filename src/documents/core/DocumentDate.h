#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as printed on documents and in their e-mails, in the user's locale.
namespace DocumentDate {

// The locale's long date without the weekday and without a time ("5 March 2024").
QString longDate(const QDateTime& date, const QLocale& locale = QLocale());

// The same with the month's name shortened ("5 Mar 2024").
QString abbreviatedDate(const QDateTime& date, const QLocale& locale = QLocale());

} // namespace DocumentDate
