/*
 * Asks for a rate or a choice before time is billed, and hands the answer to a callback.
 * askCharge() calls back at once if there is nothing to ask; otherwise it opens the sheet and
 * returns without waiting. Both answer buttons lead to answerWith(), which records the choice
 * before closing the dialog, and the handler of the finished signal then reads it. A dismissed
 * sheet has no answer, so the callback doesn't run.
 */
#include "invoicing/gui/InvoiceTimeSheet.h"

#include "invoicing/core/TaskBilling.h"
#include "invoicing/core/TimeLines.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/WideFormStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* valueLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Keeps QLabel from detecting markup in a value and showing it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

InvoiceTimeSheet::InvoiceTimeSheet(Store& store, const QUuid& projectId, const QList<TimeEntry>& entries,
                                   bool agreed, QWidget* parent)
    : QDialog(parent), m_store(store), m_projectId(projectId), m_entries(entries), m_agreed(agreed) {
    const Database& db = store.db();
    const TaskBilling::SheetTexts texts = TaskBilling::sheetTexts(db, projectId, agreed);
    const QString currency = db.settings.currencyCode;
    const Project* project = db.projects.byId(projectId);
    // A project that isn't found counts as rate 0, which doesn't allow charging until a rate is
    // typed.
    m_rate = project ? project->hourlyRate : 0;
    setWindowTitle(texts.header);
    setFixedWidth(560);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    m_section = form->addSection(texts.header);
    if (texts.priceLabel)
        m_section->addRow(*texts.priceLabel,
                          valueLabel(Fmt::money(texts.price.value_or(0), currency), m_section));
    m_rateField = new NumberField(texts.rateLabel, QString(), m_section);
    m_rateField->setValue(m_rate);
    // Connected after the starting value is set, because rateEdited() uses m_amount and m_charge,
    // which don't exist yet. The constructor calls it once itself when they do.
    connect(m_rateField, &NumberField::valueEdited, this, &InvoiceTimeSheet::rateEdited);
    m_section->addRow(texts.rateLabel, m_rateField);
    m_section->addRow(QStringLiteral("Billable time"),
                      valueLabel(Fmt::hours(TaskBilling::billableHours(entries)), m_section));
    m_amount = valueLabel(QString(), m_section);
    m_section->addRow(texts.amountLabel, m_amount);
    m_section->setFooter(texts.explanation);
    column->addWidget(form, 1);

    // Return from the rate field lists the time at no charge on an agreed price, and saves the
    // rate otherwise; on a button that has the keyboard, it presses that one.
    auto* buttons = new SheetButtons(this, agreed ? texts.freeButton : texts.chargeButton);
    QPushButton* first = buttons->addLeading(agreed ? texts.chargeButton : texts.freeButton);
    QPushButton* last = buttons->confirmButton();
    // The confirm button lists at no charge on an agreed price and charges otherwise. These two
    // members name the buttons by meaning, so the code below needn't know which place each one
    // has.
    m_charge = agreed ? first : last;
    m_free = agreed ? last : first;
    m_cancel = buttons->cancelButton();
    if (!agreed)
        m_free->setToolTip(QStringLiteral("Lists the work on the invoice without charging for it"));
    column->addWidget(buttons);
    // Charging takes the rate typed, so it waits for one that reads, whichever button it is;
    // listing the time at no charge doesn't.
    if (agreed) {
        SheetButtons::unguard(m_free);
        SheetButtons::guardConfirm(this, m_charge);
    }
    connect(m_charge, &QPushButton::clicked, this, [this] { answerWith(true); });
    connect(m_free, &QPushButton::clicked, this, [this] { answerWith(false); });
    rateEdited(m_rate);
    resize(560, sizeHint().height());
}

// Worked out afresh from the store, while the section's footer keeps the text it got in the
// constructor.
QString InvoiceTimeSheet::explanation() const {
    return TaskBilling::sheetTexts(m_store.db(), m_projectId, m_agreed).explanation;
}

void InvoiceTimeSheet::rateEdited(double rate) {
    m_rate = rate;
    // The lines billing will make at this rate, each rounded as it will be, not hours × rate.
    const Database& db = m_store.db();
    m_amount->setText(
        Fmt::money(TimeLines::charge(db, m_projectId, m_entries, rate), db.settings.currencyCode));
    // A rate of 0 or less holds back charging only; m_free is left as it is.
    SheetButtons::allow(m_charge, rate > 0);
}

void InvoiceTimeSheet::answerWith(bool charge) {
    // The rate and the answer must both be in place before accept(), which emits finished and so
    // runs the callback that goes on to bill. Listing at no charge leaves the project's rate
    // untouched.
    if (charge)
        TaskBilling::setHourlyRate(m_store, m_rate, m_projectId);
    m_answer = charge;
    accept();
}

InvoiceTimeSheet* InvoiceTimeSheet::askCharge(Store& store, const QUuid& projectId,
                                              const QList<TimeEntry>& entries, QWidget* parent,
                                              std::function<void(bool)> then) {
    // An agreed price decides the form of the sheet even when a rate is missing too. `parent` must
    // not be null when a question is needed: its window carries the sheet, and it is the context
    // of the connection below, so if it is destroyed first the answer goes nowhere.
    const bool needsRate = TaskBilling::needsHourlyRate(store.db(), projectId, entries);
    const bool agreed = TaskBilling::hasAgreedPrice(store.db(), projectId, entries);
    if (!needsRate && !agreed) {
        then(true);
        return nullptr;
    }
    auto* sheet = new InvoiceTimeSheet(store, projectId, entries, agreed, parent->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // However the sheet closes, only an answer goes on, and only once.
    connect(sheet, &QDialog::finished, parent, [sheet, then = std::move(then)] {
        // The sheet still exists here, as WA_DeleteOnClose leaves its deletion to the event loop.
        if (const std::optional<bool> answer = sheet->answer())
            then(*answer);
    });
    sheet->open();
    return sheet;
}
