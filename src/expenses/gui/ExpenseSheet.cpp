/*
 * Builds a window-modal form over a draft of one expense and keeps the two in step. Each field
 * writes its edit straight into m_draft; edits that can affect other rows then call refresh(),
 * which sets visibility, the charge preview, the footer and the confirm button from the draft. The
 * receipt row is separate: refreshReceipt() rebuilds it whenever a receipt is attached or removed.
 * The constructor must create every section and the buttons before the first refresh(), which uses
 * their pointers unchecked. The sheet ends through save() or reject(), and both hand the outcome
 * to the draft.
 */
#include "expenses/gui/ExpenseSheet.h"

#include "expenses/gui/ReceiptActions.h"
#include "expenses/gui/SupplierField.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/SheetSize.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include "model/core/DayRules.h"
#include "model/core/TaxName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rows that come and go share one form row, so no divider is left behind.
QWidget* rowGroup(QWidget* parent, QVBoxLayout** rows) {
    // The caller gets the group as the result and its layout through rows, which must not be null.
    // The layout belongs to the group, and the group to its parent.
    auto* group = new QWidget(parent);
    *rows = new QVBoxLayout(group);
    (*rows)->setContentsMargins(0, 0, 0, 0);
    (*rows)->setSpacing(18);
    return group;
}
} // namespace

ExpenseSheet::ExpenseSheet(Store& store, const QUuid& projectId, const Expense& expense, QWidget* parent)
    : QDialog(parent), m_store(store), m_draft(projectId, expense) {
    const Database& db = store.db();
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself when closed, so it has to be created with new and not used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_draft.header(db));
    setFixedWidth(680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    makeExpenseSection(form);
    makeChargingSection(form);
    makeReceiptSection(form);
    column->addWidget(form, 1);

    auto* buttons = new SheetButtons(this, m_draft.confirmTitle(db));
    // refresh() enables or disables this button, so it must be set before the refresh() below.
    m_confirm = buttons->confirmButton();
    connect(m_confirm, &QPushButton::clicked, this, &ExpenseSheet::save);
    column->addWidget(buttons);

    m_category->setCurrentIndex(m_category->findData(int(m_draft.expense().category)));
    refresh();
    refreshReceipt();
    SheetSize::resize(this, {680, 760});
}

// Date, description, supplier, category and what it cost.
void ExpenseSheet::makeExpenseSection(WideFormStyle* form) {
    Expense& working = m_draft.expense();
    FormSection* main = form->addSection(m_draft.header(m_store.db()));
    // The stored moment is shown as a local day: 23:30 UTC on 1 June appears as 2 June where the
    // clock is an hour ahead.
    m_date = new QDateEdit(working.date.toLocalTime().date(), main);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_date->setAccessibleName(QStringLiteral("Date"));
    main->addRow(QStringLiteral("Date"), m_date);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // Passes the draft's present moment along with the picked day, so the new date is worked
        // out from both and not from the bare day.
        m_draft.expense().date = DayRules::onDay(m_draft.expense().date, day);
    });

    m_description = new QLineEdit(working.description, main);
    m_description->setPlaceholderText(QStringLiteral("e.g. Hero photo licence"));
    m_description->setAccessibleName(QStringLiteral("Description"));
    main->addRow(QStringLiteral("Description"), m_description);
    // textEdited fires for the user's typing only, not for text set by code.
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.expense().description = text;
        refresh();
    });

    m_supplier = new SupplierField(m_store, working, main);
    main->addRow(m_supplier);

    m_category = new QComboBox(main);
    m_category->setAccessibleName(QStringLiteral("Category"));
    for (ExpenseCategory category : allCases<ExpenseCategory>())
        m_category->addItem(label(category), int(category));
    main->addRow(QStringLiteral("Category"), m_category);
    // activated fires only when the user picks an entry. refresh() also sets the current index,
    // and with an index-changed signal that would write back into the draft.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        m_draft.expense().category = ExpenseCategory(m_category->itemData(index).toInt());
    });
    // A supplier edit runs the whole refresh(), which also reselects the category from the draft,
    // so a category changed there shows up in the picker.
    connect(m_supplier, &SupplierField::edited, this, [this] { refresh(); });

    main->addRow(makeCostRows(main));
}

