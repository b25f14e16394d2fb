#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/StoredFile.h"
#include "store/core/Attachments.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "store/core/Trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace TrashTestFile {

// Sets an environment variable for one test, as it was afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~ScopedEnv() { set(m_was); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char* m_name;
    std::optional<QByteArray> m_was;
};

// The program started from a folder of the user's: whatever lands there is a fault.
class ScopedWorkingFolder {
public:
    ScopedWorkingFolder() : m_was(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScopedWorkingFolder() { QDir::setCurrent(m_was); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
    QStringList contents() const {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(m_dir.path()).relativeFilePath(it.next());
        return found;
    }

private:
    QTemporaryDir m_dir;
    QString m_was;
};

int mode(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class TrashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where the user's trash is: XDG_DATA_HOME when it is an absolute path, made when missing;
    // ~/.local/share otherwise. Nothing is written in the working folder.
    void landsInTheUsersTrash_data() {
        QTest::addColumn<QString>("dataHome"); // "@" stands for a fresh temporary folder
        QTest::addColumn<QString>("trash");    // where the trash is, under that folder or under HOME
        QTest::newRow("data folder set") << "@"
                                         << "@/Trash";
        QTest::newRow("data folder that doesn't exist") << "@/new/share"
                                                        << "@/new/share/Trash";
        QTest::newRow("relative data folder") << "share"
                                              << "~/.local/share/Trash";
        QTest::newRow("empty data folder") << ""
                                           << "~/.local/share/Trash";
    }
    void landsInTheUsersTrash() {
        QFETCH(QString, dataHome);
        QFETCH(QString, trash);
        QTemporaryDir root, home, files;
        const auto place = [&](QString text) {
            return text.replace(u'@', root.path()).replace(u'~', home.path());
        };
        ScopedEnv xdg("XDG_DATA_HOME", place(dataHome).toUtf8());
        ScopedEnv homeVar("HOME", home.path().toUtf8());
        ScopedWorkingFolder working;
        const QString path = makeFile(files.path(), QStringLiteral("brief #1.pdf"), -1, "brief");

        QCOMPARE(Trash::move(path), std::nullopt);
        trash = place(trash);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readFile(trash + QStringLiteral("/files/brief #1.pdf")), QByteArray("brief"));
        const QByteArray note = readFile(trash + QStringLiteral("/info/brief #1.pdf.trashinfo"));
        QVERIFY2(
            note.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") + "\nDeletionDate="),
            note.constData());
        QCOMPARE(mode(trash), 0700);
        QCOMPARE(mode(trash + QStringLiteral("/files")), 0700);
        QCOMPARE(mode(trash + QStringLiteral("/info")), 0700);
        QCOMPARE(mode(trash + QStringLiteral("/info/brief #1.pdf.trashinfo")), 0600);
        QCOMPARE(working.contents(), QStringList());
        // A file that is already gone is no failure.
        QCOMPARE(Trash::move(path), std::nullopt);
    }

    // A name already in the trash, as a file or only as a note: the next free one is taken and
    // nothing there is touched.
    void aNameInTheTrashIsKept() {
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        const QString trash = dataHome.filePath(QStringLiteral("Trash"));
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")));
        makeFile(trash + QStringLiteral("/files"), QStringLiteral("logo.png"), -1, "old logo");
        makeFile(trash + QStringLiteral("/info"), QStringLiteral("logo.png.trashinfo"), -1, "old note");
        makeFile(trash + QStringLiteral("/info"), QStringLiteral("logo.2.png.trashinfo"), -1, "stray note");

        QCOMPARE(Trash::move(makeFile(files.path(), QStringLiteral("logo.png"), -1, "new logo")),
                 std::nullopt);
        QCOMPARE(readFile(trash + QStringLiteral("/files/logo.png")), QByteArray("old logo"));
        QCOMPARE(readFile(trash + QStringLiteral("/info/logo.png.trashinfo")), QByteArray("old note"));
        QCOMPARE(readFile(trash + QStringLiteral("/info/logo.2.png.trashinfo")), QByteArray("stray note"));
        QVERIFY(!QFileInfo::exists(trash + QStringLiteral("/files/logo.2.png")));
        QCOMPARE(readFile(trash + QStringLiteral("/files/logo.3.png")), QByteArray("new logo"));
        QVERIFY(readFile(trash + QStringLiteral("/info/logo.3.png.trashinfo")).startsWith("[Trash Info]\n"));
    }

    // A stored name may take all of a file name's 255 bytes; its note needs ten more.
    void aLongNameLeavesRoomForItsNote() {
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        const QString stem = QString(120, QChar(0x00E9)); // two bytes each
        const QString path = makeFile(files.path(), stem + QStringLiteral("xxxxxxxxxxx.pdf"), -1, "long");
        QCOMPARE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);

        QCOMPARE(Trash::move(path), std::nullopt);
        const QString kept = stem + QStringLiteral("x.pdf");
        QCOMPARE(readFile(dataHome.filePath(QStringLiteral("Trash/files/") + kept)), QByteArray("long"));
        QVERIFY(QFileInfo::exists(
            dataHome.filePath(QStringLiteral("Trash/info/") + kept + QStringLiteral(".trashinfo"))));
    }

