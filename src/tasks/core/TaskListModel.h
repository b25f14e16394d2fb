#pragma once

#include "model/core/Client.h"
#include "model/core/Project.h"
#include "model/core/RecordListModel.h"
#include "model/core/TaskItem.h"

#include <QUuid>

#include <optional>

class Store;

// The workspace's tasks as a list, in stored order: all of them, or one project's. It follows
// the store: rows that come, go or change are told as such; a change of projects or clients
// repaints the texts that name them.
class TaskListModel : public RecordListModel<TaskItem> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,       // TaskRules::titleText (also the display role)
        SubtitleRole,    // TaskRules::subtitle, the project named when showProject()
        ProjectLineRole, // TaskRules::projectLine
        StatusRole,      // TaskStatus as int
        PriorityRole,    // Priority as int
        DueTextRole,     // TaskRules::dueText
        DueLateRole,     // TaskRules::dueLate
        DoneRole,        // status is done
    };

    // `project`: only that project's tasks; none: every task.
    explicit TaskListModel(Store& store, const std::optional<QUuid>& project = std::nullopt,
                           QObject* parent = nullptr);

    std::optional<QUuid> project() const { return m_project; }
    void setProject(const std::optional<QUuid>& project);
    bool showProject() const { return m_showProject; }
    void setShowProject(bool show);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A dragged task carries its id as plain text.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // The row of a task; -1 when it isn't listed.
    int rowOf(const QUuid& id) const;

private:
    void storeChanged();
    void refresh();

    Store& m_store;
    std::optional<QUuid> m_project;
    bool m_showProject = true;
    RecordList<TaskItem> m_tasks;
    RecordList<Project> m_projects;
    RecordList<Client> m_clients;
};
