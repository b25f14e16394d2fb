/*
 * Turns a list of project files into rows for a view: setFiles hands the records to the base class
 * keyed by id, and data answers one role at a time from the record of the row asked for.
 */
#include "clients/core/ClientFilesModel.h"

#include "clients/core/ClientFiles.h"
#include "model/core/Fmt.h"
#include "ui/core/FileSizeText.h"

#include <QLocale>

void ClientFilesModel::setFiles(const QList<ProjectFile>& files) {
    setRecords(RecordList<ProjectFile>(files), [](const ProjectFile& file) { return file.id; });
}

QVariant ClientFilesModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one with a parent, gets an empty QVariant, so record() is reached only
    // with a row this model has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectFile& file = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return file.name;
    case DetailRole:
        return FileSizeText::bytes(file.size) + QStringLiteral(" · added ") + Fmt::day(file.addedAt);
    case CategoryRole:
        return ClientFiles::categoryOf(file);
    case StoredNameRole:
        return file.storedName;
    case IdRole:
        return file.id;
    default:
        return {};
    }
}
