#pragma once

#include <QWidget>

#include <memory>

class ListScreenFrame;
class QAbstractButton;
class SavePanel;
class Store;
class StoreChange;

// What the Reports and Timesheets screens share: figures worked out afresh on each change of the
// workspace (once shown again, while hidden), an "Export CSV" button in the title bar, and the
// save dialog an export asks, which tests script. Neither screen changes the workspace.
class ReportScreen : public QWidget {
    Q_OBJECT
public:
    ~ReportScreen() override;

    void setSavePanel(std::unique_ptr<SavePanel> panel);
    QAbstractButton* exportButton() const { return m_export; }

protected:
    ReportScreen(Store& store, QWidget* parent);
    // Puts the export button in the frame's bar; it calls exportCsv().
    void addExportButton(ListScreenFrame& frame);
    // Works everything out again from the workspace.
    virtual void refresh() = 0;
    // Whether a change touched what the screen shows; other changes leave it as it is.
    virtual bool reads(const StoreChange& change) const;
    virtual void exportCsv() = 0;
    // Saves `text` through the save dialog as `suggestedName`.
    void save(const QString& text, const QString& suggestedName);
    void showEvent(QShowEvent* event) override;

    Store& m_store;
    bool m_stale = true;

private:
    std::unique_ptr<SavePanel> m_panel;
    QAbstractButton* m_export = nullptr;
};
