/*
 * Shows one recurring template as an editable form together with the invoices made from it. Input
 * handlers write to the stored template through edit, and store changes come back through refresh,
 * which fills the controls from the database. Lines need more care: rebuildLines keeps the row
 * widgets while the line ids stay the same and otherwise makes them again through makeLine.
 * Handlers therefore find their line by id, not by position. The list of created invoices is
 * separate: a filtering and sorting proxy over the invoice model feeds it.
 */
#include "invoicing/gui/RecurringDetailView.h"

#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/core/RecurringTemplates.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "nav/core/NavModel.h"
#include "store/core/RecordEdit.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/BoxFieldStyle.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"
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

#include <algorithm>

namespace {
// Makes a display name from an enum's raw text by raising its first letter, so "abc" becomes
// "Abc". The raw text must not be empty, as the first character is accessed without a check.
template <class E> QString capitalised(E value) {
    QString text = rawValue(value);
    text[0] = text[0].toUpper();
    return text;
}

// The invoices made from one template, newest issue first; a tie keeps the stored order.
class MadeFromTemplateProxy : public InvoiceListProxy {
public:
    MadeFromTemplateProxy(const QUuid& recurringId, QObject* parent)
        : InvoiceListProxy(parent), m_recurringId(recurringId) {
        // Filters and sorts again as the source model changes, so a newly made invoice finds its
        // place without a reset.
        setDynamicSortFilter(true);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override {
        return model().record(sourceRow).recurringId == m_recurringId;
    }
    // "Less" here means "shown earlier": the later issue date returns true, so an ascending sort
    // puts 5 May above 2 May. Equal dates fall back to the position in the store, which gives a
    // definite order for invoices issued at the same moment.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const Invoice& a = model().record(left.row());
        const Invoice& b = model().record(right.row());
        if (a.issueDate != b.issueDate)
            return a.issueDate > b.issueDate;
        const RecordList<Invoice>& stored = model().store().db().invoices;
        return stored.indexOfId(a.id) < stored.indexOfId(b.id);
    }

private:
    // The cast is unchecked, so the source must be an InvoiceListModel; the view's constructor
    // sets exactly that before it sorts.
    const InvoiceListModel& model() const { return *static_cast<const InvoiceListModel*>(sourceModel()); }

    QUuid m_recurringId;
};

// The widths of a line's number fields, shared with the captions over them.
constexpr int quantityWidth = 50;
// A minimum rather than a fixed size: rebuildLines widens the price and tax columns when their
// text needs more room.
constexpr int priceWidth = 90;
constexpr int taxWidth = 50;

// Lays out one row of the lines: the description takes the rest of the width, the numbers
// their columns' widths, so captions laid out the same stand over their fields.
void layOutLine(QWidget* row, QWidget* description, QWidget* quantity, QLabel* symbol, QWidget* price,
                QWidget* tax, QWidget* remove) {
    // Both the caption row and the line rows come through here. Spacing, margins and widget order
    // must stay common to both, or the captions drift away from their columns.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(description, 1);
    quantity->setFixedWidth(quantityWidth);
    layout->addWidget(quantity);
    symbol->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(symbol);
    price->setFixedWidth(priceWidth);
    layout->addWidget(price);
    tax->setFixedWidth(taxWidth);
    layout->addWidget(tax);
    layout->addWidget(remove);
}

// Also used by the caption row, where a hidden copy reserves the same width as the real button.
QToolButton* removeLineButton(QWidget* row) {
    auto* remove = new QToolButton(row);
    remove->setAutoRaise(true);
    remove->setIcon(ThemedIcon::make(QStringLiteral("minus.circle"), Theme::secondary));
    remove->setToolTip(QStringLiteral("Remove line"));
    remove->setAccessibleName(remove->toolTip());
    remove->setFocusPolicy(Qt::NoFocus); // Tab goes from a line's rate to the next line
    Ui::handCursor(remove);
    return remove;
}

// Holds its place in the row without showing.
void keepPlace(QWidget* widget) {
    // A layout normally gives a hidden widget's space away. In the caption row that would let the
    // description stretch further and push the number captions to the right of their fields.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}

// Shows an outside change in a line field unless the user is typing in it.
void showText(QLineEdit* field, const QString& text) {
    // The first test avoids resetting text that already matches. A field with focus keeps its own
    // text, and takes the stored one at a later refresh when the focus has moved on.
    if (field->text() != text && !field->hasFocus())
        Ui::setLineText(field, text);
}
} // namespace

// The single way from the controls to the stored template. The change receives the record and
// alters it in place; the id, not a pointer, is what the view holds between edits.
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
    // Read before the controls are built because the client and project pickers take their first
    // selection in their constructors. A template that is not found gives both no selection.
    const std::optional<QUuid> clientId = tmpl ? tmpl->clientId : std::nullopt;
    const std::optional<QUuid> projectId = tmpl ? tmpl->projectId : std::nullopt;

