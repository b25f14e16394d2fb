#pragma once

#include "model/core/RecordListModel.h"
#include "store/core/AutoBackup.h"

class Store;

// The store's automatic backups as a list, newest first, with the texts the restore sheet shows.
// The copies are files, each decoded to count its records, so the list is empty until read and is
// read again on request (each showing of the sheet); views are told only the rows that came, went
// or changed.
class AutoBackupListModel : public RecordListModel<AutoBackup> {
    Q_OBJECT
public:
    enum Role {
        DayRole = Qt::UserRole + 1, // the day as the locale writes it in full (also the display role)
        CountsRole,                 // countsText
        UrlRole,                    // the copy's path
    };

    explicit AutoBackupListModel(Store& store, QObject* parent = nullptr);

    // Reads the copies from the data folder again.
    void reload();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "2 clients · 3 projects · 0 quotes · 1 invoices".
    static QString countsText(const AutoBackup& backup);

private:
    Store& m_store;
};
