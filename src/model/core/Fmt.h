#pragma once

#include <QString>

class QDateTime;
class QLocale;

// The one way the program writes amounts, plain numbers and durations: British English style
// whatever the user's or the process's locale.
namespace Fmt {

// An amount as money in the given currency ("£1,234.50", "kr 1,234.50", "-$20.00").
// The code is used exactly as passed; each distinct code gets one formatter for the process's life.
QString money(double amount, const QString& currencyCode);

// A line's unit price as money with the decimals it has, up to four, and never fewer than the
// currency's own ("£7.3125", "£7.125", "£7.30"), so quantity × price is the amount beside it.
QString unitPrice(double price, const QString& currencyCode);

// A whole value as an integer ("3", "-2", "1200"), anything else with two decimals ("2.50").
QString number(double x);

// A duration in hours as hours and minutes ("1h 30m"); a negative one signs both parts ("-1h -30m").
QString hours(double h);

// A moment's local day, abbreviated, in the user's locale ("4 Mar 2026").
QString day(const QDateTime& moment);

// The locale's long date format less its weekday and the separator next to it: "dddd, d MMMM
// yyyy" gives "d MMMM yyyy", "dddd, MMMM d, yyyy" gives "MMMM d, yyyy".
QString longDateFormat(const QLocale& locale);

// A moment's local day in the user's locale's long date style, without weekday or time
// ("4 March 2026", "4. März 2026").
QString longDay(const QDateTime& moment);

// The bare currency symbol shown beside amount fields ("£", "kr", "R").
QString symbol(const QString& currencyCode);

// A count with its noun, singular for exactly one: "1 quote", "0 quotes", "2 quotes". `many` is
// for a plural that isn't the noun and "s" ("1 entry", "2 entries").
QString count(qint64 n, const QString& one, const QString& many = QString());

// A name the user typed, ready to go into a sentence shown on screen: when it holds right-to-left
// text or direction marks, set apart as a first-strong isolate (U+2068 … U+2069), so it can't turn
// the words after it; any other name as it is. Only for what is shown, never for stored bytes,
// file names or documents.
QString named(const QString& name);

// A name's characters in the order a left-to-right line shows them when it holds a direction
// override (U+202D, U+202E), the direction controls left out; any other name as it is.
QString asShown(const QString& name);

} // namespace Fmt
