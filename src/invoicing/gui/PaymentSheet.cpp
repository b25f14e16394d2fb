/*
 * Builds a modal form around a pending payment draft and writes that draft to the store on
 * confirmation. The constructor fills the draft from the invoice once; afterwards the fields write
 * into the draft, not the store. Changes to the amount or the store run refresh, which redraws the
 * balance and decides whether the record button is allowed. Confirming goes through record, which
 * may ask a question first, then closes the dialog as accepted or rejected according to the
 * outcome of the write.
 */
#include "invoicing/gui/PaymentSheet.h"

#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "store/core/BillingLinks.h"
#include "store/core/Store.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PaymentSheet::PaymentSheet(Store& store, const QUuid& invoiceId, QWidget* parent)
    : QDialog(parent), m_store(store), m_invoiceId(invoiceId) {
    const Invoice* found = store.db().invoices.byId(invoiceId);
    // Works on a copy, with a blank invoice standing in when the id finds nothing, so the rest of
    // the constructor needs no null checks.
    const Invoice invoice = found ? *found : Invoice();
    m_number = invoice.number;
    // A new payment each time the sheet opens, at the balance owed now.
    m_draft = PaymentDraft::forInvoice(invoice);
    setWindowTitle(PaymentDraft::heading(invoice));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    FormSection* section = form->addSection(PaymentDraft::heading(invoice));
    m_amount = new NumberField(PaymentDraft::amountTitle(invoice, store.db().settings));
    m_amount->setValue(m_draft.payment.amount);
    connect(m_amount, &NumberField::valueEdited, this, [this](double value) {
        // The draft changes before refresh runs, because refresh asks the draft whether it can be
        // recorded.
        m_draft.payment.amount = value;
        refresh();
    });
    m_amountLabel =
        section->addRow(PaymentDraft::amountTitle(invoice, store.db().settings), m_amount)->label();
    m_date = new QDateEdit(m_draft.payment.date.toLocalTime().date());
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    connect(m_date, &QDateEdit::userDateChanged, this,
            [this](const QDate& day) { m_draft.payment.date = DayRules::onDay(m_draft.payment.date, day); });
    section->addRow(QStringLiteral("Date received"), m_date);
    m_method = new QComboBox;
    for (PaymentMethod method : allCases<PaymentMethod>())
        m_method->addItem(label(method), int(method));
    // The enum value travels as item data, so the choice does not depend on the position of an
    // entry in the list.
    connect(m_method, &QComboBox::activated, this,
            [this](int index) { m_draft.payment.method = PaymentMethod(m_method->itemData(index).toInt()); });
    section->addRow(QStringLiteral("Method"), m_method);
    m_note = new QLineEdit;
    connect(m_note, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_draft.payment.note = text; });
    section->addRow(QStringLiteral("Note (optional)"), m_note);
    m_balance = new QLabel;
    m_balance->setTextFormat(Qt::PlainText);
    m_balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addRow(QStringLiteral("Balance before"), m_balance);
    form->setMinimumHeight(330);
    column->addWidget(form, 1);

    auto* buttons = new SheetButtons(this, QStringLiteral("Record payment"));
    m_cancel = buttons->cancelButton();
    m_record = buttons->confirmButton();
    connect(m_record, &QPushButton::clicked, this, &PaymentSheet::record);
    column->addWidget(buttons);

    connect(&store, &Store::changed, this, &PaymentSheet::refresh);
    refresh();
}

// Looks the invoice up again each time, as the constructor's copy may be out of date. The draft
// and its input fields are left alone, so a store change does not overwrite what the user has
// typed; a missing invoice only empties the balance.
void PaymentSheet::refresh() {
    const Invoice* invoice = m_store.db().invoices.byId(m_invoiceId);
    m_balance->setText(invoice ? PaymentDraft::balanceText(*invoice, m_store.db().settings) : QString());
    SheetButtons::allow(m_record, m_draft.canRecord());
}

void PaymentSheet::record() {
    if (!m_draft.canRecord())
        return;
    // A payment sends an unsent invoice too: while it charges what another invoice bills the user
    // chooses; Cancel keeps the sheet as it was.
    const Invoice* invoice = m_store.db().invoices.byId(m_invoiceId);
    // Only an invoice that exists and is unsent can raise the question. A missing one skips it and
    // goes on to the draft's own record call, whose failure closes the sheet.
    if (invoice && !invoice->sentAt)
        if (const auto twice = BillingLinks::chargedTwiceQuestion(m_store.db(), m_invoiceId))
            if (!Ui::confirm(this, twice->message, twice->info, QStringLiteral("Record Payment")))
                return;
    // A sheet whose invoice went meanwhile says so (through the store's error) and closes.
    if (m_draft.record(m_store, m_invoiceId, m_number))
        accept();
    else
        reject();
}

QString PaymentSheet::amountTitle() const {
    return m_amountLabel->text();
}

QString PaymentSheet::balanceBefore() const {
    return m_balance->text();
}
