/*
 * Builds the Overview screen once and then refills it: a greeting, an optional first steps card, a
 * row of tiles and five cards of rows. The constructor makes the widgets and models first, then
 * listens to the store and draws. Drawing goes through refresh(), which compares the store's
 * workspace with the copy kept from the last draw, recomputes the figures that differ and hands
 * them to the tiles and row models. Clicks lead the other way, to the navigation model, the task
 * editor or the store.
 */
#include "dashboard/gui/DashboardView.h"

#include "dashboard/gui/CardRowList.h"
#include "dashboard/gui/DashboardRowDelegate.h"
#include "dashboard/gui/TileButton.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "projects/gui/ProjectColors.h"
#include "projects/gui/ProjectRowDelegate.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Card.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The greeting's large title: twice the body size, semibold.
QFont greetingFont(const QFont& base) {
    QFont font = Theme::font(Theme::TextStyle::body, base);
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setWeight(QFont::DemiBold);
    return font;
}

QBoxLayout* cardRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    return row;
}
} // namespace

DashboardView::DashboardView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_seen(std::make_unique<Database>()) {
    ListScreenFrame frame(this, QStringLiteral("Overview"));
    frame.addScrollArea()->setWidget(makeContent());

    connect(&store, &Store::changed, this, [this] {
        if (!DashboardFigures::readsChange(*m_seen, m_store.db()))
            return;
        // While the view is hidden a change only sets this flag; showEvent() then draws once for
        // however many changes came in between.
        m_stale = true;
        if (isVisible())
            refresh();
    });
    // Needs makeContent() to have run, since it writes to the labels, models and cards made there.
    refresh();
}

// Defined here, where Database is a complete type, as the unique_ptr holding one needs to delete
// it.
DashboardView::~DashboardView() = default;

void DashboardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Figures of another instant (the greeting, the horizon, what is late) are drawn again.
    if (m_stale || Clock::now() != m_seenAt)
        refresh();
}

// Replaces the card under the greeting; null just takes the present one away. The old card is
// deleted later, from the event loop, so a call made from one of its own signals does not destroy
// it while it is still running.
void DashboardView::setFirstStepsCard(QWidget* card) {
    if (m_firstSteps)
        m_firstSteps->deleteLater();
    m_firstSteps = card;
    // The place is looked up from the greeting, so the card lands between it and the tiles.
    // Inserting it also makes it a child of the column's widget.
    if (card)
        m_column->insertWidget(m_column->indexOf(m_greeting) + 1, card);
}

// The enum value is the index into m_cards, here and in the accessors below; an entry is filled by
// makeCard(), so they are of use only after that.
QWidget* DashboardView::card(CardKind kind) const {
    return m_cards[size_t(kind)].card;
}

CardRowList* DashboardView::rows(CardKind kind) const {
    return m_cards[size_t(kind)].rows;
}

EmptyHint* DashboardView::hint(CardKind kind) const {
    return m_cards[size_t(kind)].hint;
}

TaskEditor* DashboardView::taskEditor() const {
    return m_editor;
}

QWidget* DashboardView::makeContent() {
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(16);

    m_greeting = new QLabel(content);
    m_greeting->setTextFormat(Qt::PlainText);
    m_greeting->setFont(greetingFont(font()));
    m_column->addWidget(m_greeting);

    // Stays empty here: refreshTiles() fills its layout and empties it again when the tiles
    // change.
    m_tileRow = new QWidget(content);
    auto* tiles = new QHBoxLayout(m_tileRow);
    tiles->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_tileRow);

    QBoxLayout* first = cardRow();
    // Equal stretch gives the two cards of a row the same width; the top alignment lets the
    // shorter one keep its own height.
    first->addWidget(makeTasksCard(content), 1, Qt::AlignTop);
    first->addWidget(makeTextCard(CardKind::deadlines, QStringLiteral("Upcoming deadlines (3 weeks)"),
                                  QStringLiteral("No deadlines coming up."), content),
                     1, Qt::AlignTop);
    m_column->addLayout(first);
    QBoxLayout* second = cardRow();
    second->addWidget(makeTextCard(CardKind::overdue, QStringLiteral("Overdue invoices"),
                                   QStringLiteral("Nothing overdue."), content),
                      1, Qt::AlignTop);
    second->addWidget(makeTextCard(CardKind::waiting, QStringLiteral("Waiting on clients"),
                                   QStringLiteral("No outstanding client requirements."), content),
                      1, Qt::AlignTop);
    m_column->addLayout(second);
    m_column->addWidget(makeProjectsCard(content));
    // Takes up spare height, so the cards stay together at the top of a tall window.
    m_column->addStretch(1);
    return content;
}

