/*
 * Shows one invoice as a form and writes each edit straight to the store, with no separate save
 * step. build() makes the widgets once and connects them to InvoiceEditing and InvoiceLifecycle
 * calls; refresh() fills them from the stored invoice at the start, after store changes and when
 * the lock is switched. An edit therefore comes back to the field it was made in, so refresh()
 * must neither disturb what the user is typing nor set off another edit. A locked invoice has its
 * details, lines and notes disabled, while the payments stay usable.
 */
#include "invoicing/gui/InvoiceEditorForm.h"

#include "documents/gui/DocumentLinesEditor.h"
#include "documents/gui/SentLockBanner.h"
#include "documents/gui/TemplatePicker.h"
#include "invoicing/core/InvoiceEditing.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceList.h"
#include "invoicing/gui/InvoiceTimeButton.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"
#include "ui/gui/Ui.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Plain text is set because QLabel otherwise guesses the format: a payment note typed as
// "<b>paid</b>" would lose its tags and turn bold.
QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Uses a palette role instead of a fixed colour, so the label follows the theme.
QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    QLabel* label = plain(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The button has only an icon, so the caller has to give it a tooltip and an accessible name.
QToolButton* removeButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ThemedIcon::make(QStringLiteral("minus.circle"), Theme::secondary));
    button->setIconSize(QSize(16, 16));
    Ui::handCursor(button);
    return button;
}

QDateEdit* dateField(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    return edit;
}

// A labelled value of a form row.
QLabel* valueRow(FormSection* section, const QString& title, FormField** row = nullptr) {
    auto* value = plain(QString(), nullptr);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field is handed back only to callers that need to hide the whole row, title included, as
    // the last reminder does.
    FormField* field = section->addRow(title, value);
    if (row)
        *row = field;
    return value;
}
} // namespace

