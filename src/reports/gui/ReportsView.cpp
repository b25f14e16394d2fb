/*
 * Joins the pickers, the tiles, the table and the note to one report. Each setter stores a choice,
 * brings its picker into line and calls refresh(), which works out the range, the rows and the
 * total in that order and hands them to the widgets. The results stay in members, so an export
 * writes the rows on show and a palette change rebuilds the tiles without a new calculation. Store
 * changes arrive through ReportScreen, filtered by reads().
 */
#include "reports/gui/ReportsView.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/TaxName.h"
#include "reports/core/Reports.h"
#include "reports/gui/ReportTableModel.h"
#include "store/core/Store.h"
#include "time/gui/TimeTableLook.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int reportsMargin = 16;
// A cell's text insets, both sides together, with room to spare.
constexpr int reportsCellPadding = 16;

QDate reportsLocalDay(const QDateTime& date) {
    return date.toLocalTime().date();
}

QDateEdit* reportsDayPicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setAccessibleName(name);
    return picker;
}
} // namespace

ReportsView::ReportsView(Store& store, QWidget* parent) : ReportScreen(store, parent) {
    const QDateTime now = Clock::now();
    // The month is taken off in local time so that the day follows the user's calendar. Where the
    // earlier month is shorter Qt uses its last day, so 31 March goes back to the end of February.
    m_customFrom = now.toLocalTime().addMonths(-1).toUTC();
    m_customTo = now;

    ListScreenFrame frame(this, QStringLiteral("Reports"));
    addExportButton(frame);

    QVBoxLayout* column = frame.column();
    column->addWidget(makeControls());

    auto* tiles = new QWidget(this);
    m_tileRow = new QHBoxLayout(tiles);
    m_tileRow->setContentsMargins(reportsMargin, 0, reportsMargin, 0);
    m_tileRow->setSpacing(12);
    tiles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(tiles);
    column->addSpacing(8);

    m_model = new ReportTableModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSortingEnabled(false);
    // Inset like the tiles above, so the last column's figures keep clear of the window's edge.
    auto* tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(reportsMargin, 0, reportsMargin, 0);
    tableRow->addWidget(m_table);
    column->addLayout(tableRow, 1);

    // The note wraps across the whole width, so it is not the frame's one-line footer.
    auto* noteBar = new HeaderBar(this);
    auto* noteRow = new QHBoxLayout(noteBar);
    noteRow->setContentsMargins(reportsMargin, 6, reportsMargin, 6);
    m_note = new QLabel(noteBar);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_note->setForegroundRole(QPalette::PlaceholderText);
    noteRow->addWidget(m_note, 1);
    column->addWidget(noteBar);

    // This comes last because refresh() uses the tile row, model, table, note and export button
    // made above. It also clears m_stale, so the first showing does not repeat the work unless the
    // store has changed.
    refresh();
}

ReportsView::~ReportsView() = default;

QWidget* ReportsView::makeControls() {
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(reportsMargin, reportsMargin, reportsMargin, reportsMargin);
    row->setSpacing(8);

    row->addWidget(new QLabel(QStringLiteral("Period"), controls));
    m_periodPicker = new QComboBox(controls);
    m_periodPicker->setAccessibleName(QStringLiteral("Period"));
    for (ReportPeriod period : ReportPeriods::allCases())
        m_periodPicker->addItem(ReportPeriods::label(period), int(period));
    m_periodPicker->setFixedWidth(200);
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // setPeriod() can set the index without being called again.
    connect(m_periodPicker, &QComboBox::activated, this,
            [this](int index) { setPeriod(ReportPeriod(m_periodPicker->itemData(index).toInt())); });
    row->addWidget(m_periodPicker);

    m_customDays = new QWidget(controls);
    auto* days = new QHBoxLayout(m_customDays);
    days->setContentsMargins(8, 0, 0, 0);
    days->setSpacing(8);
    days->addWidget(new QLabel(QStringLiteral("From"), m_customDays));
    m_from = reportsDayPicker(QStringLiteral("From"), m_customDays);
    days->addWidget(m_from);
    days->addWidget(new QLabel(QStringLiteral("To"), m_customDays));
    m_to = reportsDayPicker(QStringLiteral("To"), m_customDays);
    days->addWidget(m_to);
    // The dates are set before the signals are connected. Otherwise setCustomDays() would run
    // refresh() while the table and tiles do not exist yet.
    m_from->setDate(reportsLocalDay(m_customFrom));
    m_to->setDate(reportsLocalDay(m_customTo));
    auto picked = [this] { setCustomDays(m_from->date(), m_to->date()); };
    connect(m_from, &QDateEdit::userDateChanged, this, picked);
    connect(m_to, &QDateEdit::userDateChanged, this, picked);
    m_customDays->setVisible(false);
    row->addWidget(m_customDays);
    row->addStretch(1);

    row->addWidget(new QLabel(QStringLiteral("Show"), controls));
    QStringList labels;
    for (ReportGrouping grouping : ReportGroupings::allCases())
        labels << ReportGroupings::label(grouping);
    m_groupingPicker = new SegmentedPicker(labels, controls);
    m_groupingPicker->setAccessibleName(QStringLiteral("Show"));
    m_groupingPicker->setFixedWidth(180);
    // Segments are found by the grouping's integer value, here and in the handler below, so
    // allCases() has to list the groupings in the order of those values, starting at 0. The period
    // picker instead keeps the value as item data and does not depend on order.
    m_groupingPicker->setCurrentIndex(int(m_grouping));
    connect(m_groupingPicker, &SegmentedPicker::chosen, this,
            [this](int index) { setGrouping(ReportGrouping(index)); });
    row->addWidget(m_groupingPicker);
    controls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return controls;
}

