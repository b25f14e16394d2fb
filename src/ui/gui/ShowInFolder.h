#pragma once

#include <QString>
#include <QStringList>

class QDBusConnection;
class Store;

// "Show in Folder": the desktop's file manager shows a file selected in its folder
// (org.freedesktop.FileManager1 over D-Bus); when no file manager answers, the folder opens, and
// when nothing opens it either, Store::lastError says so.
namespace ShowInFolder {

// What the file manager is asked to show: the file's absolute file:// URI.
QStringList itemUris(const QString& filePath);

// Asks the file manager on `bus` without waiting for it; the folder is opened instead when `bus`
// isn't connected, no file manager is registered or it answers with an error. When nothing opens
// it, `refused` is told, by default the opener's sentence naming the folder.
void show(Store& store, const QString& filePath, const QDBusConnection& bus, const QString& refused = {});
// The same for several files of one folder, all selected.
void show(Store& store, const QStringList& filePaths, const QDBusConnection& bus,
          const QString& refused = {});

// What a save that worked but couldn't be shown says: first that the files were saved.
QString savedButNotShown(const QStringList& filePaths);
// Whether `sentence` is one savedButNotShown() gave: news of a save, not a failure.
bool isSavedNotice(const QString& sentence);

} // namespace ShowInFolder

// ShowInFolder::show on the session bus.
void showInFolder(Store& store, const QString& filePath);
void showInFolder(Store& store, const QStringList& filePaths);
// The same for a stored file the user knows as `name`, which a refusal names.
void showInFolder(Store& store, const QString& filePath, const QString& name);
// The same for files just saved: a refusal says first that they were saved.
void showSavedInFolder(Store& store, const QString& filePath);
void showSavedInFolder(Store& store, const QStringList& filePaths);