    FormSection* schedule = form->addSection(QStringLiteral("Schedule"));
    m_name = new QLineEdit(schedule);
    m_name->setAccessibleName(QStringLiteral("Name (optional)"));
    // textEdited fires for typing but not for setText, so filling the field from the store does
    // not count as a new edit.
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
    // The index is a position in allCases, the same sequence that filled the box. Refresh goes the
    // other way with indexOf, so items must keep that order.
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        edit([&](RecurringInvoice& r) { r.frequency = allCases<Frequency>().value(index); });
    });
    schedule->addRow(QStringLiteral("Repeats"), m_frequency);
    m_nextDate = new QDateEdit(schedule);
    m_nextDate->setCalendarPopup(true);
    m_nextDate->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    // Unlike textEdited or activated, this signal also fires when code sets a different date.
    // Refresh blocks the signals for that reason; otherwise showing a stored day would write it
    // back as an edit.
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
    // clicked is used rather than toggled because setChecked in refresh would fire toggled and
    // start another edit.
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
    // Captions and line rows share one box so that they form a single row of the section, which
    // rebuildLines can hide as a whole.
    m_linesBox = new QWidget(m_linesSection);
    auto* linesColumn = new QVBoxLayout(m_linesBox);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(2);
    // The fields' own titles go once their numbers are typed: captions over the columns say them.
    m_lineCaptions = makeLineCaptions(m_linesBox);
    linesColumn->addWidget(m_lineCaptions);
    m_lines = new QWidget(m_linesBox);
    m_lineColumn = new QVBoxLayout(m_lines);
    m_lineColumn->setContentsMargins(0, 0, 0, 0);
    m_lineColumn->setSpacing(6);
    linesColumn->addWidget(m_lines);
    m_linesSection->addRow(m_linesBox);
    auto* addLine =
        new QPushButton(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())),
                        QStringLiteral("Add line"), m_linesSection);
    AddButtonStyle::apply(addLine);
    Ui::handCursor(addLine);
    // Only the stored template is changed here. The new row appears when the change reaches
    // refresh and rebuildLines finds an id it has no row for.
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
    m_createdModel = new InvoiceListModel(store, this);
    m_createdProxy = new MadeFromTemplateProxy(recurringId, this);
    m_createdProxy->setSourceModel(m_createdModel);
    // Dynamic sorting has no effect until a sort column is chosen; without this call the rows
    // would stay in the source model's order.
    m_createdProxy->sort(0);
    m_created = new RowListView(created);
    m_created->setObjectName(QStringLiteral("createdSoFar"));
    m_created->setFrameShape(QFrame::NoFrame);
    m_created->setFitsRows(true);
    m_created->setItemDelegate(new InvoiceRowDelegate(false, m_created));
    m_created->setEmptyState(new EmptyHint(QStringLiteral("None yet.")));
    m_created->setModel(m_createdProxy);
    m_created->viewport()->setCursor(Qt::PointingHandCursor);
    // The index belongs to the proxy, but data passes through to the source row, so the id can be
    // read without mapping the index first.
    connect(m_created, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_nav.navigate(Route::invoice(index.data(InvoiceListModel::IdRole).toUuid()));
    });
    created->addRow(m_created);

    // Listens to all changes because the page shows more than the template: the currency symbol
    // and tax title come from the settings, and the list below from the invoices. The direct
    // refresh after it does the first fill, so both must come after the controls are made.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

// Worked out from the store on each call rather than read back from the section's footer; empty
// once the template is gone.
QString RecurringDetailView::footerText() const {
    const RecurringInvoice* tmpl = m_store.db().recurring.byId(m_id);
    return tmpl ? RecurringTemplates::eachInvoiceText(m_store.db(), *tmpl) : QString();
}

// Reads through the proxy, so the numbers have the same filter and order as the list on screen.
QStringList RecurringDetailView::createdSoFar() const {
    QStringList numbers;
    for (int row = 0; row < m_createdProxy->rowCount(); ++row)
        numbers << m_createdProxy->index(row, 0).data(InvoiceListModel::NumberRole).toString();
    return numbers.isEmpty() ? QStringList{QStringLiteral("None yet.")} : numbers;
}

int RecurringDetailView::lineRows() const {
    return int(m_shownLines.size());
}

QList<QAbstractButton*> RecurringDetailView::removeLineButtons() const {
    QList<QAbstractButton*> out;
    for (const ShownLine& shown : m_shownLines)
        out << shown.remove;
    return out;
}

