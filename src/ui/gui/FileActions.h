#pragma once

#include <QIcon>
#include <QString>

// What the project and client files tabs do with a stored file: its icon by type, opening it in
// its default application, showing it in the file manager. A missing file reports nothing.
namespace FileActions {

// The icon theme's icon for the file's type, guessed from its name (the file need not exist).
QIcon icon(const QString& filePath);

void open(const QString& filePath);
void showInFolder(const QString& filePath);

} // namespace FileActions
