/*
 * Shows one quote as a page with a status pill, action buttons, an editor and a preview, and
 * carries out the action the user picks. It keeps the quote's id and looks the quote up again for
 * each refresh and action, so when the quote is gone the toolbar empties and actions do nothing.
 * Button clicks and menu entries both arrive in trigger as their title text, and from there go to
 * the exporter, the mail hand-off, navigation or the Quotes operations. Store changes come back
 * through ShownChanges to refresh, which decides what the toolbar offers.
 */
#include "quotes/gui/QuoteDetailView.h"

#include "documents/core/InvoiceExporter.h"

#include "documents/core/SendCheck.h"
#include "documents/core/SendFollowUp.h"
#include "documents/gui/DocumentPreview.h"
#include "nav/core/NavModel.h"
#include "quotes/core/QuoteExporter.h"
#include "quotes/core/QuoteList.h"
#include "quotes/core/Quotes.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/core/Opener.h"
#include "ui/gui/Pill.h"
#include "ui/gui/SaveDialog.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// These texts are keys as well as labels: refresh and trigger compare against them to tell the
// actions apart. They have to stay distinct from each other and from the titles of the status
// entries.
const QString savePdf = QStringLiteral("Save PDF");
const QString openPdf = QStringLiteral("Open PDF");
const QString emailQuote = QStringLiteral("Email quote");
// Only ever a visible text. The button's accessible name stays the first wording, so refresh still
// recognises it.
const QString emailAgain = QStringLiteral("Email again");
const QString openInvoice = QStringLiteral("Open invoice");
const QString createInvoice = QStringLiteral("Create invoice");
const QString openProject = QStringLiteral("Open project");
const QString createProject = QStringLiteral("Create project");
const QString more = QStringLiteral("More");
const QString duplicateEntry = QStringLiteral("Duplicate");
const QString deleteEntry = QStringLiteral("Delete quote");
// The order here is the order of the status entries in the menu.
const QList<Quotes::StatusMark> marks{Quotes::StatusMark::sent, Quotes::StatusMark::accepted,
                                      Quotes::StatusMark::declined, Quotes::StatusMark::draft};
} // namespace

QuoteDetailView::QuoteDetailView(Store& store, NavModel& nav, const QUuid& quoteId, QWidget* parent)
    : RecordPageView(store, nav, Route::quote(quoteId), parent), m_store(store), m_nav(nav), m_id(quoteId) {
    QHBoxLayout* bar = toolbar();
    m_pill = new Pill(QString(), QColor(), this);
    bar->addWidget(m_pill);

    // The order of the rows is the order in the toolbar. The open and create variants are all
    // built once, and refresh shows the ones that fit the quote.
    const struct {
        QString title;
        const char* symbol;
        QString help;
    } items[] = {
        {savePdf, "arrow.down.doc", QStringLiteral("Save as PDF")},
        {openPdf, "printer", QStringLiteral("Open the PDF in your PDF viewer to print")},
        {emailQuote, "paperplane", QStringLiteral("Email the quote to the client, with the PDF attached")},
        {openInvoice, "doc.text", QStringLiteral("Open the invoice made from this quote")},
        {createInvoice, "arrow.right.doc.on.clipboard",
         QStringLiteral("Make a draft invoice with these lines (marks the quote accepted)")},
        {openProject, "folder", QString()},
        {createProject, "folder.badge.plus",
         QStringLiteral("Accept the quote and start a project with a payment schedule and deposit invoice")},
    };
    for (const auto& item : items)
        bar->addWidget(addItem(item.title, QString::fromLatin1(item.symbol), item.help));
    m_more = Ui::toolbarButton(more, QStringLiteral("ellipsis.circle"), this);
    m_more->setAccessibleName(more);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_more);
    m_more->setMenu(m_menu);
    // Filled each time it is about to open, so the entries match the quote's dates at that moment
    // and refresh needn't maintain them.
    connect(m_menu, &QMenu::aboutToShow, this, &QuoteDetailView::fillMenu);
    bar->addWidget(m_more);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    m_editor = new QuoteEditorForm(store, nav, quoteId, split);
    m_editor->setMinimumFormWidth(420);
    split->addWidget(m_editor);
    m_preview = new DocumentPreview(store, DocumentKind::quote, quoteId, split);
    m_preview->setMinimumWidth(320);
    split->addWidget(m_preview);
    // With stretch 0 for the form and 1 for the preview, extra window width goes to the preview.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The form's label column asks a little more than the ideal 480.
    split->setSizes({600, 500});
    setContent(split);

    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    // The watcher tells of later changes, so the first fill is called by hand. Both calls need the
    // finished toolbar, as they touch the pill, the items and the More button.
    refresh();
    applyIcons();
}

