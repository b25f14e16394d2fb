/*
 * Puts together the time screen: a header with range buttons, a band for the timer, three figures
 * and the table of entries. Two flows keep it current. The chosen range becomes a start date that
 * goes to the proxy, the model and the figures, and is worked out again when the store or the day
 * changes. The start controls write into a timer draft, and refreshTimerBand() then brings the
 * band back in line with that draft and the database.
 */
#include "time/gui/TimeView.h"

#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "time/core/TimeLog.h"
#include "time/gui/AddTimeButton.h"
#include "time/gui/EditTimeButton.h"
#include "time/gui/TimeEntriesModel.h"
#include "time/gui/TimeEntriesProxy.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeTableLook.h"
#include "time/gui/TimerBar.h"
#include "time/gui/TimerTaskMenu.h"
#include "ui/core/DayWatch.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/Divider.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/Icons.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/SegmentKeys.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int margin = 16;

// Where a range starts now: the week or month turns with the day.
std::optional<QDateTime> timeViewStart(TimeRange range) {
    // A week begins on the first day of the default locale, so the same Wednesday leads back to a
    // Monday in one country and a Sunday in another.
    return TimeRanges::start(range, Clock::now(), QLocale().firstDayOfWeek());
}
} // namespace

TimeView::TimeView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav),
      m_range(TimeRanges::initial(environmentValue("TIME_RANGE"))) {
    setWindowTitle(QStringLiteral("Time"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeTimerBand());

    column->addWidget(new Divider(this));

    m_total = new StatTile(QStringLiteral("Total"), QString());
    m_billable = new StatTile(QStringLiteral("Billable"), QString());
    m_unbilled = new StatTile(QStringLiteral("Unbilled value"), QString());
    // Beside two figures of the chosen range, this one is all the unbilled time there is.
    m_unbilled->setToolTip(QStringLiteral("All unbilled time, whatever the range shown"));
    auto* figures = new QWidget(this);
    auto* figuresLayout = new QVBoxLayout(figures);
    figuresLayout->setContentsMargins(margin, margin, margin, margin);
    QWidget* tiles = Ui::tileRow({m_total, m_billable, m_unbilled}, figures);
    tiles->layout()->setSpacing(12);
    figuresLayout->addWidget(tiles);
    figures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(figures);

    // The range before the rows, so they are made and filtered once.
    m_model = new TimeEntriesModel(store, timeViewStart(m_range), this);
    m_proxy = new TimeEntriesProxy(this);
    m_proxy->setStart(m_model->start());
    m_proxy->setSourceModel(m_model);
    m_table = new QTableView(this);
    // The model goes in before TimeTableLook::apply(), which sets the widths column by column and
    // needs the columns to be there.
    m_table->setModel(m_proxy);
    QList<int> widths;
    for (int c = 0; c < TimeEntriesModel::columnCount_; ++c)
        widths.append(TimeEntriesModel::width(TimeEntriesModel::Column(c)));
    TimeTableLook::apply(m_table, widths);
    column->addWidget(TimeTableLook::inPageMargins(m_table), 1);

    m_actions = new TimeTableActions(store, &nav, m_table, TimeEntriesModel::IdRole);
    // The pencil and the double-click both end in TimeTableActions::edit(), so locked time is
    // handled alike.
    auto* pencil = new EditTimeButton(m_table, TimeEntriesModel::edit, TimeEntriesModel::IdRole);
    connect(pencil, &EditTimeButton::editRequested, m_actions, &TimeTableActions::edit);

    connect(&store, &Store::changed, this, &TimeView::storeChanged);
    // The week or month turns with the day, edited or not.
    connect(new DayWatch(this), &DayWatch::dayChanged, this, &TimeView::refreshRangeStart);
    // The rows already have their range. This call checks the matching segment and fills the
    // figures for the first time.
    setRange(m_range);
    // Needs the widgets of both makeHeader() and makeTimerBand(), as it also passes the project to
    // the add button.
    refreshTimerBand();
    applyIcons();
}

QWidget* TimeView::makeHeader() {
    auto* header = new HeaderBar(this);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(8, 6, 12, 7);
    m_add = new AddTimeButton(m_store, std::nullopt, true, header);
    bar->addWidget(new PageTitle(QStringLiteral("Time"), m_add, header), 1);

    auto* segments = new QWidget(header);
    segments->setAccessibleName(QStringLiteral("Range"));
    segments->setToolTip(QStringLiteral("Range"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_segments = new QButtonGroup(segments);
    m_segments->setExclusive(true);
    for (TimeRange range : TimeRanges::allCases()) {
        auto* segment = new QToolButton(segments);
        segment->setText(TimeRanges::label(range));
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button's id is the range's own number, which lets the click handler turn it back
        // into a TimeRange and setRange() find the button.
        m_segments->addButton(segment, int(range));
        row->addWidget(segment);
    }
    SegmentKeys::follow(m_segments);
    // idClicked comes from clicks, not from setChecked(), so setRange() can check a segment
    // without being called again.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) { setRange(TimeRange(id)); });
    bar->addWidget(segments, 0, Qt::AlignVCenter);
    return header;
}

QWidget* TimeView::makeTimerBand() {
    auto* band = new QWidget(this);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(10);

    m_timerBar = new TimerBar(m_store, band);
    m_timerBar->setMaximumWidth(320);
    m_timerBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_timerBar, 1);

    // One parent for all the start controls, so refreshTimerBand() hides them together while a
    // timer runs. The timer bar shows and hides itself.
    m_idle = new QWidget(band);
    auto* idle = new QHBoxLayout(m_idle);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(10);
    auto* projectLabel = new QLabel(QStringLiteral("Project"), m_idle);
    idle->addWidget(projectLabel);
    m_project = new ProjectPicker(m_store, QStringLiteral("Project"), std::nullopt, std::nullopt,
                                  QStringLiteral("No project"), m_idle);
    m_project->setFixedWidth(260);
    idle->addWidget(m_project);
    connect(m_project, &ProjectPicker::selectionEdited, this, &TimeView::projectChosen);

    m_note = new QLineEdit(m_idle);
    m_note->setPlaceholderText(QStringLiteral("What are you working on?"));
    m_note->setAccessibleName(QStringLiteral("What are you working on?"));
    m_note->setMinimumWidth(220);
    idle->addWidget(m_note, 1);
    // textEdited leaves out changes made by code. With textChanged, the setText() in
    // refreshTimerBand() would come back here as if the user had typed it.
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.type(m_store.db(), text);
        refreshTimerBand();
    });

    // Made with a null project; refreshTimerBand() keeps the menu hidden until the draft has a
    // project and then passes it on.
    m_taskMenu = new TimerTaskMenu(m_store, QUuid(), m_idle);
    idle->addWidget(m_taskMenu);
    connect(m_taskMenu, &TimerTaskMenu::picked, this, [this](const TaskItem& task) {
        m_draft.pick(task);
        refreshTimerBand();
    });

    m_link = new QWidget(m_idle);
    auto* link = new QHBoxLayout(m_link);
    link->setContentsMargins(0, 0, 0, 0);
    link->setSpacing(4);
    m_linkIcon = new QLabel(m_link);
    link->addWidget(m_linkIcon);
    auto* linked = new QLabel(QStringLiteral("Linked to task"), m_link);
    linked->setFont(Theme::font(Theme::TextStyle::caption, font()));
    linked->setForegroundRole(QPalette::PlaceholderText);
    link->addWidget(linked);
    auto* unlink = new QToolButton(m_link);
    unlink->setAutoRaise(true);
    unlink->setToolTip(QStringLiteral("Unlink \u2013 keep the text as a custom description"));
    unlink->setAccessibleName(unlink->toolTip());
    Ui::handCursor(unlink);
    m_unlink = unlink;
    link->addWidget(unlink);
    connect(unlink, &QToolButton::clicked, this, [this] {
        m_draft.unlink();
        refreshTimerBand();
    });
    idle->addWidget(m_link);

    m_start = new QPushButton(QStringLiteral("Start"), m_idle);
    m_start->setAccessibleName(QStringLiteral("Start"));
    Ui::handCursor(m_start);
    idle->addWidget(m_start);
    // The band is refreshed after the start, so the fields show whatever the draft holds by then.
    connect(m_start, &QPushButton::clicked, this, [this] {
        m_draft.start(m_store);
        refreshTimerBand();
    });
    row->addWidget(m_idle, 3);
    row->addStretch(0);
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return band;
}

