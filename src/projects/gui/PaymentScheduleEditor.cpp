/*
 * Lists a project's scheduled payments as editable rows, each ending either in a button that makes
 * its invoice or in a link to the invoice made. Data runs in a loop: a slot changes the project
 * through ProjectEdit::edit, and refresh() copies the stored project back into the widgets when
 * the store reports a change. Slots find their payment by id at the time they run, since the list
 * may have changed since the row was built. makeRow() builds a row without values and leaves those
 * to refresh(), which relies on the object names given there.
 */
#include "projects/gui/PaymentScheduleEditor.h"

#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "projects/core/PaymentSplit.h"
#include "projects/core/ProjectEdit.h"
#include "projects/gui/EditableRows.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Pill.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Accepts a null project, so the result of byId() can be passed straight in. The pointer returned
// points into the project's own list, so use it at once and don't keep it across an edit.
const ScheduledPayment* paymentIn(const Project* project, const QUuid& id) {
    if (!project)
        return nullptr;
    for (const ScheduledPayment& payment : project->payments)
        if (payment.id == id)
            return &payment;
    return nullptr;
}

// Counts the whole local day as due, not just the time already passed. At 09:00, a payment due at
// 18:00 the same day fails the first test but passes the second; one due yesterday passes the
// first; one due tomorrow passes neither.
bool dueByToday(const QDateTime& due) {
    const QDateTime now = Clock::now();
    return due <= now || due.toLocalTime().date() == now.toLocalTime().date();
}
} // namespace

PaymentScheduleEditor::PaymentScheduleEditor(Store& store, NavModel& nav, const QUuid& projectId,
                                             QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form);

    FormSection* splitSection = form->addSection();
    auto* splitBox = new QWidget;
    auto* splitColumn = new QVBoxLayout(splitBox);
    splitColumn->setContentsMargins(0, 8, 0, 8);
    auto* line = new QHBoxLayout;
    m_splitText = new QLabel(splitBox);
    m_splitText->setTextFormat(Qt::PlainText);
    line->addWidget(m_splitText);
    // The preset is captured by value because the button outlives the loop. The buttons are also
    // kept in m_presets, so refresh() can disable them while there is no budget to split.
    for (const QString& preset : PaymentSplit::presets()) {
        auto* button = new QPushButton(PaymentSplit::presetTitle(preset), splitBox);
        connect(button, &QPushButton::clicked, this, [this, preset] { split(preset); });
        m_presets.append(button);
        line->addWidget(button);
    }
    line->addStretch(1);
    splitColumn->addLayout(line);
    m_hint = new QLabel(QStringLiteral("Set a budget on the Brief tab to split it automatically."), splitBox);
    m_hint->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    splitColumn->addWidget(m_hint);
    splitSection->addRow(splitBox);

    m_schedule = form->addSection(QStringLiteral("Payment schedule"));
    // The rows are made on demand by makeRow(), one for a payment id, when refresh() hands over
    // the list of ids.
    m_rows = new EditableRows([this](const QUuid& id) { return makeRow(id); });
    m_rows->layout()->setContentsMargins(0, 6, 0, 6);
    m_schedule->addRow(m_rows);
    auto* add = new QToolButton;
    add->setText(QStringLiteral("Add payment"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(add);
    // The new payment is worked out from the project as it stands inside the edit, before it is
    // appended, so it can take the payments already there into account.
    connect(add, &QToolButton::clicked, this, [this] {
        ProjectEdit::edit(m_store, m_projectId,
                          [](Project& p) { p.payments.append(PaymentSplit::added(p)); });
    });
    auto* addRow = new QWidget;
    auto* addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 4, 0, 8);
    addLine->addWidget(add);
    addLine->addStretch(1);
    m_schedule->addRow(addRow);
    auto* footer = new LeadingFooter;
    m_footer = footer->addText(QString());
    m_footer->setColorRole([](const QPalette&) { return ProjectColors::orange(); });
    m_schedule->setFooter(footer);

    // Listens to every kind of change, not just those of the project: the rows also show the
    // status and number of invoices, and the amounts depend on the currency in the settings.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    // Fills the widgets for the first time; until this runs there are no rows and the split line
    // is blank. It has to come after all the widgets are made, because refresh() uses them without
    // checking.
    refresh();
}

