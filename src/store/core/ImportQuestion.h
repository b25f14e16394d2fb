#pragma once

#include <QString>

// Asks whether a backup that was read should replace the workspace; the interface shows an alert
// with "Replace" and "Cancel", tests answer from a script. True only for "Replace".
class ImportQuestion {
public:
    virtual ~ImportQuestion() = default;
    virtual bool confirmImport(const QString& message, const QString& informativeText) = 0;
};
