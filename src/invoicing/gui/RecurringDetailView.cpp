#include "invoicing/gui/RecurringDetailView.h"

#include "invoicing/core/RecurringTemplates.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "nav/core/NavModel.h"
#include "store/core/RecordEdit.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
template <class E> QString capitalised(E value) {
    QString text = rawValue(value);
    text[0] = text[0].toUpper();
    return text;
}

// Shows an outside change in a line field unless the user is typing in it.
void showText(QLineEdit* field, const QString& text) {
    if (field->text() != text && !field->hasFocus())
        field->setText(text);
}
} // namespace

template <class Edit> void RecurringDetailView::edit(Edit&& change) {
    RecordEdit::edit(m_store, &Database::recurring, m_id, std::forward<Edit>(change));
}

RecurringDetailView::RecurringDetailView(Store& store, NavModel& nav, const QUuid& recurringId,
                                         QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_id(recurringId), m_hold(recurringId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form);

    const RecurringInvoice* tmpl = store.db().recurring.byId(recurringId);
    const std::optional<QUuid> clientId = tmpl ? tmpl->clientId : std::nullopt;
    const std::optional<QUuid> projectId = tmpl ? tmpl->projectId : std::nullopt;

    FormSection* schedule = form->addSection(QStringLiteral("Schedule"));
    m_name = new QLineEdit(schedule);
    m_name->setAccessibleName(QStringLiteral("Name (optional)"));
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](RecurringInvoice& r) { r.name = text; }); });
    schedule->addRow(QStringLiteral("Name (optional)"), m_name);
    m_client =
        new ClientPicker(store, QStringLiteral("Client"), clientId, QStringLiteral("No client"), schedule);
    connect(m_client, &ClientPicker::selectionEdited, this,
            [this](const std::optional<QUuid>& id) { edit([&](RecurringInvoice& r) { r.clientId = id; }); });
    schedule->addRow(m_client->label(), m_client);
    m_project = new ProjectPicker(store, QStringLiteral("Project"), projectId, clientId,
                                  QStringLiteral("No project"), schedule);
    connect(m_project, &ProjectPicker::selectionEdited, this,
            [this](const std::optional<QUuid>& id) { edit([&](RecurringInvoice& r) { r.projectId = id; }); });
    schedule->addRow(m_project->label(), m_project);
    m_frequency = new QComboBox(schedule);
    for (Frequency frequency : allCases<Frequency>())
        m_frequency->addItem(label(frequency));
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        edit([&](RecurringInvoice& r) { r.frequency = allCases<Frequency>().value(index); });
    });
    schedule->addRow(QStringLiteral("Repeats"), m_frequency);
    m_nextDate = new QDateEdit(schedule);
    m_nextDate->setCalendarPopup(true);
    m_nextDate->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    connect(m_nextDate, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        if (m_nextDate->signalsBlocked())
            return;
        edit([&](RecurringInvoice& r) { r.nextDate = DayRules::onDay(r.nextDate, day); });
    });
    schedule->addRow(QStringLiteral("Next invoice date"), m_nextDate);
    m_endDate = new OptionalDatePicker(QStringLiteral("End date"), std::nullopt,
                                       QStringLiteral("Keeps going"), schedule);
    connect(m_endDate, &OptionalDatePicker::dateEdited, this, [this](const std::optional<QDateTime>& date) {
        edit([&](RecurringInvoice& r) { r.endDate = date; });
    });
    schedule->addRow(m_endDate->label(), m_endDate);
    m_active = new QCheckBox(schedule);
    m_active->setAccessibleName(QStringLiteral("Active"));
    connect(m_active, &QCheckBox::clicked, this,
            [this](bool on) { edit([&](RecurringInvoice& r) { r.active = on; }); });
    schedule->addRow(QStringLiteral("Active"), m_active);
    m_template = new QComboBox(schedule);
    for (InvoiceTemplate look : allCases<InvoiceTemplate>())
        m_template->addItem(capitalised(look));
    connect(m_template, &QComboBox::activated, this, [this](int index) {
        edit([&](RecurringInvoice& r) { r.template_ = allCases<InvoiceTemplate>().value(index); });
    });
    schedule->addRow(QStringLiteral("Template"), m_template);

    m_linesSection = form->addSection(QStringLiteral("Lines"));
    m_lines = new QWidget(m_linesSection);
    m_lineRows = new QVBoxLayout(m_lines);
    m_lineRows->setContentsMargins(0, 0, 0, 0);
    m_lineRows->setSpacing(6);
    m_linesSection->addRow(m_lines);
    auto* addLine =
        new QPushButton(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())),
                        QStringLiteral("Add line"), m_linesSection);
    AddButtonStyle::apply(addLine);
    Ui::handCursor(addLine);
    connect(addLine, &QPushButton::clicked, this, [this] {
        const InvoiceLine line = InvoiceLine::blank(m_store.db().settings);
        edit([&](RecurringInvoice& r) { r.lines.append(line); });
    });
    m_addLine = addLine;
    auto* addRow = new QWidget(m_linesSection);
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(addLine);
    addLayout->addStretch(1);
    m_linesSection->addRow(addRow);

    FormSection* notes = form->addSection(QStringLiteral("Notes on invoice"));
    m_notes = new FormTextEditor(QString(), Qt::AlignLeft, notes);
    m_notes->setMinimumHeight(50);
    m_notes->setMaximumHeight(110);
    connect(m_notes, &FormTextEditor::textEdited, this,
            [this](const QString& text) { edit([&](RecurringInvoice& r) { r.notes = text; }); });
    notes->addRow(m_notes);

    FormSection* created = form->addSection(QStringLiteral("Created so far"));
    m_created = new QWidget(created);
    m_createdRows = new QVBoxLayout(m_created);
    m_createdRows->setContentsMargins(0, 0, 0, 0);
    m_createdRows->setSpacing(6);
    created->addRow(m_created);

    connect(&store, &Store::changed, this, &RecurringDetailView::refresh);
    refresh();
}

