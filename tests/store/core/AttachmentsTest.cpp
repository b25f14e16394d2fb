/*
 * Exercises attaching files to projects and clients, finding them on disk, removing them, and what
 * undo and redo do with their records. A typical test opens a Store on a fresh data folder, puts
 * an owner into the database through update, calls Attachments with paths made in a temporary
 * folder, then reads the owner back through Lookups and compares records, files on disk and
 * store.lastError(). The owner has to be in the database first, because an unknown one gets
 * nothing copied. Slots ending in _data supply rows for the slot of the same name, which Qt Test
 * runs once per row.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/StoredFile.h"
#include "store/core/Attachments.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace AttachmentsTestFile {

// A test slot builds its own data folder and store, so none depends on what another left behind or
// on the order they run in. Within a slot the folder is declared before the store: locals are
// destroyed in reverse, so the store goes first, while the folder object is still alive.
class AttachmentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The limit is inclusive: 25 * 1024 * 1024 = 26214400 bytes is accepted and 26214401 is the
    // smallest size refused. Testing both sides of the edge catches a comparison that is off by
    // one.
    void theSizeLimitIsTwentyFiveMebibytes_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("added");
        QTest::newRow("exactly 25 MB") << Q_INT64_C(26214400) << true;
        QTest::newRow("one byte more") << Q_INT64_C(26214401) << false;
    }
    void theSizeLimitIsTwentyFiveMebibytes() {
        QFETCH(qint64, size);
        QFETCH(bool, added);
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Big"));
        store.update([&](Database& db) { db.projects = {project}; });
        const QString big = makeFile(sources.path(), QStringLiteral("big.bin"), size);
        Attachments::addFiles(store, project.id, {big});
        // Read back from the store, because the local project is the value from before the
        // attachment and doesn't gain any files.
        const QList<ProjectFile> files = Lookups::project(store.db(), project.id)->files;
        QCOMPARE(files.size(), added ? 1 : 0);
        if (added) {
            QCOMPARE(files.first().size, size);
            QVERIFY(!store.lastError());
        } else {
            // The refusal has to reach the user, and by the bare file name, without the folder it
            // was chosen from.
            QCOMPARE(store.lastError(),
                     std::optional<QString>(QStringLiteral("Files over 25 MB weren't added: big.bin")));
        }
    }

    void copiesAreStoredPrivatelyUnderTheirOwnersFolder() {
        FreshDataDir dir;
        QTemporaryDir a, b;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects = {project}; });
        // Two files of one name need two source folders. With -1 as the size the file holds the
        // given text, which later tells the two copies apart.
        Attachments::addFiles(store, project.id,
                              {makeFile(a.path(), QStringLiteral("brief.pdf"), -1, "first"),
                               makeFile(b.path(), QStringLiteral("brief.pdf"), -1, "second")});
        const QList<ProjectFile> files = Lookups::project(store.db(), project.id)->files;
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].storedName != files[1].storedName);
        // The owner's folder is named by its id in capitals without braces. The rule is spelled
        // out here instead of being asked of the code, so a change of naming, which would stop
        // folders already on disk from being found, fails this test.
        const QString ownerFolder =
            store.filesFolder() + QLatin1Char('/') + project.id.toString(QUuid::WithoutBraces).toUpper();
        // Qt keeps one hex digit each for owner, user, group and others, so 0x7777 takes in all
        // four. The folder must come out as 0x7700: full rights for its owner, none for group or
        // others.
        QCOMPARE(QFileInfo(ownerFolder).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        for (const ProjectFile& file : files) {
            QCOMPARE(file.name, QStringLiteral("brief.pdf"));
            QVERIFY(!file.category);
            QVERIFY(file.storedName.endsWith(QStringLiteral("-brief.pdf")));
            // A UUID without braces is 36 characters long, so the stored name reads as 36
            // characters of UUID, a hyphen, then the original name. The UUID is what keeps two
            // files called brief.pdf from overwriting each other.
            QVERIFY(!QUuid::fromString(file.storedName.left(36)).isNull());
            QCOMPARE(file.storedName.left(36), file.storedName.left(36).toUpper());
            const QString path = *Attachments::fileUrl(store, project.id, file);
            QCOMPARE(path, ownerFolder + QLatin1Char('/') + file.storedName);
            // Expected as 0x6600: the owner reads and writes, nobody may execute, and group and
            // others have no rights.
            QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser);
        }
        // Records keep the order in which the paths were given, so files[0] has to be the copy
        // holding "first".
        QFile first(*Attachments::fileUrl(store, project.id, files[0]));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first"));
        // Both copies count: 5 bytes for "first" and 6 for "second" make 11.
        QCOMPARE(Attachments::storageUsed(store), qint64(strlen("first") + strlen("second")));

        // Unknown owners get nothing copied.
        Attachments::addFiles(store, QUuid::createUuid(), {makeFile(a.path(), QStringLiteral("x.txt"))});
        // The one folder is that of the real project. A second would mean the owner was looked up
        // only after its folder had been made.
        QCOMPARE(QDir(store.filesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void everyProblemOfOneCallIsReported() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        QCOMPARE(Attachments::storageUsed(store), qint64(0));
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        const QString good = makeFile(sources.path(), QStringLiteral("good.txt"));
        // One byte over the limit is enough. Taking the constant rather than a number keeps this
        // test right if the limit moves; theSizeLimitIsTwentyFiveMebibytes pins its value.
        const QString big =
            makeFile(sources.path(), QStringLiteral("huge.mov"), Attachments::maxFileBytes + 1);
        // The good file sits between two missing ones, which shows that a failure neither stops
        // the files after it nor undoes those before it.
        Attachments::addClientFiles(store, client.id,
                                    {sources.filePath(QStringLiteral("gone-1.txt")), good,
                                     sources.filePath(QStringLiteral("gone-2.txt")), big},
                                    QStringLiteral("Contract"));
        const QList<ProjectFile> files = Lookups::client(store.db(), client.id)->fileList();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().category, std::optional<QString>(QStringLiteral("Contract")));
        // Without an error, splitting the empty text still gives one line, so the size check below
        // fails with a message instead of the test reading an absent value.
        const QStringList lines = store.lastError().value_or(QString()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // Just the start is compared, as what follows the colon gives the reason for the failure
        // and isn't fixed by this test.
        QVERIFY2(lines[0].startsWith(QStringLiteral("Couldn't add gone-1.txt: ")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Couldn't add gone-2.txt: ")), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("Files over 25 MB weren't added: huge.mov"));
    }

    // A link is followed to what it names: a regular file is attached under the link's name,
    // a folder, pipe or device is skipped, whether named directly or through a link.
    void onlyRegularFilesAreAttached() {
        FreshDataDir dir;
        QTemporaryDir sources;
        QTemporaryDir outside;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects = {project}; });
        const QString good = makeFile(sources.path(), QStringLiteral("brief.pdf"));
        const QString folder = sources.filePath(QStringLiteral("Designs"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = makeFile(outside.path(), QStringLiteral("scan.txt"), -1, "scanned");
        const QString link = sources.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));
        const QString folderLink = sources.filePath(QStringLiteral("folder link"));
        QVERIFY(QFile::link(folder, folderLink));
        const QString fifo = sources.filePath(QStringLiteral("pipe"));
        // A blocking open of a pipe for reading waits until someone writes to it. Nobody does
        // here, so the kind of file must be known before it is opened, or this test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Attachments::addFiles(store, project.id,
                              {folder, link, folderLink, fifo, QStringLiteral("/dev/null"), good});
        const QList<ProjectFile> files = Lookups::project(store.db(), project.id)->files;
        // The accepted files keep their order from the call, with the skipped ones dropped from
        // between them. The link is therefore first, under its own name and not as scan.txt.
        QCOMPARE(textsOf(files, &ProjectFile::name), (QStringList{"link.txt", "brief.pdf"}));
        QFile copy(*Attachments::fileUrl(store, project.id, files.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("scanned"));
        // What is stored must be a file of its own: a copied link would break as soon as its
        // target moved or was deleted.
        QVERIFY(!QFileInfo(copy.fileName()).isSymLink());
        // One line gathers the skipped items in the order of the call. Links appear under their
        // own names, and /dev/null by its last part, "null".
        QCOMPARE(store.lastError(),
                 std::optional<QString>(
                     QStringLiteral("Only files can be added; skipped: Designs, folder link, pipe, null")));
    }

    // The stored name adds a UUID before the file's own name; a name near the 255-byte limit is
    // shortened in the stored name only, keeping its extension.
    void longNamesAreStoredShortened_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedEnd");
        // The prefix takes 36 + 1 = 37 bytes, which leaves 255 - 37 = 218 for the name. With 4 for
        // ".pdf", 214 of the 240 letters stay. The accented name has 218 - 5 = 213 bytes before
        // ".jpeg"; at two bytes a letter that is 106 letters, and one byte goes unused.
        const QString ascii = QString(240, QLatin1Char('a')) + QStringLiteral(".pdf");
        QTest::newRow("240 letters and .pdf")
            << ascii << QString(214, QLatin1Char('a')) + QStringLiteral(".pdf");
        // Two bytes a letter: cut between letters, never inside one.
        QTest::newRow("accented") << QString(120, QChar(0xE9)) + QStringLiteral(".jpeg")
                                  << QString(106, QChar(0xE9)) + QStringLiteral(".jpeg");
        // The edge from the other side: 37 + 214 + 4 is exactly 255 bytes, so nothing may be cut.
        QTest::newRow("fits as it is") << QString(214, QLatin1Char('b')) + QStringLiteral(".pdf")
                                       << QString(214, QLatin1Char('b')) + QStringLiteral(".pdf");
    }
    void longNamesAreStoredShortened() {
        QFETCH(QString, name);
        QFETCH(QString, storedEnd);
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects = {project}; });
        Attachments::addFiles(store, project.id, {makeFile(sources.path(), name, -1, "x")});
        QVERIFY2(!store.lastError(), qPrintable(store.lastError().value_or(QString())));
        const QList<ProjectFile> files = Lookups::project(store.db(), project.id)->files;
        QCOMPARE(files.size(), 1);
        // The record shows the full name, so shortening stays invisible to the user.
        QCOMPARE(files.first().name, name);
        // Position 37 is the first character after the UUID and its hyphen.
        QCOMPARE(files.first().storedName.mid(37), storedEnd);
        // Measured in UTF-8 bytes, since the file system's limit counts bytes. The accented name
        // has far fewer characters than bytes, so a check on characters would pass too early.
        QVERIFY(files.first().storedName.toUtf8().size() <= 255);
        QVERIFY(QFileInfo::exists(*Attachments::fileUrl(store, project.id, files.first())));
    }

    // When every file is refused nothing was added: no change, no undo step, nothing to save.
    void refusedFilesMakeNoChange() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.projects = {project};
            db.clients = {client};
        });
        // Two different grounds for refusal, a folder and a path that doesn't exist, so neither
        // may leave a change behind.
        const QStringList refused{sources.path(), sources.filePath(QStringLiteral("gone.txt"))};
        ActionTrace trace = traceAction(store, [&] { Attachments::addFiles(store, project.id, refused); });
        QCOMPARE(trace.changes, 0);
        QCOMPARE(trace.undoSteps, 0);
        // Clients are tried separately because their list may be absent: writing an empty list
        // where there was none would already be a change.
        trace =
            traceAction(store, [&] { Attachments::addClientFiles(store, client.id, refused, std::nullopt); });
        QCOMPARE(trace.changes, 0);
        QCOMPARE(trace.undoSteps, 0);
        // Making no change must not swallow the explanation.
        QVERIFY(store.lastError());
    }

    void removingClientFilesLeavesTheListAbsent() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        Attachments::addClientFiles(store, client.id, {makeFile(sources.path(), QStringLiteral("logo.png"))},
                                    std::nullopt);
        const ProjectFile file = Lookups::client(store.db(), client.id)->fileList().first();
        const QString stored = *Attachments::fileUrl(store, client.id, file);
        QVERIFY(QFileInfo::exists(stored));
        Attachments::removeClientFile(store, client.id, file.id);
        // The client's list is optional, and this asks for no list at all: an empty list left
        // behind would count as present and fail here.
        QVERIFY(!Lookups::client(store.db(), client.id)->files);
        QVERIFY(!QFileInfo::exists(stored));
    }

    // Stored names come from data files and archives: anything but one name inside the owner's
    // folder is treated as missing and never touched, while the record still goes.
    void hostileStoredNamesAreNeverTouched_data() {
        QTest::addColumn<QString>("storedName");
        QTest::newRow("parent path") << QStringLiteral("../../db.json");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("empty") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/hostname");
    }
    void hostileStoredNamesAreNeverTouched() {
        QFETCH(QString, storedName);
        FreshDataDir dir;
        Store store{dir.options()};
        // Puts the database on disk first, so that "../../db.json", which climbs from the owner's
        // folder past Files, names a file that is really there and could be lost.
        store.saveNow();
        Project project = Project::create(QStringLiteral("Site"));
        // The owner's folder must exist, or the names would count as missing just because their
        // folder is. It is also what "." names, so the last check can see whether it was removed.
        QDir().mkpath(store.filesFolder() + QLatin1Char('/') +
                      project.id.toString(QUuid::WithoutBraces).toUpper());
        ProjectFile file = ProjectFile::create(QStringLiteral("x"), storedName, 1);
        project.files = {file};
        store.update([&](Database& db) { db.projects = {project}; });
        // No path is handed out at all, so a caller has nothing to open or delete.
        QVERIFY(!Attachments::fileUrl(store, project.id, file));
        Attachments::removeFile(store, project.id, file.id);
        QVERIFY(Lookups::project(store.db(), project.id)->files.isEmpty());
        QVERIFY(QFileInfo::exists(store.dbPath()));
        QVERIFY(QFileInfo::exists(store.filesFolder() + QLatin1Char('/') +
                                  project.id.toString(QUuid::WithoutBraces).toUpper()));
    }

    void removingAFileAlreadyGoneStillRemovesTheRecord() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        // The record is written straight into the project and no such file, nor a folder for it,
        // is ever made. Removing it must therefore not depend on deleting something.
        const ProjectFile file = ProjectFile::create(QStringLiteral("a.txt"), QStringLiteral("ABC-a.txt"), 3);
        project.files = {file};
        store.update([&](Database& db) { db.projects = {project}; });
        Attachments::removeFile(store, project.id, file.id);
        QVERIFY(Lookups::project(store.db(), project.id)->files.isEmpty());
    }

    void undoDropsFilesGoneFromDiskAndLeavesNoEmptyList() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Ann"));
        store.update([&](Database& db) { db.clients = {client}; });
        Attachments::addClientFiles(store, client.id, {makeFile(sources.path(), QStringLiteral("logo.png"))},
                                    std::nullopt);
        // Closes the undo step that holds the attachment, so that the undo below takes back the
        // new name alone and the file record is still in the restored state.
        store.checkpoint();
        store.update([&](Database& db) { db.clients[0].name = QStringLiteral("Ann Lee"); });
        store.checkpoint();
        const ProjectFile file = Lookups::client(store.db(), client.id)->files->first();
        // Deleted behind the store's back: the record still lists the logo, and undo has to notice
        // that the file is gone.
        QVERIFY(QFile::remove(*Attachments::fileUrl(store, client.id, file)));

        store.undo();
        QCOMPARE(store.db().clients[0].name, QStringLiteral("Ann"));
        QVERIFY2(!store.db().clients[0].files, "a client left without files keeps no files key");
    }

    // Undo and redo forget a file record only when the file alone is gone: a Files folder or an
    // owner's folder that isn't there (a bare db.json, a folder moved without it, a sync not yet
    // done) says nothing about the files, and every record stays through both.
    void undoKeepsRecordsWhoseFolderIsMissing_data() {
        // "gone" picks what is removed from disk before the undo. The two numbers are the records
        // expected after both undo and redo, out of two for the project and one for the client.
        QTest::addColumn<QString>("gone");
        QTest::addColumn<int>("projectFiles");
        QTest::addColumn<int>("clientFiles");
        QTest::newRow("nothing") << "nothing" << 2 << 1;
        QTest::newRow("the Files folder") << "Files folder" << 2 << 1;
        QTest::newRow("the project's folder") << "project folder" << 2 << 1;
        QTest::newRow("one file since the snapshot") << "one file" << 1 << 1;
        QTest::newRow("the client's only file") << "client file" << 2 << 0;
    }
    void undoKeepsRecordsWhoseFolderIsMissing() {
        QFETCH(QString, gone);
        QFETCH(int, projectFiles);
        QFETCH(int, clientFiles);
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        Client client = Client::create(QStringLiteral("Ann"));
        store.update([&](Database& db) {
            db.projects = {project};
            db.clients = {client};
        });
        Attachments::addFiles(store, project.id,
                              {makeFile(sources.path(), QStringLiteral("brief.txt")),
                               makeFile(sources.path(), QStringLiteral("plan.pdf"))});
        Attachments::addClientFiles(store, client.id, {makeFile(sources.path(), QStringLiteral("logo.png"))},
                                    std::nullopt);
        store.checkpoint();
        store.update([&](Database& db) { db.clients[0].name = QStringLiteral("Ann Lee"); });
        store.checkpoint();

        const QString files = store.filesFolder();
        const QString projectFolder = files + QLatin1Char('/') + StoredFile::ownerFolderName(project.id);
        // Copied now, because after the undo the first record may be a different one.
        const ProjectFile first = Lookups::project(store.db(), project.id)->files.first();
        const ProjectFile logo = Lookups::client(store.db(), client.id)->files->first();
        // The Files folder is moved aside rather than deleted, so its files still exist, just not
        // where the store looks. The row "nothing" matches no branch and leaves the disk as it is.
        if (gone == u"Files folder")
            QVERIFY(QDir().rename(files, dir.file(QStringLiteral("Files elsewhere"))));
        else if (gone == u"project folder")
            QVERIFY(QDir(projectFolder).removeRecursively());
        else if (gone == u"one file")
            QVERIFY(QFile::remove(*Attachments::fileUrl(store, project.id, first)));
        else if (gone == u"client file")
            QVERIFY(QFile::remove(*Attachments::fileUrl(store, client.id, logo)));

        // Looks the owners up afresh at each call, since undo and redo change the database. An
        // absent client list counts as 0.
        const auto counts = [&] {
            const std::optional<QList<ProjectFile>> ofClient = Lookups::client(store.db(), client.id)->files;
            return std::pair(int(Lookups::project(store.db(), project.id)->files.size()),
                             int(ofClient ? ofClient->size() : 0));
        };
        store.undo();
        QCOMPARE(store.db().clients[0].name, QStringLiteral("Ann"));
        QCOMPARE(counts(), std::pair(projectFiles, clientFiles));
        // Redo brings back a later snapshot that lists the files as well, so it has to apply the
        // same rule as undo.
        store.redo();
        QCOMPARE(store.db().clients[0].name, QStringLiteral("Ann Lee"));
        QCOMPARE(counts(), std::pair(projectFiles, clientFiles));
        // The count alone can't tell which record went; the survivor must be the one whose file is
        // still there.
        if (gone == u"one file")
            QVERIFY(Lookups::project(store.db(), project.id)->files.first().id != first.id);
    }
};

// Stands inside the namespace because it names the class without a prefix. The moc include after
// it is needed since the Q_OBJECT class is declared in this .cpp and not in a header.
TAMREL_TEST(AttachmentsTest)

} // namespace AttachmentsTestFile
#include "AttachmentsTest.moc"
