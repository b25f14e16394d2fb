/*
 * Runs Trash::move, and the attachment removals and bin purges that end in it, against real
 * temporary folders, and compares what lands on disk and what the user is told. XDG_DATA_HOME, and
 * where it matters HOME and the working folder, are redirected by guards that put the old state
 * back when a test ends, early or not. The guards must be set before the code under test runs,
 * because the environment decides where the trash is. Data rows pair one usable or broken layout
 * with the expected place or sentence. A refusal is checked from both sides: the source still has
 * its bytes and the other folders stay empty.
 */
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

#include <QLocale>
#include <QRegularExpression>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashTestFile {

// Sets an environment variable for one test, as it was afterwards.
class ScopedEnv {
public:
    // The old value is read in the initialiser list, before set() overwrites it. A nullopt value
    // removes the variable for the length of the scope.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    // Runs on an early return too, so a failed QCOMPARE doesn't leave the next test with this
    // one's environment.
    ~ScopedEnv() { set(m_was); }
    // A copy would write the old value back a second time, perhaps while the first guard is still
    // meant to hold.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Unset and empty are kept apart: nullopt removes the variable, while an empty array leaves it
    // set to nothing, which is what the "empty data folder" row needs.
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    // nullopt when the variable wasn't set before, so that the destructor removes it instead of
    // leaving it empty.
    std::optional<QByteArray> m_was;
};