// A card holding the hint, shown while it has no rows, and the rows.
QWidget* DashboardView::makeCard(CardKind kind, const QString& title, const QString& hint, QWidget* parent) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    CardParts& parts = m_cards[size_t(kind)];
    parts.body = column;
    parts.hint = new EmptyHint(hint, body);
    parts.rows = new CardRowList(body);
    column->addWidget(parts.hint);
    column->addWidget(parts.rows);
    parts.card = new Card(title, body, nullptr, parent);
    return parts.card;
}

QWidget* DashboardView::makeTasksCard(QWidget* parent) {
    // Must come first: it fills the m_cards entry that rows() and the link below read.
    QWidget* card = makeCard(CardKind::tasks, QStringLiteral("Tasks waiting for you"),
                             QStringLiteral("No open tasks. Nice."), parent);
    CardRowList* list = rows(CardKind::tasks);
    auto* delegate = new TaskRowDelegate(list);
    list->setItemDelegate(delegate);
    m_taskRows = new CardRowsModel<TaskItem>(this);
    list->setModel(m_taskRows);
    connect(list, &QListView::clicked, this, &DashboardView::taskClicked);
    // clicked() carries the index but not the position, so eventFilter() notes where the button
    // was released. The filter sees the release before the list does, so the position is set by
    // the time taskClicked() runs.
    list->viewport()->installEventFilter(this);
    // The row's own done mark ticks the task done, or opens it again, as on every task row.
    connect(delegate, &RowDelegate::triggered, this, [this](const QModelIndex& index, int) {
        TaskActions::toggleDone(m_store, index.data(TaskListModel::IdRole).toUuid());
    });

    // Made without a text; refresh() sets it and decides whether the link shows.
    m_seeAll = new AppLink(QString(), list->parentWidget());
    connect(m_seeAll, &AppLink::clicked, this, [this] { m_nav.setSelection(SidebarItem::tasks); });
    m_cards[size_t(CardKind::tasks)].body->addWidget(m_seeAll);
    return card;
}

QWidget* DashboardView::makeTextCard(CardKind kind, const QString& title, const QString& hint,
                                     QWidget* parent) {
    QWidget* card = makeCard(kind, title, hint, parent);
    CardRowList* list = rows(kind);
    // Any kind other than deadlines and overdue is taken as waiting, in the delegate, the model
    // and textRowClicked() alike. The three choices must agree, or a click would read its row from
    // another card's model.
    const auto rowKind = kind == CardKind::deadlines ? DashboardRowDelegate::Kind::deadline
                         : kind == CardKind::overdue ? DashboardRowDelegate::Kind::overdueInvoice
                                                     : DashboardRowDelegate::Kind::waitingProject;
    list->setItemDelegate(new DashboardRowDelegate(rowKind, list));
    auto* model = new CardRowsModel<DashboardRow>(this);
    (kind == CardKind::deadlines ? m_deadlineRows
     : kind == CardKind::overdue ? m_overdueRows
                                 : m_waitingRows) = model;
    list->setModel(model);
    connect(list, &QListView::clicked, this,
            [this, kind](const QModelIndex& index) { textRowClicked(kind, index); });
    return card;
}

QWidget* DashboardView::makeProjectsCard(QWidget* parent) {
    QWidget* card = makeCard(CardKind::projects, QStringLiteral("Projects in progress"),
                             QStringLiteral("No projects in progress."), parent);
    m_projectRows = new CardRowsModel<Project>(this);
    CardRowList* list = rows(CardKind::projects);
    list->setModel(m_projectRows);
    // A click on a row opens the project; its folder button works as on every project row.
    ProjectRowDelegate::install(list, m_store, m_nav);
    return card;
}