void PaymentScheduleEditor::split(const QString& preset) {
    const Project* project = m_store.db().projects.byId(m_projectId);
    // The buttons are disabled for a budget of zero or less, but split() is public and can be
    // called without them, so the rule is tested here too.
    if (!project || project->budget <= 0)
        return;
    // The question is put only when replacingAsks() calls for it, and declining it leaves the
    // schedule untouched.
    if (PaymentSplit::replacingAsks(*project) &&
        !Ui::confirm(this, QStringLiteral("Replace the schedule?"),
                     QStringLiteral("Payments already invoiced are kept."), QStringLiteral("Replace")))
        return;
    // Works from the project the edit hands over, not from the pointer read before the question
    // was shown.
    ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.payments = PaymentSplit::split(p, preset); });
}

void PaymentScheduleEditor::createInvoice(const QUuid& paymentId) {
    const Project* project = m_store.db().projects.byId(m_projectId);
    // A project that is gone and a payment that is gone both give null here, so the one test below
    // covers the two cases.
    const ScheduledPayment* payment = paymentIn(project, paymentId);
    // Invoiced once: a payment that has its invoice makes no second one.
    if (!payment || payment->invoiceId)
        return;
    // Moves to the invoice only when one was made; otherwise the user stays on this tab.
    if (const auto made = InvoiceMakers::invoiceFromScheduledPayment(m_store, m_projectId, paymentId))
        m_nav.navigate(Route::invoice(made->invoice.id));
}

// Copies the stored project into the widgets. When the project no longer exists it returns early
// and leaves them showing what they had.
void PaymentScheduleEditor::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    const QString currency = m_store.db().settings.currencyCode;
    m_splitText->setText(QStringLiteral("Split the budget of ") + Fmt::money(project->budget, currency) +
                         QLatin1Char(':'));
    // One flag drives the text, the buttons and the hint, so the hint about setting a budget shows
    // exactly when splitting is impossible.
    const bool canSplit = project->budget > 0;
    m_splitText->setEnabled(canSplit);
    for (QPushButton* button : std::as_const(m_presets))
        button->setEnabled(canSplit);
    m_hint->setVisible(!canSplit);

    QList<QUuid> ids;
    for (const ScheduledPayment& payment : project->payments)
        ids.append(payment.id);
    // Must come before the loop below, which asks for the row of each payment and uses it straight
    // away.
    m_rows->sync(ids);
    for (const ScheduledPayment& payment : project->payments) {
        QWidget* row = m_rows->row(payment.id);
        // The names looked up in this loop must match those set in makeRow(): findChild returns
        // null for an unknown name, and the results are used without a check.
        auto* label = row->findChild<QLineEdit*>(QStringLiteral("label"));
        // Setting the text of a QLineEdit moves its cursor to the end. While someone corrects
        // "Depositt" in the middle, each keystroke is stored and may come back here; the texts are
        // equal by then, so the cursor stays put.
        if (label->text() != payment.label)
            label->setText(payment.label);
        row->findChild<NumberField*>(QStringLiteral("amount"))->setValue(payment.amount);
        auto* due = row->findChild<QDateEdit*>(QStringLiteral("due"));
        // Compares local days, not times, because the field shows no time: a due date moved by an
        // hour within the same day leaves the field alone.
        if (due->date() != payment.dueDate.toLocalTime().date())
            due->setDate(payment.dueDate.toLocalTime().date());
        auto* pill = row->findChild<Pill*>(QStringLiteral("status"));
        // Null either when the payment has no invoice yet or when its id isn't found in the store,
        // so the code below tests the pointer before reading from it.
        const Invoice* invoice = payment.invoiceId ? m_store.db().invoices.byId(*payment.invoiceId) : nullptr;
        if (invoice) {
            // The leading colons are needed: the QLineEdit called label above hides the function
            // of that name.
            pill->setText(::label(invoice->status()));
            pill->setColor(InvoiceRowDelegate::statusColor(invoice->status(), palette()));
            pill->setToolTip(QString());
        } else if (dueByToday(payment.dueDate)) {
            pill->setText(QStringLiteral("To invoice"));
            pill->setColor(ProjectColors::orange());
            pill->setToolTip(QStringLiteral("It's time to invoice this. Press Create invoice."));
        } else {
            pill->setText(QStringLiteral("Scheduled"));
            pill->setColor(ProjectColors::grey());
            pill->setToolTip(QString());
        }
        // The buttons and the link are two sides of one condition, whether an invoice id is set,
        // so exactly one of them is visible in a row.
        row->findChild<QWidget*>(QStringLiteral("open"))->setVisible(!payment.invoiceId);
        auto* link = row->findChild<AppLink*>(QStringLiteral("invoice"));
        link->setVisible(payment.invoiceId.has_value());
        // Falls back to a plain word when the id is set but no invoice was found to give a number.
        link->setText(invoice ? invoice->number : QStringLiteral("Invoice"));
    }
    const std::optional<QString> footer = PaymentSplit::footer(*project, currency);
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

