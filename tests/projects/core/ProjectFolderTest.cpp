/*
 * Checks how a project's local folder is shown and tested for existence. display() shortens a path
 * under the home folder to one starting with a tilde, and the table gives it made-up homes, so
 * those rows do not depend on the machine. The remaining tests use the real home folder and a
 * temporary directory.
 */
#include "TestSupport.h"

#include "projects/core/ProjectFolder.h"
#include "store/core/Store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace ProjectFolderTestFile {

class ProjectFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void display_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home itself") << "/home/ann"
                                     << "/home/ann"
                                     << "~";
        QTest::newRow("under home") << "/home/ann/Work/Site"
                                    << "/home/ann"
                                    << "~/Work/Site";
        // A plain prefix test would turn this into "~2". The home folder must match as a whole
        // path component, which the next row checks for a folder further down.
        QTest::newRow("sibling extends the name") << "/home/ann2"
                                                  << "/home/ann"
                                                  << "/home/ann2";
        QTest::newRow("sibling folder below") << "/home/ann2/Work"
                                              << "/home/ann"
                                              << "/home/ann2/Work";
        QTest::newRow("other volume") << "/media/ann/Drive/Work"
                                      << "/home/ann"
                                      << "/media/ann/Drive/Work";
        // With no home folder known, the path comes back unchanged instead of every path counting
        // as being under home.
        QTest::newRow("no home") << "/home/ann/Work"
                                 << ""
                                 << "/home/ann/Work";
        QTest::newRow("empty path") << ""
                                    << "/home/ann"
                                    << "";
    }
    void display() {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(ProjectFolder::display(path, home), expected);
    }

    void homeFromTheUserDatabase() {
        const QString home = ProjectFolder::homeFolder();
        QVERIFY(!home.isEmpty());
        // Called with one argument, display() has to settle on the same folder that homeFolder()
        // returns.
        QCOMPARE(ProjectFolder::display(home), QStringLiteral("~"));
    }

    void existsOnlyForFolders() {
        QTemporaryDir dir;
        QFile file(dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has to exist for the check below to mean something: it shows that a path to an
        // ordinary file does not count as a folder.
        file.close();
        QVERIFY(ProjectFolder::exists(dir.path()));
        QVERIFY(!ProjectFolder::exists(file.fileName()));
        QVERIFY(!ProjectFolder::exists(dir.filePath("gone")));
        // QDir reads an empty path as the current directory, so an empty path has to be ruled out
        // separately.
        QVERIFY(!ProjectFolder::exists(QString()));
        QVERIFY(!ProjectFolder::exists(std::nullopt));
        // Declared before the store and therefore destroyed after it, so the directory outlives
        // the store that uses it.
        FreshDataDir data;
        Store store{data.options()};
        // open() reports failure through its return value, both for a folder that is gone and for
        // a project with no folder set.
        QVERIFY(!ProjectFolder::open(store, dir.filePath("gone")));
        QVERIFY(!ProjectFolder::open(store, std::nullopt));
    }
};

TAMREL_TEST(ProjectFolderTest)

} // namespace ProjectFolderTestFile
#include "ProjectFolderTest.moc"