QList<QAbstractButton*> TimeView::rangeSegments() const {
    return m_segments->buttons();
}

void TimeView::setRange(TimeRange range) {
    m_range = range;
    // Calls from code must move the checked segment too; after a click this changes nothing.
    if (QAbstractButton* segment = m_segments->button(int(range)))
        segment->setChecked(true);
    // Worked out once for both: two readings of the clock around midnight could give the rows and
    // the filter different starts.
    const std::optional<QDateTime> start = timeViewStart(range);
    m_proxy->setStart(start);
    m_model->setStart(start);
    refreshFigures();
}

void TimeView::storeChanged() {
    // Any store change is also a chance to notice that the range has moved on, besides the day
    // watch.
    refreshRangeStart();
    refreshTimerBand();
}

void TimeView::refreshRangeStart() {
    // The week or month may have turned since the range was chosen.
    const std::optional<QDateTime> start = m_proxy->start();
    // Usually equal to the old start, and then the proxy returns early without filtering again.
    // For the month range, going from 12 to 13 June changes nothing, while going from 31 May to 1
    // June moves the start.
    const std::optional<QDateTime> next = timeViewStart(m_range);
    m_proxy->setStart(next);
    m_model->setStart(next);
    // The figures sum every entry: only when the entries, rates or currency may have changed.
    if (m_proxy->start() != start ||
        m_store.lastChange().touches(StoreChange::projects | StoreChange::settings))
        refreshFigures();
}

