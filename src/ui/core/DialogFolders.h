#pragma once

#include <QString>

// Where the open, save and folder dialogs start. Each kind of file remembers the folder last
// used for it (in the user's settings, under "dialogFolders/<kind>"); the program's working
// directory, wherever it was started from, is never a starting place.
namespace DialogFolders {

// The kinds of file that keep a folder each.
inline constexpr const char* pdf = "pdf";                     // invoices and quotes saved as PDF
inline constexpr const char* csv = "csv";                     // report and accounting exports
inline constexpr const char* backup = "backup";               // backup archives, out and in
inline constexpr const char* attachment = "attachment";       // project and client files, receipts
inline constexpr const char* image = "image";                 // logos
inline constexpr const char* projectFolder = "projectFolder"; // a project's own folder

// The folder remembered when it is still a folder, else `documents` when it is one, else `home`.
QString choose(const QString& remembered, const QString& documents, const QString& home);

// Where a dialog for `kind` starts: choose() over what is remembered for it, the user's
// Documents folder and the home folder.
QString start(const char* kind);

// Remembers `folder` for `kind`.
void rememberFolder(const char* kind, const QString& folder);
// Remembers the folder that holds `path` (a file chosen or saved, or a folder chosen inside it).
void rememberParentOf(const char* kind, const QString& path);

} // namespace DialogFolders
