#pragma once

#include "documents/core/InvoiceExporter.h"
#include "documents/core/Mailer.h"
#include "documents/core/SendCheck.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class QAction;
class QSettings;
class QUrl;
class QWidget;
class Store;

// The invoice page's document actions: "Email", "Send reminder", "Save PDF…" and "Open PDF".
// Each reports a failure as one sentence in Store::lastError and never hands on a PDF that
// couldn't be made.
namespace DocumentActions {

// What the actions ask of the desktop; tests pass their own.
struct Desktop {
    SendCheck::Confirm confirm;                                 // the pre-send alert
    Mailer::Launcher mailer;                                    // the e-mail program
    std::function<QString(const QString& proposed)> choosePath; // the save dialog; empty: cancelled
    std::function<void(const QString& path)> reveal;            // the file manager, file selected
    std::function<bool(const QUrl& url)> open;                  // the default PDF application
    // What the user reads before the e-mail program opens; `then` runs once it is closed. Without
    // it the e-mail opens at once and the notice goes to Store::lastError.
    std::function<void(const QString& notice, const std::function<void()>& then)> tellFirst;
};
// The real dialogs, alerts and programs, parented to `parent` (the notice before an e-mail to its
// window, so the hand-off outlives the screen that asked); a program that won't open is told in
// `store`'s lastError.
Desktop desktop(QWidget* parent, Store& store);

// Shows `notice` through desktop.tellFirst, then runs `then` once it is closed; without one, tells
// it in `store`'s lastError and runs `then` at once.
void tellFirst(const Desktop& desktop, Store& store, const QString& notice,
               const std::function<void()>& then);

// "Email": whether to go on while its lines charge what another live invoice bills or charges
// too (BillingLinks::chargedTwiceQuestion), the pre-send check, then the e-mail with the invoice PDF (and the
// project report when `report` is given). Remembers an unsent invoice for the did-you-send question once the
// e-mail program has it. True when the e-mail program was handed the message, or will be once the
// user has closed the notice that comes first (SendFollowUp::send).
bool email(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop,
           const InvoiceExporter::ReportPdf& report = {});
// "Send reminder": the reminder e-mail without the check; remembers it for the question.
bool sendReminder(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop);
// "Save PDF…": asks where, writes, reveals the file; a saved draft is remembered for the
// question. True when a file was written.
bool savePDF(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop);
// "Open PDF": the temporary PDF in the default PDF application, to print from.
bool openPDF(Store& store, const QUuid& invoiceId, const Desktop& desktop);

// The four as actions for the invoice page's toolbar, named "emailInvoice",
// "emailInvoiceWithReport" (only with `report`), "sendReminder", "savePDF" and "openPDF",
// owned by `page` and working on the invoice with `invoiceId`.
QList<QAction*> invoiceActions(QWidget* page, Store& store, const QUuid& invoiceId,
                               const InvoiceExporter::ReportPdf& report = {});

} // namespace DocumentActions