QString RecurringDetailView::footerText() const {
    const RecurringInvoice* tmpl = m_store.db().recurring.byId(m_id);
    return tmpl ? RecurringTemplates::eachInvoiceText(m_store.db(), *tmpl) : QString();
}

QStringList RecurringDetailView::createdSoFar() const {
    return m_createdTexts;
}

int RecurringDetailView::lineRows() const {
    return int(m_shownLineIds.size());
}

QList<QAbstractButton*> RecurringDetailView::removeLineButtons() const {
    QList<QAbstractButton*> out;
    for (QToolButton* button : m_lines->findChildren<QToolButton*>())
        out << button;
    return out;
}

void RecurringDetailView::refresh() {
    const Database& db = m_store.db();
    const RecurringInvoice* found = db.recurring.byId(m_id);
    // Gone, the page around this shows that instead.
    if (!found)
        return;
    const RecurringInvoice tmpl = *found;
    showText(m_name, tmpl.name);
    m_client->setSelection(tmpl.clientId);
    m_project->setClientId(tmpl.clientId);
    m_project->setSelection(tmpl.projectId);
    m_frequency->setCurrentIndex(int(allCases<Frequency>().indexOf(tmpl.frequency)));
    const QSignalBlocker quiet(m_nextDate);
    m_nextDate->setDate(tmpl.nextDate.toLocalTime().date());
    m_endDate->setDate(tmpl.endDate);
    m_active->setChecked(tmpl.active);
    m_template->setCurrentIndex(int(allCases<InvoiceTemplate>().indexOf(tmpl.template_)));
    m_notes->setText(tmpl.notes);
    rebuildLines(tmpl);
    m_linesSection->setFooter(RecurringTemplates::eachInvoiceText(db, tmpl));
    rebuildCreated();
}