// Fills the controls from the stored template. It runs for the user's own edits as well as outside
// changes, so it must neither disturb a field being typed in nor set off further edits.
void RecurringDetailView::refresh() {
    const Database& db = m_store.db();
    const RecurringInvoice* found = db.recurring.byId(m_id);
    // Gone, the page around this shows that instead.
    if (!found)
        return;
    // A copy, so nothing below relies on a pointer into the store's records while the controls are
    // being set.
    const RecurringInvoice tmpl = *found;
    showText(m_name, tmpl.name);
    m_client->setSelection(tmpl.clientId);
    // The project picker gets the client first, so that the project is not selected against the
    // client shown before.
    m_project->setClientId(tmpl.clientId);
    m_project->setSelection(tmpl.projectId);
    m_frequency->setCurrentIndex(int(allCases<Frequency>().indexOf(tmpl.frequency)));
    // Holds until the function returns, but silences only the date field.
    const QSignalBlocker quiet(m_nextDate);
    m_nextDate->setDate(tmpl.nextDate.toLocalTime().date());
    m_endDate->setDate(tmpl.endDate);
    m_active->setChecked(tmpl.active);
    m_template->setCurrentIndex(int(allCases<InvoiceTemplate>().indexOf(tmpl.template_)));
    m_notes->setText(tmpl.notes);
    rebuildLines(tmpl);
    m_linesSection->setFooter(RecurringTemplates::eachInvoiceText(db, tmpl));
}

// Builds a row shaped like a line row, with captions in place of fields. The symbol and remove
// button are there only for their width. The tax caption starts empty; rebuildLines fills it and
// finds the labels by object name, so the names set here must match the ones looked up there.
QWidget* RecurringDetailView::makeLineCaptions(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto caption = [row](const QString& text, Qt::Alignment alignment) {
        auto* label = new QLabel(text, row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Theme::font(Theme::TextStyle::caption, label->font()));
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAlignment(alignment | Qt::AlignBottom);
        // Over a field's text, not its border.
        label->setContentsMargins(BoxFieldStyle::paddingX, 0, BoxFieldStyle::paddingX, 0);
        return label;
    };
    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("symbol"));
    keepPlace(symbol);
    QToolButton* remove = removeLineButton(row);
    keepPlace(remove);
    QLabel* tax = caption(QString(), Qt::AlignRight);
    tax->setObjectName(QStringLiteral("taxCaption"));
    QLabel* price = caption(QStringLiteral("Price"), Qt::AlignRight);
    price->setObjectName(QStringLiteral("priceCaption"));
    layOutLine(row, caption(QStringLiteral("Description"), Qt::AlignLeft),
               caption(QStringLiteral("Qty"), Qt::AlignRight), symbol, price, tax, remove);
    return row;
}

// Brings the rows in step with the template in three stages: set the captions and the tax column,
// remake the rows if the ids differ, then fill in the values and settle the price column. The
// order matters, since the price width is measured from filled fields.
void RecurringDetailView::rebuildLines(const RecurringInvoice& tmpl) {
    QList<QUuid> ids;
    for (const InvoiceLine& line : tmpl.lines)
        ids << line.id;
    const Settings& settings = m_store.db().settings;
    const QString symbolText = Fmt::symbol(settings.currencyCode);
    const QString taxTitle = TaxName::tax(settings) + QStringLiteral(" %");
    // No lines: the card holds "Add line" alone, without an empty row and its divider.
    m_linesSection->setRowVisible(m_linesBox, !ids.isEmpty());
    m_lineCaptions->setVisible(!ids.isEmpty());
    m_lineCaptions->findChild<QLabel*>(QStringLiteral("symbol"))->setText(symbolText);
    auto* taxCaption = m_lineCaptions->findChild<QLabel*>(QStringLiteral("taxCaption"));
    taxCaption->setText(taxTitle);
    // The column is as wide as its caption needs ("Consumption tax %"), never cut: 50 points
    // when that is enough.
    const QMargins around = taxCaption->contentsMargins();
    // The wider of the minimum and the caption with its side margins. With margins of 6 on each
    // side, a title 70 wide gives 82, while one 30 wide gives 42 and so stays at 50.
    const int taxColumn = std::max(taxWidth, taxCaption->fontMetrics().horizontalAdvance(taxTitle) +
                                                 around.left() + around.right());
    taxCaption->setFixedWidth(taxColumn);
    QList<QUuid> shownIds;
    for (const ShownLine& shown : std::as_const(m_shownLines))
        shownIds << shown.id;
    // The comparison includes order. With rows A and B, a new price on A keeps both rows; removing
    // A compares B with A, B and remakes everything, and so does swapping the two.
    if (ids != shownIds) {
        // Lines came or went: the rows are made again (typing stays in the field that has it only
        // when the set of lines is the same, which is every keystroke). The old rows go later, as
        // a row's own remove button may be what led here; out of sight and out of the list now.
        for (const ShownLine& shown : std::as_const(m_shownLines)) {
            m_lineColumn->removeWidget(shown.row);
            shown.row->hide();
            shown.row->deleteLater();
        }
        m_shownLines.clear();
        for (const QUuid& id : ids) {
            m_shownLines << makeLine(id, symbolText, taxTitle);
            m_lineColumn->addWidget(m_shownLines.last().row);
        }
    }
    int priceColumn = priceWidth;
    // One index serves both lists: either the ids already matched in order, or the rows were just
    // made from those ids in sequence.
    for (qsizetype i = 0; i < tmpl.lines.size(); ++i) {
        const InvoiceLine& line = tmpl.lines[i];
        const ShownLine& shown = m_shownLines[i];
        shown.vat->setFixedWidth(taxColumn);
        showText(shown.description, line.description);
        shown.quantity->setValue(line.quantity);
        shown.price->setValue(line.unitPrice);
        shown.vat->setValue(line.vatRate);
        // Measured after setValue, since the width depends on the text the field then shows. If
        // two prices need 72 and 118, the column grows from 90 to 118, and the loop below gives
        // that width to both.
        priceColumn = std::max(priceColumn, shown.price->widthFor(shown.price->text()));
    }
    // As wide as the longest price needs, so none shows cut; the caption stands over them.
    for (const ShownLine& shown : std::as_const(m_shownLines))
        shown.price->setFixedWidth(priceColumn);
    m_lineCaptions->findChild<QLabel*>(QStringLiteral("priceCaption"))->setFixedWidth(priceColumn);
}

