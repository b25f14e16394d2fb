#pragma once

#include "model/core/Invoice.h"

#include <QList>
#include <QString>

// What the invoice page's toolbar offers for an invoice as it is now, member by member. Built
// anew on every redraw.
struct InvoiceToolbar {
    enum class More { markSent, markDraft, markFullyPaid, divider, voidInvoice, restoreInvoice, deleteDraft };

    InvoiceStatus status = InvoiceStatus::draft; // the pill
    // The documents' members: "Save PDF" and "Open PDF" are always there.
    bool sendReminder = false;
    bool email = false;
    QString emailTitle;           // "Email invoice" until sent, then "Email again"
    bool emailWithReport = false; // with a project the e-mail control is a menu of two
    bool recordPayment = false;
    QList<More> more; // the "More" menu, in order

    static InvoiceToolbar of(const Invoice& invoice);
    static QString title(More item);
};