// The cost and, where the studio reclaims it, the tax paid: one form row, so the tax row comes
// and goes without leaving a divider.
QWidget* ExpenseSheet::makeCostRows(QWidget* parent) {
    const Database& db = m_store.db();
    QVBoxLayout* money = nullptr;
    m_costRow = rowGroup(parent, &money);
    FormField* cost = FormField::number(ExpenseDraft::costTitle(db), QString(), m_costRow);
    m_cost = cost->numberField();
    m_cost->setValue(m_draft.expense().cost);
    money->addWidget(cost);
    FormField* taxPaid =
        FormField::number(TaxName::tax(db.settings) + QStringLiteral(" paid"), QString(), m_costRow);
    // Keeps the whole field, title included, so refresh() hides both together. Hiding it leaves
    // the draft's vatPaid as it was.
    m_taxPaidRow = taxPaid;
    m_taxPaid = taxPaid->numberField();
    m_taxPaid->setValue(m_draft.expense().vatPaid);
    money->addWidget(taxPaid);
    connect(m_cost, &NumberField::valueEdited, this, [this](double value) {
        m_draft.expense().cost = value;
        refresh();
    });
    connect(m_taxPaid, &NumberField::valueEdited, this, [this](double value) {
        m_draft.expense().vatPaid = value;
        refresh();
    });
    return m_costRow;
}

// Whether the client is recharged and, when so, how: the tax treatment, the markup and the
// amount charged.
void ExpenseSheet::makeChargingSection(WideFormStyle* form) {
    m_charging = form->addSection(QStringLiteral("Charging the client"));
    QVBoxLayout* recharging = nullptr;
    QWidget* rechargeGroup = rowGroup(m_charging, &recharging);
    m_recharge = new QCheckBox(QStringLiteral("Recharge to the client"), rechargeGroup);
    // Set before the signal is connected: toggled fires on changes made by code too, and a
    // refresh() at this point would use widgets that don't exist yet.
    m_recharge->setChecked(m_draft.expense().rechargeable);
    recharging->addWidget(m_recharge);
    connect(m_recharge, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking only hides the charge rows; the treatment and markup stay in the draft and
        // reappear when it is ticked again.
        m_draft.expense().rechargeable = on;
        refresh();
    });

    QVBoxLayout* charge = nullptr;
    m_chargeRows = rowGroup(rechargeGroup, &charge);
    recharging->addWidget(m_chargeRows);
    charge->addWidget(makeTreatmentRow(m_chargeRows));
    charge->addWidget(makeMarkupRow(m_chargeRows));
    m_preview = new QLabel(m_chargeRows);
    // Plain text stops QLabel from reading anything in the preview as markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setAccessibleName(QStringLiteral("Client is charged"));
    charge->addWidget(new FormField(QStringLiteral("Client is charged"), m_preview, m_chargeRows));
    m_charging->addRow(rechargeGroup);
}

QWidget* ExpenseSheet::makeTreatmentRow(QWidget* parent) {
    const Database& db = m_store.db();
    QStringList treatments;
    // A segment's index is its position in allCases, not the enum's value. The labels, the initial
    // selection and the chosen handler all depend on that one order.
    for (ExpenseVATTreatment treatment : allCases<ExpenseVATTreatment>())
        treatments << ExpenseDraft::treatmentText(db, treatment);
    m_treatment = new SegmentedPicker(treatments, parent);
    m_treatment->setCurrentIndex(int(allCases<ExpenseVATTreatment>().indexOf(m_draft.expense().treatment)));
    m_treatmentRow = new FormField(ExpenseDraft::treatmentTitle(db), m_treatment, parent);
    connect(m_treatment, &SegmentedPicker::chosen, this, [this](int index) {
        m_draft.expense().treatment = allCases<ExpenseVATTreatment>().at(index);
        refresh();
    });
    return m_treatmentRow;
}

QWidget* ExpenseSheet::makeMarkupRow(QWidget* parent) {
    m_markupRow = new QWidget(parent);
    auto* markupLine = new QHBoxLayout(m_markupRow);
    markupLine->setContentsMargins(0, 0, 0, 0);
    m_ownMarkup = new QCheckBox(QStringLiteral("Own markup for this expense"), m_markupRow);
    // Set before connecting, for the same reason as the recharge box.
    m_ownMarkup->setChecked(m_draft.ownMarkup());
    markupLine->addWidget(m_ownMarkup);
    markupLine->addStretch(1);
    m_markup = new NumberField(QStringLiteral("Markup %"), QString(), m_markupRow);
    m_markup->setFixedWidth(90);
    // An expense without its own markup has no percentage, so the field holds 0; refresh() hides
    // it for as long as ownMarkup() is false.
    m_markup->setValue(m_draft.expense().markupPercent.value_or(0));
    markupLine->addWidget(m_markup);
    connect(m_ownMarkup, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.setOwnMarkup(m_store.db(), on);
        // setOwnMarkup() may change the percentage in the draft, so the field is reloaded from
        // there before the refresh.
        m_markup->setValue(m_draft.expense().markupPercent.value_or(0));
        refresh();
    });
    connect(m_markup, &NumberField::valueEdited, this, [this](double value) {
        // Assigning here gives the optional a value, even when the user types 0; an empty optional
        // is a different state.
        m_draft.expense().markupPercent = value;
        refresh();
    });
    return m_markupRow;
}

