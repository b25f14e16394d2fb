#include "invoicing/gui/InvoiceEditorForm.h"

#include "documents/gui/SentLockBanner.h"
#include "documents/gui/TemplatePicker.h"
#include "invoicing/core/InvoiceEditing.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceList.h"
#include "invoicing/gui/InvoiceTimeButton.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDateEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString lineMime = QStringLiteral("application/x-tamrel-invoice-line");

QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    QLabel* label = plain(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QToolButton* removeButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(Icons::tinted(QStringLiteral("minus.circle"), 16,
                                        Theme::secondary(parent->palette()), parent->devicePixelRatioF())));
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

// The date picked with the time of day the stored date had.
QDateTime onDay(const QDate& day, const QDateTime& before) {
    const QDateTime moved(day, before.isValid() ? before.toLocalTime().time() : QTime(12, 0), Qt::LocalTime);
    return moved.isValid() ? moved.toUTC() : before;
}

// The grip a line is dragged by.
class LineGrip : public QLabel {
public:
    LineGrip(const QUuid& lineId, QWidget* parent)
        : QLabel(QStringLiteral("\u2261"), parent), m_lineId(lineId) {
        setToolTip(QStringLiteral("Drag to reorder"));
        setCursor(Qt::OpenHandCursor);
        setForegroundRole(QPalette::PlaceholderText);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_press).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(lineMime, m_lineId.toByteArray());
        drag->setMimeData(data);
        drag->setPixmap(parentWidget()->grab());
        drag->exec(Qt::MoveAction);
    }

private:
    QUuid m_lineId;
    QPoint m_press;
};

// The rows of the lines, which take a dragged line and tell where it was dropped.
class LinesHost : public QWidget {
public:
    std::function<void(const QUuid&, int)> moved;

    explicit LinesHost(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasFormat(lineMime))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasFormat(lineMime))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const QUuid id(QString::fromLatin1(event->mimeData()->data(lineMime)));
        const int y = event->position().toPoint().y();
        int to = 0;
        for (QWidget* row : findChildren<QWidget*>(QStringLiteral("invoiceLine"), Qt::FindDirectChildrenOnly))
            if (row->isVisible() && y > row->geometry().center().y())
                ++to;
        event->acceptProposedAction();
        if (moved)
            moved(id, to);
    }
};

// One line of the invoice: its text over quantity × price at a rate, and its amount.
class LineRow : public QWidget {
public:
    LineRow(Store& store, const QUuid& invoiceId, const QUuid& lineId, QWidget* parent)
        : QWidget(parent), m_store(store), m_invoiceId(invoiceId), m_lineId(lineId) {
        setObjectName(QStringLiteral("invoiceLine"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(6);

        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new LineGrip(lineId, this), 0, Qt::AlignTop);
        m_text = new FormTextEditor(QString(), Qt::AlignLeft, this);
        m_text->setPlaceholderText(QStringLiteral("Description"));
        m_text->setAccessibleName(QStringLiteral("Description"));
        m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Grows downwards with its text.
        connect(m_text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitText(); });
        connect(m_text, &FormTextEditor::textEdited, this, [this](const QString& text) {
            editLine([&](InvoiceLine& line) { line.description = text; });
        });
        top->addWidget(m_text, 1);
        m_remove = removeButton(this);
        connect(m_remove, &QToolButton::clicked, this,
                [this] { InvoiceEditing::removeLine(m_store, m_invoiceId, m_lineId); });
        top->addWidget(m_remove, 0, Qt::AlignTop);
        column->addLayout(top);

        auto* numbers = new QHBoxLayout;
        numbers->setSpacing(6);
        numbers->addSpacing(16);
        m_quantity = new NumberField(QStringLiteral("Qty"), QStringLiteral("Qty"), this);
        m_quantity->setFixedWidth(60);
        m_quantity->setAlignment(Qt::AlignRight);
        connect(m_quantity, &NumberField::valueEdited, this,
                [this](double value) { editLine([&](InvoiceLine& line) { line.quantity = value; }); });
        numbers->addWidget(m_quantity);
        numbers->addWidget(plain(QStringLiteral("\u00D7"), this));
        m_symbol = secondaryLabel(QString(), this);
        numbers->addWidget(m_symbol);
        m_price = new NumberField(QStringLiteral("Price"), QStringLiteral("Price"), this);
        m_price->setFixedWidth(90);
        m_price->setAlignment(Qt::AlignRight);
        connect(m_price, &NumberField::valueEdited, this,
                [this](double value) { editLine([&](InvoiceLine& line) { line.unitPrice = value; }); });
        numbers->addWidget(m_price);
        m_taxName = plain(QString(), this);
        numbers->addWidget(m_taxName);
        m_rate = new NumberField(QStringLiteral("Tax rate"), QStringLiteral("%"), this);
        m_rate->setFixedWidth(50);
        m_rate->setAlignment(Qt::AlignRight);
        connect(m_rate, &NumberField::valueEdited, this,
                [this](double value) { editLine([&](InvoiceLine& line) { line.vatRate = value; }); });
        numbers->addWidget(m_rate);
        numbers->addStretch(1);
        m_amount = plain(QString(), this);
        numbers->addWidget(m_amount);
        column->addLayout(numbers);
    }

