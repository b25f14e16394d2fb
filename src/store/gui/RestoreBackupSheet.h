#pragma once

#include "store/core/AutoBackup.h"

#include <QDialog>

#include <functional>
#include <optional>

class FitLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Store;

// Lists the daily automatic copies with what each holds and puts one back after asking. The
// sheet stays open after a restore and says which copy it restored.
class RestoreBackupSheet : public QDialog {
    Q_OBJECT
public:
    // Replaces the workspace with the copy, keeping the current data in "Backups" first. True
    // when it did; false when nothing was replaced, the reason set in Store::lastError() as
    // "Couldn't restore that backup: " and the reason.
    using Restore = std::function<bool(const AutoBackup& backup)>;

    RestoreBackupSheet(Store& store, Restore restore, QWidget* parent = nullptr);

    const QList<AutoBackup>& backups() const { return m_backups; }
    const std::optional<AutoBackup>& restored() const { return m_restored; }
    // Lists the copies again, as each showing of the sheet does.
    void reload();
    // Asks, restores and reports, as the row's "Restore…" button does.
    void restore(const AutoBackup& backup);

    static QString explanation();
    // "4 March 2026".
    static QString dateText(const QDateTime& day);
    // "2 clients · 3 projects · 0 quotes · 1 invoices".
    static QString countsText(const AutoBackup& backup);
    static QString confirmMessage(const AutoBackup& backup);
    static QString confirmInfo(const AutoBackup& backup);
    static QString completeInfo(const AutoBackup& backup);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* makeRow(const AutoBackup& backup);

    Store& m_store;
    Restore m_restore;
    QList<AutoBackup> m_backups;
    std::optional<AutoBackup> m_restored;
    QWidget* m_restoredRow;
    FitLabel* m_restoredText;
    QWidget* m_listArea = nullptr;
    QVBoxLayout* m_column;
    int m_listIndex = 0;
};
