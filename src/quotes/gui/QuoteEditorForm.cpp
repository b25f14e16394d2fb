/*
 * Builds the form for one quote and keeps it in step with the store. The quote is looked up by its
 * id at each use, so the form holds no copy that could go stale. A control's signal goes through
 * edit() or the line edits to QuoteEditing, which changes the store. Store changes come back
 * through refresh(), which either refills the existing controls with showValues() or, when
 * fingerprint() differs, replaces the sections with rebuild(). The lock state feeds both the
 * fingerprint and the enabling of the sections, so unlocking also ends in a rebuild.
 */
#include "quotes/gui/QuoteEditorForm.h"

#include "documents/core/SentDocuments.h"
#include "documents/gui/DocumentLinesEditor.h"
#include "documents/gui/SentLockBanner.h"
#include "documents/gui/TemplatePicker.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "quotes/core/QuoteEditing.h"
#include "quotes/core/Quotes.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Plain text is forced because QLabel otherwise guesses the format, and a value holding something
// like "<b>" would be drawn as markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDateEdit* dateEdit(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    return edit;
}

// The field at its own width at the leading edge of its row.
QWidget* leading(QWidget* field) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    // The stretch takes the spare width, which would otherwise widen the field to the whole row.
    row->addStretch(1);
    field->setMinimumWidth(160);
    return holder;
}
} // namespace

void QuoteEditorForm::setMinimumFormWidth(int width) {
    m_form->setMinimumFormWidth(width);
}

