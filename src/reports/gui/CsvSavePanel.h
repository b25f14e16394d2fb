#pragma once

#include "reports/core/SavePanel.h"

#include <QPointer>
#include <QWidget>

// The file dialog that asks where a CSV file goes (".csv" added when left out), and the file
// manager that shows it once saved.
class CsvSavePanel : public SavePanel {
public:
    explicit CsvSavePanel(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> chooseFile(const QString& suggestedName) override;
    void reveal(const QString& path) override;

private:
    QPointer<QWidget> m_parent;
};
