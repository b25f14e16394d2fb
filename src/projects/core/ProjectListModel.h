#pragma once

#include "model/core/Project.h"
#include "model/core/RecordListModel.h"
#include "projects/core/ProjectFilter.h"

class Store;
struct StoreChange;

// Projects as rows of ProjectRow: the Projects screen, a client's Projects tab and the Overview
// hold one each with their own filter. The rows and every text are read from the workspace on
// each change, so an undo shows at once.
class ProjectListModel : public RecordListModel<Project> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NumberRole,       // "P-0007", or empty
        NameRole,         // the name (also the display role)
        PriorityRole,     // the Priority as int, only for high and urgent; else invalid
        LeadRole,         // "Acme Ltd · Fixed price", or "· Fixed price" without the client
        DueRole,          // "· Due 4 Mar 2026" or "· Ongoing"
        OverdueRole,      // due on a past day while open
        FolderPathRole,   // the linked folder's path; invalid when none
        ProgressRole,     // 0 … 1
        PercentRole,      // "33%"
        StatusRole,       // the ProjectStatus as int
        StatusTextRole,   // "In progress"
    };

    ProjectListModel(Store& store, bool showClient, QObject* parent = nullptr);

    const ProjectFilter& filter() const { return m_filter; }
    void setFilter(const ProjectFilter& filter);
    bool showsClient() const { return m_showClient; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A role of a project's row, for other lists that show projects with the project row.
    static QVariant roleData(const Database& db, const Project& project, int role, bool showClient);
    int rowOf(const QUuid& id) const { return int(records().indexOfId(id)); }
    // Follows a change of the store (each one as it comes, unless a screen takes that over and
    // gives it those made while it was hidden as one).
    void follow(const StoreChange& change);

private:
    void refresh();

    Store& m_store;
    bool m_showClient;
    ProjectFilter m_filter;
};
