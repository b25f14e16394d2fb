#pragma once

#include "reports/core/SavePanel.h"

#include <QPointer>
#include <QWidget>

class Store;

// The file dialog that asks where a CSV file goes (".csv" added when left out) or a folder for
// several, and the file manager that shows them once saved.
class CsvSavePanel : public SavePanel {
public:
    CsvSavePanel(QWidget* parent, Store& store) : m_parent(parent), m_store(store) {}
    std::optional<QString> chooseFile(const QString& suggestedName) override;
    void reveal(const QString& path) override;
    // Qt's own folder dialog: a native one may drop the confirm button's label.
    std::optional<QString> chooseFolder(const QString& message, const QString& acceptLabel) override;
    void revealAll(const QStringList& paths) override;

private:
    QPointer<QWidget> m_parent;
    Store& m_store;
};
