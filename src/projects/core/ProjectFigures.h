#pragma once

#include "model/core/Project.h"

struct Database;

#include <QString>

#include <optional>

// The read-outs of a project's brief and page, computed from the workspace on every display.
namespace ProjectFigures {

// Every logged hour, billable or not, invoiced or not.
double hoursLogged(const Project& project);
// "12h 30m", then " of 40h" when there is an estimate.
QString hoursLoggedText(const Project& project);
// The value of the logged time for an hourly project with a rate; nothing otherwise.
std::optional<QString> valueOfTimeText(const Project& project, const QString& currencyCode);
// The project's invoices that aren't void (drafts count), each rounded to cents, per currency.
QString invoicedSoFarText(const Database& db, const Project& project);
// "Ongoing", or "Due " and the local day in the abbreviated style.
QString dueText(const std::optional<QDateTime>& dueDate);
// Due on a past day while the project is open.
bool isOverdue(const Project& project);

} // namespace ProjectFigures