    void show(const Invoice& invoice, const InvoiceLine& line, const Settings& settings) {
        m_text->setText(line.description);
        m_quantity->setValue(line.quantity);
        m_price->setValue(line.unitPrice);
        m_rate->setValue(line.vatRate);
        const QString currency = invoice.currency(settings);
        m_symbol->setText(Fmt::symbol(currency));
        m_taxName->setText(invoice.tax(settings) + QStringLiteral(" %"));
        m_amount->setText(InvoiceEditing::lineAmountText(line, currency));
        m_remove->setEnabled(InvoiceEditing::canRemoveLine(invoice, line));
        m_remove->setToolTip(InvoiceEditing::removeLineTip(line));
        m_remove->setAccessibleName(m_remove->toolTip());
        fitText();
    }

private:
    void fitText() {
        const int lines = int(m_text->document()->size().height());
        const int height = qMax(1, lines) * m_text->fontMetrics().lineSpacing() +
                           2 * int(m_text->document()->documentMargin()) + 2 * m_text->frameWidth();
        m_text->setFixedHeight(qMax(height, m_text->fontMetrics().lineSpacing() + 12));
    }
    void editLine(const std::function<void(InvoiceLine&)>& change) {
        InvoiceEditing::edit(m_store, m_invoiceId, [&](Invoice& invoice) {
            for (InvoiceLine& line : invoice.lines)
                if (line.id == m_lineId)
                    change(line);
        });
    }

    Store& m_store;
    QUuid m_invoiceId;
    QUuid m_lineId;
    FormTextEditor* m_text;
    QToolButton* m_remove;
    NumberField* m_quantity;
    QLabel* m_symbol;
    NumberField* m_price;
    QLabel* m_taxName;
    NumberField* m_rate;
    QLabel* m_amount;
};

// The hairline just added above the section's last row, to hide along with that row.
QWidget* lastDivider(FormSection* section) {
    const QList<QWidget*> dividers =
        section->card()->findChildren<QWidget*>(QStringLiteral("formDivider"), Qt::FindDirectChildrenOnly);
    return dividers.isEmpty() ? nullptr : dividers.last();
}

// Shows or hides a row of a section with the hairline above it.
void showRow(QWidget* row, QWidget* divider, bool shown) {
    row->setVisible(shown);
    if (divider)
        divider->setVisible(shown);
}

// A labelled value of a form row.
QLabel* valueRow(FormSection* section, const QString& title, QWidget** row = nullptr) {
    auto* value = plain(QString(), nullptr);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FormField* field = section->addRow(title, value);
    if (row)
        *row = field->parentWidget();
    return value;
}
} // namespace

