#pragma once

#include "model/core/Fields.h"
#include "model/core/InvoiceLine.h"
#include "model/core/SentDetails.h"
#include "model/core/Settings.h"
#include "model/core/TaxShare.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Derived from a quote and the current day; never stored.
TAMREL_LABELLED(QuoteStatus, draft, sent, accepted, declined, expired, invoiced)

QString label(QuoteStatus status);

struct Quote {
    QUuid id;
    QString number;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    QDateTime issueDate;
    QDateTime validUntil; // the last day on which the quote stands
    QList<InvoiceLine> lines;
    QString notes;
    InvoiceTemplate template_ = InvoiceTemplate::classic; // "template" in JSON
    // Absent while the settings apply; filled in once the quote has gone out.
    std::optional<QString> taxName;
    std::optional<QString> currencyCode;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> acceptedAt;
    std::optional<QDateTime> declinedAt;
    std::optional<QUuid> invoiceId; // the invoice made from this quote
    std::optional<SentDetails> sentDetails;

    // A new, empty quote: a new id, issued and valid until now.
    static Quote create();

    double subtotal() const;
    double vatTotal() const;
    double total() const; // rounded to cents
    QuoteStatus status() const;

    // How the net amount splits over the tax rates, highest rate first; absent when the subtotal
    // is 0 or less. Lines that come to 0 are left out.
    std::optional<QList<TaxShare>> taxShares() const;

    // The quote's own currency and tax word when set (even empty), else the settings'.
    QString currency(const Settings& settings) const;
    QString tax(const Settings& settings) const;

    static auto fields() {
        using Q = Quote;
        return fieldList(field("id", &Q::id),
                         field("number", &Q::number),
                         field("clientId", &Q::clientId),
                         field("projectId", &Q::projectId),
                         field("issueDate", &Q::issueDate),
                         field("validUntil", &Q::validUntil),
                         field("lines", &Q::lines),
                         field("notes", &Q::notes),
                         field("template", &Q::template_),
                         field("taxName", &Q::taxName),
                         field("currencyCode", &Q::currencyCode),
                         field("sentAt", &Q::sentAt),
                         field("acceptedAt", &Q::acceptedAt),
                         field("declinedAt", &Q::declinedAt),
                         field("invoiceId", &Q::invoiceId),
                         field("sentDetails", &Q::sentDetails));
    }
};
