#pragma once

#include <QString>

class QWidget;

// The save panel of every export (PDFs, CSVs, backups): it starts in the folder last used for
// `kind` (DialogFolders) with `proposedName` filled in, and remembers the folder chosen. The path
// chosen always ends in "." + `suffix`: Qt's own panel adds a default suffix only to a name
// without any dot ("Invoice 7.1" would stay bare), so the suffix is completed before the panel
// asks whether to replace a file, and the question is about the file written. A `message` is
// shown whole inside the panel, not in its title. Empty when cancelled.
namespace SaveDialog {

QString choose(QWidget* parent, const QString& title, const char* kind, const QString& proposedName,
               const QString& filter, const QString& suffix, const QString& message = {});

// `path` with "." + `suffix` at its end unless it already has it (in any case).
QString withSuffix(const QString& path, const QString& suffix);

} // namespace SaveDialog