// Makes an empty row for one line and connects its fields; rebuildLines puts the values in
// afterwards. The symbol and tax title are fixed at creation, so the row carries the ones passed
// in.
RecurringDetailView::ShownLine RecurringDetailView::makeLine(const QUuid& lineId, const QString& symbolText,
                                                             const QString& taxTitle) {
    // Looks the line up by id inside each edit, because positions and addresses in the list can
    // change while the row exists. If no line has the id, nothing is altered.
    auto editLine = [this, lineId](auto change) {
        edit([&](RecurringInvoice& r) {
            for (InvoiceLine& l : r.lines)
                if (l.id == lineId)
                    change(l);
        });
    };
    ShownLine shown;
    shown.id = lineId;
    shown.row = new QWidget(m_lines);
    QWidget* row = shown.row;
    shown.description = new QLineEdit(row);
    shown.description->setObjectName(QStringLiteral("description"));
    shown.description->setPlaceholderText(QStringLiteral("Description"));
    connect(shown.description, &QLineEdit::textEdited, this,
            [editLine](const QString& text) { editLine([&](InvoiceLine& l) { l.description = text; }); });
    // Shared by the three number fields, which differ only in title, object name and the member
    // they set. The setter is a plain function pointer, so the lambdas passed in must not capture
    // anything.
    auto number = [&](const QString& title, const QString& name, void (*set)(InvoiceLine&, double)) {
        auto* field = new NumberField(title, title, row);
        field->setObjectName(name);
        field->setAlignment(Qt::AlignRight);
        // Copies editLine and set, as the connection outlives this function and its locals.
        connect(field, &NumberField::valueEdited, this,
                [editLine, set](double value) { editLine([&](InvoiceLine& l) { set(l, value); }); });
        return field;
    };
    // Made in the order Tab goes, as on invoice lines: description, quantity, price, rate.
    shown.quantity = number(QStringLiteral("Qty"), QStringLiteral("quantity"),
                            [](InvoiceLine& l, double value) { l.quantity = value; });
    auto* symbol = new QLabel(symbolText, row);
    shown.price = number(QStringLiteral("Price"), QStringLiteral("price"),
                         [](InvoiceLine& l, double value) { l.unitPrice = value; });
    shown.vat =
        number(taxTitle, QStringLiteral("vat"), [](InvoiceLine& l, double value) { l.vatRate = value; });
    shown.remove = removeLineButton(row);
    // Captures the id by value, since the handler runs long after makeLine has returned. The row
    // is not touched here; it leaves the screen when rebuildLines sees that its id is gone.
    connect(shown.remove, &QToolButton::clicked, this, [this, lineId] {
        edit([&](RecurringInvoice& r) {
            r.lines.removeIf([&](const InvoiceLine& l) { return l.id == lineId; });
        });
    });
    // The arguments follow the caption row's order, which keeps each field under its caption.
    layOutLine(row, shown.description, shown.quantity, symbol, shown.price, shown.vat, shown.remove);
    return shown;
}