void ReportsView::setPeriod(ReportPeriod period) {
    m_period = period;
    m_periodPicker->setCurrentIndex(m_periodPicker->findData(int(period)));
    m_customDays->setVisible(period == ReportPeriod::custom);
    refresh();
}

void ReportsView::setGrouping(ReportGrouping grouping) {
    m_grouping = grouping;
    m_groupingPicker->setCurrentIndex(int(grouping));
    refresh();
}

void ReportsView::setCustomDays(const QDate& from, const QDate& to) {
    // The picked days at the time of day they were made with; only the day counts.
    m_customFrom = QDateTime(from, m_customFrom.toLocalTime().time()).toUTC();
    m_customTo = QDateTime(to, m_customTo.toLocalTime().time()).toUTC();
    // A time of day may not exist on the new day, as when clocks go forward. If that leaves the
    // result invalid, the first moment of the day stands in.
    if (!m_customFrom.isValid())
        m_customFrom = from.startOfDay().toUTC();
    if (!m_customTo.isValid())
        m_customTo = to.startOfDay().toUTC();
    // Setting a picker to another day emits userDateChanged, which calls this method again with
    // the dates of both pickers. Going from 1 and 31 March to 5 and 10 April runs it with 5 April
    // and 31 March first, then with 5 and 10 April, so the asked days are the ones that remain.
    // The comparisons stop the calls from going round.
    if (m_from->date() != from)
        m_from->setDate(from);
    if (m_to->date() != to)
        m_to->setDate(to);
    refresh();
}

bool ReportsView::reads(const StoreChange& change) const {
    // Time and expenses by project, invoices, the home currency; clients named, a gone one by the
    // documents sent to it.
    return change.touches(StoreChange::projects | StoreChange::clients | StoreChange::invoices |
                          StoreChange::quotes | StoreChange::settings);
}

void ReportsView::refresh() {
    m_stale = false;
    const Database& db = m_store.db();
    // The range is kept because exportCsv() names the file after it, so the name agrees with the
    // rows even if the clock has moved on since.
    m_range = ReportPeriods::range(m_period, Clock::now(), m_customFrom, m_customTo);
    m_rows = m_kept.rows(db, m_range.start, m_range.end, m_grouping);
    m_total = Reports::total(m_rows);
    // Whether something was invoiced in another currency decides both the width of the invoiced
    // column and the wording of the note.
    const bool others = !m_total.invoicedElsewhere.isEmpty();

    refreshTiles(m_total);
    m_model->setReport(m_rows, m_grouping, db.settings.currencyCode);
    // The set widths, or what a title or a figure needs when the font is wider than they allow.
    QList<int> widths;
    for (int c = 0; c < ReportTableModel::columnCount_; ++c) {
        int width = ReportTableModel::width(ReportTableModel::Column(c), others);
        // A width of 0 marks the column that takes the remaining space, so it is passed on
        // unmeasured. For hours, set at 70, a widest text of 62 pixels gives 62 + 16 = 78.
        if (width > 0) {
            const QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            width = std::max(width, m_table->horizontalHeader()->fontMetrics().horizontalAdvance(title) +
                                        reportsCellPadding);
            for (int r = 0; r < m_model->rowCount(); ++r) {
                const QModelIndex cell = m_model->index(r, c);
                // Figures are drawn in the model's fixed-width font, so measuring them in the
                // table's font could give too narrow a column.
                const QVariant font = cell.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : m_table->font());
                width =
                    std::max(width, metrics.horizontalAdvance(cell.data().toString()) + reportsCellPadding);
            }
        }
        widths << width;
    }
    TimeTableLook::apply(m_table, widths);
    m_note->setText(Reports::note(TaxName::taxWord(db.settings), others));
    exportButton()->setEnabled(!m_rows.isEmpty());
}

void ReportsView::refreshTiles(const ReportRow& total) {
    for (StatTile* tile : std::as_const(m_tiles)) {
        m_tileRow->removeWidget(tile);
        // Taking a tile out of the layout does not destroy it. Deletion waits for the event loop,
        // so a tile still handling an event is not pulled from under it. Pointers got from tiles()
        // do not outlast a refresh.
        tile->deleteLater();
    }
    m_tiles.clear();
    const QList<Reports::Tile> tiles = Reports::tiles(total, m_store.db().settings);
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const Reports::Tile& t = tiles[i];
        std::optional<QColor> tint;
        if (t.negative)
            tint = Theme::status(StatusColor::red, palette());
        auto* tile = new StatTile(t.title, t.value, t.extra, t.subtitle, tint, m_tileRow->parentWidget());
        m_tileRow->addWidget(tile, 1);
        m_tiles << tile;
    }
}

void ReportsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The red of a loss is set on the tile, not taken from the palette when painted.
    if (event->type() == QEvent::PaletteChange && m_tileRow)
        refreshTiles(m_total);
}

void ReportsView::exportCsv() {
    // The button is disabled for an empty report, but this method is public and can be called
    // without it.
    if (m_rows.isEmpty())
        return;
    save(Reports::csv(m_rows, m_total, ReportGroupings::heading(m_grouping),
                      TaxName::taxWord(m_store.db().settings)),
         Reports::fileName(m_grouping, m_range));
}
