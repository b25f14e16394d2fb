#pragma once

#include "model/core/ProjectFile.h"
#include "model/core/RecordListModel.h"

#include <QAbstractListModel>

// The files a client's Files tab shows, in the order given, with their texts. New files are
// told as row changes, so the view keeps its place.
class ClientFilesModel : public RecordListModel<ProjectFile> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,     // also the display role
        DetailRole,   // "12 KB · added 3 Jun 2026"
        CategoryRole, // the kind as stored, "Other" when none
        StoredNameRole,
    };

    using RecordListModel<ProjectFile>::RecordListModel;

    void setFiles(const QList<ProjectFile>& files);
    const RecordList<ProjectFile>& files() const { return records(); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
