#pragma once

#include "model/core/ProjectFile.h"
#include "model/core/RecordListModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

class Store;

// A project's attached files, newest first (files added at the same moment keep their order),
// with the texts of the Files tab. A change to the project moves, adds or repaints rows only.
class ProjectFilesModel : public RecordListModel<ProjectFile> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, DetailRole, PathRole };

    ProjectFilesModel(Store& store, const QUuid& projectId, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "No files", "1 file · 12 KB", "2 files · 1.5 MB".
    QString summary() const;
    static QList<ProjectFile> ordered(QList<ProjectFile> files);

Q_SIGNALS:
    void refreshed(); // the rows or what they show may have changed

private:
    void storeChanged();
    void refresh();

    Store& m_store;
    QUuid m_projectId;
};