QToolButton* QuoteDetailView::addItem(const QString& title, const QString& symbol, const QString& help) {
    QToolButton* button = Ui::toolbarButton(title, symbol, this);
    button->setAccessibleName(title);
    button->setToolTip(help);
    // The text is read at the click, not captured at creation, because refresh can change it to
    // the second e-mail wording. trigger accepts both wordings.
    connect(button, &QToolButton::clicked, this, [this, button] { trigger(button->text()); });
    m_items.append(button);
    return button;
}

void QuoteDetailView::applyIcons() {
    // The list is copied before the More button is added, so m_items keeps only the buttons whose
    // visibility refresh decides by title.
    Ui::tintToolbarSymbols(this, QList<QToolButton*>(m_items) << m_more);
}

void QuoteDetailView::changeEvent(QEvent* event) {
    // The symbols are tinted to suit the palette, so a switch between light and dark needs them
    // tinted again.
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
    RecordPageView::changeEvent(event);
}

QuoteProjectSheet* QuoteDetailView::projectSheet() const {
    return m_sheet;
}

void QuoteDetailView::refresh() {
    const Database& db = m_store.db();
    const Quote* quote = db.quotes.byId(m_id);
    m_pill->setVisible(quote);
    m_more->setVisible(quote);
    if (!quote) {
        for (QToolButton* item : std::as_const(m_items))
            item->hide();
        return;
    }
    setWindowTitle(title());
    m_pill->setText(label(quote->status()));
    m_pill->setColor(QuoteList::statusColor(quote->status()));
    const bool declined = quote->status() == QuoteStatus::declined;
    // Tests whether the records can still be found, not just whether the links are set. A quote
    // whose invoice is gone therefore offers to create one instead of a dead link.
    const bool invoiceShown = Lookups::invoice(db, quote->invoiceId).has_value();
    const bool projectShown = Lookups::project(db, quote->projectId).has_value();
    for (QToolButton* item : std::as_const(m_items)) {
        const QString title = item->accessibleName();
        bool shown = true; // the PDF and e-mail items always
        if (title == emailQuote) {
            item->setText(quote->sentAt ? emailAgain : emailQuote);
        } else if (title == openInvoice)
            shown = invoiceShown;
        else if (title == createInvoice)
            shown = !invoiceShown && !declined;
        else if (title == openProject)
            shown = projectShown;
        else if (title == createProject)
            shown = !projectShown && !declined;
        item->setVisible(shown);
    }
}

QStringList QuoteDetailView::toolbarItems() const {
    QStringList out;
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while the
    // page's window isn't on screen, and the list would come out empty.
    if (!m_pill->isHidden())
        out << m_pill->text();
    for (QToolButton* item : m_items)
        if (!item->isHidden())
            out << item->text();
    if (!m_more->isHidden())
        out << more;
    return out;
}

QStringList QuoteDetailView::menuEntries() const {
    const Quote* quote = m_store.db().quotes.byId(m_id);
    if (!quote)
        return {};
    QStringList out;
    for (Quotes::StatusMark mark : marks)
        if (Quotes::offers(*quote, mark))
            out << Quotes::title(mark);
    // The dash isn't an action: fillMenu turns it into a separator.
    out << QStringLiteral("-") << duplicateEntry << deleteEntry;
    return out;
}

void QuoteDetailView::fillMenu() {
    m_menu->clear();
    for (const QString& entry : menuEntries()) {
        if (entry == u"-") {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry);
        // The entry is captured by value, because the loop's string is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, entry] { trigger(entry); });
    }
}

