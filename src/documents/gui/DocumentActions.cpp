/*
 * Carries out the e-mail, reminder, save and open actions for one invoice and wraps them as
 * toolbar actions. An action looks the invoice up by id, asks whatever must be asked through the
 * Desktop callbacks, and then has InvoiceExporter make or send the document. E-mails go through
 * SendFollowUp::send, which also does the remembering for the later question, while a saved draft
 * is put on that list directly. When a notice has to be read first, the hand-off is finished by a
 * callback after the notice is closed.
 */
#include "documents/gui/DocumentActions.h"

#include "documents/core/SendFollowUp.h"
#include "store/core/BillingLinks.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/core/Opener.h"
#include "ui/gui/SaveDialog.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <QWidget>

namespace DocumentActions {

// The callbacks hold guarded pointers, as one may run after the page or the store is gone. With
// the store gone, showing the file does nothing and opening returns false; with the page gone, the
// dialogs get a null parent.
Desktop desktop(QWidget* parent, Store& store) {
    QPointer<QWidget> owner(parent);
    QPointer<Store> live(&store);
    return {
        [owner](const QString& message, const QString& info, const QString& button) {
            return Ui::confirm(owner, message, info, button);
        },
        Mailer::systemLauncher(),
        [owner](const QString& proposed) {
            return SaveDialog::choose(owner, QStringLiteral("Save PDF"), DialogFolders::pdf, proposed,
                                      QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        },
        [live](const QString& path) {
            if (live)
                showSavedInFolder(*live, path);
        },
        [live](const QUrl& url) { return live && Opener::open(*live, url); },
        [owner](const QString& notice, const std::function<void()>& then) {
            Ui::tellThen(owner ? owner->window() : nullptr, notice, then);
        },
    };
}

void tellFirst(const Desktop& desktop, Store& store, const QString& notice,
               const std::function<void()>& then) {
    if (desktop.tellFirst) {
        desktop.tellFirst(notice, then);
        return;
    }
    // Set before `then` runs, so a failure that `then` reports isn't overwritten by the notice.
    store.setLastError(notice);
    then();
}

namespace {
// `start` is set only when a notice must come first, and passing it to tellFirst is what gets the
// e-mail opened. The result is `opened` in both cases, so true can also mean that the e-mail opens
// once the notice is closed.
bool documentActionsGoOn(Store& store, const SendFollowUp::Sending& sending, const Desktop& desktop) {
    if (sending.start)
        tellFirst(desktop, store, sending.noticeFirst, sending.start);
    return sending.opened;
}
} // namespace

bool email(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop,
           const InvoiceExporter::ReportPdf& report) {
    const Invoice* found = store.db().invoices.byId(invoiceId);
    if (!found)
        return false;
    // A copy, because the questions below may stay up for a while and the store's record can
    // change or go in the meantime.
    const Invoice invoice = *found;
    // A restore may leave its lines charging what another invoice bills: the user chooses, and
    // the did-you-send question's "Mark as Sent" then doesn't ask it again.
    const auto twice = BillingLinks::chargedTwiceQuestion(store.db(), invoiceId);
    // Without a `confirm` callback nobody can make this choice, so an invoice that charges twice
    // isn't sent at all.
    if (twice &&
        (!desktop.confirm || !desktop.confirm(twice->message, twice->info, SendCheck::confirmButton())))
        return false;
    if (!SendCheck::goAhead(SendCheck::problems(invoice, store), invoice.number, desktop.confirm))
        return false;
    // `registers` is true only for an invoice without `sentAt`, so e-mailing a sent one again
    // raises no question. `twice` can hold a value here only if the user agreed above, which is
    // why it serves as `chargedTwiceChosen`.
    const auto sending = SendFollowUp::send(
        store, settings, invoice.id, false, !invoice.sentAt,
        [&](const Mailer::Told& refused) {
            return InvoiceExporter::email(invoice, store, false, report, desktop.mailer, refused);
        },
        twice.has_value());
    return documentActionsGoOn(store, sending, desktop);
}

// Registers on every call, unlike email(), since each reminder is a sending of its own even when
// the invoice was sent or reminded before. The empty report means that no project report goes
// along.
bool sendReminder(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop) {
    const Invoice* found = store.db().invoices.byId(invoiceId);
    if (!found)
        return false;
    const Invoice invoice = *found;
    const auto sending =
        SendFollowUp::send(store, settings, invoice.id, true, true, [&](const Mailer::Told& refused) {
            return InvoiceExporter::email(invoice, store, true, {}, desktop.mailer, refused);
        });
    return documentActionsGoOn(store, sending, desktop);
}

bool savePDF(Store& store, const QUuid& invoiceId, QSettings& settings, const Desktop& desktop) {
    const Invoice* found = store.db().invoices.byId(invoiceId);
    if (!found || !desktop.choosePath)
        return false;
    const Invoice invoice = *found;
    const QString path = desktop.choosePath(InvoiceExporter::fileName(invoice, store.db()));
    // An empty path is a cancelled dialog, so it returns false without an error.
    if (path.isEmpty())
        return false;
    if (!InvoiceExporter::savePDF(invoice, store, path))
        return false;
    // Remembered only after the file was written, so a cancelled or failed save raises no question
    // later. An invoice in any other status is saved without being remembered.
    if (invoice.status() == InvoiceStatus::draft)
        SendFollowUp::opened(settings, invoice.id);
    if (desktop.reveal)
        desktop.reveal(path);
    return true;
}

bool openPDF(Store& store, const QUuid& invoiceId, const Desktop& desktop) {
    const Invoice* found = store.db().invoices.byId(invoiceId);
    if (!found)
        return false;
    const InvoiceExporter::PdfFile file = InvoiceExporter::tempPDF(*found, store.db());
    if (!file.ok()) {
        // The error is put in the store here because tempPDF is given just the database and hands
        // its error back in the result.
        store.setLastError(QStringLiteral("Couldn't make the PDF: ") + file.error);
        return false;
    }
    return desktop.open && desktop.open(QUrl::fromLocalFile(file.path));
}

// The actions keep the invoice's id and not the record, so each click works on the invoice as it
// is then, and does nothing if it has been deleted. They ignore the returned bool; failures reach
// the user through the store.
QList<QAction*> invoiceActions(QWidget* page, Store& store, const QUuid& invoiceId,
                               const InvoiceExporter::ReportPdf& report) {
    QPointer<Store> live(&store);
    auto make = [&](const QString& name, const QString& title, std::function<void(Store&)> run) {
        auto* action = new QAction(title, page);
        action->setObjectName(name);
        // `page` is the context of the connection, so the captured raw `page` isn't used after the
        // page is destroyed. The store can go separately and is checked on each click.
        QObject::connect(action, &QAction::triggered, page, [live, run] {
            if (live)
                run(*live);
        });
        return action;
    };
    QList<QAction*> out;
    out << make(QStringLiteral("emailInvoice"), QStringLiteral("Email"), [page, invoiceId](Store& s) {
        // Lives only for this click, which is enough because SendFollowUp::send doesn't use
        // `settings` after it returns.
        QSettings settings;
        email(s, invoiceId, settings, desktop(page, s));
    });
    // An empty function means there is no report, and the action is left out: four actions without
    // it, five with it.
    if (report)
        out << make(QStringLiteral("emailInvoiceWithReport"), QStringLiteral("Email with Project Report"),
                    [page, invoiceId, report](Store& s) {
                        QSettings settings;
                        email(s, invoiceId, settings, desktop(page, s), report);
                    });
    out << make(QStringLiteral("sendReminder"), QStringLiteral("Send Reminder"), [page, invoiceId](Store& s) {
        QSettings settings;
        sendReminder(s, invoiceId, settings, desktop(page, s));
    });
    out << make(QStringLiteral("savePDF"), QStringLiteral("Save PDF…"), [page, invoiceId](Store& s) {
        QSettings settings;
        savePDF(s, invoiceId, settings, desktop(page, s));
    });
    out << make(QStringLiteral("openPDF"), QStringLiteral("Open PDF"),
                [page, invoiceId](Store& s) { openPDF(s, invoiceId, desktop(page, s)); });
    return out;
}

} // namespace DocumentActions
