/*
 * Builds the page for one invoice: a header of buttons above a stack that holds either the editor
 * beside the preview or a notice that the invoice is missing. The constructor makes the widgets
 * once; refresh() then only sets texts, visibility and menus, from the InvoiceToolbar worked out
 * for the stored invoice. A choice in the "More" menu goes through run(), which asks the user
 * where needed and changes the store. The page keeps the invoice's id rather than a pointer, and
 * looks the record up anew each time because it can disappear while the page is open.
 */
#include "invoicing/gui/InvoiceDetailView.h"

#include "documents/gui/DocumentActions.h"
#include "documents/gui/DocumentPreview.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "invoicing/gui/PaymentSheet.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "reports/core/ProjectReport.h"
#include "store/core/BillingLinks.h"
#include "store/core/RestoreNotes.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/Pill.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The preview's pane: the secondary colour at 8 % behind whatever it shows.
class PreviewPane : public QWidget {
public:
    explicit PreviewPane(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("previewArea"));
        setMinimumWidth(320);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is taken from the palette at each paint, so the pane follows a change of
        // theme without keeping a colour of its own.
        QPainter(this).fillRect(rect(), Theme::withOpacity(Theme::secondary(palette()), 0.08));
    }
};

// A sentence the user reads and dismisses; the page goes on meanwhile.
void tell(QWidget* page, const QString& sentence) {
    // Made on the heap because open() returns at once: a box on the stack would be destroyed as
    // this function ends.
    auto* box = new QMessageBox(QMessageBox::Information, page->windowTitle(), sentence,
                                QMessageBox::NoButton, ModalFront::over(page));
    // The box was made with NoButton, so this is its one button, with a fixed text instead of the
    // platform's.
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    Ui::wholeTexts(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
} // namespace

// The order matters: refresh() and applyIcons() use the buttons, labels and stack without null
// checks, so both run after everything has been built.
InvoiceDetailView::InvoiceDetailView(Store& store, NavModel& nav, const QUuid& invoiceId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_id(invoiceId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new HeaderBar(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 12, 7);
    row->setSpacing(8);
    row->addWidget(RecordPageView::backButton(nav, header));
    m_title = RecordPageView::titleLabel(header);
    // The title alone has a stretch factor, so it takes the spare width and holds the pill and
    // buttons at the right edge.
    row->addWidget(m_title, 1);
    m_pill = new Pill(QString(), QColor(), header);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    m_documentActions = new QWidget(header);
    m_documentActions->setObjectName(QStringLiteral("documentActions"));
    auto* documents = new QHBoxLayout(m_documentActions);
    documents->setContentsMargins(0, 0, 0, 0);
    documents->setSpacing(8);
    // Actions are found by object name, so the order in which invoiceActions() returns them
    // doesn't decide the order of the buttons; the table below does.
    QHash<QString, QAction*> actions;
    for (QAction* action :
         DocumentActions::invoiceActions(this, store, invoiceId, ProjectReport::invoiceAttachment(store)))
        actions.insert(action->objectName(), action);
    // The toolbar's own names and order: Save PDF, Open PDF, Send reminder, the e-mail control.
    const struct {
        const char* name;
        const char* text;
        const char* symbol;
        const char* help;
    } members[] = {
        {"savePDF", "Save PDF", "arrow.down.doc", "Save as PDF"},
        {"openPDF", "Open PDF", "printer", "Open the PDF in your PDF viewer to print"},
        {"sendReminder", "Send reminder", "bell", ""},
        {"emailInvoice", "Email invoice", "paperplane", ""},
    };
    // An entry without a matching action gets no button, which is why refresh() checks for null.
    // "emailInvoiceWithReport" isn't in the table: it is reached through the e-mail menu.
    for (const auto& member : members) {
        QAction* action = actions.value(QLatin1String(member.name));
        if (!action)
            continue;
        auto* button = Ui::toolbarButton(QString::fromUtf8(member.text), QString::fromLatin1(member.symbol),
                                         m_documentActions);
        button->setObjectName(action->objectName());
        button->setToolTip(QString::fromUtf8(member.help));
        // Only the click is tied to the action. Text, tooltip and visibility stay the button's
        // own, so refresh() can change them without touching the action.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        documents->addWidget(button);
        m_documentButtons.insert(action->objectName(), button);
    }
    // Owned by the page, since QToolButton::setMenu() takes no ownership. The menu therefore
    // outlives being detached from the e-mail button and can be attached again.
    m_emailMenu = new QMenu(this);
    m_emailMenu->setObjectName(QStringLiteral("emailMenu"));
    connect(m_emailMenu->addAction(QStringLiteral("Email invoice")), &QAction::triggered,
            actions.value(QStringLiteral("emailInvoice")), &QAction::trigger);
    connect(m_emailMenu->addAction(QStringLiteral("Email invoice with project report")), &QAction::triggered,
            actions.value(QStringLiteral("emailInvoiceWithReport")), &QAction::trigger);
    row->addWidget(m_documentActions);
    m_recordPayment =
        Ui::toolbarButton(QStringLiteral("Record payment"), QStringLiteral("sterlingsign.circle"), header);
    connect(m_recordPayment, &QToolButton::clicked, this, &InvoiceDetailView::openPaymentSheet);
    row->addWidget(m_recordPayment);
    m_more = Ui::toolbarButton(QStringLiteral("More"), QStringLiteral("ellipsis.circle"), header);
    // The button has no action of its own, so a press opens the menu straight away.
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_moreMenu = new QMenu(m_more);
    m_more->setMenu(m_moreMenu);
    row->addWidget(m_more);
    column->addWidget(header);

    // The order of adding fixes the indexes: the split is page 0 and the missing page is 1.
    // refresh() and showsMissing() rely on these numbers.
    m_stack = new QStackedWidget(this);
    auto* split = new QSplitter(Qt::Horizontal, m_stack);
    split->setChildrenCollapsible(false);
    m_editor = new InvoiceEditorForm(store, invoiceId, split);
    m_editor->setMinimumFormWidth(420);
    split->addWidget(m_editor);
    m_preview = new PreviewPane(split);
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(new DocumentPreview(store, DocumentKind::invoice, invoiceId, m_preview));
    split->addWidget(m_preview);
    // With stretch 0 for the editor and 1 for the preview, extra window width goes to the preview.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // Ideally 480 wide; the form's 200-point label column asks a little more here.
    split->setSizes({600, 500});
    m_stack->addWidget(split);
    m_stack->addWidget(RecordPageView::missingPage(m_stack));
    column->addWidget(m_stack, 1);

    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
    applyIcons();
}

// The toolbar symbols are tinted from the theme, so they have to be tinted again when the palette
// changes.
void InvoiceDetailView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
    QWidget::changeEvent(event);
}

// Spontaneous show events come from the window system, for example when a minimised window
// returns, and are passed over. The queued call runs once control is back in the event loop, and
// is dropped if the page is destroyed first.
void InvoiceDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the page is on screen, so the alert opens over it.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &InvoiceDetailView::tellRestoreNote, Qt::QueuedConnection);
}

