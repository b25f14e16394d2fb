#pragma once

#include "store/core/BackupFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One daily copy of "db.json" in the data folder's "Backups", as the restore sheet lists it; the
// static functions are the file work of the daily copies, touching files only.
struct AutoBackup {
    QString url;   // path of the copy
    QDateTime day; // local start of the day named in the file name
    int clients = 0;
    int projects = 0;
    int quotes = 0;
    int invoices = 0;

    friend bool operator==(const AutoBackup&, const AutoBackup&) = default;

    // Record counts of a copy, from the store's decoder; nothing when the copy doesn't decode.
    struct Counts {
        int clients = 0;
        int projects = 0;
        int quotes = 0;
        int invoices = 0;
    };
    using CountRecords = std::function<std::optional<Counts>(const QByteArray& json)>;

    // How many daily copies are kept (also the days quoted in the restore sheet).
    static constexpr int kept = 30;

    // "VedoveRevuze-auto-"
    static QString autoBackupPrefix();
    // The data folder's "Backups".
    static QString folder(const QString& dataFolder);
    // Creates "Backups" (with any missing parents, mode 0700) and returns its path; a failure is
    // left to whoever uses the folder next.
    static QString makeFolder(const QString& dataFolder);
    // yyyy-MM-dd of `now` in the local calendar.
    static QString dayText(const QDateTime& now);

    // Copies "db.json" to "Backups/VedoveRevuze-auto-<day>.json" unless that day's copy exists,
    // then prunes. True when the day's copy is there afterwards; false (nothing to record, try
    // again at the next save) when "db.json" is missing or the folder or copy couldn't be made.
    // Nothing is written or deleted through a link at "Backups" or at the day's copy: that is
    // refused, with the sentence saying so in `refusal`.
    static bool takeDailyCopy(const QString& dataFolder, const QDateTime& now,
                              std::optional<QString>* refusal = nullptr);

    // Paths of the automatic copies, newest day first (descending name order).
    static QStringList files(const QString& dataFolder);
    // Deletes the automatic copies beyond the newest `kept`; failures are ignored.
    static void prune(const QString& dataFolder);
    // The readable copies, newest first. Copies whose name holds no valid day, that can't be read
    // or that `count` can't decode are left out.
    static QList<AutoBackup> list(const QString& dataFolder, const CountRecords& count);

    // "VedoveRevuze-before-restore-" + yyyy-MM-ddTHH.mm.ss in UTC + ".json"
    static QString beforeRestoreFileName(const QDateTime& now);
    // Copies "db.json" to the before-restore copy in "Backups". Fails, changing nothing, when the
    // copy can't be made, including when a copy of the same second already exists or "Backups"
    // is a link.
    static BackupFile::Outcome writeBeforeRestoreCopy(const QString& dataFolder, const QDateTime& now);
};

size_t qHash(const AutoBackup& backup, size_t seed = 0);
