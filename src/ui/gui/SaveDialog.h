#pragma once

#include <QString>

#include <functional>

class QWidget;

// The save panel of every export (PDFs, CSVs, backups): it starts in the folder last used for
// `kind` (DialogFolders) with `proposedName` filled in, and remembers the folder chosen. The path
// chosen always ends in "." + `suffix`: Qt's own panel adds a default suffix only to a name
// without any dot ("Invoice 7.1" would stay bare), so the suffix is completed before the panel
// asks whether to replace a file, and the question is about the file written. A name typed in
// Qt's own panel is taken whole, quotes and all (the panel itself would read `"…"` as a list of
// names), and a folder typed there is entered, never given the suffix. A desktop's own panel asks
// about the name as the user typed it, before the suffix is added, so after one the program asks
// itself whenever the file chosen is there. A `message` is shown whole inside the panel, not in
// its title; without a `title` every panel, the desktop's too, is titled "Save As". Empty when
// cancelled.
namespace SaveDialog {

QString choose(QWidget* parent, const QString& title, const char* kind, const QString& proposedName,
               const QString& filter, const QString& suffix, const QString& message = {});

// `path` with "." + `suffix` at its end unless it already has it (in any case).
QString withSuffix(const QString& path, const QString& suffix);

// A desktop's own save panel, as choose() sees one: handed its title, the folder and the proposed
// name, it gives back the path chosen, or nothing when cancelled.
using NativePanel =
    std::function<QString(const QString& title, const QString& folder, const QString& proposedName)>;
// Tests stand `panel` in for the desktop's (none runs headless); an empty one ends that.
void standInNativePanel(NativePanel panel);

} // namespace SaveDialog