// The page may have been hidden again between the queued call and now. Returning before take()
// leaves the note unasked for, so a later show can still tell it.
void InvoiceDetailView::tellRestoreNote() {
    if (!isVisible())
        return;
    if (const std::optional<QString> said = RestoreNotes::of(m_store).take(m_id))
        tell(this, *said);
}

void InvoiceDetailView::applyIcons() {
    Ui::tintToolbarSymbols(this, QList<QToolButton*>(m_documentButtons.values())
                                     << m_recordPayment << m_more);
}

bool InvoiceDetailView::showsMissing() const {
    return m_stack->currentIndex() == 1;
}

QString InvoiceDetailView::title() const {
    return m_title->text();
}

// Brings the header in line with the stored invoice. When the invoice is gone it turns to the
// missing page, hides the header's controls and returns early, leaving m_toolbar and the window
// title as they last were.
void InvoiceDetailView::refresh() {
    const Invoice* invoice = m_store.db().invoices.byId(m_id);
    m_stack->setCurrentIndex(invoice ? 0 : 1);
    const bool shown = invoice != nullptr;
    m_pill->setVisible(shown);
    // Hidden first in either case; further down it is shown again only if the toolbar offers
    // recording a payment.
    m_recordPayment->setVisible(false);
    m_documentActions->setVisible(shown);
    m_more->setVisible(shown);
    if (!invoice) {
        m_title->setText(QStringLiteral("Invoice"));
        return;
    }
    m_title->setText(QStringLiteral("Invoice ") + invoice->number);
    setWindowTitle(m_title->text());
    m_toolbar = InvoiceToolbar::of(*invoice);
    m_pill->setText(label(m_toolbar.status));
    m_pill->setColor(InvoiceRowDelegate::statusColor(m_toolbar.status, palette()));
    m_recordPayment->setVisible(m_toolbar.recordPayment);
    if (QToolButton* reminder = m_documentButtons.value(QStringLiteral("sendReminder")))
        reminder->setVisible(m_toolbar.sendReminder);
    if (QToolButton* email = m_documentButtons.value(QStringLiteral("emailInvoice"))) {
        email->setVisible(m_toolbar.email);
        email->setText(m_toolbar.emailTitle);
        const bool menu = m_toolbar.emailWithReport;
        // Acts only when a menu has to be attached or detached. If the report is on offer and the
        // menu is already there, both sides are true and nothing changes. With InstantPopup a
        // press opens the menu instead of triggering the button's own e-mail action; without a
        // menu the click sends the invoice alone.
        if (menu != (email->menu() != nullptr)) {
            email->setMenu(menu ? m_emailMenu : nullptr);
            email->setPopupMode(menu ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
            email->setToolTip(menu ? QStringLiteral("Email the invoice, with or without the project report")
                                   : QString());
        }
    }
    rebuildMore();
}

// Starts from an empty menu each time. clear() deletes the actions the menu owns, and their
// connections go with them, so no item runs twice after several refreshes.
void InvoiceDetailView::rebuildMore() {
    m_moreMenu->clear();
    for (InvoiceToolbar::More item : std::as_const(m_toolbar.more)) {
        if (item == InvoiceToolbar::More::divider) {
            m_moreMenu->addSeparator();
            continue;
        }
        QAction* action = m_moreMenu->addAction(InvoiceToolbar::title(item));
        connect(action, &QAction::triggered, this, [this, item] { run(item); });
    }
}

QStringList InvoiceDetailView::moreItems() const {
    QStringList items;
    for (const QAction* action : m_moreMenu->actions())
        items << (action->isSeparator() ? QString() : action->text());
    return items;
}

// Looks the invoice up first, since it may have gone since the menu was filled; then nothing
// happens.
void InvoiceDetailView::run(InvoiceToolbar::More item) {
    const Invoice* found = m_store.db().invoices.byId(m_id);
    if (!found)
        return;
    // A copy, because the questions below wait for the user, and the store may change meanwhile
    // and leave the pointer dangling.
    const Invoice invoice = *found;
    auto ask = [this](const InvoiceLifecycle::Question& question) {
        return Ui::confirm(this, question.message, question.info, question.button);
    };
    // An unsent invoice that would count as sent while it charges what another invoice bills: the
    // user chooses, with `button` to go on.
    auto goesOut = [&](const QString& button) {
        // An invoice with sentAt set gives no question, so the answer is true without asking. An
        // unsent one asks only if chargedTwiceQuestion() returns something; declining gives false
        // and the caller changes nothing.
        const auto twice =
            invoice.sentAt ? std::nullopt : BillingLinks::chargedTwiceQuestion(m_store.db(), m_id);
        return !twice || ask({twice->message, twice->info, button});
    };
    switch (item) {
    case InvoiceToolbar::More::markSent:
        if (goesOut(QStringLiteral("Mark as Sent")))
            InvoiceLifecycle::markSent(m_store, m_id);
        break;
    case InvoiceToolbar::More::markDraft:
        if (ask(InvoiceLifecycle::draftAgainQuestion(invoice)))
            InvoiceLifecycle::markDraft(m_store, m_id);
        break;
    case InvoiceToolbar::More::markFullyPaid:
        // It marks an unsent invoice sent as well.
        if (goesOut(QStringLiteral("Mark Fully Paid")))
            InvoiceLifecycle::markFullyPaid(m_store, m_id);
        break;
    // rebuildMore() turns dividers into separators that run nothing; the case is here to complete
    // the switch.
    case InvoiceToolbar::More::divider:
        break;
    case InvoiceToolbar::More::voidInvoice:
        if (ask(InvoiceLifecycle::voidQuestion(invoice)))
            InvoiceLifecycle::setVoided(m_store, m_id, true);
        break;
    case InvoiceToolbar::More::restoreInvoice:
        // Restoring asks nothing beforehand, unlike voiding, but may return a sentence to show
        // afterwards.
        if (const std::optional<QString> said = InvoiceLifecycle::setVoided(m_store, m_id, false))
            tell(this, *said);
        break;
    case InvoiceToolbar::More::deleteDraft:
        if (ask(InvoiceLifecycle::deleteQuestion(invoice))) {
            InvoiceLifecycle::deleteDraft(m_store, m_id);
            // After the menu that asked has closed: popping deletes this page.
            QMetaObject::invokeMethod(&m_nav, &NavModel::pop, Qt::QueuedConnection);
        }
        break;
    }
}

void InvoiceDetailView::openPaymentSheet() {
    // m_sheet is a QPointer, so it becomes null when the closed sheet deletes itself. Until then a
    // second call does nothing, which keeps it to one sheet at a time.
    if (m_sheet || !m_store.db().invoices.containsId(m_id))
        return;
    m_sheet = new PaymentSheet(m_store, m_id, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}
