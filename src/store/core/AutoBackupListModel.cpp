/*
 * Turns the store's automatic backups into rows of text for a view. reload() fetches the records
 * and hands them to the base model, and data() then answers each role from the stored record
 * without touching the files.
 */
#include "store/core/AutoBackupListModel.h"

#include "model/core/Fmt.h"
#include "store/core/Backups.h"

#include "store/core/Store.h"

#include <QLocale>

AutoBackupListModel::AutoBackupListModel(Store& store, QObject* parent)
    : RecordListModel<AutoBackup>(parent), m_store(store) {}

void AutoBackupListModel::reload() {
    // The path serves as the key of a row: within one folder no two copies share it, while counts
    // may be equal for different days.
    setRecords(RecordList<AutoBackup>(Backups::autoBackups(m_store)),
               [](const AutoBackup& backup) { return backup.url; });
}

QVariant AutoBackupListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AutoBackup& backup = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case DayRole:
        // Shown in the user's locale, unlike the day in the file name, which has a fixed form.
        return QLocale().toString(backup.day.toLocalTime().date(), QLocale::LongFormat);
    case CountsRole:
    case Qt::AccessibleDescriptionRole:
        return countsText(backup);
    case UrlRole:
        return backup.url;
    default:
        return {};
    }
}

QString AutoBackupListModel::countsText(const AutoBackup& backup) {
    const QString dot = QStringLiteral(" \u00B7 ");
    return Fmt::count(backup.clients, QStringLiteral("client")) + dot +
           Fmt::count(backup.projects, QStringLiteral("project")) + dot +
           Fmt::count(backup.quotes, QStringLiteral("quote")) + dot +
           Fmt::count(backup.invoices, QStringLiteral("invoice"));
}
