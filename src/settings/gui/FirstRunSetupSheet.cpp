#include "settings/gui/FirstRunSetupSheet.h"

#include "model/core/Database.h"
#include "settings/core/BusinessFields.h"
#include "settings/core/SettingChoices.h"
#include "settings/core/SettingSteppers.h"
#include "settings/core/SettingsEdit.h"
#include "store/core/Store.h"
#include "ui/gui/Divider.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ImagePicker.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Stepper.h"
#include "ui/gui/Theme.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using SettingsText = QString Settings::*;

// A line field that writes one text field of the settings as the user types.
QLineEdit* settingsLine(Store& store, SettingsText member, const QString& prompt, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(prompt);
    const auto bound = SettingsEdit::field(&Database::settings, member);
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&store, bound](const QString& text) { bound.write(store, text); });
    return field;
}

// Shows an outside change in a line field unless the user is typing in it.
void showSetupText(QLineEdit* field, const QString& text) {
    if (field->text() != text && !field->hasFocus())
        field->setText(text);
}

} // namespace

FirstRunSetupSheet::FirstRunSetupSheet(Store& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_state(store.db().settings) {
    setWindowTitle(QStringLiteral("Welcome to Tamrel Studio"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(side, side);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    auto* form = new WideFormStyle(this);
    makeBusinessSection(form->addSection(QStringLiteral("Your business")));
    m_taxSection = form->addSection(QStringLiteral("Currency and tax"));
    makeTaxSection(m_taxSection);
    m_paymentSection = form->addSection(QStringLiteral("Getting paid"));
    makePaymentSection(m_paymentSection);
    column->addWidget(form, 1);
    column->addWidget(new Divider(this));
    column->addWidget(makeButtons());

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
    const auto businessName = SettingsEdit::field(&Database::settings, &Settings::businessName);
    connect(m_businessName, &QLineEdit::textEdited, this,
            [this, businessName](const QString& text) { businessName.write(m_store, text); });
    section->addRow(QStringLiteral("Business name"), m_businessName);

    m_myName = new QLineEdit(this);
    m_myName->setPlaceholderText(QStringLiteral("As it appears on emails"));
    connect(m_myName, &QLineEdit::textEdited, this,
            [this](const QString& text) { SetupSheet::setMyName(m_store, text); });
    section->addRow(QStringLiteral("Your name"), m_myName);

    m_email = settingsLine(m_store, &Settings::email, QStringLiteral("Where clients reply to"), this);
    section->addRow(QStringLiteral("Email"), m_email);

    m_address = new FormTextEditor(QString(), Qt::AlignLeft, this);
    m_address->setMinimumHeight(50);
    m_address->setMaximumHeight(80);
    m_address->setFont(Theme::font(Theme::TextStyle::body, font()));
    const auto address = SettingsEdit::field(&Database::settings, &Settings::address);
    connect(m_address, &FormTextEditor::textEdited, this,
            [this, address](const QString& text) { address.write(m_store, text); });
    section->addRow(QStringLiteral("Address"), m_address);

    section->addRow(QStringLiteral("Logo"), makeLogoRow());
}

QWidget* FirstRunSetupSheet::makeLogoRow() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addStretch(1);
    m_logo = new QLabel(row);
    line->addWidget(m_logo, 0, Qt::AlignVCenter);
    const auto logo = SettingsEdit::field(&Database::settings, &Settings::logo);
    m_removeLogo = new QPushButton(QStringLiteral("Remove"), row);
    m_removeLogo->setAutoDefault(false);
    connect(m_removeLogo, &QPushButton::clicked, this, [this, logo] { logo.write(m_store, std::nullopt); });
    line->addWidget(m_removeLogo);
    m_chooseLogo = new QPushButton(QStringLiteral("Choose\u2026"), row);
    m_chooseLogo->setAutoDefault(false);
    connect(m_chooseLogo, &QPushButton::clicked, this, [this, logo] {
        // A cancelled chooser, or a file that is no image, changes nothing.
        if (const std::optional<QByteArray> png = ImagePicker::pick(this, SettingChoices::logoMaxSide))
            logo.write(m_store, png);
    });
    line->addWidget(m_chooseLogo);
    return row;
}

void FirstRunSetupSheet::makeTaxSection(FormSection* section) {
    m_currency = new QComboBox(this);
    for (const SetupSheet::Currency& currency : SetupSheet::currencies())
        m_currency->addItem(SetupSheet::choiceLabel(currency), currency.code);
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_state.chooseCurrency(m_store, m_currency->itemData(index).toString()); });
    section->addRow(QStringLiteral("Currency"), m_currency);

    m_registered = new QCheckBox(this);
    connect(m_registered, &QCheckBox::clicked, this, [this](bool on) {
        m_state.setRegistered(m_store, on);
        refresh(); // the rows follow the switch even when the workspace did not change
    });
    section->addRow(m_registered);

    m_taxName = new QLineEdit(this);
    m_taxName->setMaximumWidth(220);
    connect(m_taxName, &QLineEdit::textEdited, this, [this](const QString& text) {
        SettingsEdit::field(&Database::settings, &Settings::taxName)
            .write(m_store, BusinessFields::taxNameFromText(text));
    });
    // The narrow field starts where the other fields do.
    auto* taxNameBox = new QWidget(this);
    auto* taxNameLine = new QHBoxLayout(taxNameBox);
    taxNameLine->setContentsMargins(0, 0, 0, 0);
    taxNameLine->addWidget(m_taxName);
    taxNameLine->addStretch(1);
    m_taxNameRow = new FormField(QStringLiteral("Tax name"), taxNameBox);
    section->addRow(m_taxNameRow);

    m_rateRow = FormField::number(QStringLiteral("Default tax rate (%)"));
    m_rate = m_rateRow->numberField();
    connect(m_rate, &NumberField::valueEdited, this,
            [this](double rate) { m_state.typeRate(m_store, rate); });
    section->addRow(m_rateRow);

    m_taxNumber =
        settingsLine(m_store, &Settings::vatNumber, QStringLiteral("Printed on your invoices"), this);
    m_taxNumberRow = new FormField(QString(), m_taxNumber);
    section->addRow(m_taxNumberRow);

    m_taxFooter = section->setFooter(QString())->findChild<FitLabel*>();
}

