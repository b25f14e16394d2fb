/*
 * Shows a dialog over a QuoteProjectDraft taken from the quote when the sheet opens. The controls
 * write into the draft, and refreshPreview() reads the payment rows and the deposit text back from
 * it. The constructor picks one of two layouts: an invoice row when the draft has an invoice text,
 * otherwise the schedule with its patterns, preview and deposit box. Nothing is made in the store
 * until create(), which closes the sheet and then opens the new project.
 */
#include "quotes/gui/QuoteProjectSheet.h"

#include "nav/core/NavModel.h"
#include "projects/core/PaymentSplit.h"
#include "quotes/core/QuoteList.h"
#include "quotes/core/QuoteProjectDraft.h"
#include "store/core/Store.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int navigateDelayMs = 200;

// Made without a parent; the row it is put into takes it over. Plain text keeps a client name with
// markup characters as it was written.
QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace

QuoteProjectSheet::QuoteProjectSheet(Store& store, NavModel& nav, const Quote& quote, QWidget* parent)
    : QDialog(parent), m_store(store), m_nav(nav), m_draft(QuoteProjectDraft::forQuote(store.db(), quote)) {
    setWindowTitle(QStringLiteral("Create project"));
    // Blocks the window the sheet belongs to, not the application's other windows.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(680);
    const Database& db = store.db();
    const Settings& settings = db.settings;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form, 1);

    FormSection* first = form->addSection(m_draft.heading());
    m_name = new QLineEdit(m_draft.name);
    // Connected after the field got its first text, so the draft changes only by later edits.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_draft.name = text; });
    first->addRow(QStringLiteral("Project name"), m_name);
    first->addRow(QStringLiteral("Client"), valueLabel(QuoteList::clientName(quote, db)));
    first->addRow(m_draft.budgetTitle(settings), valueLabel(m_draft.budgetText(settings)));
    // Without a warning no label is made and m_warning stays null, which is what warning() then
    // returns.
    if (const std::optional<QString> warning = m_draft.currencyWarning(settings)) {
        m_warning = new QLabel(*warning);
        m_warning->setTextFormat(Qt::PlainText);
        m_warning->setWordWrap(true);
        m_warning->setFont(Theme::font(Theme::TextStyle::caption, QApplication::font()));
        QPalette orange = m_warning->palette();
        orange.setColor(QPalette::WindowText, Theme::status(StatusColor::orange, orange));
        m_warning->setPalette(orange);
        first->addRow(m_warning);
    }
    m_start = new QDateEdit(m_draft.start);
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    auto* startRow = new QWidget;
    auto* startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(m_start);
    startLayout->addStretch(1);
    first->addRow(QStringLiteral("Start"), startRow);
    m_due = new OptionalDatePicker(QStringLiteral("Due date"), m_draft.due, QStringLiteral("Ongoing"));
    first->addRow(m_due->label(), m_due);
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        m_draft.start = day;
        refreshPreview();
    });
    // The due date can be absent, and then reaches the draft as an empty optional. Both dates
    // refresh the preview because its rows come from the whole draft.
    connect(m_due, &OptionalDatePicker::dateEdited, this, [this](const std::optional<QDateTime>& due) {
        m_draft.due = due;
        refreshPreview();
    });

    // In this branch m_schedule, m_patterns, m_previewLayout and m_deposit stay null. That is why
    // setPattern(), refreshPreview() and previewRows() test for them.
    if (const std::optional<QString> invoice = m_draft.invoiceText(db)) {
        FormSection* payment = form->addSection(QStringLiteral("Payment"));
        m_invoiceRow = valueLabel(*invoice);
        payment->addRow(QStringLiteral("Invoice"), m_invoiceRow);
        payment->setFooter(
            QStringLiteral("You've already invoiced this quote in full, so no deposit invoice is needed. "
                           "The invoice is linked to the project."));
    } else {
        m_schedule = form->addSection(QStringLiteral("Payment schedule"));
        QStringList titles;
        // The titles follow the order of patterns(), so a segment's index is also the index of its
        // pattern, both here and in setPattern().
        for (const QString& pattern : PaymentSplit::patterns())
            titles << PaymentSplit::presetTitle(pattern);
        m_patterns = new SegmentedPicker(titles);
        m_patterns->setCurrentIndex(int(PaymentSplit::patterns().indexOf(m_draft.pattern)));
        connect(m_patterns, &SegmentedPicker::chosen, this,
                [this](int index) { setPattern(PaymentSplit::patterns().at(index)); });
        m_schedule->addRow(QStringLiteral("Payments"), m_patterns);
        m_previewHolder = new QWidget;
        m_previewLayout = new QVBoxLayout(m_previewHolder);
        m_previewLayout->setContentsMargins(0, 0, 0, 0);
        m_previewLayout->setSpacing(0);
        m_schedule->addRow(m_previewHolder);
        // Made without text: refreshPreview() sets it from the draft.
        m_deposit = new QCheckBox;
        m_deposit->setChecked(m_draft.depositInvoice);
        connect(m_deposit, &QCheckBox::toggled, this, [this](bool on) { m_draft.depositInvoice = on; });
        m_schedule->addRow(m_deposit);
        m_schedule->setFooter(QStringLiteral("The quote is marked accepted. You can change the schedule "
                                             "later on the project's Payments tab."));
    }

    auto* buttons = new SheetButtons(this, QStringLiteral("Create project"));
    m_create = buttons->confirmButton();
    SheetButtons::allow(m_create, m_draft.canCreate());
    connect(m_create, &QPushButton::clicked, this, [this] { create(); });
    column->addWidget(buttons);
    // The width is fixed above, so this really chooses only the starting height, and the user can
    // change that.
    resize(680, 620);
    // Comes last because it fills the preview layout and the deposit box made above.
    refreshPreview();
}

