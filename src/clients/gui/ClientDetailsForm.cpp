/*
 * Shows a client's details in fields that write to the store as they are edited, with no save
 * step. The text fields and the status go through edit, the archive box through ClientActions.
 * Changes to clients or settings lead to refresh, which puts the stored values back into the
 * fields, including after the form's own edits.
 */
#include "clients/gui/ClientDetailsForm.h"

#include "clients/core/ClientActions.h"
#include "clients/core/ClientsFilter.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/RecordEdit.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

// Takes a callable that is given the Client to change; the client is named by id each time, so the
// form holds no pointer into the store.
template <class Edit> void ClientDetailsForm::edit(Edit change) {
    RecordEdit::edit(m_store, &Database::clients, m_clientId, change);
}

ClientDetailsForm::ClientDetailsForm(Store& store, const QUuid& clientId, QWidget* parent)
    : WideFormStyle(parent), m_store(store), m_clientId(clientId) {
    FormSection* company = addSection(QStringLiteral("Company"));
    // Makes one row bound to one text member of Client. The member pointer is captured by value
    // because the handler runs long after this call has ended. textEdited is sent for typing but
    // not for text set in code, so refresh doesn't cause an edit.
    const auto textField = [&](const QString& title, QString Client::*field) {
        auto* line = new QLineEdit;
        company->addRow(title, line);
        connect(line, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { edit([&](Client& client) { client.*field = text; }); });
        return line;
    };
    m_name = textField(QStringLiteral("Name"), &Client::name);
    m_website = textField(QStringLiteral("Website"), &Client::website);
    m_industry = textField(QStringLiteral("Industry"), &Client::industry);
    m_vat = textField(QStringLiteral("VAT number"), &Client::vatNumber);
    // textField returns only the line, so the label is fetched from the section's last field. This
    // must stay ahead of the Address row, which would otherwise be the last one.
    m_vatLabel = company->findChildren<FormField*>().last()->label();
    m_address = new FormTextEditor;
    m_address->setMinimumHeight(60);
    m_address->setMaximumHeight(96);
    company->addRow(QStringLiteral("Address"), m_address);
    connect(m_address, &FormTextEditor::textEdited, this,
            [this](const QString& text) { edit([&](Client& client) { client.address = text; }); });

    FormSection* relationship = addSection(QStringLiteral("Relationship"));
    m_status = new QComboBox;
    for (ClientStatus status : allCases<ClientStatus>())
        m_status->addItem(caseLabel(status), int(status));
    relationship->addRow(QStringLiteral("Status"), m_status);
    // activated is sent only for a choice by the user, so the setCurrentIndex in refresh writes
    // nothing back.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const auto status = ClientStatus(m_status->itemData(index).toInt());
        edit([&](Client& client) { client.status = status; });
    });
    m_archived = new QCheckBox;
    relationship->addRow(QStringLiteral("Archived"), m_archived);
    // clicked is likewise not sent by the setChecked in refresh, as toggled would be.
    connect(m_archived, &QCheckBox::clicked, this,
            [this](bool on) { ClientActions::setArchived(m_store, m_clientId, on); });
    m_since = new QLabel;
    m_since->setTextFormat(Qt::PlainText);
    relationship->addRow(QStringLiteral("Client since"), m_since);

    // Settings count too, because refresh builds the tax number's label from them.
    new ShownChanges(store, this, StoreChange::clients | StoreChange::settings,
                     [this](const StoreChange&) { refresh(); });
    refresh();
}

QString ClientDetailsForm::taxNumberLabel() const {
    return m_vatLabel->text();
}

void ClientDetailsForm::refresh() {
    const Client* client = m_store.db().clients.byId(m_clientId);
    // With the client gone the fields keep what they last showed.
    if (!client)
        return;
    const auto show = [](QLineEdit* line, const QString& text) {
        // A line that already holds the stored text is left alone, so the user's own typing coming
        // back from the store doesn't reset the line being typed in.
        if (line->text() != text)
            Ui::setLineText(line, text);
    };
    show(m_name, client->name);
    show(m_website, client->website);
    show(m_industry, client->industry);
    show(m_vat, client->vatNumber);
    m_vatLabel->setText(TaxName::tax(m_store.db().settings) + QStringLiteral(" number"));
    m_address->setText(client->address);
    // Looked up by the stored status value, so the order of the items doesn't matter.
    m_status->setCurrentIndex(m_status->findData(int(client->status)));
    m_archived->setChecked(client->archived);
    m_since->setText(Fmt::day(client->createdAt));
}
