#pragma once

#include "reports/core/SavePanel.h"

#include <QStringList>

// Answers an export's save dialog from the test and remembers what it suggested and showed.
struct ScriptedSavePanel : SavePanel {
    std::optional<QString> answer; // nothing: cancelled
    QStringList suggested;
    QStringList revealed;
    std::optional<QString> folder; // the folder chosen for several files; nothing: cancelled
    QStringList folderAsked;       // message, then confirm label, per question

    std::optional<QString> chooseFile(const QString& suggestedName) override {
        suggested << suggestedName;
        return answer;
    }
    void reveal(const QString& path) override { revealed << path; }
    std::optional<QString> chooseFolder(const QString& message, const QString& acceptLabel) override {
        folderAsked << message << acceptLabel;
        return folder;
    }
    void revealAll(const QStringList& paths) override { revealed << paths; }
};
