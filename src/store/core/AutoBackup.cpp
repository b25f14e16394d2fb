/*
 * Keeps one dated copy of "db.json" per local day in the data folder's "Backups", and a separate
 * copy made ahead of a restore. A daily copy takes its steps in order: the folder is made or
 * refused, the copy is written if the day has none, then old copies are pruned. The file names are
 * the only record: they hold the day, their text order is the date order, and listing and pruning
 * share the same name filter. Nothing is remembered between calls.
 */
#include "store/core/AutoBackup.h"
#include "store/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {
QString dbPath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/db.json");
}

const QString jsonSuffix = QStringLiteral(".json");

const QString linkedFolder =
    QStringLiteral("The Backups folder is a link or isn't yours, so nothing was copied into it.");
} // namespace

QString AutoBackup::autoBackupPrefix() {
    return QStringLiteral("VedoveRevuze-auto-");
}

QString AutoBackup::folder(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/Backups");
}

QString AutoBackup::makeFolder(const QString& dataFolder) {
    const QString path = folder(dataFolder);
    makeOwnerOnlyFolder(path);
    return path;
}

QString AutoBackup::dayText(const QDateTime& now) {
    // The C locale keeps the digits plain whatever the user's language is. The fixed width, year
    // first, is what lets files() sort by date with a text comparison.
    return QLocale::c().toString(now.toLocalTime().date(), QStringLiteral("yyyy-MM-dd"));
}

bool AutoBackup::takeDailyCopy(const QString& dataFolder, const QDateTime& now,
                               std::optional<QString>* refusal) {
    const QString source = dbPath(dataFolder);
    if (!QFileInfo::exists(source))
        return false;
    // Fills in the sentence only for a refusal. Other failures return false with `refusal`
    // untouched, so a caller can tell the two apart.
    const auto refuse = [refusal](const QString& sentence) {
        if (refusal)
            *refusal = sentence;
        return false;
    };
    // A linked "Backups" would take the copy, and the pruning, into the folder it points at.
    if (!makeOwnerOnlyFolder(folder(dataFolder), ExistingFolder::mustBeOwn))
        return errno == EEXIST ? refuse(linkedFolder) : false;
    const QString name = autoBackupPrefix() + dayText(now) + jsonSuffix;
    const QString target = folder(dataFolder) + QLatin1Char('/') + name;
    if (!isFreeOrOwnFile(target))
        return errno == EEXIST ? refuse(QStringLiteral("The day's automatic copy “") + name +
                                        QStringLiteral("” is a link or not a plain file of yours, so "
                                                       "it was left as it is and no copy was made."))
                               : false;
    // An existing copy was made earlier the same day, from the file as it was before that day's
    // first save: it stays.
    // A linked "db.json" isn't copied: its target may be any file of the user's.
    if (!QFileInfo::exists(target) && !BackupFile::copyRegularFile(source, target).ok())
        return false;
    // Reached also when the day's copy was already there, so a deletion that failed before is
    // tried again on the next call.
    prune(dataFolder);
    return true;
}

QStringList AutoBackup::files(const QString& dataFolder) {
    const QString backups = folder(dataFolder);
    QStringList names = QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // The prefix test leaves out the "VedoveRevuze-before-restore-" copies in the same folder, so
    // prune() doesn't count or delete them.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) {
                                   return !name.startsWith(autoBackupPrefix()) || !name.endsWith(jsonSuffix);
                               }),
                names.end());
    std::sort(names.begin(), names.end(), std::greater<QString>());
    for (QString& name : names)
        name = backups + QLatin1Char('/') + name;
    return names;
}

void AutoBackup::prune(const QString& dataFolder) {
    const QStringList all = files(dataFolder);
    // With 32 copies, indexes 30 and 31 go, the last two in descending name order. With 30 or
    // fewer the loop doesn't run.
    for (qsizetype i = kept; i < all.size(); ++i)
        QFile::remove(all[i]);
}

QList<AutoBackup> AutoBackup::list(const QString& dataFolder, const CountRecords& count) {
    QList<AutoBackup> result;
    for (const QString& path : files(dataFolder)) {
        // "VedoveRevuze-auto-2024-03-07.json" leaves "2024-03-07". A name like
        // "VedoveRevuze-auto-2024-03-07-old.json" leaves text that is no date, and the file is
        // skipped.
        const QString dayPart = QFileInfo(path).completeBaseName().remove(autoBackupPrefix());
        const QDate date = QDate::fromString(dayPart, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray json = file.readAll();
        // readAll() returns what it got even when reading broke off, so only the error state tells
        // a partial copy from a whole one.
        if (file.error() != QFileDevice::NoError)
            continue;
        const std::optional<Counts> counts = count(json);
        if (!counts)
            continue;
        result.append(AutoBackup{path, date.startOfDay(), counts->clients, counts->projects, counts->quotes,
                                 counts->invoices});
    }
    return result;
}

QString AutoBackup::beforeRestoreFileName(const QDateTime& now) {
    // Dots stand between hours, minutes and seconds instead of colons, and the T is quoted to be
    // taken literally: "…2024-03-07T14.05.09.json".
    return QStringLiteral("VedoveRevuze-before-restore-") +
           QLocale::c().toString(now.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH.mm.ss")) + jsonSuffix;
}

BackupFile::Outcome AutoBackup::writeBeforeRestoreCopy(const QString& dataFolder, const QDateTime& now) {
    const QString backups = folder(dataFolder);
    if (!makeOwnerOnlyFolder(backups, ExistingFolder::mustBeOwn))
        return BackupFile::Problem{errno == EEXIST ? linkedFolder
                                                   : QStringLiteral("The Backups folder couldn't be made.")};
    // A second restore within the same second keeps a copy of its own ("…-2.json").
    QString stem = beforeRestoreFileName(now);
    // unusedPath() puts its number between stem and extension, so the ".json" has to come off
    // first.
    stem.chop(jsonSuffix.size());
    return BackupFile::copyFile(dbPath(dataFolder),
                                BackupFile::unusedPath(backups + QLatin1Char('/') + stem, jsonSuffix));
}

// Covers the same six fields as the defaulted operator==, so equal backups hash alike. A field
// added to one must be compared and hashed together.
size_t qHash(const AutoBackup& backup, size_t seed) {
    return qHashMulti(seed, backup.url, backup.day, backup.clients, backup.projects, backup.quotes,
                      backup.invoices);
}
