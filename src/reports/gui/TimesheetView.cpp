/*
 * Shows one timesheet period, with m_period as the state everything else follows. The step buttons
 * and the span picker change it and call refresh(), which rebuilds m_sheet and passes it on to the
 * title, the grid, the footer and the export button. The export writes that same m_sheet, so the
 * file matches the period on screen. refresh() also records whether a project's client is gone,
 * which reads() uses to decide which store changes matter.
 */
#include "reports/gui/TimesheetView.h"

#include "model/core/Clock.h"
#include "reports/gui/TimesheetGridModel.h"
#include "reports/gui/TimesheetProjectDelegate.h"
#include "store/core/Store.h"
#include "time/gui/AddTimeButton.h"
#include "time/gui/TimeTableLook.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/Divider.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QToolButton* timesheetStepButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // In the theme's text colour: the bundled drawing alone is dark on a dark window.
    button->setIcon(ThemedIcon::make(
        symbol, [](const QPalette& palette) { return palette.color(QPalette::ButtonText); }));
    button->setAutoRaise(true);
    Ui::handCursor(button);
    return button;
}
} // namespace

TimesheetView::TimesheetView(Store& store, QWidget* parent)
    : ReportScreen(store, parent),
      m_period(TimesheetPeriod::initial(environmentValue("TIMESHEET_SPAN"),
                                        environmentValue("TIMESHEET_WEEK"), Clock::now())) {
    m_add = new AddTimeButton(store, std::nullopt, true);
    ListScreenFrame frame(this, QStringLiteral("Timesheets"), m_add);
    addExportButton(frame);

    QVBoxLayout* column = frame.column();
    column->addWidget(makePeriodBar());
    column->addWidget(new Divider(this));

    m_body = new QStackedWidget(this);
    m_model = new TimesheetGridModel(this);
    m_grid = new QTableView(m_body);
    m_grid->setModel(m_model);
    m_grid->setSortingEnabled(false);
    m_grid->setItemDelegateForColumn(0, new TimesheetProjectDelegate(m_grid));
    m_gridBox = TimeTableLook::inPageMargins(m_grid);
    m_body->addWidget(m_gridBox);
    // Made without title or description: refresh() sets both from the sheet, as they depend on the
    // period.
    m_empty = new ContentUnavailableView(QString(), QStringLiteral("calendar.day.timeline.left"), QString(),
                                         m_body);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    m_footer = frame.addFooter();
    QFont footerFont = Theme::font(Theme::TextStyle::callout, font());
    footerFont.setWeight(QFont::Medium);
    m_footer->setFont(footerFont);
    m_footer->setForegroundRole(QPalette::WindowText);

    // Must come last: refresh() uses the model, the grid, the footer and the other widgets made
    // above without checking for null.
    refresh();
}

TimesheetView::~TimesheetView() = default;

QWidget* TimesheetView::makePeriodBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->addStretch(1);
    m_previous = timesheetStepButton(QStringLiteral("chevron.left"), bar);
    connect(m_previous, &QToolButton::clicked, this, [this] { step(-1); });
    row->addWidget(m_previous);
    m_title = new QLabel(bar);
    // Left to itself, QLabel guesses whether a text is rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::font(Theme::TextStyle::headline, font()));
    m_title->setAlignment(Qt::AlignCenter);
    // Keeps the step buttons in place under the pointer while titles up to this width change.
    m_title->setMinimumWidth(200);
    row->addWidget(m_title);
    m_next = timesheetStepButton(QStringLiteral("chevron.right"), bar);
    connect(m_next, &QToolButton::clicked, this, [this] { step(1); });
    row->addWidget(m_next);
    m_spanPicker = new SegmentedPicker({QStringLiteral("This week"), QStringLiteral("This month")}, bar);
    m_spanPicker->setAccessibleName(QStringLiteral("Span"));
    // The segment's index is cast straight to the span, and refresh() casts it back, so the labels
    // above must stay in the order of the enum's values.
    connect(m_spanPicker, &SegmentedPicker::chosen, this,
            [this](int index) { showCurrent(TimesheetSpan(index)); });
    row->addWidget(m_spanPicker);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return bar;
}

void TimesheetView::step(int n) {
    m_period.step(n);
    refresh();
}

// Moves the anchor to now as well as setting the span, so choosing a segment after stepping away
// returns to the current period.
void TimesheetView::showCurrent(TimesheetSpan span) {
    m_period.span = span;
    m_period.anchor = Clock::now();
    refresh();
}

// Invoices and quotes count only while the last refresh() found a gone client. The flag can't go
// stale unnoticed, since a change to projects or clients passes the first test.
bool TimesheetView::reads(const StoreChange& change) const {
    // Time by project and client; a client that is gone is named by the documents sent to it.
    return change.touches(StoreChange::projects | StoreChange::clients | StoreChange::settings |
                          StoreChange::studio) ||
           (m_goneClients && change.touches(StoreChange::invoices | StoreChange::quotes));
}

void TimesheetView::refresh() {
    m_stale = false;
    const QLocale locale;
    const Database& db = m_store.db();
    m_sheet = Timesheet::build(db, m_period, locale);
    // A project with no client at all doesn't count, only one whose client id is no longer in the
    // database.
    m_goneClients = std::any_of(db.projects.begin(), db.projects.end(), [&](const Project& project) {
        return project.clientId && !db.clients.containsId(*project.clientId);
    });
    const QDateTime now = Clock::now();

    m_title->setText(m_period.title(locale));
    m_previous->setToolTip(QStringLiteral("Previous ") + m_period.spanName());
    m_next->setToolTip(QStringLiteral("Next ") + m_period.spanName());
    // After stepping away from the current period no segment applies, so the index is -1.
    m_spanPicker->setCurrentIndex(m_period.showingCurrent(now) ? int(m_period.span) : -1);

    // The model gets the sheet before the widths are applied, because a new span changes its
    // columns. The list holds one width per column, with 0 standing for the project column, which
    // takes the remaining space. A week of seven days gives 0, seven times 64, then 72: nine
    // entries, 520 pixels fixed.
    m_model->setSheet(m_sheet);
    QList<int> widths{0};
    for (qsizetype i = 0; i < m_sheet.columns.size(); ++i)
        widths << TimesheetGridModel::periodColumnWidth(m_period.span);
    widths << TimesheetGridModel::totalColumnWidth;
    TimeTableLook::apply(m_grid, widths);
    // An empty option and index are enough here, because the delegate works out the height from
    // fonts alone and not from the row.
    m_grid->verticalHeader()->setDefaultSectionSize(
        m_grid->itemDelegateForColumn(0)->sizeHint(QStyleOptionViewItem(), QModelIndex()).height());

    m_empty->setTexts(m_sheet.emptyTitle(), m_sheet.emptyDescription());
    m_body->setCurrentWidget(m_sheet.rows.isEmpty() ? static_cast<QWidget*>(m_empty) : m_gridBox);
    m_footer->setText(m_sheet.footer());
    exportButton()->setEnabled(!m_sheet.rows.isEmpty());
}

void TimesheetView::exportCsv() {
    // Checked here as well as by disabling the button, since this method is public and can be
    // called without it.
    if (!m_sheet.rows.isEmpty())
        save(m_sheet.csv(QLocale()), m_sheet.fileName());
}