// The lock section is added first, so it stands above the sections that rebuild() adds later. It
// must also exist before rebuild() runs, which sets its visibility.
QuoteEditorForm::QuoteEditorForm(Store& store, NavModel& nav, const QUuid& quoteId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_id(quoteId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new WideFormStyle(this);
    column->addWidget(m_form);
    m_lockSection = m_form->addSection();
    m_lockBanner = new SentLockBanner(store, DocumentKind::quote, quoteId, this);
    // setUnlocked() passes the state back to the banner; its check for an unchanged value ends
    // that round trip.
    connect(m_lockBanner, &SentLockBanner::unlockedChanged, this, &QuoteEditorForm::setUnlocked);
    m_lockSection->addRow(m_lockBanner);
    // Listens to all changes, not just those of this quote: the currency, the tax word, the
    // validity choices, the linked invoice and the duplicate-number check also depend on other
    // data in the store.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    rebuild();
}

// False once the quote is gone. The unlocking lives in this form alone and is not written to the
// quote, so a new form for the same quote starts with m_unlocked false.
bool QuoteEditorForm::locked() const {
    const Quote* quote = m_store.db().quotes.byId(m_id);
    return quote && QuoteEditing::isLocked(*quote, m_unlocked);
}

void QuoteEditorForm::setUnlocked(bool unlocked) {
    if (m_unlocked == unlocked)
        return;
    // Set before rebuild(), which reads it through locked() to decide whether the new sections are
    // enabled.
    m_unlocked = unlocked;
    m_lockBanner->setUnlocked(unlocked);
    rebuild();
}

// Joins the parts with "|". A quote with lines A and B, not locked, not sent, with no history or
// invoice, gives "A|B|0|0|0|" and then currency, tax and validity. Swapping the lines gives
// "B|A|...", hence a rebuild. A changed price or description is left out on purpose: it needs only
// showValues(), and the field being typed in survives.
QString QuoteEditorForm::fingerprint() const {
    const Quote* quote = m_store.db().quotes.byId(m_id);
    if (!quote)
        return {};
    QStringList parts;
    for (const InvoiceLine& line : quote->lines)
        parts << line.id.toString();
    // Two separate flags: a sent quote that was unlocked gives 0 and 1, a draft 0 and 0. Without
    // the second, a quote sent while unlocked could differ only by its history rows, yet the
    // banner's visibility is set only in rebuild().
    parts << QString::number(locked()) << QString::number(bool(quote->sentAt || quote->acceptedAt));
    for (const auto& [title, value] : Quotes::history(*quote))
        parts << title + value;
    // Looks the invoice up instead of testing the id, so the link row also goes when the invoice
    // is deleted and the quote still names it.
    parts << QString::number(Lookups::invoice(m_store.db(), quote->invoiceId).has_value());
    parts << quote->currency(m_store.db().settings) << quote->tax(m_store.db().settings);
    parts << QString::number(m_store.db().quoteSettings.validity());
    return parts.join(QLatin1Char('|'));
}

// Refilling keeps the widgets, and with them the focus and the cursor; only a changed fingerprint
// pays for new ones. When the quote is gone the last values stay as they are.
void QuoteEditorForm::refresh() {
    const Quote* quote = m_store.db().quotes.byId(m_id);
    if (!quote)
        return;
    if (fingerprint() != m_fingerprint)
        return rebuild();
    showValues(*quote);
}

// The callers' lambdas capture their signal arguments by reference, so the change has to run
// before this returns and must not be stored for later.
void QuoteEditorForm::edit(const std::function<void(Quote&)>& change) {
    QuoteEditing::edit(m_store, m_id, change);
}

void QuoteEditorForm::editLine(const QUuid& lineId, const std::function<void(InvoiceLine&)>& change) {
    QuoteEditing::editLine(m_store, m_id, lineId, change);
}

void QuoteEditorForm::addLine() {
    QuoteEditing::addLine(m_store, m_id);
}

void QuoteEditorForm::removeLine(const QUuid& lineId) {
    QuoteEditing::removeLine(m_store, m_id, lineId);
}

void QuoteEditorForm::moveLines(const QList<int>& offsets, int destination) {
    QuoteEditing::moveLines(m_store, m_id, offsets, destination);
}

void QuoteEditorForm::rebuild() {
    const Quote* found = m_store.db().quotes.byId(m_id);
    if (!found)
        return;
    // A copy, so all sections are made from the same state and nothing here depends on the store's
    // pointer staying valid while widgets are built.
    const Quote quote = *found;
    // Replacing the sections changes the height of the content, so the position is kept here and
    // put back at the end.
    const int scroll = m_form->verticalScrollBar()->value();
    // A rebuild may come from a click on a button in these sections: they go once that click is over.
    for (FormSection* section : std::as_const(m_rebuilt)) {
        // Reparenting takes the old section out of the form's layout and hides it at once, while
        // the object itself lives until the event loop deletes it.
        section->setParent(this);
        section->deleteLater();
    }
    // These all point into the sections just dropped. m_warning matters most: left set,
    // showWarning() could take the old box's warning for the current one and show none in the new
    // box. The other control pointers are overwritten by the make methods below.
    m_rebuilt.clear();
    m_lockable.clear();
    m_history.clear();
    m_invoiceLink = nullptr;
    m_warning = nullptr;

    // The lock banner shows while the quote has gone out; it follows the quote itself.
    m_lockSection->setVisible(SentDocuments::hasGone(quote));
    const bool isLocked = locked();
    // A braced list is evaluated from left to right, so the sections join the form in this order.
    for (FormSection* section : {makeQuoteSection(quote), makeLinesSection(quote), makeNotesSection(quote)}) {
        section->setEnabled(!isLocked);
        m_lockable.append(section);
        m_rebuilt.append(section);
    }
    // Kept out of m_lockable, so the invoice link still works while the quote is locked.
    m_rebuilt.append(makeHistorySection(quote));

    m_fingerprint = fingerprint();
    // Needed even for new sections: the make methods leave the two date fields, the totals and the
    // duplicate warning unfilled.
    showValues(quote);
    // Shown now, not at the next turn of the event loop, in a form already on screen.
    for (FormSection* section : std::as_const(m_rebuilt))
        section->show();
    m_form->verticalScrollBar()->setValue(scroll);
}

FormSection* QuoteEditorForm::makeQuoteSection(const Quote& quote) {
    FormSection* section = m_form->addSection(QStringLiteral("Quote"));
    section->addRow(QStringLiteral("Number"), makeNumberBox(quote));
    m_client =
        new ClientPicker(m_store, QStringLiteral("Client"), quote.clientId, QStringLiteral("No client"));
    connect(m_client, &ClientPicker::selectionEdited, this,
            [this](const std::optional<QUuid>& id) { edit([&](Quote& q) { q.clientId = id; }); });
    section->addRow(m_client->label(), m_client);
    m_project = new ProjectPicker(m_store, QStringLiteral("Project"), quote.projectId, quote.clientId,
                                  QStringLiteral("No project"));
    connect(m_project, &ProjectPicker::selectionEdited, this,
            [this](const std::optional<QUuid>& id) { edit([&](Quote& q) { q.projectId = id; }); });
    section->addRow(m_project->label(), m_project);
    m_issue = dateEdit(nullptr);
    connect(m_issue, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        // The picker gives only a day while the quote holds a date and time, so DayRules gets the
        // stored moment along with the new day.
        edit([&](Quote& q) { q.issueDate = DayRules::onDay(q.issueDate, day); });
    });
    section->addRow(QStringLiteral("Issue date"), leading(m_issue));
    m_valid = dateEdit(nullptr);
    connect(m_valid, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        edit([&](Quote& q) { q.validUntil = DayRules::onDay(q.validUntil, day); });
    });
    section->addRow(QStringLiteral("Valid until"), leading(m_valid));
    // Writes the same validUntil as the date field above. Whichever of the two is used, the
    // following showValues() brings the other into line.
    m_validFor =
        new DaysPicker(QStringLiteral("Valid for"), Quotes::validityChoices(m_store.db().quoteSettings),
                       quote.issueDate, quote.validUntil);
    connect(m_validFor, &DaysPicker::toEdited, this,
            [this](const QDateTime& to) { edit([&](Quote& q) { q.validUntil = to; }); });
    section->addRow(m_validFor->label(), m_validFor);
    m_template = new TemplatePicker(quote.template_);
    connect(m_template, &TemplatePicker::templateChosen, this,
            [this](InvoiceTemplate look) { edit([&](Quote& q) { q.template_ = look; }); });
    section->addRow(QStringLiteral("Template"), m_template);
    return section;
}