InvoiceEditorForm::InvoiceEditorForm(Store& store, const QUuid& invoiceId, QWidget* parent)
    : WideFormStyle(parent), m_store(store), m_id(invoiceId) {
    build();
    connect(&store, &Store::changed, this, &InvoiceEditorForm::refresh);
    refresh();
}

void InvoiceEditorForm::build() {
    const Database& db = m_store.db();
    const Invoice* invoice = db.invoices.byId(m_id);
    const Invoice shown = invoice ? *invoice : Invoice();

    m_lockSection = addSection();
    m_lockBanner = new SentLockBanner(m_store, DocumentKind::invoice, m_id, this);
    connect(m_lockBanner, &SentLockBanner::unlockedChanged, this, &InvoiceEditorForm::setUnlocked);
    m_lockSection->addRow(m_lockBanner);

    m_invoiceSection = addSection(QStringLiteral("Invoice"));
    m_number = new QLineEdit;
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.number = text; });
    });
    m_invoiceSection->addRow(QStringLiteral("Number"), m_number);
    m_warningHolder = new QWidget;
    new QVBoxLayout(m_warningHolder);
    m_warningHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_invoiceSection->addRow(m_warningHolder);
    m_warningDivider = lastDivider(m_invoiceSection);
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
    connect(m_issue, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.issueDate = onDay(day, i.issueDate); });
    });
    m_invoiceSection->addRow(QStringLiteral("Issue date"), m_issue);
    m_due = dateField(nullptr);
    connect(m_due, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        InvoiceEditing::edit(m_store, m_id, [&](Invoice& i) { i.dueDate = onDay(day, i.dueDate); });
    });
    m_invoiceSection->addRow(QStringLiteral("Due date"), m_due);
    m_terms = new DaysPicker(QStringLiteral("Terms"), InvoiceEditing::termsChoices(db.settings),
                             shown.issueDate, shown.dueDate);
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
    auto* host = new LinesHost(nullptr);
    host->moved = [this](const QUuid& lineId, int to) {
        InvoiceEditing::moveLine(m_store, m_id, lineId, to);
    };
    m_lines = new QVBoxLayout(host);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(12);
    m_linesSection->addRow(host);
    auto* controls = new QWidget;
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    m_addLine = new QPushButton(QStringLiteral("Add line"), controls);
    m_addLine->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_addLine);
    connect(m_addLine, &QPushButton::clicked, this, [this] { InvoiceEditing::addLine(m_store, m_id); });
    controlRow->addWidget(m_addLine);
    controlRow->addStretch(1);
    m_completedTimeArea = new QWidget(controls);
    m_completedTimeArea->setObjectName(QStringLiteral("completedTimeArea"));
    auto* timeArea = new QHBoxLayout(m_completedTimeArea);
    timeArea->setContentsMargins(0, 0, 0, 0);
    timeArea->addWidget(new InvoiceTimeButton(m_store, m_id, m_completedTimeArea));
    controlRow->addWidget(m_completedTimeArea);
    m_linesSection->addRow(controls);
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
    m_payments = new QVBoxLayout(paymentsHost);
    m_payments->setContentsMargins(0, 0, 0, 0);
    m_payments->setSpacing(8);
    payments->addRow(paymentsHost);
    m_balance = valueRow(payments, QStringLiteral("Balance due"));

    FormSection* history = addSection(QStringLiteral("History"));
    m_sent = valueRow(history, QStringLiteral("Sent"));
    m_lastReminder = valueRow(history, QStringLiteral("Last reminder"), &m_lastReminderRow);
    m_lastReminderDivider = lastDivider(history);
}

void InvoiceEditorForm::setUnlocked(bool unlocked) {
    m_unlocked = unlocked;
    m_lockBanner->setUnlocked(unlocked);
    refresh();
}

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

    m_lockSection->setVisible(invoice.sentAt.has_value());

    if (m_number->text() != invoice.number)
        m_number->setText(invoice.number);
    refreshWarning(invoice);
    m_client->setSelection(invoice.clientId);
    m_project->setClientId(invoice.clientId);
    m_project->setSelection(invoice.projectId);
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
    showRow(m_lastReminderRow, m_lastReminderDivider, reminded.has_value());
    m_lastReminder->setText(reminded.value_or(QString()));
    applyLock();
}

