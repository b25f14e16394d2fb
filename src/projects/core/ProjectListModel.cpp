/*
 * Shows the filtered projects as rows that follow the store. A store change or a new filter leads
 * to refresh(), which applies the filter to the whole workspace and hands the result to the base
 * class. Views then read their texts through data(), which passes the row's project to roleData().
 * That function is static and works from its arguments alone, so other lists can show the same
 * texts without this model.
 */
#include "projects/core/ProjectListModel.h"

#include "model/core/Fmt.h"
#include "projects/core/ProjectFigures.h"
#include "projects/core/ProjectWords.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

ProjectListModel::ProjectListModel(Store& store, bool showClient, QObject* parent)
    : RecordListModel<Project>(parent), m_store(store), m_showClient(showClient) {
    // Passing this as the context ends the connection with the model, so the lambda can't run on a
    // destroyed one.
    connect(&store, &Store::changed, this, [this] { follow(m_store.lastChange()); });
    refresh();
}

void ProjectListModel::follow(const StoreChange& change) {
    // Rows read projects and client names, also those frozen on sent invoices and quotes.
    const quint32 read =
        StoreChange::projects | StoreChange::clients | StoreChange::invoices | StoreChange::quotes;
    // A change to other kinds of record alone leaves the rows as they are. A role that starts
    // reading another kind needs that kind added to the mask.
    if (change.touches(read))
        refresh();
}

void ProjectListModel::setFilter(const ProjectFilter& filter) {
    m_filter = filter;
    refresh();
}

void ProjectListModel::refresh() {
    // The project's id tells the base class which rows are the same project before and after.
    setRecords(m_filter.apply(m_store.db()), [](const Project& project) { return project.id; });
    // Client names and folders live outside the rows: every row may read differently now.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleData(m_store.db(), record(index.row()), role, m_showClient);
}

QVariant ProjectListModel::roleData(const Database& db, const Project& project, int role, bool showClient) {
    switch (role) {
    case IdRole:
        return project.id;
    case NumberRole:
        return project.number.value_or(QString());
    case Qt::DisplayRole:
    case NameRole:
        return project.name;
    case Qt::AccessibleTextRole:
        return project.numberedName();
    case PriorityRole:
        // Relies on the Priority values rising with urgency. Lower priorities give an invalid
        // value, which a delegate can tell from a real one.
        if (int(project.priority) >= int(Priority::high))
            return int(project.priority);
        return {};
    case LeadRole: {
        // The space belongs to the client part, so that without the client the text starts at the
        // dot: "· Fixed price".
        const QString client =
            showClient ? Fmt::named(Lookups::clientName(db, project.clientId)) + QLatin1Char(' ') : QString();
        return client + QStringLiteral("\u00B7 ") + ProjectWords::budgetType(project.budgetType);
    }
    case DueRole:
        return QStringLiteral("\u00B7 ") + ProjectFigures::dueText(project.dueDate);
    case OverdueRole:
        return ProjectFigures::isOverdue(project);
    case FolderPathRole:
        // An unset folder gives an invalid value, whereas a missing number above gives an empty
        // string.
        if (project.localFolder)
            return *project.localFolder;
        return {};
    case ProgressRole:
        return project.progress();
    case PercentRole:
        return QString::number(ProjectWords::percent(project.progress())) + QLatin1Char('%');
    case StatusRole:
        return int(project.status);
    case StatusTextRole:
        return ProjectWords::status(project.status);
    default:
        return {};
    }
}
