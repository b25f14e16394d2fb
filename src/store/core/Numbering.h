#pragma once

#include <QSet>
#include <QString>

struct Database;
struct Invoice;
struct Quote;
class Store;

// Numbers of invoices, quotes and projects. A number stays taken while its document is live or
// in the bin; numbers compare trimmed and without case.
namespace Numbering {

QString comparisonForm(const QString& number);
QSet<QString> usedInvoiceNumbers(const Database& db);
QSet<QString> usedQuoteNumbers(const Database& db);

// The next free number from the counter on.
QString nextInvoiceNumber(const Database& db);
QString nextQuoteNumber(const Database& db);
// The same, and the counter moves past it (inside an update).
QString takeInvoiceNumber(Database& db);
QString takeQuoteNumber(Database& db);
// The next free number; `consume` moves the counter past it as one change.
QString nextInvoiceNumber(Store& store, bool consume);
QString nextQuoteNumber(Store& store, bool consume);

// Whether another document has the same number (blank numbers repeat nothing).
bool isDuplicate(const Database& db, const Invoice& invoice);
bool isDuplicate(const Database& db, const Quote& quote);

// Whether a project lacks a number or repeats one (the change hook then numbers them).
bool needsProjectNumbers(const Database& db);
// Numbers the projects without a number, with an empty one or with one an earlier project has,
// oldest first, from the studio's counter; false when every project had its own.
bool numberProjects(Database& db);
// The same as one change, made only when a project needed a number.
void numberProjects(Store& store);

} // namespace Numbering