// The program started from a folder of the user's: whatever lands there is a fault.
class ScopedWorkingFolder {
public:
    // The old path is stored before the body changes folder. The body can use m_dir because
    // members are built before it runs.
    ScopedWorkingFolder() : m_was(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // The body runs before m_dir is destroyed, so the process has left the temporary folder by the
    // time that folder is deleted.
    ~ScopedWorkingFolder() { QDir::setCurrent(m_was); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
    // Paths of everything below the folder, relative to it, so a stray "share/Trash" shows up by
    // name in a failed comparison. An empty list means nothing was written.
    QStringList contents() const {
        QStringList found;
        // Hidden and System bring in dot files and links that lead nowhere, which a plain listing
        // would pass over.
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

// Permission bits of the entry itself: lstat doesn't follow a link, so a link can't pass for the
// folder it leads to. A missing path gives -1, which equals no real mode, so the comparison fails
// instead of reading an unfilled struct.
int mode(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Test functions share no members: each builds its own folders and guards, so they can run alone
// or in any order.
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
        // A relative value has to be passed over, not resolved: resolving it would make "share" in
        // the working folder, which the check on working.contents() catches.
        QTest::newRow("relative data folder") << "share"
                                              << "~/.local/share/Trash";
        QTest::newRow("empty data folder") << ""
                                           << "~/.local/share/Trash";
    }
    // HOME and XDG_DATA_HOME lead to different temporary folders, so a trash made under the wrong
    // one is noticed.
    void landsInTheUsersTrash() {
        QFETCH(QString, dataHome);
        QFETCH(QString, trash);
        QTemporaryDir root, home, files;
        // Fills in the placeholders: "@/new/share" becomes the root folder's path followed by
        // "/new/share", and "~" becomes the temporary home. The text is taken by value because
        // replace() changes the string it is called on.
        const auto place = [&](QString text) {
            return text.replace(u'@', root.path()).replace(u'~', home.path());
        };
        ScopedEnv xdg("XDG_DATA_HOME", place(dataHome).toUtf8());
        // Set for every row, so the fallback to ~/.local/share can't reach the real home of
        // whoever runs the tests.
        ScopedEnv homeVar("HOME", home.path().toUtf8());
        ScopedWorkingFolder working;
        // The space and the "#" are there for the note: both must be percent-encoded in its Path
        // line, yet stay as they are in the name of the trashed file.
        const QString path = makeFile(files.path(), QStringLiteral("brief #1.pdf"), -1, "brief");

        QCOMPARE(Trash::move(path), std::nullopt);
        trash = place(trash);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readFile(trash + QStringLiteral("/files/brief #1.pdf")), QByteArray("brief"));
        const QByteArray note = readFile(trash + QStringLiteral("/info/brief #1.pdf.trashinfo"));
        // The slash is left out of the encoding, so the folders stay readable and the name ends as
        // "brief%20%231.pdf". The date changes from run to run, so the comparison stops right
        // after "DeletionDate=".
        QVERIFY2(
            note.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") + "\nDeletionDate="),
            note.constData());
        // Compared as whole modes, so one extra bit for group or others fails the test: the
        // folders are open to their owner alone, and the note can't be read by anyone else.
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
        // Three names are taken before the move: "logo.png" as file and note, and "logo.2.png" as
        // a note alone. The new file must therefore come out as "logo.3.png".
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        const QString trash = dataHome.filePath(QStringLiteral("Trash"));
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")));
        makeFile(trash + QStringLiteral("/files"), QStringLiteral("logo.png"), -1, "old logo");
        makeFile(trash + QStringLiteral("/info"), QStringLiteral("logo.png.trashinfo"), -1, "old note");
        // A search that looked only in "files" would find "logo.2.png" free and then overwrite
        // this note or share it.
        makeFile(trash + QStringLiteral("/info"), QStringLiteral("logo.2.png.trashinfo"), -1, "stray note");

        QCOMPARE(Trash::move(makeFile(files.path(), QStringLiteral("logo.png"), -1, "new logo")),
                 std::nullopt);
        QCOMPARE(readFile(trash + QStringLiteral("/files/logo.png")), QByteArray("old logo"));
        QCOMPARE(readFile(trash + QStringLiteral("/info/logo.png.trashinfo")), QByteArray("old note"));
        QCOMPARE(readFile(trash + QStringLiteral("/info/logo.2.png.trashinfo")), QByteArray("stray note"));
        // The stray note must not gain a file, or it would describe something it wasn't written
        // for.
        QVERIFY(!QFileInfo::exists(trash + QStringLiteral("/files/logo.2.png")));
        QCOMPARE(readFile(trash + QStringLiteral("/files/logo.3.png")), QByteArray("new logo"));
        // The note takes the same number as the file, since the two are matched by name.
        QVERIFY(readFile(trash + QStringLiteral("/info/logo.3.png.trashinfo")).startsWith("[Trash Info]\n"));
    }

    // A stored name may take all of a file name's 255 bytes; its note needs ten more.
    void aLongNameLeavesRoomForItsNote() {
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        // 120 letters of two bytes make 240; eleven "x" and ".pdf" bring the name to 255, checked
        // below. Counting characters instead of bytes would see just 135 and cut nothing.
        const QString stem = QString(120, QChar(0x00E9)); // two bytes each
        const QString path = makeFile(files.path(), stem + QStringLiteral("xxxxxxxxxxx.pdf"), -1, "long");
        QCOMPARE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);

        QCOMPARE(Trash::move(path), std::nullopt);
        // ".trashinfo" is ten bytes, so at most 245 are left for the name: 240 for the stem, one
        // "x" and ".pdf". The cut is taken from before the extension, so the file keeps its type.
        const QString kept = stem + QStringLiteral("x.pdf");
        QCOMPARE(readFile(dataHome.filePath(QStringLiteral("Trash/files/") + kept)), QByteArray("long"));
        // The note's name is now exactly 255 bytes long, and it is built from the shortened name,
        // so file and note still match.
        QVERIFY(QFileInfo::exists(
            dataHome.filePath(QStringLiteral("Trash/info/") + kept + QStringLiteral(".trashinfo"))));
    }

    // A trash that can't be had: the file stays where it was, the reason is a sentence, and
    // nothing is written through a link or anywhere else.
    void aTrashThatCantBeUsedKeepsTheFile_data() {
        QTest::addColumn<QString>("link"); // what is a link to a folder elsewhere
        QTest::addColumn<QString>("reason");
        // An empty link means that no link is made; the data folder is placed below a plain file
        // instead.
        QTest::newRow("data folder under a file") << ""
                                                  << "Your Trash folder couldn't be made.";
        QTest::newRow("linked Trash") << "Trash"
                                      << "Your Trash folder is a link or isn't yours.";
        QTest::newRow("linked Trash/info") << "Trash/info"
                                           << "Your Trash folder is a link or isn't yours.";
        QTest::newRow("linked Trash/files") << "Trash/files"
                                            << "Your Trash folder is a link or isn't yours.";
    }
    // Every row leaves a different obstacle, but the outcome is the same: a reason is returned,
    // the source keeps its bytes, and both the linked folder and the working folder stay empty.
    void aTrashThatCantBeUsedKeepsTheFile() {
        QFETCH(QString, link);
        QFETCH(QString, reason);
        QTemporaryDir dataHome, elsewhere, files;
        QString xdg = dataHome.path();
        if (link.isEmpty()) {
            // A folder can't be created below a plain file, whoever runs the test. Taking away
            // write permission would not stop root.
            xdg = makeFile(dataHome.path(), QStringLiteral("plain file")) + QStringLiteral("/share");
        } else {
            // Makes the folder that will hold the link: for "Trash/info" that is "Trash", while
            // for "Trash" it is the data folder, which exists already.
            QVERIFY(QDir().mkpath(QFileInfo(dataHome.filePath(link)).path()));
            // The link leads to a real folder that can be written to, so code that followed it
            // would succeed and leave something behind for the check on "elsewhere" to find.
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
        // The usable case names two levels that don't exist yet, so the whole path has to be made.
        // The other puts the data folder below a plain file, where nothing can be made.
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
        // The record and its path are taken before the removal, because afterwards the store may
        // no longer have the record to look them up from.
        const ProjectFile file = Lookups::client(store.db(), client.id)->fileList().constFirst();
        const QString stored = *Attachments::fileUrl(store, client.id, file);

        Attachments::removeClientFile(store, client.id, file.id);
        QCOMPARE(working.contents(), QStringList());
        if (trashUsable) {
            // No error may be left behind on success; the record and the stored copy must both be
            // gone.
            QCOMPARE(store.lastError(), std::nullopt);
            QVERIFY(Lookups::client(store.db(), client.id)->fileList().isEmpty());
            QVERIFY(!QFileInfo::exists(stored));
            // Under the name the user knows it by, not the stored one.
            QCOMPARE(readFile(xdg + QStringLiteral("/Trash/files/contract.pdf")), QByteArray("signed"));
        } else {
            // The sentence has two parts: what happened to the file, under its shown name, and
            // then the reason in the words Trash::move gives for the same obstacle.
            QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                            "contract.pdf couldn't be moved to the Trash, so it "
                                            "was kept. Your Trash folder couldn't be made.")));
            // The whole record is compared, so one that was dropped and added again with changed
            // fields would not pass.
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
        // Two sources named "logo.png" come from different folders, so they share a shown name but
        // have different contents. That tells apart which of them became "logo.2.png".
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
        // Read again, since the list taken earlier still holds the third file's old name.
        files = Lookups::project(store.db(), project.id)->files;
        // Walks a copy, because each removal shortens the store's own list. The order matters as
        // well: "first" goes before "second" and so gets the plain name.
        for (const ProjectFile& file : files)
            Attachments::removeFile(store, project.id, file.id);
        QCOMPARE(store.lastError(), std::nullopt);
        const QString trash = dataHome.filePath(QStringLiteral("Trash/files"));
        // Hidden is needed because the third name begins with a dot. Each slash has become an
        // underscore, "../a/b.txt" giving ".._a_b.txt", so the name can't lead out of the trash
        // folder.
        QCOMPARE(QDir(trash).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{".._a_b.txt", "logo.2.png", "logo.png"}));
        QCOMPARE(readFile(trash + QStringLiteral("/logo.png")), QByteArray("first"));
        QCOMPARE(readFile(trash + QStringLiteral("/logo.2.png")), QByteArray("second"));
        QCOMPARE(readFile(trash + QStringLiteral("/.._a_b.txt")), QByteArray("brief"));
    }

    // A purge whose folder can't go to the trash keeps the item in the bin with its files, and says
    // so; a purge through a linked "Files" is refused the same way, the folder it leads to untouched.
    void aPurgeThatCantTrashKeepsTheItem_data() {
        QTest::addColumn<bool>("linkedFiles");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no trash can be made") << false << "Your Trash folder couldn't be made.";
        QTest::newRow("linked Files folder")
            << true << "The folder attached files are kept in is a link or isn't yours.";
    }
    // Two clients are binned but only Acme has a folder with a file in it. Emptying the bin must
    // purge Bolt and keep Acme, so one refusal doesn't hold up the rest.
    void aPurgeThatCantTrashKeepsTheItem() {
        QFETCH(bool, linkedFiles);
        QFETCH(QString, reason);
        QTemporaryDir dataHome, elsewhere;
        // With linked Files the trash itself can be used, so the refusal can only come from the
        // link.
        ScopedEnv xdgVar(
            "XDG_DATA_HOME",
            (linkedFiles ? dataHome.path()
                         : makeFile(dataHome.path(), QStringLiteral("plain file")) + QStringLiteral("/share"))
                .toUtf8());
        ScopedWorkingFolder working;
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        Client other = Client::create(QStringLiteral("Bolt"));
        store.update([&](Database& db) { db.clients = {client, other}; });
        const QString owner = StoredFile::ownerFolderName(client.id);
        QString folder = store.filesFolder() + QLatin1Char('/') + owner;
        if (linkedFiles) {
            // The real folder has to go first, as a link can't be made where something already
            // exists. From then on the owner's folder is looked for in "elsewhere".
            QVERIFY(QDir(store.filesFolder()).removeRecursively());
            QVERIFY(QFile::link(elsewhere.path(), store.filesFolder()));
            folder = elsewhere.filePath(owner);
        }
        QVERIFY(QDir().mkpath(folder));
        // The file is put straight on disk and no record is added to the client, so it is the
        // owner's folder that holds up the purge, not a list of attachments.
        makeFile(folder, QStringLiteral("brief.pdf"));
        Bin::binClient(store, client.id);
        Bin::binClient(store, other.id);
        Bin::emptyBin(store);
        // One item is left out of two, and the title below shows that it is the one with files.
        QCOMPARE(store.db().bin.size(), 1);
        QCOMPARE(store.db().bin.constFirst().title, QStringLiteral("Acme"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/brief.pdf")));
        QCOMPARE(store.lastError(),
                 std::optional<QString>(
                     QStringLiteral("Acme stays in Recently deleted: its files couldn't be moved "
                                    "to the Trash. ") +
                     reason));
        // Where no trash could be made this folder doesn't exist, and listing a missing folder
        // gives an empty list too, so one check serves both rows.
        QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Trash/files")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(working.contents(), QStringList());
    }

    // With "Files" or the owner's folder a link to a folder elsewhere, removing a file through it is
    // refused as adding is: the record stays, the file it leads to stays where it is, and the user
    // reads why.
    void aRemovalThroughALinkIsRefused_data() {
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("linkedFiles"); // else the owner's folder is the link
        QTest::newRow("client folder") << false << false;
        QTest::newRow("project folder") << true << false;
        QTest::newRow("Files folder") << false << true;
    }
    // The file is attached while the folders are still real, and only then is one of them moved
    // and replaced by a link. The record is therefore a sound one and the link is the sole
    // obstacle.
    void aRemovalThroughALinkIsRefused() {
        QFETCH(bool, project);
        QFETCH(bool, linkedFiles);
        QTemporaryDir dataHome, sources, elsewhere;
        ScopedEnv xdgVar("XDG_DATA_HOME", dataHome.path().toUtf8());
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        Project site = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {site};
        });
        const QUuid owner = project ? site.id : client.id;
        const QString source = makeFile(sources.path(), QStringLiteral("contract.pdf"), -1, "signed");
        if (project)
            Attachments::addFiles(store, owner, {source});
        else
            Attachments::addClientFiles(store, owner, {source}, std::nullopt);
        // Looks the owner up anew on each call, so the check after the removal sees the store as
        // it is then, not an earlier copy.
        const auto files = [&] {
            return project ? Lookups::project(store.db(), owner)->files
                           : Lookups::client(store.db(), owner)->fileList();
        };
        const ProjectFile file = files().constFirst();
        // The folder moved elsewhere, a link left in its place.
        const QString moved =
            linkedFiles ? store.filesFolder()
                        : store.filesFolder() + QLatin1Char('/') + StoredFile::ownerFolderName(owner);
        const QString target = elsewhere.filePath(QStringLiteral("moved"));
        // The rename must come first: it frees the path at which the link is then made.
        QVERIFY(QDir().rename(moved, target));
        QVERIFY(QFile::link(target, moved));
        // Where the file really is now. If "Files" moved, the owner's folder is still a level
        // below the target; if the owner's folder moved, the target is that folder.
        const QString outside =
            target + (linkedFiles ? QLatin1Char('/') + StoredFile::ownerFolderName(owner) : QString()) +
            QLatin1Char('/') + file.storedName;
        // Shows that the path is right before the removal, so the same check afterwards means the
        // file stayed.
        QCOMPARE(readFile(outside), QByteArray("signed"));

        if (project)
            Attachments::removeFile(store, owner, file.id);
        else
            Attachments::removeClientFile(store, owner, file.id);
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "contract.pdf couldn't be moved to the Trash, so it was "
                                        "kept. The folder attached files are kept in is a "
                                        "link or isn't yours.")));
        QCOMPARE(files(), QList<ProjectFile>{file});
        QCOMPARE(readFile(outside), QByteArray("signed"));
        QVERIFY(!QFileInfo::exists(dataHome.filePath(QStringLiteral("Trash/files/") + file.storedName)));
    }

    // The trash is used only when its folders are the user's own.
    void aTrashNotTheUsersIsRefused_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Trash") << "Trash";
        QTest::newRow("Trash/files") << "Trash/files";
        QTest::newRow("Trash/info") << "Trash/info";
    }
    // One of the three folders is given to another user at a time, so each ownership check has to
    // hold by itself.
    void aTrashNotTheUsersIsRefused() {
        QFETCH(QString, folder);
        // Only root may give a folder away, so under an ordinary user this is reported as skipped,
        // not passed.
        if (::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root.");
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        QVERIFY(QDir().mkpath(dataHome.filePath(QStringLiteral("Trash/files"))));
        QVERIFY(QDir().mkpath(dataHome.filePath(QStringLiteral("Trash/info"))));
        // Both subfolders exist by now, so the folder handed over is one that Trash::move finds,
        // not one it makes itself.
        QCOMPARE(::chown(QFile::encodeName(dataHome.filePath(folder)).constData(), 54321, 54321), 0);
        const QString path = makeFile(files.path(), QStringLiteral("contract.pdf"), -1, "signed");

        QCOMPARE(Trash::move(path),
                 std::optional<QString>(QStringLiteral("Your Trash folder is a link or isn't yours.")));
        // Root can write to a folder whoever owns it, so the file staying put shows that the owner
        // was looked at, not that a write failed.
        QCOMPARE(readFile(path), QByteArray("signed"));
        QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Trash/files")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Trash/info")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // A link that leads nowhere is no file to keep: it is left as it is, as one already gone.
    void aDanglingLinkIsLeftAsGone() {
        QTemporaryDir dataHome, files;
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
        const QString link = files.filePath(QStringLiteral("contract.pdf"));
        // The target is never created. QFileInfo::exists follows links and so says no for this
        // one, though the link itself is there.
        QVERIFY(QFile::link(files.filePath(QStringLiteral("nowhere.pdf")), link));

        QCOMPARE(Trash::move(link), std::nullopt);
        // isSymLink looks at the link and not its target, so it still answers yes when the target
        // is missing.
        QVERIFY(QFileInfo(link).isSymLink());
        // System makes a dangling link show in the listing; without it, a link moved into the
        // trash would go unnoticed.
        QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Trash/files")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 QStringList());
        QCOMPARE(QDir(dataHome.filePath(QStringLiteral("Trash/info")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // The note's DeletionDate is local time as ISO 8601 writes it, YYYY-MM-DDThh:mm:ss, in a zone
    // far from UTC and whatever digits the locale writes.
    void theNoteDatesTheRemovalInLocalTime() {
        // These outlive the block below so that the checks can wait until zone and locale are
        // restored. A failing check returns at once, and inside the block it would skip the line
        // that resets the locale.
        QString note;
        std::optional<QString> moved;
        QRegularExpressionMatch line;
        bool within = false;
        {
            ScopedEnv tz("TZ", QByteArray("Asia/Kathmandu"));
            // The C library keeps the zone it has read, so it must be told to read TZ again.
            // Kathmandu is 5 hours 45 minutes ahead of UTC, so a note written in UTC would fall
            // far outside the window.
            tzset();
            const QLocale was;
            // This locale writes numbers with Arabic-Indic digits; a date formatted through the
            // default locale would not match [0-9] below.
            QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
            QTemporaryDir dataHome, files;
            ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
            // The note has whole seconds only, so it can seem to lie before the move: a removal at
            // 10:00:00.7 is noted as 10:00:00. Going back one second allows for that.
            const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
            moved = Trash::move(makeFile(files.path(), QStringLiteral("logo.png")));
            const QDateTime after = QDateTime::currentDateTime();
            QLocale::setDefault(was);
            note = QString::fromUtf8(
                readFile(dataHome.filePath(QStringLiteral("Trash/info/logo.png.trashinfo"))));
            // The pattern ends in a newline and the end of the text, so the date must be the last
            // line and carry no fraction or zone after the seconds.
            line = QRegularExpression(
                       QStringLiteral(
                           "\\nDeletionDate=([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})\\n$"))
                       .match(note);
            // A date without a zone is read as local time, so this has to happen while TZ still
            // names the test's zone.
            const QDateTime noted = QDateTime::fromString(line.captured(1), Qt::ISODate);
            within = noted >= before && noted <= after;
        }
        // The guard has put TZ back at the end of the block, but the C library needs this call to
        // take it up again.
        tzset();
        QCOMPARE(moved, std::nullopt);
        QVERIFY2(line.hasMatch(), qPrintable(note));
        QVERIFY2(within, qPrintable(line.captured(1)));
    }
};

TAMREL_TEST(TrashTest)

} // namespace TrashTestFile
#include "TrashTest.moc"