void QuoteDetailView::trigger(const QString& title) {
    const Quote* found = m_store.db().quotes.byId(m_id);
    if (!found)
        return;
    // Copied because the branches below open dialogs and change the store, after which the found
    // pointer may no longer hold.
    const Quote quote = *found;
    if (title == savePdf) {
        const QString path = SaveDialog::choose(this, QStringLiteral("Save PDF"), DialogFolders::pdf,
                                                QuoteExporter::fileName(quote, m_store.db()),
                                                QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        // No path means the user cancelled, which isn't reported as an error.
        if (path.isEmpty())
            return;
        // The returned value is the error text, so a filled result is the failure and an empty one
        // means the file was written.
        if (const auto error = QuoteExporter::writePDF(quote, m_store, path)) {
            m_store.setLastError(QStringLiteral("Couldn't save the PDF: ") + *error);
            return;
        }
        // Only a draft is reported to SendFollowUp; a quote with any other status has its PDF
        // saved without that step.
        if (quote.status() == QuoteStatus::draft) {
            QSettings settings;
            SendFollowUp::opened(settings, quote.id);
        }
        showSavedInFolder(m_store, path);
    } else if (title == openPdf) {
        if (const auto path = QuoteExporter::tempPDF(quote, m_store))
            Opener::open(m_store, QUrl::fromLocalFile(*path));
        else
            m_store.setLastError(QStringLiteral("The PDF couldn't be made."));
    } else if (title == emailQuote || title == emailAgain) {
        email();
    } else if (title == openInvoice && quote.invoiceId) {
        m_nav.navigate(Route::invoice(*quote.invoiceId));
    } else if (title == createInvoice) {
        makeInvoice();
    } else if (title == openProject && quote.projectId) {
        m_nav.navigate(Route::project(*quote.projectId));
    } else if (title == createProject) {
        // A second click while the sheet is up is ignored. open returns at once, so the sheet is
        // left to delete itself when closed, and its parent is the window rather than this page.
        if (m_sheet)
            return;
        m_sheet = new QuoteProjectSheet(m_store, m_nav, quote, window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->open();
    } else if (title == duplicateEntry) {
        duplicate();
    } else if (title == deleteEntry) {
        deleteQuote();
    } else {
        // Offers is asked again, as the quote may have changed since the menu was filled. An open
        // action whose link is empty also ends up here and matches no mark.
        for (Quotes::StatusMark mark : marks)
            if (title == Quotes::title(mark) && Quotes::offers(quote, mark))
                Quotes::mark(m_store, m_id, mark);
    }
}

void QuoteDetailView::email(const Mailer::Launcher& launcher) {
    const Quote* found = m_store.db().quotes.byId(m_id);
    if (!found)
        return;
    const Quote quote = *found;
    const QStringList problems = SendCheck::problems(quote, m_store);
    // The dialog is passed in as a callback, so SendCheck decides whether the problems call for a
    // question and this page only supplies the way to ask it.
    const auto confirm = [this](const QString& message, const QString& info, const QString& button) {
        return Ui::confirm(this, message, info, button);
    };
    if (!SendCheck::goAhead(problems, quote.number, confirm))
        return;
    QSettings settings;
    const auto sending = SendFollowUp::send(
        m_store, settings, quote.id, false, !quote.sentAt,
        [&](const Mailer::Told& refused) { return QuoteExporter::email(quote, m_store, launcher, refused); });
    // On the window, so the hand-off still follows once this page is gone.
    if (sending.start)
        Ui::tellThen(window(), sending.noticeFirst, sending.start);
}

void QuoteDetailView::makeInvoice() {
    const Quote* found = m_store.db().quotes.byId(m_id);
    if (!found)
        return;
    const Quote quote = *found;
    // The question is asked only when a schedule exists. With a quote of 1000 split into two
    // payments of 500, invoicing the whole as well would bill 2000.
    if (Quotes::hasPaymentSchedule(m_store.db(), quote) &&
        !Ui::confirm(
            this, QStringLiteral("Invoice the whole of ") + quote.number + QLatin1Char('?'),
            QStringLiteral("Its project already has a payment schedule, so your client could be charged "
                           "twice. To invoice one payment at a time, use the project's Payments tab."),
            QStringLiteral("Invoice Whole Quote")))
        return;
    // This also opens an invoice that already existed. If the quote vanished while the dialog was
    // open, nothing comes back and the page stays.
    if (const auto invoice = Quotes::invoiceFromQuote(m_store, m_id))
        m_nav.navigate(Route::invoice(invoice->id));
}

void QuoteDetailView::duplicate() {
    if (const auto copy = Quotes::duplicate(m_store, m_id))
        m_nav.navigate(Route::quote(copy->id));
}

void QuoteDetailView::deleteQuote() {
    const Quote* found = m_store.db().quotes.byId(m_id);
    if (!found)
        return;
    // Everything needed from the found quote is read before the dialog opens; afterwards only the
    // id is used.
    const QString info = found->invoiceId ? QStringLiteral("The invoice made from it is kept.") : QString();
    if (!Ui::confirm(this, QStringLiteral("Delete ") + found->number + QLatin1Char('?'), info,
                     QStringLiteral("Delete")))
        return;
    // Binning comes before leaving, and leaving comes last, because the page may not outlive the
    // pop and nothing here should touch it afterwards.
    Bin::binQuote(m_store, m_id);
    m_nav.pop();
}
