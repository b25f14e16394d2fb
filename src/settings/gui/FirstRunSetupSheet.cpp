/*
 * Builds the first-run dialog and keeps it in step with the workspace. Edits are written to the
 * store as they are made, its changed signal calls refresh, and refresh updates the rows, the two
 * name fields and the start button. Currency, registration and rate edits pass through m_state,
 * which remembers what the store does not. The dialog ends in one of two ways: finish marks the
 * set-up done, while reject leaves it open for a later launch.
 */
#include "settings/gui/FirstRunSetupSheet.h"

#include "model/core/Database.h"
#include "settings/core/BusinessFields.h"
#include "settings/core/SettingSteppers.h"
#include "settings/core/SettingsEdit.h"
#include "settings/gui/LogoRow.h"
#include "settings/gui/SettingsRows.h"
#include "store/core/Store.h"
#include "ui/gui/Divider.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Stepper.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using SettingsEdit::field;

// Shows the workspace's text in a field unless the user is typing there: the two name fields
// read differently from what they store ("My Agency" reads empty), so equal text is no guide.
void showSetupText(QLineEdit* field, const QString& text) {
    // Typing a single space shows why focus matters: the default name is stored, which reads back
    // as "", and without this check the refresh would wipe the space under the cursor.
    if (field->text() != text && !field->hasFocus())
        Ui::setLineText(field, text);
}

// The stored tax name as typed; an emptied field stores none.
SettingsEdit::Field<QString> setupTaxNameField() {
    const auto stored = field(&Database::settings, &Settings::taxName);
    // Reading and writing both convert, so the field shows text while the record keeps its own
    // form; the write still goes through the plain taxName field and so adds no change for an
    // equal value.
    return {[](const Database& db) { return BusinessFields::taxNameText(db.settings); },
            [stored](Store& store, const QString& text) {
                return stored.write(store, BusinessFields::taxNameFromText(text));
            }};
}

} // namespace

