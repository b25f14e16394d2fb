/*
 * Shows the tasks as a grouped list or as a board, under one header with the search, the project
 * picker and the layout switch. Both layouts draw on the same TaskListModel, and each is connected
 * to it only when first shown. The header's widgets hold the filter values: setSearch() and
 * setProjectFilter() bring the widget in line, then applyFilter() passes the values to the layout
 * on show. setLayout() ends with applyFilter() too, which is how a layout catches up on filters
 * changed while it was hidden. Clicked rows, the context menu, the board and the New task button
 * all lead to edit(), which opens the editor.
 */
#include "tasks/gui/TasksView.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskEditing.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/gui/TaskBoard.h"
#include "tasks/gui/TaskContextMenu.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "ui/core/DayWatch.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/Icons.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/SegmentKeys.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// "All clear": nothing open is left here.
QWidget* allClear() {
    // Made without a parent and handed to setEmptyState(). The stretches above and below keep the
    // message in the middle of the height.
    auto* state = new QWidget;
    auto* column = new QVBoxLayout(state);
    column->addStretch(1);
    column->addWidget(new ContentUnavailableView(QStringLiteral("All clear"),
                                                 QStringLiteral("checkmark.circle"),
                                                 QStringLiteral("No open tasks here."), state));
    column->addStretch(1);
    return state;
}
} // namespace

TasksView::TasksView(Store& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_layout(TaskLayouts::load()) {
    setWindowTitle(QStringLiteral("Tasks"));
    m_tasks = new TaskListModel(store, std::nullopt, this, TaskListModel::Order::screen);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The header's handlers use m_listProxy and m_list, which are made further down, so
    // makeHeader() must not set off a signal it has already connected.
    page->addWidget(makeHeader());

    m_pages = new QStackedWidget(this);
    m_listProxy = new TaskListProxy(this);
    // Set before the proxy has a source: setLayout() attaches m_tasks later, so these settings
    // hold from the first sort. Done tasks start hidden, matching the unchecked Show done button.
    m_listProxy->setGrouped(true);
    m_listProxy->setShowDone(false);
    m_list = new RowListView(m_pages);
    // Rows that open a group carry its header, so rows differ in height.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    // The trailing margin is the rows' own: a viewport margin beside the scroll bar is left unpainted.
    m_list->setContentMargins(QMargins(16, 0, 0, 12));
    // Rows of their own heights are measured a batch a turn: thousands at once held the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(500);
    m_delegate = new TaskRowDelegate(m_list);
    m_delegate->setTrailingInset(16);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_listProxy);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListView::clicked, this, &TasksView::rowClicked);
    connect(m_tasks, &TaskListModel::namesChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(m_list, &QWidget::customContextMenuRequested, this, &TasksView::showMenu);
    // The action number is ignored because the delegate offers only the done mark. The id is read
    // through the proxy's index, so no mapping to a source row is needed.
    connect(m_delegate, &RowDelegate::triggered, this, [this](const QModelIndex& index, int) {
        TaskActions::toggleDone(m_store, index.data(TaskListModel::IdRole).toUuid());
    });
    m_pages->addWidget(m_list);

    page->addWidget(m_pages, 1);

    // Out of sight the screen waits, and catches up when shown. Date groups follow the clock: a
    // change, or the day turning, regroups.
    ShownChanges::takeOver(store, m_tasks);
    // The model takes in the change first; the proxy is then given the present time to group by.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) {
        m_tasks->storeChanged();
        m_listProxy->setNow(Clock::now());
    });
    connect(new DayWatch(this), &DayWatch::dayChanged, this, [this] { m_listProxy->setNow(Clock::now()); });
    connect(m_listProxy, &QAbstractItemModel::rowsInserted, this, &TasksView::refreshEmptyState);
    connect(m_listProxy, &QAbstractItemModel::rowsRemoved, this, &TasksView::refreshEmptyState);
    connect(m_listProxy, &QAbstractItemModel::modelReset, this, &TasksView::refreshEmptyState);

    // From the search, Tab goes to what it narrows, before the pickers, where keys change filters.
    QWidget::setTabOrder(m_search, m_list);

    // The value equals m_layout here, so nothing is saved, but the call still checks the segment,
    // attaches the list's model or builds the board, and applies the filters. It needs the header,
    // the pages and the proxy, so it can't move up.
    setLayout(m_layout);
    applyIcons();
}