void FirstRunSetupSheet::makePaymentSection(FormSection* section) {
    m_bankName = settingsLine(m_store, &Settings::bankName, QString(), this);
    section->addRow(QStringLiteral("Bank name"), m_bankName);
    m_accountName = settingsLine(m_store, &Settings::accountName, QString(), this);
    section->addRow(QStringLiteral("Account name"), m_accountName);
    m_branch = settingsLine(m_store, &Settings::sortCode, QString(), this);
    m_branchRow = new FormField(QString(), m_branch);
    section->addRow(m_branchRow);
    m_accountNumber = settingsLine(m_store, &Settings::accountNumber, QString(), this);
    section->addRow(QStringLiteral("Account number"), m_accountNumber);

    m_terms = new Stepper(this);
    connect(m_terms, &Stepper::stepped, this, [this](bool up) {
        SettingsEdit::edit(m_store, &Database::settings, [up](Settings& settings) {
            if (const auto days =
                    SettingSteppers::stepped(settings.paymentTermsDays, up, SettingSteppers::paymentTerms))
                settings.paymentTermsDays = *days;
        });
    });
    section->addRow(m_terms);
    section->setFooter(
        QStringLiteral("Printed on every invoice so clients know how to pay. IBAN, SWIFT and an "
                       "online payment link are in Settings."));
}

QWidget* FirstRunSetupSheet::makeButtons() {
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(16, 16, 16, 16);
    m_later = new QPushButton(QStringLiteral("Set up later"), row);
    m_later->setAutoDefault(false);
    connect(m_later, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_later);
    buttons->addStretch(1);
    m_start = new QPushButton(QStringLiteral("Start using Tamrel Studio"), row);
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_start);
    return row;
}

void FirstRunSetupSheet::refresh() {
    const Database& db = m_store.db();
    const Settings& settings = db.settings;
    showSetupText(m_businessName, SetupSheet::businessNameText(settings));
    showSetupText(m_myName, SetupSheet::myName(db));
    showSetupText(m_email, settings.email);
    m_address->setText(settings.address);

    const QImage logo = settings.logo ? QImage::fromData(*settings.logo) : QImage();
    if (!logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        QPixmap shown = QPixmap::fromImage(logo.scaledToHeight(qRound(32 * ratio), Qt::SmoothTransformation));
        shown.setDevicePixelRatio(ratio);
        m_logo->setPixmap(shown);
    }
    m_logo->setVisible(!logo.isNull());
    m_removeLogo->setVisible(!logo.isNull());

    // A code not offered (one typed elsewhere, or imported) shows no choice.
    m_currency->setCurrentIndex(m_currency->findData(settings.currencyCode));
    const bool registered = m_state.registered();
    m_registered->setText(SetupSheet::registrationLabel(settings));
    m_registered->setChecked(registered);
    m_taxSection->setRowVisible(m_taxNameRow, registered);
    m_taxSection->setRowVisible(m_rateRow, registered);
    m_taxSection->setRowVisible(m_taxNumberRow, registered);
    showSetupText(m_taxName, BusinessFields::taxNameText(settings));
    m_taxName->setPlaceholderText(BusinessFields::taxNamePlaceholder(settings));
    m_rate->setValue(settings.defaultVAT);
    m_taxNumberRow->label()->setText(BusinessFields::taxNumberLabel(settings));
    showSetupText(m_taxNumber, settings.vatNumber);
    m_taxFooter->setText(SetupSheet::taxFooter(settings, registered));

    showSetupText(m_bankName, settings.bankName);
    showSetupText(m_accountName, settings.accountName);
    const BusinessFields::BranchRow branch = BusinessFields::branchRow(settings);
    m_paymentSection->setRowVisible(m_branchRow, branch.usual);
    m_branchRow->label()->setText(branch.label);
    m_branch->setPlaceholderText(branch.placeholder);
    showSetupText(m_branch, settings.sortCode);
    showSetupText(m_accountNumber, settings.accountNumber);
    m_accountNumber->setPlaceholderText(BusinessFields::accountNumberPlaceholder(settings));
    m_terms->setText(SettingSteppers::paymentTermsLabel(settings.paymentTermsDays));
    m_terms->setStepsEnabled(
        SettingSteppers::stepped(settings.paymentTermsDays, false, SettingSteppers::paymentTerms).has_value(),
        SettingSteppers::stepped(settings.paymentTermsDays, true, SettingSteppers::paymentTerms).has_value());

    m_start->setEnabled(SetupSheet::canStart(settings));
}

QString FirstRunSetupSheet::taxFooterText() const {
    return m_taxFooter->text();
}

void FirstRunSetupSheet::done(int result) {
    // However the sheet closes (either button, Escape, the window's close button), the set-up
    // is done: a blank name becomes the default one again.
    SetupSheet::finish(m_store);
    QDialog::done(result);
}