void ExpenseSheet::makeReceiptSection(WideFormStyle* form) {
    FormSection* receipt = form->addSection(QStringLiteral("Receipt or invoice"));
    m_receiptRow = new QWidget(receipt);
    // The layout installs itself on the row, and refreshReceipt() fetches it from there to fill
    // it. Until then the row is empty.
    new QHBoxLayout(m_receiptRow);
    m_receiptRow->layout()->setContentsMargins(0, 0, 0, 0);
    receipt->addRow(m_receiptRow);
}

QList<QAbstractButton*> ExpenseSheet::treatmentSegments() const {
    return m_treatment->segments();
}

// Brings the form in line with the draft and changes nothing in it. The text and number fields are
// left out, so an edit in progress isn't overwritten while the user types.
void ExpenseSheet::refresh() {
    const Database& db = m_store.db();
    const Expense& working = m_draft.expense();
    m_category->setCurrentIndex(m_category->findData(int(working.category)));
    m_taxPaidRow->setVisible(m_draft.showsTaxPaid(db));
    m_chargeRows->setVisible(working.rechargeable);
    // Only the chargeVAT treatment offers a markup. The percentage field needs ownMarkup() as
    // well, and both lie inside the charge rows, so they also vanish when recharging is off.
    m_markupRow->setVisible(working.treatment == ExpenseVATTreatment::chargeVAT);
    m_markup->setVisible(m_draft.ownMarkup());
    Ui::contentsChanged(m_chargeRows);
    m_preview->setText(m_draft.chargePreview(db));
    m_charging->setFooter(m_draft.footer(db));
    SheetButtons::allow(m_confirm, m_draft.canSave());
}

// Empties the row and fills it for one of two cases: an attach button without a receipt, or a
// preview, name, Open and Remove with one.
void ExpenseSheet::refreshReceipt() {
    QLayout* row = m_receiptRow->layout();
    Ui::clearLayout(row);
    // Each case sets only its own button, so both pointers are cleared first; the other would
    // otherwise still point at a button from the previous filling.
    m_attach = nullptr;
    m_remove = nullptr;
    const std::optional<ProjectFile>& file = m_draft.expense().receipt;
    // The cast holds because makeReceiptSection() gave this row a QHBoxLayout; it is needed for
    // the stretch calls.
    auto* line = static_cast<QHBoxLayout*>(row);
    if (!file) {
        m_attach = new QPushButton(Icons::icon(QStringLiteral("paperclip")),
                                   QStringLiteral("Attach photo or PDF\u2026"), m_receiptRow);
        connect(m_attach, &QPushButton::clicked, this, &ExpenseSheet::attach);
        line->addWidget(m_attach);
        line->addStretch(1);
        Ui::contentsChanged(m_receiptRow);
        return;
    }
    auto* icon = new QLabel(m_receiptRow);
    icon->setFixedSize(24, 24);
    icon->setAlignment(Qt::AlignCenter);
    const qreal ratio = devicePixelRatioF();
    // Asks for the picture in device pixels and then marks it with the ratio, so it stays sharp at
    // 24 logical pixels: a ratio of 2 asks for 48, 1.25 for 30.
    QPixmap picture = ReceiptActions::preview(m_store, m_draft.projectId(), *file, int(24 * ratio));
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(picture);
    line->addWidget(icon);
    auto* name = new FitLabel(file->name, m_receiptRow);
    name->setMaxLines(1);
    line->addWidget(name, 1);
    auto* open = new QPushButton(QStringLiteral("Open"), m_receiptRow);
    connect(open, &QPushButton::clicked, this,
            [this] { ReceiptActions::open(m_store, m_draft.projectId(), *m_draft.expense().receipt); });
    line->addWidget(open);
    m_remove = new QPushButton(QStringLiteral("Remove"), m_receiptRow);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_draft.removeReceipt(m_store);
        refreshReceipt();
    });
    line->addWidget(m_remove);
    Ui::contentsChanged(m_receiptRow);
}

// No file back means nothing was attached, and both the draft and the row stay as they are.
void ExpenseSheet::attach() {
    const auto file = ReceiptActions::attach(this, m_store, m_draft.projectId());
    if (!file)
        return;
    m_draft.expense().receipt = file;
    refreshReceipt();
}

// QDialog sends Escape and closing the window through reject(), so overriding it lets the draft
// cancel its receipt changes on those routes too. That has to happen before the dialog closes.
void ExpenseSheet::reject() {
    m_draft.cancel(m_store);
    QDialog::reject();
}

void ExpenseSheet::save() {
    // Checks again at the click, so an incomplete draft isn't saved even if the button's state is
    // out of step.
    if (!m_draft.canSave())
        return;
    // A replaced receipt that can't go to the Trash keeps the sheet open; the user reads why.
    if (!m_draft.save(m_store))
        return;
    QDialog::accept();
}
