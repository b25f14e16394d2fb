#pragma once

#include "model/core/ProjectFile.h"

#include <QAbstractListModel>

// The files a client's Files tab shows, in the order given, with their texts.
class ClientFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,     // also the display role
        DetailRole,   // "12 KB · added 3 Jun 2026"
        CategoryRole, // the kind as stored, "Other" when none
        StoredNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setFiles(const QList<ProjectFile>& files);
    const QList<ProjectFile>& files() const { return m_files; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ProjectFile> m_files;
};