QWidget* TasksView::makeHeader() {
    auto* header = new HeaderBar(this);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(8, 6, 12, 7);
    bar->setSpacing(10);
    m_add = new AddButton(QStringLiteral("New task"), header);
    connect(m_add, &QToolButton::clicked, this, &TasksView::newTask);
    bar->addWidget(new PageTitle(QStringLiteral("Tasks"), m_add, header));

    m_search = new QLineEdit(header);
    m_search->setPlaceholderText(QStringLiteral("Search tasks"));
    m_search->setAccessibleName(QStringLiteral("Search tasks"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(200);
    connect(m_search, &QLineEdit::textChanged, this, &TasksView::setSearch);
    bar->addWidget(m_search);
    bar->addStretch(1);

    auto* segments = new QWidget(header);
    segments->setAccessibleName(QStringLiteral("Layout"));
    segments->setToolTip(QStringLiteral("Layout"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_segments = new QButtonGroup(segments);
    m_segments->setExclusive(true);
    for (TaskLayout layout : {TaskLayout::list, TaskLayout::board}) {
        auto* segment = new QToolButton(segments);
        segment->setText(TaskLayouts::rawValue(layout));
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_segments->addButton(segment, int(layout));
        row->addWidget(segment);
    }
    SegmentKeys::follow(m_segments);
    // idClicked comes from clicks and not from setChecked(), so setLayout() can check a segment
    // without being called again.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) { setLayout(TaskLayout(id)); });
    bar->addWidget(segments);

    m_project = new ProjectPicker(m_store, QStringLiteral("Project"), std::nullopt, std::nullopt,
                                  QStringLiteral("All projects"), header);
    m_project->setFixedWidth(200);
    connect(m_project, &ProjectPicker::selectionEdited, this, &TasksView::setProjectFilter);
    bar->addWidget(m_project);

    m_showDone = new QToolButton(header);
    m_showDone->setText(QStringLiteral("Show done"));
    m_showDone->setCheckable(true);
    m_showDone->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_showDone, &QToolButton::toggled, this, &TasksView::setShowDone);
    bar->addWidget(m_showDone);
    return header;
}

QList<QAbstractButton*> TasksView::layoutSegments() const {
    return m_segments->buttons();
}

// Switches between list and board; it hides QWidget::setLayout() and has nothing to do with Qt's
// layouts. Passing the current layout is allowed and only skips the save.
void TasksView::setLayout(TaskLayout layout) {
    if (layout != m_layout) {
        m_layout = layout;
        TaskLayouts::save(layout);
    }
    if (QAbstractButton* segment = m_segments->button(int(layout)))
        segment->setChecked(true);
    // Each layout sorts the tasks its own way, only once it is first shown.
    if (layout == TaskLayout::list && !m_listProxy->sourceModel())
        m_listProxy->setSourceModel(m_tasks);
    // board() builds the board on first use, so it is called only when the board is wanted. The
    // cast is needed because a list pointer and a board pointer have no common type for the
    // conditional.
    m_pages->setCurrentWidget(layout == TaskLayout::list ? static_cast<QWidget*>(m_list) : board());
    m_showDone->setVisible(layout == TaskLayout::list);
    applyFilter();
}

TaskBoard* TasksView::board() {
    if (!m_board) {
        m_board = new TaskBoard(m_store, m_tasks, m_pages);
        connect(m_board, &TaskBoard::editRequested, this, &TasksView::edit);
        m_pages->addWidget(m_board);
    }
    return m_board;
}

void TasksView::setProjectFilter(const std::optional<QUuid>& project) {
    if (m_project->selection() != project)
        m_project->setSelection(project);
    applyFilter();
}

void TasksView::setSearch(const QString& search) {
    // Typing arrives through textChanged with the text already in the field. A call from code sets
    // the field first, which enters this function once more through that signal; the inner call
    // finds both equal, so it goes no deeper.
    if (m_search->text() != search)
        m_search->setText(search);
    applyFilter();
}

void TasksView::setShowDone(bool show) {
    // toggled fires for setChecked() as well, so a call from code that changes the button passes
    // through here a second time, with the button already agreeing.
    if (m_showDone->isChecked() != show)
        m_showDone->setChecked(show);
    m_listProxy->setShowDone(show);
    refreshEmptyState();
}

void TasksView::applyFilter() {
    // Only the layout shown follows the filters: refiltering thousands of tasks out of sight cost
    // every keystroke as much again. The other takes them when it is shown.
    if (m_layout == TaskLayout::list) {
        m_listProxy->setProjectFilter(m_project->selection());
        m_listProxy->setSearch(m_search->text());
    } else if (m_board) {
        // setLayout() builds the board before it calls this, so the board has its filters from the
        // first time it is shown.
        m_board->setFilter(m_project->selection(), m_search->text());
    }
    refreshEmptyState();
}

QWidget* TasksView::emptyState() const {
    QWidget* state = m_list->emptyState();
    return state && state->isVisible() ? state : nullptr;
}

void TasksView::refreshEmptyState() {
    // Shown only while no open task is listed and done ones are hidden; with "Show done" on an
    // empty list says nothing.
    const Empty wanted = m_listProxy->showDone()      ? Empty::none
                         : m_search->text().isEmpty() ? Empty::allClear
                                                      : Empty::noMatch;
    // The kind follows from Show done and the search text, not from a row count: a project filter
    // alone still gives All clear, while searching for abc gives the no-match state. Going on to
    // abcd wants the same kind, so the widget in place is kept.
    if (wanted == m_empty)
        return;
    m_empty = wanted;
    if (wanted == Empty::none)
        m_list->setEmptyState(nullptr);
    else if (wanted == Empty::allClear)
        m_list->setEmptyState(allClear());
    else
        m_list->setEmptyState(
            new EmptyResults(QStringLiteral("tasks"), QStringLiteral("magnifyingglass"), true, QString()));
}

// clicked() carries no position, so the cursor's place is read and mapped to the viewport, which
// onHeader() expects. The index is checked first, since a header is looked for only above a valid
// row.
void TasksView::rowClicked(const QModelIndex& index) {
    // A click on a group's header opens nothing.
    if (!index.isValid() ||
        TaskRowDelegate::onHeader(m_list, index, m_list->viewport()->mapFromGlobal(QCursor::pos())))
        return;
    edit(m_listProxy->task(index.row()));
}

void TasksView::showMenu(const QPoint& pos) {
    const QModelIndex index = m_list->indexAt(pos);
    if (!index.isValid())
        return;
    auto* menu = new TaskContextMenu(
        m_store, m_listProxy->task(index.row()), [this](const TaskItem& task) { edit(task); }, this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(pos));
}

void TasksView::newTask() {
    // The draft takes the project picked in the filter, or none with All projects, and is stored
    // only if the editor saves it.
    edit(TaskEditing::draft(m_project->selection()));
}

void TasksView::edit(const TaskItem& task) {
    // While m_editor is set, further requests are dropped, so a second one doesn't open another
    // editor on top.
    if (m_editor)
        return;
    m_editor = new TaskEditor(m_store, task, this);
    m_editor->open();
}

void TasksView::runNewItem(NewKind kind) {
    if (kind == NewKind::task)
        newTask();
}

void TasksView::changeEvent(QEvent* event) {
    // The icons are tinted with the palette's text colour when they are made, so a new palette
    // needs them made again.
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
    QWidget::changeEvent(event);
}

void TasksView::applyIcons() {
    const qreal ratio = devicePixelRatioF();
    const QColor text = palette().color(QPalette::ButtonText);
    m_segments->button(int(TaskLayout::list))
        ->setIcon(QIcon(Icons::tinted(QStringLiteral("list.bullet"), 14, text, ratio)));
    m_segments->button(int(TaskLayout::board))
        ->setIcon(QIcon(Icons::tinted(QStringLiteral("rectangle.split.3x1"), 14, text, ratio)));
    m_showDone->setIcon(QIcon(Icons::tinted(QStringLiteral("checkmark.circle"), 14, text, ratio)));
}