    // A trash that can't be had: the file stays where it was, the reason is a sentence, and
    // nothing is written through a link or anywhere else.
    void aTrashThatCantBeUsedKeepsTheFile_data() {
        QTest::addColumn<QString>("link"); // what is a link to a folder elsewhere
        QTest::addColumn<QString>("reason");
        QTest::newRow("data folder under a file") << ""
                                                  << "Your Trash folder couldn't be made.";
        QTest::newRow("linked Trash") << "Trash"
                                      << "Your Trash folder is a link or isn't yours.";
        QTest::newRow("linked Trash/info") << "Trash/info"
                                           << "Your Trash folder is a link or isn't yours.";
        QTest::newRow("linked Trash/files") << "Trash/files"
                                            << "Your Trash folder is a link or isn't yours.";
    }
    void aTrashThatCantBeUsedKeepsTheFile() {
        QFETCH(QString, link);
        QFETCH(QString, reason);
        QTemporaryDir dataHome, elsewhere, files;
        QString xdg = dataHome.path();
        if (link.isEmpty()) {
            xdg = makeFile(dataHome.path(), QStringLiteral("plain file")) + QStringLiteral("/share");
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(dataHome.filePath(link)).path()));
            QVERIFY(QFile::link(elsewhere.path(), dataHome.filePath(link)));
        }
        ScopedEnv xdgVar("XDG_DATA_HOME", xdg.toUtf8());
        ScopedWorkingFolder working;
        const QString path = makeFile(files.path(), QStringLiteral("contract.pdf"), -1, "signed");

        QCOMPARE(Trash::move(path), std::optional<QString>(reason));
        QCOMPARE(readFile(path), QByteArray("signed"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(working.contents(), QStringList());
    }

    // Removing an attached file: it goes to the user's trash, even one not made yet, and the record
    // goes with it; when it can't go, the record and the copy stay and the user reads why, naming
    // the file as they know it.
    void removingAFileTrashesItOrKeepsIt_data() {
        QTest::addColumn<bool>("trashUsable");
        QTest::newRow("data folder that doesn't exist") << true;
        QTest::newRow("no trash can be made") << false;
    }
    void removingAFileTrashesItOrKeepsIt() {
        QFETCH(bool, trashUsable);
        QTemporaryDir dataHome, sources;
        const QString xdg =
            trashUsable ? dataHome.filePath(QStringLiteral("missing/share"))
                        : makeFile(dataHome.path(), QStringLiteral("plain file")) + QStringLiteral("/share");
        ScopedEnv xdgVar("XDG_DATA_HOME", xdg.toUtf8());
        ScopedWorkingFolder working;
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        Attachments::addClientFiles(store, client.id,
                                    {makeFile(sources.path(), QStringLiteral("contract.pdf"), -1, "signed")},
                                    std::nullopt);
        const ProjectFile file = Lookups::client(store.db(), client.id)->fileList().constFirst();
        const QString stored = *Attachments::fileUrl(store, client.id, file);

        Attachments::removeClientFile(store, client.id, file.id);
        QCOMPARE(working.contents(), QStringList());
        if (trashUsable) {
            QCOMPARE(store.lastError(), std::nullopt);
            QVERIFY(Lookups::client(store.db(), client.id)->fileList().isEmpty());
            QVERIFY(!QFileInfo::exists(stored));
            // Under the name the user knows it by, not the stored one.
            QCOMPARE(readFile(xdg + QStringLiteral("/Trash/files/contract.pdf")), QByteArray("signed"));
        } else {
            QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                            "contract.pdf couldn't be moved to the Trash, so it "
                                            "was kept. Your Trash folder couldn't be made.")));
            QCOMPARE(Lookups::client(store.db(), client.id)->fileList(), QList<ProjectFile>{file});
            QCOMPARE(readFile(stored), QByteArray("signed"));
        }
    }

    // Removed files land in the Trash under the names they are shown by, each its own entry, and
    // a name that can't be a file name is made one.
    void aRemovedFileLandsUnderItsOwnName() {
        QTemporaryDir dataHome, sources;
        ScopedEnv xdgVar("XDG_DATA_HOME", dataHome.path().toUtf8());
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Catalogue"));
        store.update([&](Database& db) { db.projects = {project}; });
        QVERIFY(QDir().mkpath(sources.path() + QStringLiteral("/other")));
        Attachments::addFiles(
            store, project.id,
            {makeFile(sources.path(), QStringLiteral("logo.png"), -1, "first"),
             makeFile(sources.path() + QStringLiteral("/other"), QStringLiteral("logo.png"), -1, "second"),
             makeFile(sources.path(), QStringLiteral("brief.txt"), -1, "brief")});
        QList<ProjectFile> files = Lookups::project(store.db(), project.id)->files;
        QCOMPARE(files.size(), 3);
        // A name from a data file may hold what no file name can.
        store.update([&](Database& db) {
            db.projects.editById(project.id)->files[2].name = QStringLiteral("../a/b.txt");
        });
        files = Lookups::project(store.db(), project.id)->files;
        for (const ProjectFile& file : files)
            Attachments::removeFile(store, project.id, file.id);
        QCOMPARE(store.lastError(), std::nullopt);
        const QString trash = dataHome.filePath(QStringLiteral("Trash/files"));
        QCOMPARE(QDir(trash).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{".._a_b.txt", "logo.2.png", "logo.png"}));
        QCOMPARE(readFile(trash + QStringLiteral("/logo.png")), QByteArray("first"));
        QCOMPARE(readFile(trash + QStringLiteral("/logo.2.png")), QByteArray("second"));
        QCOMPARE(readFile(trash + QStringLiteral("/.._a_b.txt")), QByteArray("brief"));
    }

    // A purge whose folder can't go to the trash says so; the folder stays in the data folder.
    void aPurgeThatCantTrashSaysSo() {
        QTemporaryDir dataHome;
        ScopedEnv xdgVar(
            "XDG_DATA_HOME",
            (makeFile(dataHome.path(), QStringLiteral("plain file")) + QStringLiteral("/share")).toUtf8());
        ScopedWorkingFolder working;
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        const QString folder =
            store.filesFolder() + QLatin1Char('/') + StoredFile::ownerFolderName(client.id);
        QVERIFY(QDir().mkpath(folder));
        makeFile(folder, QStringLiteral("brief.pdf"));
        Bin::binClient(store, client.id);
        Bin::emptyBin(store);
        QVERIFY(store.db().bin.isEmpty());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/brief.pdf")));
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "The files of Acme couldn't be moved to the Trash and stay "
                                        "in the data folder. Your Trash folder couldn't be made.")));
        QCOMPARE(working.contents(), QStringList());
    }
};

TAMREL_TEST(TrashTest)

} // namespace TrashTestFile
#include "TrashTest.moc"