void DashboardView::refresh() {
    const Database& db = m_store.db();
    // Read once, so the greeting, the figures and the rows of one draw all belong to the same
    // instant.
    const QDateTime now = Clock::now();
    // Only the figures whose lists changed are worked out again; an edit of invoices alone leaves
    // the task, project and client cards as they are.
    quint32 parts = m_drawn ? DashboardFigures::partsChanged(*m_seen, db) : DashboardFigures::allParts;
    if (now != m_seenAt)
        parts |= DashboardFigures::instant;
    // Whether more than the invoice and time figures must be redrawn. An edit of invoices at an
    // unchanged instant gives parts = invoicesPart, which the mask clears to 0; with the same
    // team, quotes and settings, the task, waiting and project rows are then left alone. It has to
    // be worked out before m_seen is overwritten below, or the comparison would be of the
    // workspace with itself.
    const bool wide = !m_drawn || (parts & ~(DashboardFigures::invoicesPart | DashboardFigures::instant)) ||
                      !m_seen->team.sharesStorageWith(db.team) ||
                      !m_seen->quotes.sharesStorageWith(db.quotes) || !(m_seen->settings == db.settings);
    *m_seen = db;
    m_seenAt = now;
    m_stale = false;
    m_drawn = true;
    m_figures.recompute(db, now, parts);
    const DashboardFigures& f = m_figures;

    m_greeting->setText(DashboardGreeting::text(db, now));
    refreshTiles();

    if (wide) {
        // The lambda holds its own copy of the workspace, because the model asks for data long
        // after this call. db itself is a reference to the store's workspace, which may have
        // changed by then.
        m_taskRows->setRows(f.shownTasks(), [db](const TaskItem& task, int role) {
            return TaskListModel::roleData(db, task, role, true);
        });
        const std::optional<QString> seeAll = f.seeAllText();
        m_seeAll->setText(seeAll.value_or(QString()));
        m_seeAll->setVisible(seeAll.has_value());
        m_seeAll->updateGeometry();
        m_waitingRows->setRows(RecordList<DashboardRow>(DashboardRows::waiting(db, f)),
                               &DashboardRow::roleData);
        m_projectRows->setRows(f.projectsInProgress, [db](const Project& project, int role) {
            return ProjectListModel::roleData(db, project, role, true);
        });
    }
    // Deadline rows are made from the current time as well, so they are also redone when only the
    // instant has moved.
    if (wide || (parts & DashboardFigures::instant))
        m_deadlineRows->setRows(RecordList<DashboardRow>(DashboardRows::deadlines(f, now)),
                                &DashboardRow::roleData);
    // Redone on every refresh, as both an invoice edit and the passing of time can change them.
    m_overdueRows->setRows(RecordList<DashboardRow>(DashboardRows::overdue(db, f, now)),
                           &DashboardRow::roleData);
    // Comes after the models are filled, since showRows() goes by their row counts.
    for (CardKind kind :
         {CardKind::tasks, CardKind::deadlines, CardKind::overdue, CardKind::waiting, CardKind::projects})
        showRows(kind);
}

void DashboardView::showRows(CardKind kind) {
    const CardParts& parts = m_cards[size_t(kind)];
    const bool empty = parts.rows->model()->rowCount() == 0;
    parts.hint->setVisible(empty);
    parts.rows->setVisible(!empty);
    // The list is as tall as its rows, so the layout has to ask for its size again after they
    // change.
    parts.rows->updateGeometry();
}

void DashboardView::refreshTiles() {
    QList<DashboardTile> next = m_figures.tiles();
    // Equal tiles keep their buttons, so a refresh that changes no figure does not rebuild them.
    // The first call finds m_tiles empty and goes on to build.
    if (!m_tiles.isEmpty() && next == m_shownTiles)
        return;
    m_shownTiles = std::move(next);
    auto* row = static_cast<QBoxLayout*>(m_tileRow->layout());
    Ui::clearLayout(row);
    m_tiles.clear();
    QList<QWidget*> tiles;
    for (const DashboardTile& tile : std::as_const(m_shownTiles)) {
        const std::optional<QColor> tint = tile.alert() ? std::optional(ProjectColors::red()) : std::nullopt;
        auto* button = new TileButton(new StatTile(tile.title, tile.value, tile.extra, tile.subtitle, tint));
        // Copied for the lambda: the tile belongs to m_shownTiles, which the next change of the
        // tiles replaces.
        const SidebarItem section = tile.section;
        connect(button, &TileButton::clicked, this, [this, section] { m_nav.setSelection(section); });
        m_tiles << button;
        tiles << button;
    }
    QWidget* fresh = Ui::tileRow(tiles);
    fresh->layout()->setSpacing(12);
    row->addWidget(fresh);
}

bool DashboardView::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, which makes the cast to QMouseEvent valid. The event is only
    // looked at, then passed on, so the list still handles the release.
    if (event->type() == QEvent::MouseButtonRelease && watched == rows(CardKind::tasks)->viewport())
        m_taskReleaseAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

// Opens the clicked task's editor, one at a time: a click while m_editor is set does nothing. A
// release inside the done mark is skipped too, as the delegate's triggered() signal already
// toggles the task and the editor would open on top of that.
void DashboardView::taskClicked(const QModelIndex& index) {
    // The done mark is the row's own button.
    if (m_editor ||
        rows(CardKind::tasks)->action(index, TaskRowDelegate::doneMark).rect.contains(m_taskReleaseAt))
        return;
    m_editor = TaskEditor::openTask(m_store, index.data(TaskListModel::IdRole).toUuid(), this);
    // openTask() may give no editor. One that opens deletes itself when closed.
    if (m_editor)
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
}

void DashboardView::textRowClicked(CardKind kind, const QModelIndex& index) {
    const CardRowsModel<DashboardRow>* model = kind == CardKind::deadlines ? m_deadlineRows
                                               : kind == CardKind::overdue ? m_overdueRows
                                                                           : m_waitingRows;
    // The row carries its own route, so the three text cards share this one handler.
    m_nav.navigate(model->record(index.row()).route);
}
