/*
 * Checks the automatic daily copies of db.json and the copy taken before a restore, both kept in a
 * Backups folder beside it. The tests write files into a temporary data folder, call AutoBackup
 * with a fixed moment instead of the clock, and compare the names and contents found afterwards.
 * Daily copies go by the local date, and the expected dates hold for London time. Names carry the
 * order: sorting them sorts the copies by day, which both pruning and listing rely on.
 */
#include "TestSupport.h"

#include "store/core/AutoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace AutoBackupTestFile {

// Includes hidden entries, so a leftover temporary file would show up in the comparisons. A
// missing folder gives an empty list, the same as an empty one.
QStringList backupNames(const QString& data) {
    return QDir(data + "/Backups")
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The moment is in UTC, and the default of noon keeps it on the same date in London.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// Stands in for the store's decoder: a JSON object whose lists are counted.
std::optional<AutoBackup::Counts> countLists(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // None marks a file that isn't a workspace, which AutoBackup::list then leaves out.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // A missing key gives an empty array and so counts as 0: "{}" is a readable copy with nothing
    // in it.
    return AutoBackup::Counts{int(root["clients"].toArray().size()), int(root["projects"].toArray().size()),
                              int(root["quotes"].toArray().size()), int(root["invoices"].toArray().size())};
}

class AutoBackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneCopyPerDayHoldsTheFirstState() {
        QTemporaryDir data;
        writeFile(data.path() + "/db.json", "first");
        QVERIFY(AutoBackup::takeDailyCopy(data.path(), at(2026, 3, 4, 9)));
        writeFile(data.path() + "/db.json", "second");
        // Succeeds though it writes nothing: true means that the day has its copy, not that one
        // was just made.
        QVERIFY(AutoBackup::takeDailyCopy(data.path(), at(2026, 3, 4, 18)));

        QCOMPARE(backupNames(data.path()), QStringList{"VedoveRevuze-auto-2026-03-04.json"});
        const QString copy = data.path() + "/Backups/VedoveRevuze-auto-2026-03-04.json";
        QCOMPARE(readFile(copy), QByteArray("first"));
        // The mask drops the digit for the file's owner, and what stays must be 0x0600, with
        // nothing for group and others.
        QCOMPARE(QFileInfo(copy).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);

        // After midnight (local time: 23:30 UTC in June is the next day in London).
        QVERIFY(AutoBackup::takeDailyCopy(data.path(), at(2026, 3, 4, 23, 30)));
        QCOMPARE(backupNames(data.path()).size(), 1);
        // 23:30 UTC on 30 June is 00:30 on 1 July in summer time, so a new day has begun. In March
        // the clocks agree, and 23:30 was still the 4th.
        QVERIFY(AutoBackup::takeDailyCopy(data.path(), at(2026, 6, 30, 23, 30)));
        QCOMPARE(backupNames(data.path()),
                 (QStringList{"VedoveRevuze-auto-2026-03-04.json", "VedoveRevuze-auto-2026-07-01.json"}));
        QCOMPARE(readFile(data.path() + "/Backups/VedoveRevuze-auto-2026-07-01.json"), QByteArray("second"));
    }

    // The backups folder of a data folder not made yet: both are the user's alone.
    void theBackupsFolderAndItsParentsArePrivate() {
        QTemporaryDir root;
        // Under this mask a folder would normally come out as 0755, so the private mode has to
        // come from makeFolder itself. The mask belongs to the whole process and is put back
        // before any check can end the test.
        const mode_t umask = ::umask(022);
        const QString backups = AutoBackup::makeFolder(root.path() + "/data");
        ::umask(umask);
        QCOMPARE(backups, root.path() + "/data/Backups");
        for (const QString& folder : {root.path() + "/data", backups}) {
            QVERIFY(QFileInfo(folder).isDir());
            QCOMPARE(QFileInfo(folder).permissions() & 0x0777,
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        }
    }

    void noWorkspaceFileNoCopy() {
        QTemporaryDir data;
        QVERIFY(!AutoBackup::takeDailyCopy(data.path(), at(2026, 3, 4)));
        QCOMPARE(backupNames(data.path()), QStringList());
    }

    void keepsTheNewestThirty() {
        QTemporaryDir data;
        writeFile(data.path() + "/db.json", "today");
        const QString backups = data.path() + "/Backups/";
        QStringList dated;
        for (int day = 1; day <= 30; ++day) {
            // Padding to two digits, 01 to 30, makes the order of names the order of days.
            const QString name =
                QStringLiteral("VedoveRevuze-auto-2026-01-%1.json").arg(day, 2, 10, QChar('0'));
            writeFile(backups + name, "old");
            dated << name;
        }
        // Shares the prefix of the daily copies, and "n" sorts after the digits, so it ranks as
        // the newest and survives the pruning.
        writeFile(backups + "VedoveRevuze-auto-notes.json", "not a day, still counted");
        writeFile(backups + "VedoveRevuze-before-restore-2026-01-01T10.00.00.json", "never pruned");
        writeFile(backups + "other.json", "not ours");

        // The 30 dated copies and the notes file make 31, and today's makes 32. Keeping 30 removes
        // 1 and 2 January, which is what mid(2) below leaves out.
        QVERIFY(AutoBackup::takeDailyCopy(data.path(), at(2026, 2, 1)));
        // 32 automatic copies: the two oldest names go.
        QStringList expected = dated.mid(2);
        expected << "VedoveRevuze-auto-2026-02-01.json"
                 << "VedoveRevuze-auto-notes.json"
                 << "VedoveRevuze-before-restore-2026-01-01T10.00.00.json"
                 << "other.json";
        expected.sort();
        QCOMPARE(backupNames(data.path()), expected);
        QCOMPARE(AutoBackup::files(data.path()).size(), AutoBackup::kept);
        // The listing starts with the newest name, the reverse of the folder's order.
        QCOMPARE(AutoBackup::files(data.path()).first(), backups + "VedoveRevuze-auto-notes.json");
    }

    void listsReadableCopiesNewestFirst() {
        QTemporaryDir data;
        const QString backups = data.path() + "/Backups/";
        writeFile(backups + "VedoveRevuze-auto-2026-03-04.json", R"({"clients":[1],"invoices":[1,2,3]})");
        writeFile(backups + "VedoveRevuze-auto-2026-06-30.json", R"({"projects":[1,2],"quotes":[1]})");
        writeFile(backups + "VedoveRevuze-auto-2026-05-01.json", "not json");
        // Valid JSON on purpose: it is left out because its name holds no date, not because it
        // can't be read.
        writeFile(backups + "VedoveRevuze-auto-notes.json", "{}");
        writeFile(backups + "VedoveRevuze-before-restore-2026-03-04T17.05.09.json", "{}");

        const QList<AutoBackup> list = AutoBackup::list(data.path(), countLists);
        // The numbers are clients, projects, quotes and invoices, in that order.
        const QList<AutoBackup> expected{
            {backups + "VedoveRevuze-auto-2026-06-30.json", QDate(2026, 6, 30).startOfDay(), 0, 2, 1, 0},
            {backups + "VedoveRevuze-auto-2026-03-04.json", QDate(2026, 3, 4).startOfDay(), 1, 0, 0, 3}};
        QCOMPARE(list, expected);
        // The day is the local start of the named day (summer time here).
        QCOMPARE(list.first().day.toUTC(), at(2026, 6, 29, 23));

        QCOMPARE(AutoBackup::list(data.path() + "/nowhere", countLists), QList<AutoBackup>());
    }

    void beforeRestoreCopyNeverReplacesOne() {
        QTemporaryDir data;
        writeFile(data.path() + "/db.json", "before first restore");
        // 700 ms into the second, so adding 200 ms below stays within 17:05:09 and both copies
        // want the same name.
        const QDateTime moment = at(2026, 3, 4, 17, 5, 9, 700);
        QCOMPARE(AutoBackup::beforeRestoreFileName(moment),
                 QStringLiteral("VedoveRevuze-before-restore-2026-03-04T17.05.09.json"));
        const BackupFile::Outcome first = AutoBackup::writeBeforeRestoreCopy(data.path(), moment);
        QVERIFY2(first.ok(), qPrintable(first.errorDescription()));

        writeFile(data.path() + "/db.json", "before second restore");
        // A second restore within the same second keeps its own copy beside the first.
        const BackupFile::Outcome second =
            AutoBackup::writeBeforeRestoreCopy(data.path(), moment.addMSecs(200));
        QVERIFY2(second.ok(), qPrintable(second.errorDescription()));
        // The second copy is listed first because "-" sorts before ".".
        QCOMPARE(backupNames(data.path()),
                 (QStringList{"VedoveRevuze-before-restore-2026-03-04T17.05.09-2.json",
                              "VedoveRevuze-before-restore-2026-03-04T17.05.09.json"}));
        QCOMPARE(readFile(data.path() + "/Backups/VedoveRevuze-before-restore-2026-03-04T17.05.09.json"),
                 QByteArray("before first restore"));
        QCOMPARE(readFile(data.path() + "/Backups/VedoveRevuze-before-restore-2026-03-04T17.05.09-2.json"),
                 QByteArray("before second restore"));
        // A missing data folder is reported as a failure.
        QVERIFY(!AutoBackup::writeBeforeRestoreCopy(QDir(data.path()).filePath("missing"), moment).ok());
    }
};

TAMREL_TEST(AutoBackupTest)

} // namespace AutoBackupTestFile
#include "AutoBackupTest.moc"