QWidget* QuoteEditorForm::makeNumberBox(const Quote& quote) {
    m_number = new QLineEdit(quote.number);
    // textEdited comes only from the user's typing, not from setText(), so showValues() can fill
    // the field without writing back to the quote.
    connect(m_number, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](Quote& q) { q.number = text; }); });
    // The duplicate-number warning sits under the number, so no empty row shows without it.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_number);
    m_warningHolder = new QWidget(box);
    auto* holderLayout = new QVBoxLayout(m_warningHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_warningHolder);
    return box;
}

// The callbacks name a line by its id and not by its row, so they still reach the right line after
// a move or a removal.
FormSection* QuoteEditorForm::makeLinesSection(const Quote& quote) {
    FormSection* section = m_form->addSection(QStringLiteral("Lines"));
    DocumentLinesEditor::Edits edits;
    edits.line = [this](const QUuid& lineId, const std::function<void(InvoiceLine&)>& change) {
        editLine(lineId, change);
    };
    edits.add = [this] { addLine(); };
    edits.remove = [this](const QUuid& lineId) { removeLine(lineId); };
    edits.move = [this](const QUuid& lineId, int to) { QuoteEditing::moveLine(m_store, m_id, lineId, to); };
    m_lines = new DocumentLinesEditor(std::move(edits));
    // Its rows are there before it joins the section, which sizes it then.
    showLines(quote);
    section->addRow(m_lines);
    section->addRow(m_lines->makeControls());
    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(2, 0, 2, 0);
    footerRow->addStretch(1);
    m_totals = plainLabel(QString(), footer);
    QFont totalsFont = Theme::font(Theme::TextStyle::callout, QApplication::font());
    totalsFont.setWeight(QFont::Medium);
    m_totals->setFont(totalsFont);
    footerRow->addWidget(m_totals);
    section->setFooter(footer);
    return section;
}

FormSection* QuoteEditorForm::makeNotesSection(const Quote& quote) {
    FormSection* section = m_form->addSection(QStringLiteral("Notes on quote"));
    m_notes = new FormTextEditor(quote.notes);
    m_notes->setMinimumHeight(60);
    m_notes->setMaximumHeight(120);
    connect(m_notes, &FormTextEditor::textEdited, this,
            [this](const QString& text) { edit([&](Quote& q) { q.notes = text; }); });
    section->addRow(m_notes);
    return section;
}

// showValues() never touches these labels. They stay right because fingerprint() holds each title
// and value, so a changed history makes the whole section again.
FormSection* QuoteEditorForm::makeHistorySection(const Quote& quote) {
    FormSection* section = m_form->addSection(QStringLiteral("History"));
    for (const auto& [title, value] : Quotes::history(quote)) {
        QLabel* shown = plainLabel(value, nullptr);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        section->addRow(title, shown);
        m_history.append({title, shown});
    }
    if (const auto invoice = Lookups::invoice(m_store.db(), quote.invoiceId)) {
        auto* link = new AppLink(invoice->number);
        // Copied out for the lambda, which runs long after the local `invoice` has gone.
        const QUuid invoiceId = invoice->id;
        connect(link, &AppLink::clicked, this,
                [this, invoiceId] { m_nav.navigate(Route::invoice(invoiceId)); });
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(link);
        section->addRow(QStringLiteral("Invoice"), holder);
        m_invoiceLink = link;
    }
    return section;
}

