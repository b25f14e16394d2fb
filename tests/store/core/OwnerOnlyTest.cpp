/*
 * Checks on the real file system how makeOwnerOnlyFolder creates folders and treats existing ones,
 * and when isOwnPrivateFolder accepts a folder. Each data row sets up a folder, link or file in a
 * temporary folder, makes the call and compares the permission bits left on disk. The umask is set
 * before each test and put back after it, because the expected 0755 of an ordinary folder depends
 * on it.
 */
#include "TestSupport.h"

#include "store/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace OwnerOnlyTestFile {

// Uses lstat, so a link is reported as itself and not as the folder it points to. The mask drops
// the file type and keeps the permission bits; -1 means the path could not be read and equals no
// expected mode.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Folders are made readable by the user only, whatever they are made below; what was there
// already is left as it is, and where the folder must be the user's own, anything else is refused.
class OwnerOnlyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The usual umask: without the rule, new folders would be 0755.
        m_umask = ::umask(022);
    }
    // The umask belongs to the whole process, so the value saved by init must go back or later
    // tests would inherit 022.
    void cleanup() { ::umask(m_umask); }

    void makesEveryMissingFolderPrivate_data() {
        QTest::addColumn<QString>("there"); // "open": a folder of mode 0755; "link": a link to one
        QTest::addColumn<QString>("make");  // the folder asked for, below the test folder
        QTest::addColumn<bool>("mustBeOwn");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QStringList>("modes"); // "path=mode" afterwards, in octal
        QTest::addColumn<bool>("ownPrivate");   // whether the folder asked for is the user's alone
        QTest::newRow("new parents too")
            << ""
            << "a/b/c" << false << true << QStringList{"a=700", "a/b=700", "a/b/c=700"} << true;
        QTest::newRow("an existing parent stays")
            << "open"
            << "open/x/y" << false << true << QStringList{"open=755", "open/x=700", "open/x/y=700"} << true;
        QTest::newRow("an existing folder stays")
            << "open"
            << "open" << false << true << QStringList{"open=755"} << false;
        // With mustBeOwn an existing folder is tightened from 0755 to 0700; with asItIs, as in the
        // row above, it stays open.
        QTest::newRow("one's own folder is closed")
            << "open"
            << "open" << true << true << QStringList{"open=700"} << true;
        // The call succeeds and the target keeps its mode, but the link does not count as a
        // private folder.
        QTest::newRow("a link is taken as it is")
            << "link"
            << "link" << false << true << QStringList{"open=755"} << false;
        QTest::newRow("a link is refused") << "link"
                                           << "link" << true << false << QStringList{"open=755"} << false;
        // A link is refused as the folder asked for, not as a parent. The new folder lands in the
        // link's target with mode 0700, and the target itself stays 0755.
        QTest::newRow("a folder made through a link")
            << "link"
            << "link/x" << true << true << QStringList{"open=755", "open/x=700"} << true;
        // A file at the path makes the call fail, and its mode must come through unchanged.
        QTest::newRow("a file in the way") << "file"
                                           << "file" << false << false << QStringList{"file=644"} << false;
        QTest::newRow("a file as parent") << "file"
                                          << "file/x" << false << false << QStringList{"file=644"} << false;
    }
    void makesEveryMissingFolderPrivate() {
        QFETCH(QString, there);
        QFETCH(QString, make);
        QFETCH(bool, mustBeOwn);
        QFETCH(bool, made);
        QFETCH(QStringList, modes);
        QFETCH(bool, ownPrivate);
        QTemporaryDir dir;
        const QDir base(dir.path());
        if (!there.isEmpty()) {
            if (there == QLatin1String("file")) {
                writeFile(base.filePath(QStringLiteral("file")), "x");
                // Sets 0644 outright, so the expected mode does not depend on how writeFile
                // creates the file.
                QFile::setPermissions(base.filePath(QStringLiteral("file")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
            } else {
                QVERIFY(base.mkdir(QStringLiteral("open")));
                // Makes sure the starting point really is open; otherwise a later 700 would prove
                // nothing.
                QCOMPARE(modeOf(base.filePath(QStringLiteral("open"))), 0755);
            }
            if (there == QLatin1String("link"))
                QVERIFY(QFile::link(base.filePath(QStringLiteral("open")),
                                    base.filePath(QStringLiteral("link"))));
        }
        // The row's flag picks between insisting on the user's own folder and accepting what is
        // there.
        const ExistingFolder existing = mustBeOwn ? ExistingFolder::mustBeOwn : ExistingFolder::asItIs;
        QCOMPARE(makeOwnerOnlyFolder(base.filePath(make), existing), made);
        for (const QString& entry : modes) {
            // An entry such as "open/x=700" splits into the path and the mode, and the mode on
            // disk is printed in base 8 to match.
            const QString path = entry.section(QLatin1Char('='), 0, 0);
            QCOMPARE(QString::number(modeOf(base.filePath(path)), 8), entry.section(QLatin1Char('='), 1));
        }
        QCOMPARE(isOwnPrivateFolder(base.filePath(make)), ownPrivate);
    }

    void someoneElsesFolderIsRefused() {
        QTemporaryDir dir;
        const QString theirs = dir.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkdir(theirs));
        // Only a privileged process may give a folder away, so an ordinary run stops here and is
        // reported as skipped, not failed.
        if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) != 0)
            QSKIP("Giving a folder to another user needs root.");
        QVERIFY(!makeOwnerOnlyFolder(theirs, ExistingFolder::mustBeOwn));
        QVERIFY(!isOwnPrivateFolder(theirs));
        // Without the second argument an existing folder is accepted whoever owns it, and its mode
        // stays at the 0755 that mkdir gave it under init's umask.
        QVERIFY(makeOwnerOnlyFolder(theirs));
        QCOMPARE(modeOf(theirs), 0755);
    }

private:
    mode_t m_umask = 022;
};

TAMREL_TEST(OwnerOnlyTest)

} // namespace OwnerOnlyTestFile
#include "OwnerOnlyTest.moc"
