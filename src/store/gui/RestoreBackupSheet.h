#pragma once

#include "store/core/AutoBackup.h"

#include <QDialog>

#include <functional>
#include <optional>

class AutoBackupListModel;
class ContentUnavailableView;
class FitLabel;
class RowListView;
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

    // The copies listed, newest first.
    QList<AutoBackup> backups() const;
    RowListView* list() const { return m_list; }
    const std::optional<AutoBackup>& restored() const { return m_restored; }
    // Lists the copies again, as each showing of the sheet does.
    void reload();
    // Asks, restores and reports, as the row's "Restore…" button does.
    void restore(const AutoBackup& backup);

    static QString explanation();
    // The copy's day in the locale's long date style, as its row writes it less the weekday
    // ("4 March 2026", "4. März 2026").
    static QString dateText(const QDateTime& day);
    static QString confirmMessage(const AutoBackup& backup);
    static QString confirmInfo(const AutoBackup& backup);
    static QString completeInfo(const AutoBackup& backup);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRestored();
    void rowsChanged();
    void keepRoom();

    Store& m_store;
    Restore m_restore;
    AutoBackupListModel* m_model;
    std::optional<AutoBackup> m_restored;
    QWidget* m_restoredRow;
    FitLabel* m_restoredText;
    RowListView* m_list;
    ContentUnavailableView* m_empty;
};