QWidget* PaymentScheduleEditor::makeRow(const QUuid& paymentId) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Shared by the slots for label, amount and date. It captures the id by value and searches the
    // list on every edit; if the payment has been removed meanwhile, nothing matches and no
    // payment is changed.
    const auto editPayment = [this, paymentId](auto change) {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            for (ScheduledPayment& payment : p.payments)
                if (payment.id == paymentId)
                    change(payment);
        });
    };
    auto* label = new QLineEdit(row);
    label->setObjectName(QStringLiteral("label"));
    label->setPlaceholderText(QStringLiteral("Label"));
    label->setAccessibleName(QStringLiteral("Label"));
    connect(label, &QLineEdit::textEdited, this, [editPayment](const QString& text) {
        editPayment([&](ScheduledPayment& p) { p.label = text; });
    });
    line->addWidget(label, 1);
    auto* symbol = new QLabel(Fmt::symbol(m_store.db().settings.currencyCode), row);
    symbol->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(symbol);
    auto* amount = new NumberField(QStringLiteral("Amount"), QStringLiteral("Amount"), row);
    amount->setObjectName(QStringLiteral("amount"));
    // Each row has its own layout, so the fixed widths here and below keep the columns lined up
    // from row to row. The label takes the space left over.
    amount->setFixedWidth(100);
    amount->setAlignment(Qt::AlignRight);
    connect(amount, &NumberField::valueEdited, this,
            [editPayment](double value) { editPayment([&](ScheduledPayment& p) { p.amount = value; }); });
    line->addWidget(amount);
    auto* due = new QDateEdit(row);
    due->setObjectName(QStringLiteral("due"));
    due->setCalendarPopup(true);
    due->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    due->setFixedWidth(130);
    // userDateChanged fires for setDate() as well as for the user's input, so this also runs when
    // refresh() moves the field. The day passed is then the one the payment already has.
    connect(due, &QDateEdit::userDateChanged, this, [editPayment](const QDate& day) {
        editPayment([&](ScheduledPayment& p) { p.dueDate = DayRules::onDay(p.dueDate, day); });
    });
    line->addWidget(due);
    auto* pillBox = new QWidget(row);
    pillBox->setFixedWidth(90);
    auto* pillLine = new QHBoxLayout(pillBox);
    pillLine->setContentsMargins(0, 0, 0, 0);
    auto* pill = new Pill(QString(), ProjectColors::grey(), pillBox);
    pill->setObjectName(QStringLiteral("status"));
    pillLine->addWidget(pill);
    pillLine->addStretch(1);
    line->addWidget(pillBox);

    auto* actions = new QWidget(row);
    actions->setFixedWidth(150);
    auto* actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(8);
    actionLine->addStretch(1);
    // Groups the two buttons for a payment not yet invoiced, so refresh() can show or hide them
    // together.
    auto* open = new QWidget(actions);
    open->setObjectName(QStringLiteral("open"));
    auto* openLine = new QHBoxLayout(open);
    openLine->setContentsMargins(0, 0, 0, 0);
    openLine->setSpacing(8);
    auto* create = new QPushButton(QStringLiteral("Create invoice"), open);
    connect(create, &QPushButton::clicked, this, [this, paymentId] { createInvoice(paymentId); });
    openLine->addWidget(create);
    auto* remove = new QToolButton(open);
    remove->setAutoRaise(true);
    remove->setIcon(ProjectColors::symbol(QStringLiteral("minus.circle")));
    remove->setToolTip(QStringLiteral("Remove payment"));
    Ui::handCursor(remove);
    connect(remove, &QToolButton::clicked, this, [this, paymentId] {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            // Tests the invoice id again besides the id, so an invoiced payment stays in the
            // schedule even if this slot runs for it.
            p.payments.removeIf([&](const ScheduledPayment& s) { return s.id == paymentId && !s.invoiceId; });
        });
    });
    openLine->addWidget(remove);
    actionLine->addWidget(open);
    auto* invoice = new AppLink(QString(), actions);
    invoice->setObjectName(QStringLiteral("invoice"));
    // Reads the invoice id at the click, because the row may have been built before the payment
    // had an invoice.
    connect(invoice, &AppLink::clicked, this, [this, paymentId] {
        const ScheduledPayment* payment = paymentIn(m_store.db().projects.byId(m_projectId), paymentId);
        if (payment && payment->invoiceId)
            m_nav.navigate(Route::invoice(*payment->invoiceId));
    });
    actionLine->addWidget(invoice);
    line->addWidget(actions);
    return row;
}
