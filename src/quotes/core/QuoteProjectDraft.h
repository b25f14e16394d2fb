#pragma once

#include "model/core/Project.h"
#include "model/core/Quote.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct Database;
struct Settings;
class Store;

// What the quote-to-project sheet collects and shows before the project is made: its name, start
// and due dates, the payment pattern and whether to invoice the first payment now.
struct QuoteProjectDraft {
    Quote quote;
    QString name;
    // The local day; the project starts on it at the time of day it is made.
    QDate start;
    std::optional<QDateTime> due;
    QString pattern = QStringLiteral("50/50");
    bool depositInvoice = true;

    // For the quote as it is now: the proposed name (Quotes::proposedProjectName), starting today
    // and due in 42 days.
    static QuoteProjectDraft forQuote(const Database& db, const Quote& quote);

    // "Turn quote Q-0004 into a project"
    QString heading() const;
    // "Budget (quote excluding VAT)" for a quote with tax, else "Budget".
    QString budgetTitle(const Settings& settings) const;
    // The quote's net amount in its own currency.
    QString budgetText(const Settings& settings) const;
    // When the quote is in another currency than the studio's: its amounts go into the project
    // unconverted.
    std::optional<QString> currencyWarning(const Settings& settings) const;
    // "INV-0007 · £2,400.00" when the quote is already invoiced (its live invoice); nothing else.
    std::optional<QString> invoiceText(const Database& db) const;

    // The start day at the time of day now, as stored.
    QDateTime startDate() const;
    // The payments the pattern makes of the net amount, as (label, "£1,200.00 · 17 Dec 2026").
    QList<QPair<QString, QString>> preview(const Settings& settings) const;
    // "Create the deposit invoice now (as a draft)", or "the invoice" for a single payment.
    QString depositTitle() const;

    // A quote with nothing to split can't become a project here.
    bool canCreate() const;
    // Makes the project as one change (Quotes::projectFromQuote), "New project" when the name is
    // empty. A quote invoiced already gets no deposit invoice, whatever `depositInvoice` says.
    std::optional<Project> create(Store& store) const;
};
