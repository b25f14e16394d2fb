#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Money summed per currency code, with one main currency, written as one line.
struct CurrencyTotals {
    // One amount and the currency it is in.
    struct Amount {
        double amount = 0;
        QString currency;
    };

    QString main;                     // Currency::key of the main code
    QMap<QString, double> byCurrency; // by Currency::key: "usd" and "USD" are one entry

    CurrencyTotals() = default;
    CurrencyTotals(const QString& main, const QList<Amount>& amounts);

    // Codes other than main whose sum is above 0.004 in size, in ascending order.
    QStringList others() const;
    // The main amount alone when nothing else counts, else every counting sum with its code,
    // joined by " + " ("£1,200.00 GBP + $300.00 USD").
    QString text() const;
    // Every counting sum with its code, the main one alone with its code when nothing counts
    // ("£0.00 GBP").
    QString codedText() const;
    // The main currency's sum (0 when it has none) as money.
    QString mainText() const;
    // "+ £120.00 GBP + €40.00 EUR", or nothing when there are no others.
    std::optional<QString> othersText() const;
};
