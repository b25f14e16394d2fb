#pragma once

#include "reports/gui/CsvSavePanel.h"

#include <QDir>

// The real CSV panel with the user's answers to its dialogs given: a file goes into `folder` under
// the name suggested, several go into `folder` itself; what was saved is shown as the program
// shows it.
class AnsweredCsvPanel : public CsvSavePanel {
public:
    AnsweredCsvPanel(QWidget* parent, Store& store, const QString& folder)
        : CsvSavePanel(parent, store), m_folder(folder) {}
    std::optional<QString> chooseFile(const QString& suggestedName) override {
        return QDir(m_folder).filePath(suggestedName);
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return m_folder; }

private:
    QString m_folder;
};