// build() has to come first: refresh() writes to the widgets without null checks.
InvoiceEditorForm::InvoiceEditorForm(Store& store, const QUuid& invoiceId, QWidget* parent)
    : WideFormStyle(parent), m_store(store), m_id(invoiceId) {
    build();
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

void InvoiceEditorForm::build() {
    const Database& db = m_store.db();
    const Invoice* invoice = db.invoices.byId(m_id);
    // If the invoice is already gone, an empty one supplies the pickers' starting values;
    // refresh() then returns before showing anything.
    const Invoice shown = invoice ? *invoice : Invoice();

    m_lockSection = addSection();
    m_lockBanner = new SentLockBanner(m_store, DocumentKind::invoice, m_id, this);
    // The banner only reports the wish to unlock; setUnlocked() keeps the state and applies it to
    // the sections.
    connect(m_lockBanner, &SentLockBanner::unlockedChanged, this, &InvoiceEditorForm::setUnlocked);
    m_lockSection->addRow(m_lockBanner);

    m_invoiceSection = addSection(QStringLiteral("Invoice"));
    m_number = new QLineEdit;
    // textEdited comes from typing alone and not from setText(), so refresh() can fill this field
    // without causing an edit.
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The change captures `text` by reference, so it is only valid while this call runs; it
        // must not be kept for later.
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.number = text; });
    });
    m_invoiceSection->addRow(QStringLiteral("Number"), m_number);
    // A lasting row for a passing warning: refreshWarning() replaces the widget inside and hides
    // the row when there is nothing to warn of.
    m_warningHolder = new QWidget;
    new QVBoxLayout(m_warningHolder);
    m_warningHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_invoiceSection->addRow(m_warningHolder);
    m_client =
        new ClientPicker(m_store, QStringLiteral("Client"), shown.clientId, QStringLiteral("No client"));
    connect(m_client, &ClientPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.clientId = id; });
    });
    m_invoiceSection->addRow(m_client->label(), m_client);
    m_project = new ProjectPicker(m_store, QStringLiteral("Project"), shown.projectId, shown.clientId,
                                  QStringLiteral("No project"));
    connect(m_project, &ProjectPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.projectId = id; });
    });
    m_invoiceSection->addRow(m_project->label(), m_project);
    m_issue = dateField(nullptr);
    // Unlike textEdited, this signal also follows setDate() in code, so refresh() has to block it.
    connect(m_issue, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        InvoiceEditing::edit(m_store, m_id,
                             [&](Invoice& i) { i.issueDate = DayRules::onDay(i.issueDate, day); });
    });
    m_invoiceSection->addRow(QStringLiteral("Issue date"), m_issue);
    m_due = dateField(nullptr);
    connect(m_due, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.dueDate = DayRules::onDay(i.dueDate, day); });
    });
    m_invoiceSection->addRow(QStringLiteral("Due date"), m_due);
    m_terms = new DaysPicker(QStringLiteral("Terms"), InvoiceEditing::termsChoices(db.settings),
                             shown.issueDate, shown.dueDate);
    // Terms are kept as nothing but the due date. This picker and the due date field edit the same
    // value, and refresh() brings the other one into line.
    connect(m_terms, &DaysPicker::toEdited, this, [this](const QDateTime& due) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.dueDate = due; });
    });
    m_invoiceSection->addRow(m_terms->label(), m_terms);
    m_template = new TemplatePicker(shown.template_);
    connect(m_template, &TemplatePicker::templateChosen, this, [this](InvoiceTemplate look) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.template_ = look; });
    });
    m_invoiceSection->addRow(QStringLiteral("Template"), m_template);

    m_linesSection = addSection(QStringLiteral("Lines"));
    DocumentLinesEditor::Edits edits;
    // The line is found by id within the edit, not by its place, since lines can be moved or
    // removed. If the id is no longer there, nothing is changed.
    edits.line = [this](const QUuid& lineId, const std::function<void(InvoiceLine&)>& change) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& invoice) {
            for (InvoiceLine& line : invoice.lines)
                if (line.id == lineId)
                    change(line);
        });
    };
    edits.add = [this] { InvoiceEditing::addLine(m_store, m_id); };
    edits.remove = [this](const QUuid& lineId) { InvoiceEditing::removeLine(m_store, m_id, lineId); };
    edits.move = [this](const QUuid& lineId, int to) { InvoiceEditing::moveLine(m_store, m_id, lineId, to); };
    m_lines = new DocumentLinesEditor(std::move(edits));
    m_linesSection->addRow(m_lines);
    m_completedTimeArea = new QWidget;
    m_completedTimeArea->setObjectName(QStringLiteral("completedTimeArea"));
    auto* timeArea = new QHBoxLayout(m_completedTimeArea);
    timeArea->setContentsMargins(0, 0, 0, 0);
    timeArea->addWidget(new InvoiceTimeButton(m_store, m_id, m_completedTimeArea));
    m_linesSection->addRow(m_lines->makeControls(m_completedTimeArea));
    m_footer = new FitLabel;
    m_footer->setTextStyle(Theme::TextStyle::callout, QFont::Medium);
    m_footer->setAlignment(Qt::AlignRight);
    m_linesSection->setFooter(m_footer);

    m_notesSection = addSection(QStringLiteral("Notes on invoice"));
    m_notes = new FormTextEditor(QString(), Qt::AlignLeft);
    m_notes->setMinimumHeight(50);
    m_notes->setFixedHeight(90);
    m_notes->setAccessibleName(QStringLiteral("Notes on invoice"));
    connect(m_notes, &FormTextEditor::textEdited, this, [this](const QString& text) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.notes = text; });
    });
    m_notesSection->addRow(m_notes);

    FormSection* payments = addSection(QStringLiteral("Payments received"));
    auto* paymentsHost = new QWidget;
    // refreshPayments() and paymentRows() reach the host through this layout's parentWidget(), so
    // the layout must stay set directly on that widget.
    m_payments = new QVBoxLayout(paymentsHost);
    m_payments->setContentsMargins(0, 0, 0, 0);
    m_payments->setSpacing(8);
    payments->addRow(paymentsHost);
    m_balance = valueRow(payments, QStringLiteral("Balance due"));

    m_historySection = addSection(QStringLiteral("History"));
    m_sent = valueRow(m_historySection, QStringLiteral("Sent"));
    m_lastReminder = valueRow(m_historySection, QStringLiteral("Last reminder"), &m_lastReminderRow);
}

