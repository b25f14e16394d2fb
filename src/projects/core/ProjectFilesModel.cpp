/*
 * Lists one project's files as rows that follow the store. A store change that touches the project
 * leads to refresh(), which reads the files again, orders them, hands them to the base class and
 * then announces refreshed(). The rows are the model's own list, and data() and summary() both
 * read from it.
 */
#include "projects/core/ProjectFilesModel.h"

#include "model/core/Fmt.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"
#include "ui/core/FileSizeText.h"

#include <algorithm>

ProjectFilesModel::ProjectFilesModel(Store& store, const QUuid& projectId, QObject* parent)
    : RecordListModel<ProjectFile>(parent), m_store(store), m_projectId(projectId) {
    // The signal only brings later changes, so the first rows need the refresh() below.
    connect(&store, &Store::changed, this, &ProjectFilesModel::storeChanged);
    refresh();
}

// The comparison has to stay strict: files added at the same moment then count as equal, and the
// stable sort leaves them in place.
QList<ProjectFile> ProjectFilesModel::ordered(QList<ProjectFile> files) {
    std::stable_sort(files.begin(), files.end(),
                     [](const ProjectFile& a, const ProjectFile& b) { return a.addedAt > b.addedAt; });
    return files;
}

void ProjectFilesModel::storeChanged() {
    if (m_store.lastChange().touchesRecord(m_projectId))
        refresh();
}

void ProjectFilesModel::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    // A project that no longer exists gives an empty list, not stale rows. The id lets the base
    // class recognise a file across refreshes.
    setRecords(project ? RecordList<ProjectFile>(ordered(project->files)) : RecordList<ProjectFile>(),
               [](const ProjectFile& file) { return file.id; });
    Q_EMIT refreshed();
}

QVariant ProjectFilesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectFile& file = record(index.row());
    switch (role) {
    case IdRole:
        return file.id;
    case Qt::DisplayRole:
    case NameRole:
        return file.name;
    case DetailRole:
        return FileSizeText::bytes(file.size) + QStringLiteral(" \u00B7 added ") + Fmt::day(file.addedAt);
    case PathRole:
        // Looked up at each read; without a URL the role is an invalid value.
        if (const auto path = Attachments::fileUrl(m_store, m_projectId, file))
            return *path;
        return {};
    default:
        return {};
    }
}

QString ProjectFilesModel::summary() const {
    qint64 total = 0;
    for (const ProjectFile& file : records())
        total += file.size;
    return FileSizeText::filesSummary(records().size(), total);
}
