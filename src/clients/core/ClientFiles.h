#pragma once

#include "model/core/ProjectFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

class Store;

// The kinds of client document; the label is also what ProjectFile::category stores.
enum class ClientFileCategory { contract, nda, terms, brief, brand, invoice, other };

namespace ClientFiles {

QList<ClientFileCategory> categories();
QString label(ClientFileCategory category);
QString symbol(ClientFileCategory category);
// The kind whose label is exactly `text`.
std::optional<ClientFileCategory> fromLabel(const QString& text);

// A file's kind as stored, "Other" when it has none.
QString categoryOf(const ProjectFile& file);
// Newest first; files added at the same moment keep their order.
QList<ProjectFile> sorted(const QList<ProjectFile>& files);
// The sorted files of the kind `filter` (all of them without one).
QList<ProjectFile> shown(const QList<ProjectFile>& files, const std::optional<QString>& filter);
int count(const QList<ProjectFile>& files, ClientFileCategory category);
// "Contract (2)", or the bare label when there is none of the kind.
QString filterEntry(const QList<ProjectFile>& files, ClientFileCategory category);
// "3 files · 1.2 MB", "0 files · 0 bytes".
QString summary(const QList<ProjectFile>& files);

// Files the user can't otherwise reach: the file's kind, "Other" when the file is gone.
QString category(const Store& store, const QUuid& clientId, const QUuid& fileId);
void setCategory(Store& store, const QUuid& clientId, const QUuid& fileId, const QString& category);

// The dropped addresses worth adding: local regular files, directly or through a link. Folders,
// pipes and devices are left out, as are addresses that aren't local files.
QStringList droppedPaths(const QList<QUrl>& urls);

} // namespace ClientFiles
