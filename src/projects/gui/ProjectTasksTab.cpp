#include "projects/gui/ProjectTasksTab.h"

#include "projects/core/ProjectWords.h"
#include "projects/core/Requirements.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/Theme.h"

#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

ProjectTasksTab::ProjectTasksTab(Store& store, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setSpacing(2);
    column->addWidget(m_list, 1);
    m_hint = new EmptyHint(QStringLiteral("No tasks on this project yet."), this);
    column->addWidget(m_hint);
    connect(&store, &Store::changed, this, &ProjectTasksTab::refresh);
    refresh();
}

void ProjectTasksTab::refresh() {
    m_model->clear();
    const auto groups = Requirements::tasksByStatus(m_store.db(), m_projectId);
    QFont headline = Theme::font(Theme::TextStyle::headline, font());
    for (const auto& [status, tasks] : groups) {
        auto* header = new QStandardItem(ProjectWords::taskStatus(status));
        header->setFont(headline);
        header->setSelectable(false);
        m_model->appendRow(header);
        for (const TaskItem& task : tasks) {
            auto* row = new QStandardItem(task.title.isEmpty() ? QStringLiteral("Untitled task") : task.title);
            row->setData(task.id, Qt::UserRole + 1);
            if (status == TaskStatus::done) {
                QFont struck = font();
                struck.setStrikeOut(true);
                row->setFont(struck);
                row->setForeground(Theme::secondary(palette()));
            }
            m_model->appendRow(row);
        }
    }
    m_hint->setVisible(groups.isEmpty());
    m_list->setVisible(!groups.isEmpty());
}