void InvoiceEditorForm::refreshWarning(const Invoice& invoice) {
    const std::optional<QString> next = InvoiceEditing::duplicateNumberOffer(m_store.db(), invoice);
    const QString key = next ? invoice.number + QLatin1Char('\n') + *next : QString();
    showRow(m_warningHolder->parentWidget(), m_warningDivider, next.has_value());
    if (key == m_warningFor)
        return;
    m_warningFor = key;
    // Later: the warning's own button may be what led here.
    if (m_warning)
        m_warning->deleteLater();
    if (next) {
        m_warning = new DuplicateNumberWarning(QStringLiteral("invoice"), invoice.number, *next,
                                               [this] { InvoiceEditing::takeNextNumber(m_store, m_id); });
        m_warningHolder->layout()->addWidget(m_warning);
    }
}

void InvoiceEditorForm::refreshLines(const Invoice& invoice) {
    QList<QUuid> ids;
    for (const InvoiceLine& line : invoice.lines)
        ids << line.id;
    if (ids != m_lineIds) {
        // Lines came, went or moved: the rows are made again (a handful, never a long list).
        // Removed later, as a row's own button may be what led here.
        for (QWidget* row : lineRows()) {
            row->hide();
            row->setObjectName(QString());
            m_lines->removeWidget(row);
            row->deleteLater();
        }
        for (const QUuid& id : ids)
            m_lines->addWidget(new LineRow(m_store, m_id, id, m_lines->parentWidget()));
        m_lineIds = ids;
    }
    const QList<QWidget*> rows = lineRows();
    for (qsizetype i = 0; i < rows.size() && i < invoice.lines.size(); ++i)
        static_cast<LineRow*>(rows[i])->show(invoice, invoice.lines[i], m_store.db().settings);
}

void InvoiceEditorForm::refreshPayments(const Invoice& invoice) {
    if (invoice.payments == m_shownPayments && m_payments->count() > 0)
        return;
    m_shownPayments = invoice.payments;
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
        layout->addWidget(plain(InvoiceList::dayText(payment.date), row));
        layout->addWidget(secondaryLabel(label(payment.method), row));
        if (!payment.note.isEmpty())
            layout->addWidget(secondaryLabel(payment.note, row), 0);
        layout->addStretch(1);
        layout->addWidget(plain(Fmt::money(payment.amount, currency), row));
        QToolButton* remove = removeButton(row);
        remove->setToolTip(QStringLiteral("Remove this payment"));
        remove->setAccessibleName(remove->toolTip());
        const QUuid paymentId = payment.id;
        connect(remove, &QToolButton::clicked, this,
                [this, paymentId] { InvoiceLifecycle::removePayment(m_store, m_id, paymentId); });
        layout->addWidget(remove);
        m_payments->addWidget(row);
    }
}

void InvoiceEditorForm::applyLock() {
    const bool isLocked = locked();
    m_invoiceSection->setEnabled(!isLocked);
    m_linesSection->setEnabled(!isLocked);
    m_notesSection->setEnabled(!isLocked);
}

QList<QWidget*> InvoiceEditorForm::lineRows() const {
    return m_lines->parentWidget()->findChildren<QWidget*>(QStringLiteral("invoiceLine"),
                                                           Qt::FindDirectChildrenOnly);
}

QList<QWidget*> InvoiceEditorForm::paymentRows() const {
    return m_payments->parentWidget()->findChildren<QWidget*>(QStringLiteral("paymentRow"),
                                                              Qt::FindDirectChildrenOnly);
}

QString InvoiceEditorForm::footerText() const {
    return m_footer->text();
}

QString InvoiceEditorForm::balanceText() const {
    return m_balance->text();
}

QString InvoiceEditorForm::sentText() const {
    return m_sent->text();
}