// Fills the controls that rebuild() has made, so it must not run before them. It runs after each
// change that keeps the fingerprint, including the form's own edits.
void QuoteEditorForm::showValues(const Quote& quote) {
    const Database& db = m_store.db();
    const Settings& settings = db.settings;
    // While the user is in the field the typed text stands, since setText() would move the cursor
    // to the end.
    if (!m_number->hasFocus() && m_number->text() != quote.number)
        m_number->setText(quote.number);
    showWarning(quote);
    m_client->setSelection(quote.clientId);
    m_project->setClientId(quote.clientId);
    m_project->setSelection(quote.projectId);
    // QDateEdit sends userDateChanged for setDate() as well. Without the blockers, filling the
    // form would write into the quote and so cause another refresh. They last until the method
    // ends.
    const QSignalBlocker blockIssue(m_issue);
    // The day is taken in local time: a moment stored as 23:30 UTC on 1 March shows as 2 March at
    // UTC+1.
    m_issue->setDate(quote.issueDate.toLocalTime().date());
    const QSignalBlocker blockValid(m_valid);
    m_valid->setDate(quote.validUntil.toLocalTime().date());
    m_validFor->setFrom(quote.issueDate);
    m_validFor->setTo(quote.validUntil);
    m_template->setTemplate(quote.template_);

    showLines(quote);
    m_totals->setText(Quotes::totalsLine(quote, settings));
    m_notes->setText(quote.notes);
}

// Uses m_lines, so that must be set first. Whether lines can be removed is asked of the quote as a
// whole, so the rows share one answer.
void QuoteEditorForm::showLines(const Quote& quote) {
    const Settings& settings = m_store.db().settings;
    QList<DocumentLinesEditor::Shown> shown;
    for (const InvoiceLine& line : quote.lines)
        shown << DocumentLinesEditor::Shown{line, Quotes::lineAmount(line, quote, settings),
                                            QuoteEditing::canRemoveLine(quote),
                                            QuoteEditing::removeLineTip()};
    m_lines->setLines(shown, Fmt::symbol(quote.currency(settings)), quote.tax(settings));
}

// An offer means the number is a duplicate, and its text is the number to take instead. The pair
// shown is kept as a property: for "7" with the offer "8" it is "7|8". While the pair stays the
// same the widget is kept, so an unrelated refresh doesn't replace its button under the pointer.
void QuoteEditorForm::showWarning(const Quote& quote) {
    const std::optional<QString> offer = QuoteEditing::duplicateNumberOffer(m_store.db(), quote);
    const bool duplicate = offer.has_value();
    const QString next = offer.value_or(QString());
    if (m_warning && duplicate && m_warning->property("shows").toString() == quote.number + u'|' + next)
        return;
    if (m_warning) {
        // Its own button may have asked for this.
        m_warning->hide();
        m_warning->deleteLater();
    }
    m_warning = nullptr;
    // Hidden when there is no duplicate, so the box is no taller than the number field.
    m_warningHolder->setVisible(duplicate);
    if (!duplicate)
        return;
    auto* warning = new DuplicateNumberWarning(QStringLiteral("quote"), quote.number, next,
                                               [this] { QuoteEditing::takeNextNumber(m_store, m_id); });
    warning->setProperty("shows", quote.number + u'|' + next);
    // The layout makes the warning a child of the holder, so it is deleted with its section;
    // rebuild() therefore only clears the pointer.
    m_warningHolder->layout()->addWidget(warning);
    m_warning = warning;
}

// Collected anew at each call, in row order, because the rows change with the lines.
QList<QToolButton*> QuoteEditorForm::removeButtons() const {
    QList<QToolButton*> out;
    for (int i = 0; i < m_lines->rows().size(); ++i)
        out << m_lines->removeButton(i);
    return out;
}

QList<NumberField*> QuoteEditorForm::lineFields(int line) const {
    return m_lines->numberFields(line);
}

FormTextEditor* QuoteEditorForm::lineDescription(int line) const {
    return m_lines->description(line);
}

QAbstractButton* QuoteEditorForm::addLineButton() const {
    return m_lines->addButton();
}

// Empty when the quote was already gone at construction, as rebuild() then returns before making
// any section.
QString QuoteEditorForm::totalsText() const {
    return m_totals ? m_totals->text() : QString();
}

// Read from the labels on screen, not from the quote. The invoice row is added last because it is
// a link kept apart from m_history.
QStringList QuoteEditorForm::history() const {
    QStringList out;
    for (const auto& [title, label] : m_history)
        out << title + QStringLiteral(": ") + label->text();
    if (m_invoiceLink)
        out << QStringLiteral("Invoice: ") + m_invoiceLink->text();
    return out;
}
