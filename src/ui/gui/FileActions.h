#pragma once

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;
class Store;

// What the project and client files tabs do with a stored file: its icon by type, opening it in
// its default application, showing it in the file manager. A missing file reports nothing; a
// program that won't open it is told in Store::lastError.
namespace FileActions {

// The icon theme's icon for the file's type, guessed from its name (the file need not exist);
// null when the theme has none.
QIcon icon(const QString& filePath);
// Paints the file's icon in `rect`: the theme's, else the program's own drawing of its kind in
// `color`, so a desktop without an icon theme still shows one.
void paintIcon(QPainter& painter, const QRect& rect, const QString& filePath, const QColor& color);

// `name` is the file as the user knows it, which a refusal names rather than the stored copy.
void open(Store& store, const QString& filePath, const QString& name);
void showInFolder(Store& store, const QString& filePath, const QString& name);

} // namespace FileActions