// The flag is set before refresh(), because applyLock() reads it through locked(). It belongs to
// this form and isn't written to the invoice.
void InvoiceEditorForm::setUnlocked(bool unlocked) {
    m_unlocked = unlocked;
    m_lockBanner->setUnlocked(unlocked);
    refresh();
}

// A missing invoice counts as not locked.
bool InvoiceEditorForm::locked() const {
    const Invoice* invoice = m_store.db().invoices.byId(m_id);
    return invoice && InvoiceEditing::isLocked(*invoice, m_unlocked);
}

void InvoiceEditorForm::refresh() {
    const Database& db = m_store.db();
    const Invoice* found = db.invoices.byId(m_id);
    if (!found)
        return; // the page shows that it is gone
    // A copy: a widget below may change the store while this runs.
    const Invoice invoice = *found;
    const Settings& settings = db.settings;

    // Only a sent invoice can show the lock banner; clearing sentAt, as for a draft, hides the row
    // again.
    m_lockSection->setVisible(invoice.sentAt.has_value());

    // setText() moves the cursor to the end. When someone types in the middle of a number, the
    // edit comes back here with the same text, and skipping it leaves the cursor in place.
    if (m_number->text() != invoice.number)
        m_number->setText(invoice.number);
    refreshWarning(invoice);
    m_client->setSelection(invoice.clientId);
    // The project picker is given the client before the selection, so the selection is applied
    // with the invoice's present client in place.
    m_project->setClientId(invoice.clientId);
    m_project->setSelection(invoice.projectId);
    // The day is taken in local time. A moment stored as 23:30 UTC on 31 May reads as 1 June one
    // hour east of UTC, and that is the day shown.
    const QDate issue = invoice.issueDate.toLocalTime().date();
    // Showing the stored dates is not an edit: without the blockers the date fields would write
    // them back (a change while this refresh still reads the invoice).
    if (m_issue->date() != issue) {
        const QSignalBlocker quiet(m_issue);
        m_issue->setDate(issue);
    }
    const QDate due = invoice.dueDate.toLocalTime().date();
    if (m_due->date() != due) {
        const QSignalBlocker quiet(m_due);
        m_due->setDate(due);
    }
    // The choices come from the settings, which may have changed since build(), so they are set
    // again along with both dates.
    m_terms->setChoices(InvoiceEditing::termsChoices(settings));
    m_terms->setFrom(invoice.issueDate);
    m_terms->setTo(invoice.dueDate);
    m_template->setTemplate(invoice.template_);

    refreshLines(invoice);
    m_footer->setText(InvoiceEditing::footerText(invoice, settings));
    m_notes->setText(invoice.notes);
    refreshPayments(invoice);
    m_balance->setText(Fmt::money(invoice.balance(), invoice.currency(settings)));
    m_sent->setText(InvoiceEditing::sentText(invoice));
    const std::optional<QString> reminded = InvoiceEditing::lastReminderText(invoice);
    // Without a reminder the row is hidden and its text emptied, so no earlier reminder's text
    // stays behind.
    m_historySection->setRowVisible(m_lastReminderRow, reminded.has_value());
    m_lastReminder->setText(reminded.value_or(QString()));
    // locked() looks the invoice up again, so the lock follows the store as it is now and not the
    // copy made above.
    applyLock();
}

void InvoiceEditorForm::refreshWarning(const Invoice& invoice) {
    const std::optional<QString> next = InvoiceEditing::duplicateNumberOffer(m_store.db(), invoice);
    // The key stands for the warning on show. For number "INV-7" and offer "INV-9" it is both
    // texts with a line break between; the break keeps pairs such as "1" and "23" apart from "12"
    // and "3". Without an offer the key is empty.
    const QString key = next ? invoice.number + QLatin1Char('\n') + *next : QString();
    m_invoiceSection->setRowVisible(m_warningHolder, next.has_value());
    // The same number and offer keep the existing warning widget, so refreshes caused by other
    // edits don't replace it under the pointer.
    if (key == m_warningFor)
        return;
    m_warningFor = key;
    // Later: the warning's own button may be what led here.
    if (m_warning)
        m_warning->deleteLater();
    m_warning = nullptr;
    if (next) {
        m_warning = new DuplicateNumberWarning(QStringLiteral("invoice"), invoice.number, *next,
                                               [this] { InvoiceEditing::takeNextNumber(m_store, m_id); });
        m_warningHolder->layout()->addWidget(m_warning);
    }
}

