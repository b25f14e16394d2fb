#pragma once

#include <QMap>
#include <QString>

#include <optional>

// One line of a period report: a project's or a client's figures over the range. Amounts are
// unrounded sums; other currencies are kept apart by code and never converted.
struct ReportRow {
    QString id;   // project or client id as text, "none" for no client, "total" for the total
    QString name; // as shown; "Total" for the total
    double hours = 0;
    double billableHours = 0;
    double cost = 0;                         // time is not costed: always 0
    double invoiced = 0;                     // net, in the home currency
    QMap<QString, double> invoicedElsewhere; // net per other currency code
    double billableValue = 0;                // billable hours at the project's rate
    double expenses = 0;                     // project expenses dated in the range

    // Invoiced minus expenses; nothing once anything was invoiced in another currency.
    std::optional<double> profit() const;
    // Profit as a share of invoiced (0.25 for 25 %); nothing without home-currency invoices or
    // with any in another currency.
    std::optional<double> margin() const;
};
