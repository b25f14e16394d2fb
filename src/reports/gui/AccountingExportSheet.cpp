/*
 * Lets the user pick an export format, a period and a VAT basis, shows what the export will hold,
 * and saves it as CSV. The constructor builds the widgets once. After that the setters store a
 * choice, bring its picker in line and call refresh(), which also runs when the store changes.
 * refresh() rereads the database and ends in refreshVat(), which owns the two VAT sections. save()
 * works the files out anew from the stored choices instead of reusing what is on screen.
 */
#include "reports/gui/AccountingExportSheet.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/TaxName.h"
#include "reports/core/CSV.h"
#include "reports/gui/CsvSavePanel.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QDateEdit* exportSheetDayPicker(const QDate& day) {
    auto* picker = new QDateEdit(day);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    return picker;
}

// Plain text format keeps a label holding "<" or "&" from being read as markup. With figures set,
// parent must not be null, because its font gives the size.
QLabel* exportSheetText(const QString& text, bool figures, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (figures) {
        // Digits of equal width, so amounts line up.
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font comes with its own size, so the parent's size is put back to
        // match the labels beside it.
        font.setPointSizeF(parent->font().pointSizeF());
        label->setFont(font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return label;
}

// A grid of label and value rows in a section's card, filled again on each change.
QGridLayout* exportSheetGrid(FormSection* section) {
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // The value column takes the spare width, so right-aligned figures end at the card's edge.
    grid->setColumnStretch(1, 1);
    section->addRow(rows);
    return grid;
}

// Replaces the whole content of the grid. A hint takes row 0 across both columns and moves the
// pairs down by one: with a hint and two pairs, the pairs sit in rows 1 and 2.
void exportSheetFill(QGridLayout* grid, const QList<std::pair<QString, QString>>& rows,
                     const std::optional<QString>& empty) {
    Ui::clearLayout(grid);
    QWidget* parent = grid->parentWidget();
    int r = 0;
    if (empty)
        grid->addWidget(new EmptyHint(*empty, parent), r++, 0, 1, 2);
    for (const auto& [label, value] : rows) {
        grid->addWidget(exportSheetText(label, false, parent), r, 0);
        grid->addWidget(exportSheetText(value, true, parent), r++, 1);
    }
    Ui::contentsChanged(parent);
}

// Sets or removes a section's footer. It must be called with nullopt too, or the caption of an
// earlier choice would stay.
void exportSheetCaption(FormSection* section, const std::optional<QString>& text, bool warning) {
    if (!text) {
        // The cast picks the widget overload, since setFooter() also takes text.
        section->setFooter(static_cast<QWidget*>(nullptr));
        return;
    }
    auto* footer = new LeadingFooter;
    FitLabel* line = footer->addText(*text);
    line->setTextStyle(Theme::TextStyle::caption);
    if (warning)
        line->setColorRole(
            [](const QPalette& palette) { return Theme::status(StatusColor::orange, palette); });
    else
        line->setColorRole(&Theme::secondary);
    section->setFooter(footer);
}
} // namespace

// The custom days must be set before makeChoices(), which reads them for the date pickers, and
// every widget must exist before the first refresh().
AccountingExportSheet::AccountingExportSheet(Store& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_panel(std::make_unique<CsvSavePanel>(this, store)) {
    const QDateTime now = Clock::now();
    // Months are subtracted in local time, so the day is the one on the user's calendar. A day the
    // target month lacks becomes its last: 31 May gives 28 February, or 29 in a leap year.
    m_customFrom = now.toLocalTime().addMonths(-3).toUTC();
    m_customTo = now;
    setWindowTitle(QStringLiteral("Accounting export"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    m_choices = form->addSection();
    makeChoices(m_choices);

    m_invoicesSection = form->addSection();
    m_invoices = new QLabel;
    m_invoices->setTextFormat(Qt::PlainText);
    // Totals in several currencies wrap rather than widen the sheet past its edge.
    m_invoices->setWordWrap(true);
    m_invoices->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_invoicesSection->addRow(QStringLiteral("Invoices to export"), m_invoices);
    // The blank header is a placeholder; refreshVat() sets the preview's title.
    m_vatSection = form->addSection(QStringLiteral(" "));
    m_vatRows = exportSheetGrid(m_vatSection);
    m_othersSection = form->addSection(QStringLiteral("Sales in other currencies"));
    m_otherRows = exportSheetGrid(m_othersSection);
    form->setMinimumHeight(420);
    column->addWidget(form, 1);

    auto* buttons = new SheetButtons(this, QStringLiteral("Save CSV\u2026"));
    m_close = buttons->cancelButton();
    m_close->setText(QStringLiteral("Close"));
    m_save = buttons->confirmButton();
    connect(m_save, &QPushButton::clicked, this, &AccountingExportSheet::save);
    column->addWidget(buttons);

    // With the sheet as receiver, Qt drops this connection when the sheet is destroyed, even if
    // the store lives on.
    connect(&store, &Store::changed, this, &AccountingExportSheet::refresh);
    refresh();
}

// Defined here because the header only forward-declares SavePanel, and the unique_ptr needs the
// complete type to delete it.
AccountingExportSheet::~AccountingExportSheet() = default;

void AccountingExportSheet::makeChoices(FormSection* section) {
    // The labels are set by refresh(): the VAT entry follows the tax name while the sheet is open.
    m_formatPicker = new QComboBox;
    // Each item carries its enum value as data, and the handlers read that data, not the index.
    // The text stays empty until refresh() fills it in.
    for (ExportFormat format : ExportFormats::allCases())
        m_formatPicker->addItem(QString(), int(format));
    // activated is emitted for a user's choice only, so the setCurrentIndex() call in setFormat()
    // does not come back here. The period and basis pickers rely on the same.
    connect(m_formatPicker, &QComboBox::activated, this,
            [this](int index) { setFormat(ExportFormat(m_formatPicker->itemData(index).toInt())); });
    section->addRow(QStringLiteral("Export"), m_formatPicker);

    m_periodPicker = new QComboBox;
    for (ReportPeriod period : ReportPeriods::allCases())
        m_periodPicker->addItem(ReportPeriods::label(period), int(period));
    // This uses the enum value as a position, so allCases() has to list the periods in enum order
    // from 0. setPeriod() looks the position up by data instead.
    m_periodPicker->setCurrentIndex(int(m_period));
    connect(m_periodPicker, &QComboBox::activated, this,
            [this](int index) { setPeriod(ReportPeriod(m_periodPicker->itemData(index).toInt())); });
    section->addRow(QStringLiteral("Period"), m_periodPicker);

    m_from = exportSheetDayPicker(m_customFrom.toLocalTime().date());
    m_to = exportSheetDayPicker(m_customTo.toLocalTime().date());
    // Either picker sends both days, so a change to one keeps the other's current day.
    auto picked = [this] { setCustomDays(m_from->date(), m_to->date()); };
    connect(m_from, &QDateEdit::userDateChanged, this, picked);
    connect(m_to, &QDateEdit::userDateChanged, this, picked);
    // The row handles are kept so that refresh() can hide the label together with its field.
    m_fromRow = section->addRow(QStringLiteral("From"), m_from);
    m_toRow = section->addRow(QStringLiteral("To"), m_to);

    m_dates = new QLabel;
    m_dates->setTextFormat(Qt::PlainText);
    m_dates->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addRow(QStringLiteral("Dates"), m_dates);

    m_basisPicker = new QComboBox;
    for (VATBasis basis : VATBases::allCases())
        m_basisPicker->addItem(VATBases::label(basis), int(basis));
    connect(m_basisPicker, &QComboBox::activated, this,
            [this](int index) { setBasis(VATBasis(m_basisPicker->itemData(index).toInt())); });
    m_basisRow = section->addRow(QStringLiteral("Count sales by"), m_basisPicker);
}

// The picker is set here as well because callers other than the picker may use this method. After
// a user's own choice that step changes nothing.
void AccountingExportSheet::setFormat(ExportFormat format) {
    m_format = format;
    m_formatPicker->setCurrentIndex(m_formatPicker->findData(int(format)));
    refresh();
}

void AccountingExportSheet::setPeriod(ReportPeriod period) {
    m_period = period;
    m_periodPicker->setCurrentIndex(m_periodPicker->findData(int(period)));
    refresh();
}

void AccountingExportSheet::setBasis(VATBasis basis) {
    m_basis = basis;
    m_basisPicker->setCurrentIndex(m_basisPicker->findData(int(basis)));
    refresh();
}

void AccountingExportSheet::setCustomDays(const QDate& from, const QDate& to) {
    // Each day is stored as an instant about noon local time. A clock change of an hour then
    // leaves it on the same day when it is turned back into a local date.
    m_customFrom = from.startOfDay().addSecs(12 * 3600).toUTC();
    m_customTo = to.startOfDay().addSecs(12 * 3600).toUTC();
    // setDate() signals back into this method through both pickers' shared handler, and the
    // comparisons end that loop. Going from 1–31 January to 1–28 February, the first setDate()
    // re-enters with 1 February and 31 January, and the second re-enters with both new days, so
    // the last values stored are right.
    if (m_from->date() != from)
        m_from->setDate(from);
    if (m_to->date() != to)
        m_to->setDate(to);
    refresh();
}

void AccountingExportSheet::setSavePanel(std::unique_ptr<SavePanel> panel) {
    m_panel = std::move(panel);
}

// Worked out from the clock at each call and kept nowhere, so a period relative to today moves on
// while the sheet stays open.
ReportRange AccountingExportSheet::range() const {
    return ReportPeriods::range(m_period, Clock::now(), m_customFrom, m_customTo);
}

QString AccountingExportSheet::datesText() const {
    return m_dates->text();
}

QString AccountingExportSheet::invoicesText() const {
    return m_invoices->text();
}

// Walks up from the field and answers false at the first hidden ancestor. It tests isHidden() and
// stops at the sheet before testing the sheet itself, so it also works while the sheet is not on
// screen. A null field, or one outside this sheet, gives false.
bool AccountingExportSheet::rowShown(const QWidget* field) const {
    for (const QWidget* w = field; w; w = w->parentWidget())
        if (w == this)
            return true;
        else if (w->isHidden())
            return false;
    return false;
}

void AccountingExportSheet::refresh() {
    const Database& db = m_store.db();
    const QString tax = TaxName::tax(db.settings);
    for (int i = 0; i < m_formatPicker->count(); ++i)
        m_formatPicker->setItemText(
            i, ExportFormats::label(ExportFormat(m_formatPicker->itemData(i).toInt()), tax));
    const ReportRange r = range();
    const bool custom = m_period == ReportPeriod::custom;
    m_choices->setRowVisible(m_fromRow, custom);
    m_choices->setRowVisible(m_toRow, custom);
    m_choices->setRowVisible(m_basisRow, m_format == ExportFormat::vat);
    const QLocale locale;
    m_dates->setText(locale.toString(r.firstDay(), QStringLiteral("d MMMM yyyy")) + QStringLiteral(" to ") +
                     locale.toString(r.lastDay(), QStringLiteral("d MMMM yyyy")));
    // The note is kept as a member because noteText() returns it.
    m_note = AccountingExport::note(m_format, db.settings);
    m_choices->setFooter(m_note);

    // Three formats export invoices one by one; for the others the invoice list stays empty and
    // its section is hidden.
    const bool invoiceFile = m_format == ExportFormat::xero || m_format == ExportFormat::quickbooks ||
                             m_format == ExportFormat::freeagent;
    const QList<Invoice> invoices =
        invoiceFile ? AccountingExport::invoices(db, r.start, r.end) : QList<Invoice>();
    m_invoicesSection->setVisible(invoiceFile);
    if (invoiceFile) {
        m_invoices->setText(AccountingExport::invoicesText(db, invoices));
        m_unsent = AccountingExport::unsentText(AccountingExport::unsentCount(db, r.start, r.end));
        exportSheetCaption(m_invoicesSection, m_unsent, true);
    } else {
        // Cleared so that unsentText() does not report the count of a format chosen earlier.
        m_unsent.reset();
    }
    // An invoice file needs at least one invoice in the range. Other formats can be saved even
    // when the period is empty.
    SheetButtons::allow(m_save, !invoiceFile || !invoices.isEmpty());
    refreshVat();
}

void AccountingExportSheet::refreshVat() {
    const bool shown = m_format == ExportFormat::vat;
    m_vatSection->setVisible(shown);
    // The second section's visibility is set only in this method, so it must be hidden here too.
    // Emptying the preview keeps vatPreview() from returning figures of a choice no longer shown.
    if (!shown) {
        m_othersSection->setVisible(false);
        m_preview = {};
        return;
    }
    m_preview = AccountingExport::vatPreview(m_store.db(), range(), m_basis);
    m_vatSection->setHeader(m_preview.title);
    exportSheetFill(m_vatRows, m_preview.rows, m_preview.emptyHint);
    exportSheetCaption(m_vatSection, m_preview.caption, false);
    // Shown only when the preview has sales in other currencies. The grid and caption are filled
    // either way, which clears rows left from the last period.
    m_othersSection->setVisible(!m_preview.otherRows.isEmpty());
    exportSheetFill(m_otherRows, m_preview.otherRows, std::nullopt);
    exportSheetCaption(m_othersSection, m_preview.otherCaption, true);
}

void AccountingExportSheet::save() {
    // save() can be called without the button, so it repeats the button's condition. The panel is
    // null if setSavePanel() was given none.
    if (!m_save->isEnabled() || !m_panel)
        return;
    const AccountingExport::Files files = AccountingExport::files(m_store.db(), m_format, range(), m_basis);
    // One text is saved as a file under its full name, several go out as parts under the base
    // name, and an empty list writes nothing.
    if (files.texts.size() == 1)
        CSV::save(m_store, *m_panel, files.texts.constFirst(), files.name);
    else if (files.texts.size() > 1)
        CSV::saveParts(m_store, *m_panel, files.texts, files.base);
}
