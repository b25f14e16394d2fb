#pragma once

#include "model/core/Fields.h"
#include "model/core/InvoiceLine.h"
#include "model/core/InvoicePayment.h"
#include "model/core/SentDetails.h"
#include "model/core/Settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Derived from an invoice and the current day; never stored. Spelled out by hand because the
// last case's text, "void", is a C++ keyword.
enum class InvoiceStatus { draft, sent, partial, overdue, paid, void_ };
template <> struct LabelledTraits<InvoiceStatus> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> list{"draft", "sent", "partial", "overdue", "paid", "void"};
        return list;
    }
};

QString label(InvoiceStatus status);

struct Invoice {
    QUuid id;
    QString number;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    QDateTime issueDate;
    QDateTime dueDate;
    QList<InvoiceLine> lines;
    QString notes;
    InvoiceTemplate template_ = InvoiceTemplate::classic; // "template" in JSON
    // Absent while the settings apply; filled in once the invoice has gone out.
    std::optional<QString> taxName;
    std::optional<QString> currencyCode;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> lastReminderAt;
    bool voided = false;
    QList<InvoicePayment> payments;
    std::optional<QUuid> recurringId;
    std::optional<QUuid> scheduledPaymentId;
    // What voiding unlinked, so restoring can link it again.
    std::optional<QList<QUuid>> freedOnVoid;
    std::optional<SentDetails> sentDetails;

    // A new, empty invoice: a new id, issued and due now.
    static Invoice create();

    double subtotal() const;
    double vatTotal() const;
    double total() const;   // rounded to cents
    double paid() const;    // not rounded
    double balance() const; // rounded to cents, never negative; 0 when voided
    InvoiceStatus status() const; // at Clock::now()
    InvoiceStatus status(const QDateTime& now) const;
    // Whole local days from the due day to the day of `now` (today); 0 when not past. Ignores the
    // status.
    int daysOverdue() const;
    int daysOverdue(const QDateTime& now) const;
    // Money still owed on it: sent, not void and more than half a cent left to pay. What the
    // outstanding figures count.
    bool isOwed() const;
    // The one rule for late, behind the status, the badge, the tiles and the aging card: sent, not
    // void, money still owed and the due day before the day of `now`. Nothing owed is never late.
    bool isOverdue(const QDateTime& now) const;

    // The invoice's own currency and tax word when set (even empty), else the settings'.
    QString currency(const Settings& settings) const;
    QString tax(const Settings& settings) const;

    static auto fields() {
        using I = Invoice;
        return fieldList(field("id", &I::id),
                         field("number", &I::number),
                         field("clientId", &I::clientId),
                         field("projectId", &I::projectId),
                         field("issueDate", &I::issueDate),
                         field("dueDate", &I::dueDate),
                         field("lines", &I::lines),
                         field("notes", &I::notes),
                         field("template", &I::template_),
                         field("taxName", &I::taxName),
                         field("currencyCode", &I::currencyCode),
                         field("sentAt", &I::sentAt),
                         field("lastReminderAt", &I::lastReminderAt),
                         field("voided", &I::voided),
                         field("payments", &I::payments),
                         field("recurringId", &I::recurringId),
                         field("scheduledPaymentId", &I::scheduledPaymentId),
                         field("freedOnVoid", &I::freedOnVoid),
                         field("sentDetails", &I::sentDetails));
    }
};
