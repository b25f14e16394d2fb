/*
 * Runs export, import and restore of backups against real temporary data folders, then checks the
 * store, the files on disk and the messages shown. A test builds a source workspace, lays it out
 * as an archive, folder, bare file or dated copy, and opens a fresh store beside it. Imports and
 * exports report through signals, which two helpers turn into a bool, while restore answers
 * directly. The import question is scripted, so tests can see whether and with what words it was
 * asked. The clock is shared by the tests and has to be pinned before anything whose file name
 * depends on it.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Json.h"
#include "model/core/StoredFile.h"
#include "store/core/BackupFile.h"
#include "store/core/Backups.h"
#include "store/core/ImportQuestion.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <zip.h>

namespace BackupsTestFile {

// Answers the import question from the test and remembers what it was asked.
class ScriptedQuestion : public ImportQuestion {
public:
    explicit ScriptedQuestion(bool answer) : m_answer(answer) {}
    bool confirmImport(const QString& message, const QString& informativeText) override {
        messages.append(message);
        texts.append(informativeText);
        return m_answer;
    }
    // Both lists grow by one entry per question. An empty list therefore shows that the import
    // ended before asking, and comparing with a one-item list checks the wording and that it was
    // asked once.
    QStringList messages;
    QStringList texts;

private:
    bool m_answer;
};

// The same layout holds inside a backup's "Files" folder and inside the store's own files folder,
// so this builds paths both for preparing a source and for checking what arrived.
QString attachmentPath(const QString& filesFolder, const QUuid& owner, const QString& storedName) {
    return filesFolder + QLatin1Char('/') + StoredFile::ownerFolderName(owner) + QLatin1Char('/') +
           storedName;
}

// A client with two attachments and a project with a receipt, as another data folder would hold it.
struct SourceWorkspace {
    // The database holds its own copies of the client and project below. A test that changes
    // `client` afterwards has to assign `db.clients` again, or the change won't be in what is
    // written or compared.
    Database db;
    Client client;
    Project project;

    SourceWorkspace() {
        client = Client::create(QStringLiteral("Harbour Books"));
        // The sizes match the contents written later: "brief" is 5 bytes and "logo" is 4. The
        // first name is the one shown in messages, the second is the file's name on disk.
        client.files = QList<ProjectFile>{
            ProjectFile::create(QStringLiteral("brief.txt"), QStringLiteral("A-brief.txt"), 5),
            ProjectFile::create(QStringLiteral("logo.png"), QStringLiteral("B-logo.png"), 4)};
        // The client has to exist first, because the project is tied to it by id.
        project = Project::create(QStringLiteral("Catalogue"), client.id);
        project.number = QStringLiteral("P-0001");
        db.clients = {client};
        db.projects = {project};
    }

    // Writes "db.json" into `folder`, and the attachments into "Files" beside it when asked.
    void writeTo(const QString& folder, bool withFiles) const {
        // No folders are made here, so writing relies on the helper to create those on the way,
        // such as the owner's folder under "Files".
        writeFile(folder + QStringLiteral("/db.json"), Json::encode(db));
        if (!withFiles)
            return;
        writeFile(attachmentPath(folder + QStringLiteral("/Files"), client.id, QStringLiteral("A-brief.txt")),
                  "brief");
        writeFile(attachmentPath(folder + QStringLiteral("/Files"), client.id, QStringLiteral("B-logo.png")),
                  "logo");
    }
};

// A zip archive's bytes holding `entries` (name, data), deflated.
QByteArray zipBytes(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    // libzip writes to a path, so the archive is made in a temporary folder and read back whole.
    // The folder and the archive go away on return, after the bytes have been read. An archive
    // that can't be opened or closed gives an empty array.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    int error = 0;
    // ZIP_EXCL makes opening fail if the file is already there, so entries can't be added to an
    // older archive. In a new folder it isn't.
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return {};
    // The last 0 of the source call leaves the buffer owned by the caller, and libzip doesn't copy
    // it. It reads the bytes when the archive is closed, so `entries` must stay alive and
    // unchanged until then.
    for (const auto& [name, data] : entries)
        zip_file_add(archive, name.constData(),
                     zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0), 0);
    // A failed close leaves the handle open, so it has to be discarded to free it. A successful
    // close frees it already.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    return readFile(QFile::decodeName(path));
}

// Gives bare names sorted by name, QDir's default order. Folders and hidden entries count too, so
// a leftover of another kind under this name would also be noticed.
QStringList beforeImportCopies(const QString& dataFolder) {
    return QDir(dataFolder)
        .entryList({QStringLiteral("db-before-import-*")}, QDir::AllEntries | QDir::Hidden);
}

// Runs an import and waits for it to end; the return value is the finished signal's argument.
bool runImport(Store& store, const QString& source) {
    // The spy is attached before the job starts, so a signal sent early isn't lost.
    QSignalSpy finished(&store, &Store::importFinished);
    Backups::importBackup(store, source);
    // The busy text must be set by the time the call returns, while the work itself ends later
    // through the event loop. A wrong text gives false, as does a missing signal, a second one, or
    // an import that reports failure.
    if (store.busy() != std::optional<QString>(QStringLiteral("Opening the backup…")))
        return false;
    if (!finished.wait(busyMachineMs) || finished.size() != 1)
        return false;
    return finished.first().first().toBool();
}

// Unlike an import, an export may have finished by the time the call returns, for instance when
// the save before it fails. Waiting then would run into the time limit, since the spy waits for a
// further signal, so the wait is skipped if one has been recorded.
bool runExport(Store& store, const QString& destination) {
    QSignalSpy finished(&store, &Store::backupFinished);
    Backups::exportBackup(store, destination);
    if (finished.isEmpty() && !finished.wait(busyMachineMs))
        return false;
    return finished.size() == 1 && finished.first().first().toBool();
}

// The counts are those of SourceWorkspace: one client, one project, no invoices. Tests with absent
// attachments expect this text with a further paragraph after it.
const QString noMissingText = QStringLiteral("This backup has 1 clients, 1 projects and 0 invoices. Your "
                                             "current data will be replaced (a copy is kept in "
                                             "the data folder).");

class BackupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and data row, even when a check failed and
    // returned early, so a pinned time can't leak into the next test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void exportedArchiveImportsIntoAFreshDataFolder() {
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("VedoveRevuze-backup-2026-03-04.zip"));
        Database exported;
        QUuid owner;
        {
            // The first data folder lives only in this block, while the archive outlives it in
            // `out`. What the second store ends up with must therefore come from the archive. The
            // folder is declared before the store so that the store is destroyed first.
            FreshDataDir dir;
            Store store{dir.options()};
            SourceWorkspace source;
            owner = source.client.id;
            store.update([&](Database& db) {
                db.clients = source.db.clients;
                db.projects = source.db.projects;
            });
            // Updating the store only lists the attachments, so their contents are put in its
            // files folder by hand.
            writeFile(attachmentPath(store.filesFolder(), owner, QStringLiteral("A-brief.txt")), "brief");
            writeFile(attachmentPath(store.filesFolder(), owner, QStringLiteral("B-logo.png")), "logo");
            QVERIFY(store.savePending());

            // Created after the save, so the count covers the export alone.
            QSignalSpy busy(&store, &Store::busyChanged);
            QVERIFY(runExport(store, archive));
            QVERIFY(!store.lastError());
            QVERIFY(!store.busy());
            QCOMPARE(busy.size(), 2); // "Making the backup…", then cleared
            exported = store.db();
            // The archive was made from the saved workspace, not the file from before the change.
            QCOMPARE(storedWorkspace(dir), exported);
        }

        FreshDataDir dir;
        Store store{dir.options()};
        // The fresh workspace is remembered before the import, as both the kept copy and the undo
        // at the end are measured against it.
        const Database before = store.db();
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        QVERIFY(runImport(store, archive));
        QVERIFY(!store.lastError());
        QVERIFY(!store.busy());
        QCOMPARE(question.messages, QStringList{QStringLiteral("Replace all current data?")});
        QCOMPARE(question.texts, QStringList{noMissingText});
        QCOMPARE(store.db(), exported);
        // Checks the data file as well as memory: a finished import has been saved, not just
        // loaded.
        QCOMPARE(storedWorkspace(dir), exported);
        QCOMPARE(readFile(attachmentPath(store.filesFolder(), owner, QStringLiteral("A-brief.txt"))),
                 QByteArray("brief"));
        QCOMPARE(readFile(attachmentPath(store.filesFolder(), owner, QStringLiteral("B-logo.png"))),
                 QByteArray("logo"));

        // The safety copy holds the workspace from just before; undo brings that workspace back.
        const QStringList copies = beforeImportCopies(dir.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(Json::decode<Database>(dir.read(copies.first())), before);
        store.undo();
        QCOMPARE(store.db(), before);
    }

    // A backup made while a listed file is missing names it at once, records it, and its import
    // says what the archive says rather than blaming an older version.
    void aBackupWithoutSomeFilesSaysSo() {
        QTemporaryDir out;
        const QString archive = out.filePath(QStringLiteral("backup.zip"));
        SourceWorkspace source;
        const QUuid owner = source.client.id;
        // The name holds U+2067, which starts a right-to-left run and isn't closed within the
        // name. Neither this file nor "logo.png" is written to disk below, so two of the three
        // listed files are missing.
        source.client.files->append(ProjectFile::create(QStringLiteral("contract \u2067draft.pdf"),
                                                        QStringLiteral("C-contract.pdf"), 3));
        // The database took its copy of the client before the third file was added, so it is set
        // again.
        source.db.clients = {source.client};
        {
            FreshDataDir dir;
            Store store{dir.options()};
            store.update([&](Database& db) {
                db.clients = source.db.clients;
                db.projects = source.db.projects;
            });
            // "logo.png" and the contract are listed but gone from the data folder.
            writeFile(attachmentPath(store.filesFolder(), owner, QStringLiteral("A-brief.txt")), "brief");
            QVERIFY(runExport(store, archive));
            // The export succeeds and still sets a message, since missing files don't stop it. The
            // odd name is wrapped from U+2068 to U+2069, with one more U+2069 to close the run the
            // name itself opened, so the text after it keeps its direction. The plain "logo.png"
            // gets no wrapping.
            QCOMPARE(store.lastError(),
                     std::optional<QString>(QStringLiteral(
                         "The backup was saved, but 2 files couldn't be included because they're missing "
                         "from the data folder: “logo.png”, “\u2068contract \u2067draft.pdf\u2069\u2069”.")));
        }
        // The archive still reads as before: the manifest is one more file beside "db.json".
        QTemporaryDir unpacked;
        QVERIFY(BackupFile::unpack(archive, unpacked.path()).ok());
        const QString top = unpacked.filePath(QStringLiteral("Tamrel Studio backup"));
        // Sorting by name alone is case-sensitive, which puts "Files" ahead of the lower-case
        // names.
        QCOMPARE(QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"Files", "db.json", "manifest.json"}));
        const QString folder = StoredFile::ownerFolderName(owner);
        // The manifest lists the owner's folder and the stored name, not the name shown to people,
        // in the order of the client's list. The comparison is byte for byte, so spacing in the
        // JSON matters too.
        QCOMPARE(readFile(top + QStringLiteral("/manifest.json")),
                 QByteArray("{\"leftOut\":[\"" + folder.toUtf8() + "/B-logo.png\",\"" + folder.toUtf8() +
                            "/C-contract.pdf\"]}"));

        FreshDataDir dir;
        Store store{dir.options()};
        // Answering no lets the test read the question and leaves the store unchanged, so the same
        // store can be asked again below.
        ScriptedQuestion question(false);
        store.setImportQuestion(&question);
        QVERIFY(!runImport(store, archive));
        QCOMPARE(
            question.texts,
            QStringList{noMissingText +
                        QStringLiteral("\n\n2 files listed in it were already missing on the computer the "
                                       "backup was made on, so the backup doesn't include them: “logo.png”, "
                                       "“\u2068contract \u2067draft.pdf\u2069\u2069”.")});

        // Without its manifest the same archive can only say the files aren't there.
        QVERIFY(QFile::remove(top + QStringLiteral("/manifest.json")));
        // The first question is dropped so that the comparison below sees just the second one.
        question.texts.clear();
        QVERIFY(!runImport(store, top));
        QCOMPARE(question.texts,
                 QStringList{
                     noMissingText +
                     QStringLiteral("\n\n2 files listed in it aren't included. To keep them, make a new "
                                    "backup on the old computer with the latest version of Tamrel Studio.")});
    }

    // `layout` picks how the source is laid out, `extraText` is what follows the usual question,
    // and `filesCopied` is how many attachments must end up in the client's folder. Of the two
    // listed files the bare layout brings 0, the full folder 2, and the one with the logo removed
    // 1.
    void importsFoldersAndBareFiles_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("extraText");
        QTest::addColumn<int>("filesCopied");

        // The rows supply the start of the sentence, "aren't" or "isn't", and fill %1 with "them"
        // or "it", so singular and plural are both covered.
        const QString tail =
            QStringLiteral(" included. To keep %1, make a new backup on the old computer with the "
                           "latest version of Tamrel Studio.");
        QTest::newRow("bare db.json, nothing beside it")
            << "bare" << QStringLiteral("\n\n2 files listed in it aren't") + tail.arg(QStringLiteral("them"))
            << 0;
        QTest::newRow("folder with its Files") << "folder" << QString() << 2;
        QTest::newRow("parent of a backup folder missing one file")
            << "parent" << QStringLiteral("\n\n1 file listed in it isn't") + tail.arg(QStringLiteral("it"))
            << 1;
    }

    void importsFoldersAndBareFiles() {
        QFETCH(QString, layout);
        QFETCH(QString, extraText);
        QFETCH(int, filesCopied);

        QTemporaryDir sourceDir;
        SourceWorkspace source;
        QString chosen;
        if (layout == QLatin1String("bare")) {
            source.writeTo(sourceDir.path(), false);
            chosen = sourceDir.filePath(QStringLiteral("db.json"));
        } else if (layout == QLatin1String("folder")) {
            source.writeTo(sourceDir.path(), true);
            chosen = sourceDir.path();
        } else {
            // The backup sits one level below the chosen folder, so the import has to look inside
            // it to find "db.json".
            const QString inner = sourceDir.filePath(QStringLiteral("Tamrel Studio backup"));
            source.writeTo(inner, true);
            QVERIFY(QFile::remove(attachmentPath(inner + QStringLiteral("/Files"), source.client.id,
                                                 QStringLiteral("B-logo.png"))));
            chosen = sourceDir.path();
        }

        FreshDataDir dir;
        Store store{dir.options()};
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        // The replaced workspace is told as one wholesale change: lists start over.
        QList<bool> wholesale;
        // The flag is read inside the signal because it describes the latest change, and a later
        // one could replace it. Connecting after the store is set up keeps its start-up out of the
        // list.
        QObject::connect(&store, &Store::changed, &store, [&] { wholesale << store.lastChange().wholesale; });
        QVERIFY(runImport(store, chosen));
        QVERIFY(!store.lastError());
        QVERIFY(!wholesale.isEmpty());
        QVERIFY(wholesale.first());
        QCOMPARE(question.texts, QStringList{noMissingText + extraText});
        QCOMPARE(store.db().clients, source.db.clients);
        QCOMPARE(store.db().projects, source.db.projects);
        const QString ownerFolder =
            store.filesFolder() + QLatin1Char('/') + StoredFile::ownerFolderName(source.client.id);
        // A folder that doesn't exist lists as empty, so the bare layout gives 0 here whether or
        // not the owner's folder was made.
        QCOMPARE(QDir(ownerFolder).entryList(QDir::Files).size(), filesCopied);
        QCOMPARE(beforeImportCopies(dir.path()).size(), 1);
    }

    void declinedOrUnaskedImportChangesNothing() {
        QTemporaryDir sourceDir;
        SourceWorkspace source;
        source.writeTo(sourceDir.path(), true);

        FreshDataDir dir;
        Store store{dir.options()};
        const Database before = store.db();
        // The raw bytes are kept as well as the workspace, so even a rewrite that decodes to the
        // same data would show if it changed the text.
        const QByteArray file = dir.read(QStringLiteral("db.json"));

        ScriptedQuestion no(false);
        store.setImportQuestion(&no);
        QVERIFY(!runImport(store, sourceDir.path()));
        QCOMPARE(no.texts.size(), 1);
        // With nobody to ask, the import has to end as if the answer were no, not go ahead.
        store.setImportQuestion(nullptr);
        QVERIFY(!runImport(store, sourceDir.path()));

        QVERIFY(!store.busy());
        // Declining isn't a failure, so no message is left and no undo step is added.
        QVERIFY(!store.lastError());
        QCOMPARE(store.db(), before);
        QVERIFY(!store.canUndo());
        QCOMPARE(dir.read(QStringLiteral("db.json")), file);
        QVERIFY(beforeImportCopies(dir.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(store.filesFolder() + QLatin1Char('/') +
                                   StoredFile::ownerFolderName(source.client.id)));
    }

    // A slash in `name` means that the folder before it is chosen instead of the file. An empty
    // `expected` accepts any reason after the usual opening words, for the case where the exact
    // reason isn't fixed here.
    void unreadableSourcesAreReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not JSON") << "notes.json" << QByteArray("not json") << QString();
        QTest::newRow("folder without a workspace")
            << "empty/readme.txt" << QByteArray("hello")
            << QStringLiteral("Couldn't import that file: That folder isn't a Tamrel Studio backup.");
        QTest::newRow("not a zip")
            << "old.zip" << QByteArray("plain text")
            << QStringLiteral("Couldn't import that file: The zip file couldn't be read or written.");
        // The blank entry is 8 × 1024 × 1024 = 8,388,608 zero bytes. Deflate can shrink such a run
        // about a thousandfold, to roughly 8 KB, which gives the extreme ratio this row needs
        // while the test data stays small.
        QTest::newRow("zip bomb")
            << "small.zip"
            << zipBytes({{"b/db.json", "{}"}, {"b/Files/blank.pdf", QByteArray(8 * 1024 * 1024, '\0')}})
            << QStringLiteral("Couldn't import that file: That zip can't be imported safely: an item in it "
                              "would unpack to far more than its packed size.");
    }

    void unreadableSourcesAreReported() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);

        QTemporaryDir sourceDir;
        writeFile(sourceDir.filePath(name), content);
        // For "empty/readme.txt" the first section is "empty", so that folder is chosen. "old.zip"
        // has no slash and is chosen itself.
        const QString chosen = name.contains(QLatin1Char('/'))
                                   ? sourceDir.filePath(name.section(QLatin1Char('/'), 0, 0))
                                   : sourceDir.filePath(name);

        FreshDataDir dir;
        Store store{dir.options()};
        const Database before = store.db();
        // The answer would be yes, so an unchanged store shows that the source was refused before
        // the question, not declined.
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        QVERIFY(!runImport(store, chosen));
        QVERIFY(!store.busy());
        QVERIFY(question.texts.isEmpty());
        QVERIFY(store.lastError());
        // The length check requires some reason after the opening words, not the bare opening.
        if (expected.isEmpty())
            QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't import that file: ")) &&
                         store.lastError()->size() > QStringLiteral("Couldn't import that file: ").size(),
                     qPrintable(*store.lastError()));
        else
            QCOMPARE(*store.lastError(), expected);
        QCOMPARE(store.db(), before);
    }

    void importNeverOverwritesAnAttachedFile() {
        QTemporaryDir sourceDir;
        SourceWorkspace source;
        source.writeTo(sourceDir.path(), true);

        FreshDataDir dir;
        Store store{dir.options()};
        // Imported clients keep their ids, so this is exactly where the backup's own "A-brief.txt"
        // would go.
        const QString mine =
            attachmentPath(store.filesFolder(), source.client.id, QStringLiteral("A-brief.txt"));
        writeFile(mine, "mine");
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        // Choosing "db.json" itself still brings the "Files" folder beside it. The import
        // succeeds, keeps the file already there and adds the missing one.
        QVERIFY(runImport(store, sourceDir.filePath(QStringLiteral("db.json"))));
        QCOMPARE(readFile(mine), QByteArray("mine"));
        QCOMPARE(
            readFile(attachmentPath(store.filesFolder(), source.client.id, QStringLiteral("B-logo.png"))),
            QByteArray("logo"));
    }

    void importStopsWithoutItsSafetyCopy() {
        const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9), Qt::UTC);
        Clock::setNow(now);
        QTemporaryDir sourceDir;
        SourceWorkspace source;
        source.writeTo(sourceDir.path(), true);

        FreshDataDir dir;
        Store store{dir.options()};
        const Database before = store.db();
        // The data file goes between the save before the import and its copy.
        const auto onSaved = connect(&store, &Store::saved, this, [&] {
            QVERIFY(
                QFile::rename(dir.file(QStringLiteral("db.json")), dir.file(QStringLiteral("moved.json"))));
        });
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        QVERIFY(!runImport(store, sourceDir.path()));
        // The handler is removed so that a later save can't try the rename again.
        disconnect(onSaved);
        QVERIFY(beforeImportCopies(dir.path()).isEmpty());
        QVERIFY(!store.busy());
        QVERIFY(store.lastError());
        // The wording differs from that for a source that can't be read: here the backup was read
        // and the import failed afterwards.
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't import that backup: ")),
                 qPrintable(*store.lastError()));
        QCOMPARE(store.db(), before);
        QVERIFY(!store.canUndo());
        // No attachments may arrive either, so the kept copy has to come before any file is
        // brought in.
        QVERIFY(!QFileInfo::exists(store.filesFolder() + QLatin1Char('/') +
                                   StoredFile::ownerFolderName(source.client.id)));
    }

    void twoImportsInOneSecondKeepACopyEach() {
        const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9), Qt::UTC);
        // Both imports now fall in the same second and would give their copies the same name, so
        // the second has to pick another.
        Clock::setNow(now);
        QTemporaryDir firstDir, secondDir;
        const SourceWorkspace first, second;
        first.writeTo(firstDir.path(), true);
        second.writeTo(secondDir.path(), false);

        FreshDataDir dir;
        Store store{dir.options()};
        const Database before = store.db();
        ScriptedQuestion question(true);
        store.setImportQuestion(&question);
        QVERIFY(runImport(store, firstDir.path()));
        const Database afterFirst = store.db();
        QVERIFY(runImport(store, secondDir.filePath(QStringLiteral("db.json"))));
        // The second source has no attachments beside it, yet that leaves no error: absent files
        // are told in the question.
        QVERIFY2(!store.lastError(), qPrintable(store.lastError().value_or(QString())));
        QCOMPARE(store.db().clients, second.db.clients);

        // The name carries the seconds since 1970, here "db-before-import-1772643909".
        const QString stem = QStringLiteral("db-before-import-%1").arg(now.toSecsSinceEpoch());
        // The "-2" copy comes first because a hyphen sorts before a full stop.
        QCOMPARE(beforeImportCopies(dir.path()), QStringList({stem + "-2.json", stem + ".json"}));
        QCOMPARE(Json::decode<Database>(dir.read(stem + ".json")), before);
        QCOMPARE(Json::decode<Database>(dir.read(stem + "-2.json")), afterFirst);
        // One undo takes back the second import alone, so the first import's workspace returns,
        // not the original one.
        store.undo();
        QCOMPARE(store.db(), afterFirst);
    }

    void exportToAnUnwritablePlaceIsReported() {
        FreshDataDir dir;
        Store store{dir.options()};
        QTemporaryDir out;
        QVERIFY(!runExport(store, out.filePath(QStringLiteral("missing/backup.zip"))));
        QVERIFY(!store.busy());
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't save the backup: ")),
                 qPrintable(*store.lastError()));
        // The export must fail without creating the folder that isn't there.
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("missing"))));
    }

    void failedSaveStopsTheJob_data() {
        QTest::addColumn<QString>("job");
        QTest::newRow("export") << "export";
        QTest::newRow("import") << "import";
        QTest::newRow("restore") << "restore";
    }

    void failedSaveStopsTheJob() {
        QFETCH(QString, job);
        // Pinned before the store opens, because the store makes its own dated copy at start-up.
        // That copy is then from 4 March and stays apart from the one written for 1 March.
        Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC));
        QTemporaryDir other;
        SourceWorkspace source;
        source.writeTo(other.path(), true);

        FreshDataDir dir;
        Store store{dir.options()};
        writeFile(dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-01.json")),
                  Json::encode(source.db));
        const QByteArray file = dir.read(QStringLiteral("db.json"));
        // JSON has no way to write NaN, so this value makes the save at the start of the job fail,
        // with no need to tamper with the disk.
        store.update([](Database& db) { db.settings.defaultVAT = std::nan(""); });
        const Database unsaved = store.db();
        QSignalSpy busy(&store, &Store::busyChanged);

        if (job == QLatin1String("export")) {
            const QString archive = other.filePath(QStringLiteral("backup.zip"));
            QVERIFY(!runExport(store, archive));
            QVERIFY(!QFileInfo::exists(archive));
        } else if (job == QLatin1String("import")) {
            ScriptedQuestion question(true);
            store.setImportQuestion(&question);
            QVERIFY(!runImport(store, other.path()));
            // The question comes before the save, so it has been asked once even though the import
            // then stops.
            QCOMPARE(question.texts.size(), 1);
            QVERIFY(beforeImportCopies(dir.path()).isEmpty());
            busy.clear(); // the read itself ran with the cover
        } else {
            const QList<AutoBackup> backups = Backups::autoBackups(store);
            QCOMPARE(backups.size(), 2);
            // The list runs from newest to oldest, so the last entry is the 1 March copy and not
            // today's.
            QVERIFY(!Backups::restore(store, backups.last()));
            // The name is worked out from the pinned time, so it is the very one a restore would
            // have used.
            QVERIFY(!QFileInfo::exists(
                dir.file(QStringLiteral("Backups/") + AutoBackup::beforeRestoreFileName(Clock::now()))));
        }
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't save: ")),
                 qPrintable(*store.lastError()));
        // The job must stop at the save, before the busy text is shown for it.
        QVERIFY(busy.isEmpty());
        QVERIFY(!store.busy());
        QCOMPARE(store.db().clients, unsaved.clients);
        // NaN isn't equal to itself, so comparing whole workspaces could fail even when nothing
        // changed. The clients and this value are checked separately instead.
        QVERIFY(std::isnan(store.db().settings.defaultVAT));
        QCOMPARE(dir.read(QStringLiteral("db.json")), file);
    }

    void restoreListsCopiesAndCanBeUndone() {
        const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9), Qt::UTC);
        Clock::setNow(now);
        FreshDataDir dir;
        Store store{dir.options()};
        SourceWorkspace source;
        writeFile(dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-01.json")),
                  Json::encode(source.db));
        // A copy that can't be decoded is left out of the list, which is why two entries are
        // expected below and not three.
        writeFile(dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-02.json")), "not a workspace");
        store.update([](Database& db) { db.clients = {Client::create(QStringLiteral("Current client"))}; });
        const Database current = store.db();

        const QList<AutoBackup> backups = Backups::autoBackups(store);
        QCOMPARE(backups.size(), 2); // today's copy from start-up and the readable older one
        QCOMPARE(backups.first().url, dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-04.json")));
        const AutoBackup older = backups.last();
        QCOMPARE(older.day, QDate(2026, 3, 1).startOfDay());
        QCOMPARE(older.clients, 1);
        QCOMPARE(older.projects, 1);
        QCOMPARE(older.quotes, 0);
        QCOMPARE(older.invoices, 0);

        QVERIFY(Backups::restore(store, older));
        QVERIFY(!store.lastError());
        QCOMPARE(store.db().clients, source.db.clients);
        QCOMPARE(store.db().projects, source.db.projects);
        // Restoring also saves, so the data file already holds the older workspace when the call
        // returns.
        QCOMPARE(storedWorkspace(dir).clients, source.db.clients);
        // The time 17:05:09 is written with full stops, as Windows doesn't allow a colon in a file
        // name.
        const QString kept = QStringLiteral("Backups/VedoveRevuze-before-restore-2026-03-04T17.05.09.json");
        QCOMPARE(Json::decode<Database>(dir.read(kept)), current);

        // A second restore in the same second keeps a copy of its own.
        const Database afterFirst = store.db();
        QVERIFY(Backups::restore(store, older));
        QVERIFY(!store.lastError());
        QCOMPARE(Json::decode<Database>(dir.read(
                     QStringLiteral("Backups/VedoveRevuze-before-restore-2026-03-04T17.05.09-2.json"))),
                 afterFirst);
        // The first copy still holds the workspace from before both restores, so the second didn't
        // overwrite it.
        QCOMPARE(Json::decode<Database>(dir.read(kept)), current);

        // The two restores are separate undo steps, taken back in reverse order.
        store.undo();
        QCOMPARE(store.db(), afterFirst);
        store.undo();
        QCOMPARE(store.db(), current);
        QVERIFY(!store.busy());
    }

    void restoreOfAnUnreadableCopyChangesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Database before = store.db();
        const QString path = dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-01.json"));
        // This is valid JSON, but `clients` is a number where a list belongs, so it fails on
        // decoding and not on parsing.
        writeFile(path, R"({"clients": 3})");
        // The entry is built by hand because the list of copies leaves out those it can't read.
        QVERIFY(!Backups::restore(store, AutoBackup{path, QDate(2026, 3, 1).startOfDay(), 0, 0, 0, 0}));
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't restore that backup: ")),
                 qPrintable(*store.lastError()));
        QCOMPARE(store.db(), before);
        QVERIFY(!store.canUndo());
        // No copy of the current workspace is left behind, so the chosen backup has to be read
        // before one is made.
        QCOMPARE(QDir(dir.file(QStringLiteral("Backups")))
                     .entryList({QStringLiteral("VedoveRevuze-before-restore-*")}, QDir::Files)
                     .size(),
                 0);
    }
};

TAMREL_TEST(BackupsTest)

} // namespace BackupsTestFile
#include "BackupsTest.moc"
