/*
 * Lays out one column per task status in a row that scrolls sideways, every column fed from the
 * same task model. Filters go down from here to each column's proxy, while edit requests from the
 * columns come up as the board's own signal. The status a drag is over is kept here, and changing
 * it redraws the columns together, so the old highlight goes as the new one appears.
 */
#include "tasks/gui/TaskBoard.h"

#include "tasks/core/TaskListProxy.h"
#include "tasks/gui/BoardColumn.h"

#include <QHBoxLayout>

TaskBoard::TaskBoard(Store& store, TaskListModel* tasks, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    // column() indexes m_columns by int(status), so this loop has to run in the order of the
    // enum's values, from 0.
    for (TaskStatus status : allCases<TaskStatus>()) {
        auto* column = new BoardColumn(store, *this, tasks, status, content);
        connect(column, &BoardColumn::editRequested, this, &TaskBoard::editRequested);
        m_columns.append(column);
        row->addWidget(column);
    }
    row->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void TaskBoard::setFilter(const std::optional<QUuid>& project, const QString& search) {
    for (BoardColumn* column : std::as_const(m_columns)) {
        column->proxy()->setProjectFilter(project);
        column->proxy()->setSearch(search);
    }
}

QList<TaskItem> TaskBoard::visibleTodo() const {
    return column(TaskStatus::todo)->proxy()->tasks();
}

void TaskBoard::setTargeted(const std::optional<TaskStatus>& status) {
    if (status == m_targeted)
        return;
    m_targeted = status;
    for (BoardColumn* column : std::as_const(m_columns))
        column->update();
}