void RecurringDetailView::rebuildLines(const RecurringInvoice& tmpl) {
    QList<QUuid> ids;
    for (const InvoiceLine& line : tmpl.lines)
        ids << line.id;
    const Settings& settings = m_store.db().settings;
    if (ids != m_shownLineIds) {
        // Lines came or went: the rows are made again (typing stays in the field that has it only
        // when the set of lines is the same, which is every keystroke).
        while (QLayoutItem* item = m_lineRows->takeAt(0)) {
            if (QWidget* widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        m_shownLineIds = ids;
        for (const InvoiceLine& line : tmpl.lines) {
            const QUuid lineId = line.id;
            auto editLine = [this, lineId](auto change) {
                edit([&](RecurringInvoice& r) {
                    for (InvoiceLine& l : r.lines)
                        if (l.id == lineId)
                            change(l);
                });
            };
            auto* row = new QWidget(m_lines);
            row->setObjectName(lineId.toString());
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            auto* description = new QLineEdit(row);
            description->setObjectName(QStringLiteral("description"));
            description->setPlaceholderText(QStringLiteral("Description"));
            connect(description, &QLineEdit::textEdited, this, [editLine](const QString& text) {
                editLine([&](InvoiceLine& l) { l.description = text; });
            });
            layout->addWidget(description, 1);
            auto* quantity = new NumberField(QStringLiteral("Qty"), QStringLiteral("Qty"), row);
            quantity->setObjectName(QStringLiteral("quantity"));
            quantity->setAlignment(Qt::AlignRight);
            quantity->setFixedWidth(50);
            connect(quantity, &NumberField::valueEdited, this,
                    [editLine](double value) { editLine([&](InvoiceLine& l) { l.quantity = value; }); });
            layout->addWidget(quantity);
            auto* symbol = new QLabel(Fmt::symbol(settings.currencyCode), row);
            symbol->setForegroundRole(QPalette::PlaceholderText);
            layout->addWidget(symbol);
            auto* price = new NumberField(QStringLiteral("Price"), QStringLiteral("Price"), row);
            price->setObjectName(QStringLiteral("price"));
            price->setAlignment(Qt::AlignRight);
            price->setFixedWidth(90);
            connect(price, &NumberField::valueEdited, this,
                    [editLine](double value) { editLine([&](InvoiceLine& l) { l.unitPrice = value; }); });
            layout->addWidget(price);
            const QString taxTitle = TaxName::tax(settings) + QStringLiteral(" %");
            auto* vat = new NumberField(taxTitle, taxTitle, row);
            vat->setObjectName(QStringLiteral("vat"));
            vat->setAlignment(Qt::AlignRight);
            vat->setFixedWidth(50);
            connect(vat, &NumberField::valueEdited, this,
                    [editLine](double value) { editLine([&](InvoiceLine& l) { l.vatRate = value; }); });
            layout->addWidget(vat);
            auto* remove = new QToolButton(row);
            remove->setAutoRaise(true);
            remove->setIcon(QIcon(Icons::tinted(QStringLiteral("xmark.circle.fill"), 16,
                                                Theme::secondary(palette()), devicePixelRatioF())));
            remove->setToolTip(QStringLiteral("Remove line"));
            remove->setAccessibleName(remove->toolTip());
            Ui::handCursor(remove);
            connect(remove, &QToolButton::clicked, this, [this, lineId] {
                edit([&](RecurringInvoice& r) {
                    r.lines.removeIf([&](const InvoiceLine& l) { return l.id == lineId; });
                });
            });
            layout->addWidget(remove);
            m_lineRows->addWidget(row);
        }
    }
    for (const InvoiceLine& line : tmpl.lines) {
        QWidget* row = m_lines->findChild<QWidget*>(line.id.toString(), Qt::FindDirectChildrenOnly);
        if (!row)
            continue;
        showText(row->findChild<QLineEdit*>(QStringLiteral("description")), line.description);
        row->findChild<NumberField*>(QStringLiteral("quantity"))->setValue(line.quantity);
        row->findChild<NumberField*>(QStringLiteral("price"))->setValue(line.unitPrice);
        row->findChild<NumberField*>(QStringLiteral("vat"))->setValue(line.vatRate);
    }
}

void RecurringDetailView::rebuildCreated() {
    while (QLayoutItem* item = m_createdRows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_createdTexts.clear();
    const Database& db = m_store.db();
    const QList<Invoice> made = RecurringTemplates::createdSoFar(db, m_id);
    if (made.isEmpty()) {
        m_createdTexts << QStringLiteral("None yet.");
        m_createdRows->addWidget(new EmptyHint(QStringLiteral("None yet."), m_created));
        return;
    }
    for (const Invoice& invoice : made) {
        auto* row = new QWidget(m_created);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* link = new AppLink(invoice.number, row);
        const QUuid id = invoice.id;
        connect(link, &AppLink::clicked, this, [this, id] { m_nav.navigate(Route::invoice(id)); });
        layout->addWidget(link);
        auto* date = new QLabel(RecurringTemplates::dateText(invoice.issueDate), row);
        date->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(date);
        layout->addStretch(1);
        auto* status = new QLabel(label(invoice.status()), row);
        layout->addWidget(status);
        auto* total = new QLabel(Fmt::money(invoice.total(), invoice.currency(db.settings)), row);
        layout->addWidget(total);
        m_createdRows->addWidget(row);
        m_createdTexts << invoice.number;
    }
}
