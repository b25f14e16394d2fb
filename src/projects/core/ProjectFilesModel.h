#pragma once

#include "model/core/ProjectFile.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

class Store;

// A project's attached files, newest first (files added at the same moment keep their order),
// with the texts of the Files tab. Read from the workspace on every change.
class ProjectFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, DetailRole, PathRole };

    ProjectFilesModel(Store& store, const QUuid& projectId, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "No files", "1 file · 12 KB", "2 files · 1.5 MB".
    QString summary() const;
    static QList<ProjectFile> ordered(QList<ProjectFile> files);

private:
    void refresh();

    Store& m_store;
    QUuid m_projectId;
    QList<ProjectFile> m_files;
};
