/*
 * Works out which actions suit an invoice from three facts: whether it was sent, whether it is
 * void and whether money is owed. of() fills in the members and the menu order, and title() gives
 * each menu item its words.
 */
#include "invoicing/core/InvoiceToolbar.h"

#include "invoicing/core/Overdue.h"

InvoiceToolbar InvoiceToolbar::of(const Invoice& invoice) {
    InvoiceToolbar bar;
    bar.status = invoice.status();
    const bool owed = invoice.balance() > 0;
    // A void invoice keeps the defaults: no e-mail, reminder or payment.
    if (!invoice.voided) {
        // The second test also offers a reminder before the due day, once the invoice was sent.
        bar.sendReminder = Overdue::isOverdue(invoice) || (invoice.sentAt && owed);
        bar.email = true;
        bar.emailTitle = invoice.sentAt ? QStringLiteral("Email again") : QStringLiteral("Email invoice");
        bar.emailWithReport = invoice.projectId.has_value();
        bar.recordPayment = owed;
    }
    bar.more.append(invoice.sentAt ? More::markDraft : More::markSent);
    if (owed && !invoice.voided)
        bar.more.append(More::markFullyPaid);
    bar.more.append(More::divider);
    bar.more.append(invoice.voided ? More::restoreInvoice : More::voidInvoice);
    if (bar.status == InvoiceStatus::draft)
        bar.more.append(More::deleteDraft);
    return bar;
}

QString InvoiceToolbar::title(More item) {
    switch (item) {
    case More::markSent:
        return QStringLiteral("Mark as sent (without emailing)");
    case More::markDraft:
        return QStringLiteral("Mark as draft again");
    case More::markFullyPaid:
        return QStringLiteral("Mark fully paid today");
    case More::divider:
        return {};
    case More::voidInvoice:
        return QStringLiteral("Void invoice");
    case More::restoreInvoice:
        return QStringLiteral("Restore invoice");
    // Leaves the switch for the final return, which gives every value a title.
    case More::deleteDraft:
        break;
    }
    return QStringLiteral("Delete draft");
}