// m_state is seeded from the settings before any row exists, because the tax rows ask it whether
// they should be visible.
FirstRunSetupSheet::FirstRunSetupSheet(Store& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_state(store.db().settings), m_rows(new SettingsRows(store, this)) {
    setWindowTitle(QStringLiteral("Welcome to Tamrel Studio"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(side, side);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    auto* form = new WideFormStyle(this);
    makeBusinessSection(form->addSection(QStringLiteral("Your business")));
    // Kept as a member because showTax later hides and shows single rows of this section; the
    // payment section is kept for showBank in the same way.
    m_taxSection = form->addSection(QStringLiteral("Currency and tax"));
    makeTaxSection(m_taxSection);
    m_paymentSection = form->addSection(QStringLiteral("Getting paid"));
    makePaymentSection(m_paymentSection);
    // The stretch gives the form all the height that the header and the buttons leave in the
    // fixed-size window.
    column->addWidget(form, 1);
    column->addWidget(new Divider(this));
    column->addWidget(makeButtons());

    // Connected only after all sections and buttons are built, since refresh uses the name fields
    // and m_start without checking them. The direct call then fills the sheet for the first time.
    connect(&store, &Store::changed, this, &FirstRunSetupSheet::refresh);
    refresh();
}

QWidget* FirstRunSetupSheet::makeHeader() {
    auto* header = new QWidget(this);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(24, 24, 24, 8);
    lines->setSpacing(6);
    m_heading = new QLabel(QStringLiteral("Welcome to Tamrel Studio"), header);
    m_heading->setTextFormat(Qt::PlainText);
    QFont title = Theme::font(Theme::TextStyle::title2, font());
    title.setWeight(QFont::Bold);
    m_heading->setFont(title);
    lines->addWidget(m_heading);
    auto* intro =
        new FitLabel(QStringLiteral("A few details for your invoices and quotes. You can change any of "
                                    "them later in Settings."),
                     header);
    intro->setColorRole(&Theme::secondary);
    lines->addWidget(intro);
    return header;
}

void FirstRunSetupSheet::makeBusinessSection(FormSection* section) {
    m_businessName = new QLineEdit(this);
    m_businessName->setPlaceholderText(QStringLiteral("e.g. Lumen & Lark Studio"));
    const auto businessName = field(&Database::settings, &Settings::businessName);
    // textEdited reports only the user's typing, not text set by code, so a refresh that fills the
    // field does not write back to the store. The name field below relies on the same.
    connect(m_businessName, &QLineEdit::textEdited, this, [this, businessName](const QString& text) {
        // A blank field stores the new workspace's own name at once, which in turn makes canStart
        // false and blocks the start button.
        businessName.write(m_store, SetupSheet::businessNameToStore(text));
    });
    section->addRow(QStringLiteral("Business name"), m_businessName);

    m_myName = new QLineEdit(this);
    m_myName->setPlaceholderText(QStringLiteral("As it appears on emails"));
    // When the settings name no team member, setMyName refuses and the typed text is not stored
    // anywhere.
    connect(m_myName, &QLineEdit::textEdited, this,
            [this](const QString& text) { SetupSheet::setMyName(m_store, text); });
    section->addRow(QStringLiteral("Your name"), m_myName);

    m_email = m_rows->text(section, QStringLiteral("Email"), field(&Database::settings, &Settings::email));
    m_email->setPlaceholderText(QStringLiteral("Where clients reply to"));
    m_address = m_rows->editor(section, QStringLiteral("Address"),
                               field(&Database::settings, &Settings::address), 50);
    m_address->setFont(Theme::font(Theme::TextStyle::body, font()));

    m_logo = new LogoRow(m_store, 32, this);
    section->addRow(QStringLiteral("Logo"), m_logo);
    m_rows->follow([logo = m_logo](const Database& db) { logo->showLogo(db.settings.logo); });
}

void FirstRunSetupSheet::makeTaxSection(FormSection* section) {
    // The two lists run in parallel: the picker's index into labels is also the index into codes,
    // so they must be filled together and in the same order.
    QStringList labels;
    QStringList codes;
    for (const SetupSheet::Currency& currency : SetupSheet::currencies()) {
        labels << SetupSheet::choiceLabel(currency);
        codes << currency.code;
    }
    // A code not offered (typed elsewhere, or imported) shows no choice.
    m_currency =
        m_rows->picker(section, QStringLiteral("Currency"), labels,
                       {[codes](const Database& db) { return int(codes.indexOf(db.settings.currencyCode)); },
                        [this, codes](Store& store, int index) {
                            // An index of -1 means no choice and must not reach the store, as
                            // codes.value(-1) would give an empty currency code.
                            return index >= 0 && m_state.chooseCurrency(store, codes.value(index));
                        }});

    m_registered = new QCheckBox(this);
    // clicked comes only from the user, whereas toggled would also fire for the setChecked in
    // showTax and run setRegistered again from inside a refresh.
    connect(m_registered, &QCheckBox::clicked, this, [this](bool on) {
        // Switching on can leave the workspace as it was: with USD, rate 0 and no number, the
        // usual rate is 0 too and there is no number to bring back.
        m_state.setRegistered(m_store, on);
        showTax(m_store.db()); // the rows follow the switch even when the workspace did not change
    });
    section->addRow(m_registered);

    m_taxName = m_rows->text(section, QStringLiteral("Tax name"), setupTaxNameField(), 220);
    // Written through m_state rather than as a plain settings field, so that the rate is marked as
    // typed and a later currency choice leaves it alone.
    m_rate = m_rows->number(section, QStringLiteral("Default tax rate (%)"),
                            {[](const Database& db) { return db.settings.defaultVAT; },
                             [this](Store& store, double rate) { return m_state.typeRate(store, rate); }});
    // Created without a label because the wording depends on the settings; showTax sets it.
    m_taxNumber = m_rows->text(section, QString(), field(&Database::settings, &Settings::vatNumber));
    m_taxNumber->setPlaceholderText(QStringLiteral("Printed on your invoices"));
    // The footer starts empty and its inner label is kept, so showTax can change the note in
    // place. showTax uses the pointer unchecked, so the footer must contain a FitLabel.
    m_taxFooter = section->setFooter(QString())->findChild<FitLabel*>();
    m_rows->follow([this](const Database& db) { showTax(db); });
}

void FirstRunSetupSheet::makePaymentSection(FormSection* section) {
    m_rows->text(section, QStringLiteral("Bank name"), field(&Database::settings, &Settings::bankName));
    m_rows->text(section, QStringLiteral("Account name"), field(&Database::settings, &Settings::accountName));
    // The label, the placeholder and whether this row shows at all depend on the currency;
    // showBank sets all three.
    m_branch = m_rows->text(section, QString(), field(&Database::settings, &Settings::sortCode));
    m_accountNumber = m_rows->text(section, QStringLiteral("Account number"),
                                   field(&Database::settings, &Settings::accountNumber));
    // The label text carries the value itself, such as "Payment terms: 14 days", and the stepper
    // moves between 0 and 120 days.
    m_terms = m_rows->stepper(
        section,
        [](const Database& db) { return SettingSteppers::paymentTermsLabel(db.settings.paymentTermsDays); },
        field(&Database::settings, &Settings::paymentTermsDays), SettingSteppers::paymentTerms);
    section->setFooter(
        QStringLiteral("Printed on every invoice so clients know how to pay. IBAN, SWIFT and an "
                       "online payment link are in Settings."));
    m_rows->follow([this](const Database& db) { showBank(db); });
}

QWidget* FirstRunSetupSheet::makeButtons() {
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(16, 16, 16, 16);
    m_later = new QPushButton(QStringLiteral("Set up later"), row);
    // Both buttons do the same thing; they differ in that only the start button waits for a
    // business name. Leaving through this one without a name still marks the set-up as done.
    connect(m_later, &QPushButton::clicked, this, &FirstRunSetupSheet::finish);
    buttons->addWidget(m_later);
    buttons->addStretch(1);
    m_start = new QPushButton(QStringLiteral("Start using Tamrel Studio"), row);
    // Makes Enter press the start button rather than "Set up later".
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &FirstRunSetupSheet::finish);
    SheetButtons::guardConfirm(this, m_start);
    buttons->addWidget(m_start);
    return row;
}

void FirstRunSetupSheet::showTax(const Database& db) {
    const Settings& settings = db.settings;
    // Taken from m_state, not worked out from the rate and number: a registered user on USD may
    // have rate 0 and no number yet, and the rows must stay open for typing.
    const bool registered = m_state.registered();
    m_registered->setText(SetupSheet::registrationLabel(settings));
    m_registered->setChecked(registered);
    // The casts give the list one element type; with three different widget pointers the loop's
    // list could not be deduced.
    for (QWidget* field : {static_cast<QWidget*>(m_taxName), static_cast<QWidget*>(m_rate),
                           static_cast<QWidget*>(m_taxNumber)})
        m_taxSection->setRowVisible(SettingsRows::rowOf(field), registered);
    m_taxName->setPlaceholderText(BusinessFields::taxNamePlaceholder(settings));
    SettingsRows::setLabel(m_taxNumber, BusinessFields::taxNumberLabel(settings));
    m_taxFooter->setText(SetupSheet::taxFooter(settings, registered));
}

void FirstRunSetupSheet::showBank(const Database& db) {
    // Left out where the currency has no branch codes (NZD), whatever is stored.
    const BusinessFields::BranchRow branch = BusinessFields::branchRow(db.settings);
    // Hiding touches the row only. A stored sort code stays in the workspace and shows again once
    // a currency with branch codes is chosen.
    m_paymentSection->setRowVisible(SettingsRows::rowOf(m_branch), branch.usual);
    SettingsRows::setLabel(m_branch, branch.label);
    m_branch->setPlaceholderText(branch.placeholder);
    m_accountNumber->setPlaceholderText(BusinessFields::accountNumberPlaceholder(db.settings));
}

// Runs after each change of the store, including those this sheet makes while the user types, so
// nothing here may overwrite a field in use. The two name fields are handled apart from m_rows
// because they show something other than what is stored.
void FirstRunSetupSheet::refresh() {
    const Database& db = m_store.db();
    m_rows->refresh();
    showSetupText(m_businessName, SetupSheet::businessNameText(db.settings));
    showSetupText(m_myName, SetupSheet::myName(db));
    // Judged by the stored name, not the field's text: typing "Lumen" enables the button, and
    // emptying the field stores the default name and disables it again.
    SheetButtons::allow(m_start, SetupSheet::canStart(db.settings));
}

FormField* FirstRunSetupSheet::taxNumberRow() const {
    return SettingsRows::rowOf(m_taxNumber);
}

FormField* FirstRunSetupSheet::branchRow() const {
    return SettingsRows::rowOf(m_branch);
}

// The note as showTax last set it.
QString FirstRunSetupSheet::taxFooterText() const {
    return m_taxFooter->text();
}

// The result is not needed: false only means that there was nothing left to change, and the sheet
// closes either way. Closing with accept keeps reject, and with it leaveUnfinished, out of this
// path.
void FirstRunSetupSheet::finish() {
    SetupSheet::finish(m_store);
    accept();
}

// QDialog itself answers Escape with reject, which here would leave the set-up undone, so the
// plain key is caught first. Other keys, Enter among them, keep their usual handling.
void FirstRunSetupSheet::keyPressEvent(QKeyEvent* event) {
    // Escape is "Set up later", never a way round the blank-name rule.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        finish();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FirstRunSetupSheet::closeEvent(QCloseEvent* event) {
    // The window's close button is "Set up later" too. Quitting rejects the sheet before it
    // closes the windows, so it never comes here while the sheet is shown.
    if (isVisible()) {
        // QDialog's own handler would reject a visible dialog and so leave the set-up undone;
        // finishing here instead records it as done.
        finish();
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

// The way out when the application quits. The name is repaired before the dialog closes and
// setupDone is left alone, so SetupSheet::isNeeded can ask for the sheet again. If a real name was
// typed, that name alone makes isNeeded say no, unless the environment variable forces the sheet.
void FirstRunSetupSheet::reject() {
    SetupSheet::leaveUnfinished(m_store);
    QDialog::reject();
}