void TimeView::refreshFigures() {
    // The start is read back from the proxy, so the figures cover the same span as the rows on
    // show.
    const TimeLog::Figures figures = m_figures.figures(m_store.db(), m_proxy->start());
    m_total->setValue(Fmt::hours(figures.total));
    m_billable->setValue(Fmt::hours(figures.billable));
    m_unbilled->setValue(Fmt::money(figures.unbilledValue, m_store.db().settings.currencyCode));
}

// Carries state one way, from the database and the draft to the widgets. Handlers change the draft
// first and then call this, so a new control should do the same instead of setting its neighbours
// directly.
void TimeView::refreshTimerBand() {
    const Database& db = m_store.db();
    const bool running = db.timer.has_value();
    m_idle->setVisible(!running);
    if (m_project->selection() != m_draft.projectId)
        m_project->setSelection(m_draft.projectId);
    // Setting the text moves the cursor to the end, even when the text is the same. Without this
    // test, typing in the middle of a note would throw the cursor to the end at each key.
    if (m_note->text() != m_draft.note)
        m_note->setText(m_draft.note);
    // "Log time" starts on the project chosen here.
    m_add->setProjectId(m_draft.projectId);
    m_taskMenu->setVisible(m_draft.projectId.has_value());
    if (m_draft.projectId)
        m_taskMenu->setProjectId(*m_draft.projectId);
    // Asked of the current database at each refresh, so the link row doesn't rest on a task
    // remembered from earlier.
    const auto task = m_draft.linkedTask(db);
    m_link->setVisible(task.has_value());
    m_link->setToolTip(task ? TimerDraftRules::linkTooltip(*task) : QString());
    m_start->setEnabled(m_draft.canStart());
}

void TimeView::projectChosen(const std::optional<QUuid>& project) {
    m_draft.chooseProject(m_store.db(), project);
    refreshTimerBand();
}

void TimeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs each time the view is shown while the variable is set, not just the first time.
    if (qEnvironmentVariableIsSet("TIMER_TEST"))
        applyTimerTest();
}

void TimeView::applyTimerTest() {
    const auto task = TimerDraftRules::timerTestTask(m_store.db());
    if (!task)
        return;
    m_draft.chooseProject(m_store.db(), task->projectId);
    refreshTimerBand();
    // Only the id waits for the next turn. The task is looked up again there, and nothing is
    // picked if it has gone.
    const QUuid taskId = task->id;
    QTimer::singleShot(0, this, [this, taskId] {
        if (const TaskItem* found = m_store.db().tasks.byId(taskId)) {
            m_draft.pick(*found);
            refreshTimerBand();
        }
    });
}

void TimeView::changeEvent(QEvent* event) {
    // The icons are pixmaps already tinted in the old colours, so they don't follow a new palette
    // by themselves.
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
    QWidget::changeEvent(event);
}

void TimeView::applyIcons() {
    // Read anew at each call, so the pixmaps are drawn for the pixel ratio the view has at that
    // moment.
    const qreal ratio = devicePixelRatioF();
    const QColor secondary = Theme::secondary(palette());
    m_linkIcon->setPixmap(Icons::tinted(QStringLiteral("link"), 12, secondary, ratio));
    m_unlink->setIcon(QIcon(Icons::tinted(QStringLiteral("xmark.circle.fill"), 14, secondary, ratio)));
    m_start->setIcon(
        QIcon(Icons::tinted(QStringLiteral("play.fill"), 14, palette().color(QPalette::ButtonText), ratio)));
}
