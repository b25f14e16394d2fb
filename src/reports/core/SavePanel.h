#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where an export asks the user for a place to save and shows the saved file: the file dialog and
// the file manager on the desktop, a script in tests.
class SavePanel {
public:
    virtual ~SavePanel() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFile(const QString& suggestedName) = 0;
    // Shows the file selected in its folder.
    virtual void reveal(const QString& path) = 0;
    // A folder for several files: `message` says why, `acceptLabel` is the confirm button
    // ("Save 3 Files Here"). Nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& message, const QString& acceptLabel) = 0;
    // Shows the files, all in one folder, selected.
    virtual void revealAll(const QStringList& paths) = 0;
};
