#pragma once

#include "model/core/Invoice.h"
#include "model/core/RecurringInvoice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
struct Project;
class Store;

// Recurring invoice templates as the screens show and run them, and the monthly template of a
// retainer project. Each Store form is one change.
namespace RecurringTemplates {

// One invoice's amount: the lines with their tax, not rounded, in the home currency.
double amount(const RecurringInvoice& tmpl);
QString amountText(const Database& db, const RecurringInvoice& tmpl);

// The row of the list: the name, else the client's name, else "No client"; and
// "<client> · Monthly · next 15 Jan 2024".
QString title(const Database& db, const RecurringInvoice& tmpl);
QString caption(const Database& db, const RecurringInvoice& tmpl);
// The templates by next date, equal dates in stored order.
QList<RecurringInvoice> byNextDate(const Database& db);

// Appends a new template (line "Monthly retainer" at 0, no client, due now); returns its id.
QUuid addNew(Store& store);
// Pauses or resumes; nothing when the template is gone.
void setActive(Store& store, const QUuid& id, bool active);

// Active templates due by `now` that can't be invoiced: no client, or lines worth nothing.
QList<RecurringInvoice> stuck(const Database& db, const QDateTime& now);
// "Created 2 draft invoices. Find them under Invoices.", "No recurring invoices are due yet.", …
QString runMessage(int created, const QList<RecurringInvoice>& stuck);
// Makes the due drafts now (templates being edited left out) and says what happened.
QString createDueInvoices(Store& store, const QDateTime& now);

// The recurring page: "Each invoice: £120.00 including VAT. …" and the invoices made from the
// template, newest issue date first.
QString eachInvoiceText(const Database& db, const RecurringInvoice& tmpl);
QList<Invoice> createdSoFar(const Database& db, const QUuid& recurringId);

// A retainer project's template: the first that points at the project.
std::optional<RecurringInvoice> forProject(const Database& db, const QUuid& projectId);
// Whether a template can be set up: a fee above 0 and a client that exists.
bool canSetUpRetainer(const Database& db, const Project& project);
// The first instant of the month after the one holding `today` (local calendar).
QDateTime firstRetainerDate(const QDateTime& today);
// Makes the monthly template of a retainer project; its id, or nothing when it can't be made.
std::optional<QUuid> recurringForRetainer(Store& store, const QUuid& projectId, const QDateTime& today);
// "£300.00 monthly, next 1 Feb 2025" or "£300.00 monthly, paused".
QString retainerLinkText(const Database& db, const RecurringInvoice& tmpl);
QString retainerCaption(bool canSetUp);

} // namespace RecurringTemplates