// Works out what the lines editor can't know by itself: each amount as text, whether the line may
// be removed, and the tip for its remove button. The rows follow the order of invoice.lines.
void InvoiceEditorForm::refreshLines(const Invoice& invoice) {
    const QString currency = invoice.currency(m_store.db().settings);
    QList<DocumentLinesEditor::Shown> shown;
    for (const InvoiceLine& line : invoice.lines)
        shown << DocumentLinesEditor::Shown{line, InvoiceEditing::lineAmountText(line, currency),
                                            InvoiceEditing::canRemoveLine(invoice, line),
                                            InvoiceEditing::removeLineTip(line)};
    m_lines->setLines(shown, Fmt::symbol(currency), invoice.tax(m_store.db().settings));
}

void InvoiceEditorForm::refreshPayments(const Invoice& invoice) {
    // The count matters on the first call: m_shownPayments starts empty and so equals an empty
    // list, yet the hint hasn't been made. Once it has, the count is 1 and later calls with no
    // payments return here.
    if (invoice.payments == m_shownPayments && m_payments->count() > 0)
        return;
    m_shownPayments = invoice.payments;
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. The widget goes later because its own remove button may have led here. Until
    // then it is hidden, and its name is cleared so that paymentRows() doesn't count it.
    while (QLayoutItem* item = m_payments->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    QWidget* host = m_payments->parentWidget();
    if (invoice.payments.isEmpty()) {
        m_payments->addWidget(new EmptyHint(QStringLiteral("No payments recorded."), host));
        return;
    }
    const QString currency = invoice.currency(m_store.db().settings);
    for (const InvoicePayment& payment : invoice.payments) {
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("paymentRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(plain(Fmt::day(payment.date), row));
        layout->addWidget(secondaryLabel(label(payment.method), row));
        // An empty note gets no label, which would otherwise add a second gap of 8 before the
        // stretch.
        if (!payment.note.isEmpty())
            layout->addWidget(secondaryLabel(payment.note, row), 0);
        layout->addStretch(1);
        layout->addWidget(plain(Fmt::money(payment.amount, currency), row));
        QToolButton* remove = removeButton(row);
        remove->setToolTip(QStringLiteral("Remove this payment"));
        remove->setAccessibleName(remove->toolTip());
        // The id is copied for the click handler, since `payment` refers to an invoice copy that
        // is gone by the time of a click.
        const QUuid paymentId = payment.id;
        connect(remove, &QToolButton::clicked, this,
                [this, paymentId] { InvoiceLifecycle::removePayment(m_store, m_id, paymentId); });
        layout->addWidget(remove);
        m_payments->addWidget(row);
    }
}

// Disables three sections only. Payments are left out, so a payment can still be removed from a
// locked invoice, and so is the banner, which has to stay usable to unlock it.
void InvoiceEditorForm::applyLock() {
    const bool isLocked = locked();
    m_invoiceSection->setEnabled(!isLocked);
    m_linesSection->setEnabled(!isLocked);
    m_notesSection->setEnabled(!isLocked);
}

QList<QWidget*> InvoiceEditorForm::lineRows() const {
    return m_lines->rows();
}

QPushButton* InvoiceEditorForm::addLineButton() const {
    return m_lines->addButton();
}

// Finds rows by the name given in refreshPayments(). The "No payments recorded." hint has no such
// name, so the list is then empty.
QList<QWidget*> InvoiceEditorForm::paymentRows() const {
    return m_payments->parentWidget()->findChildren<QWidget*>(QStringLiteral("paymentRow"),
                                                              Qt::FindDirectChildrenOnly);
}

// This and the similar getters return the label's text, which is as of the last refresh() and not
// read from the store.
QString InvoiceEditorForm::footerText() const {
    return m_footer->text();
}

QString InvoiceEditorForm::balanceText() const {
    return m_balance->text();
}

bool InvoiceEditorForm::showsLastReminder() const {
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false whenever
    // the page isn't on screen.
    return !m_lastReminderRow->isHidden();
}

QString InvoiceEditorForm::sentText() const {
    return m_sent->text();
}