// The draft changes first, since refreshPreview() reads the pattern from it. With an invoice row
// there is no picker, and only the draft is updated.
void QuoteProjectSheet::setPattern(const QString& pattern) {
    m_draft.pattern = pattern;
    if (m_patterns)
        m_patterns->setCurrentIndex(int(PaymentSplit::patterns().indexOf(pattern)));
    refreshPreview();
}

void QuoteProjectSheet::refreshPreview() {
    if (!m_schedule)
        return;
    // A layout item doesn't own its widget, so both are deleted, the widget first while the item
    // can still name it. Deleting at once works because the rows hold only labels, so no click on
    // one of them can have led here.
    while (QLayoutItem* item = m_previewLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [label, amount] : m_draft.preview(m_store.db().settings)) {
        auto* row = new QWidget(m_previewHolder);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* title = new QLabel(label, row);
        title->setTextFormat(Qt::PlainText);
        QLabel* value = valueLabel(amount);
        value->setParent(row);
        line->addWidget(title);
        line->addStretch(1);
        line->addWidget(value);
        m_previewLayout->addWidget(row);
    }
    // Set again with each refresh, as the title comes from the draft and may follow the pattern.
    m_deposit->setText(m_draft.depositTitle());
}

// Reads the widgets, not the draft. A row with the label "Deposit" and the amount "500" gives
// "Deposit: 500". The test for a null layout ends the loop before its first step.
QStringList QuoteProjectSheet::previewRows() const {
    QStringList out;
    if (m_invoiceRow)
        return {QStringLiteral("Invoice: ") + m_invoiceRow->text()};
    for (int i = 0; m_previewLayout && i < m_previewLayout->count(); ++i) {
        // findChildren() gives the children in the order they joined the row. refreshPreview()
        // adds the title before the value, so labels[0] is the title; swapping that order there
        // would swap the text here.
        const QList<QLabel*> labels = m_previewLayout->itemAt(i)->widget()->findChildren<QLabel*>();
        if (labels.size() == 2)
            out << labels[0]->text() + QStringLiteral(": ") + labels[1]->text();
    }
    return out;
}

// The sheet closes whether or not a project was made, but only a made project is opened.
std::optional<Project> QuoteProjectSheet::create() {
    const auto project = m_draft.create(m_store);
    accept();
    if (project) {
        QPointer<NavModel> nav = &m_nav;
        const QUuid id = project->id;
        // After the sheet has closed.
        QTimer::singleShot(navigateDelayMs, nav, [nav, id] {
            if (nav)
                nav->navigate(Route::project(id));
        });
    }
    return project;
}
