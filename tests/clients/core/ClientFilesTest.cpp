/*
 * Checks how a client's files are listed by kind, how a kind is changed, which dropped addresses
 * are accepted, and how files are copied in under a size limit. The listing tests work on
 * ProjectFile values in memory, while those that change a client go through a Store in a fresh
 * data folder and read the result back from its database. Files, links and pipes are made in
 * temporary folders, and the copy test also reads from the proc file system, so the tests depend
 * on a Unix-like system.
 */
#include "TestSupport.h"

#include "clients/core/ClientFiles.h"
#include "model/core/Clock.h"
#include "store/core/Attachments.h"
#include "store/core/BackupFile.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace ClientFilesTestFile {

// Each file is 1000 bytes, so the summary of a list follows from the number of files. `minute`
// sets the time of adding, and files with the same minute test how ties are ordered.
ProjectFile file(const QString& name, const std::optional<QString>& category, int minute) {
    ProjectFile made = ProjectFile::create(name, QStringLiteral("X-") + name, 1000);
    made.category = category;
    made.addedAt = localTime(2026, 6, 1, 10, minute);
    return made;
}

// Keeps the order of the list, so one comparison checks both which files are there and how they
// are sorted.
QStringList names(const QList<ProjectFile>& files) {
    QStringList out;
    for (const ProjectFile& f : files)
        out << f.name;
    return out;
}

class ClientFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. mkpath also creates missing parent folders and succeeds if
    // the folder is already there.
    void initTestCase() {
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }

    void listingByKind() {
        // Two files share minute 5, one has no kind, and "Receipt" is a kind the program doesn't
        // know.
        const QList<ProjectFile> files{
            file("a-contract", QStringLiteral("Contract"), 1), file("b-none", std::nullopt, 5),
            file("c-other", QStringLiteral("Other"), 5), file("d-odd", QStringLiteral("Receipt"), 9)};
        // Without a filter the unknown kind is listed too. The newest comes first: minutes 9, 5,
        // 5, 1, and the two equal ones keep their stored order.
        QCOMPARE(names(ClientFiles::shown(files, std::nullopt)),
                 (QStringList{"d-odd", "b-none", "c-other", "a-contract"}));
        // A file without a kind is listed under Other, but one with an unknown kind isn't.
        QCOMPARE(names(ClientFiles::shown(files, QStringLiteral("Other"))),
                 (QStringList{"b-none", "c-other"}));
        // "No files of this kind.": files exist, none of the chosen kind.
        QVERIFY(ClientFiles::shown(files, QStringLiteral("NDA")).isEmpty());
        // The entry carries the number of files it would show, here b-none and c-other; a kind
        // with no files shows its bare label, as NDA does below.
        QCOMPARE(ClientFiles::filterEntry(files, ClientFileCategory::other), QStringLiteral("Other (2)"));
        QCOMPARE(ClientFiles::filterEntry(files, ClientFileCategory::nda), QStringLiteral("NDA"));
        int counted = 0;
        for (ClientFileCategory category : ClientFiles::categories())
            counted += ClientFiles::count(files, category);
        QCOMPARE(counted, 3); // a kind the program doesn't know is counted under none
        QCOMPARE(ClientFiles::summary(files), QStringLiteral("4 files · 4 KB"));
        QCOMPARE(ClientFiles::summary({}), QStringLiteral("0 files · 0 bytes"));
        QCOMPARE(ClientFiles::summary({files[0]}), QStringLiteral("1 file · 1 KB"));
        QCOMPARE(ClientFiles::fromLabel(QStringLiteral("Invoice / PO")),
                 std::optional<ClientFileCategory>(ClientFileCategory::invoice));
        // Labels match by exact case, so "nda" isn't taken for "NDA".
        QCOMPARE(ClientFiles::fromLabel(QStringLiteral("nda")), std::nullopt);
    }

    void changingAKindStoresItExplicitly() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        const ProjectFile plain = file("plain", std::nullopt, 1);
        client.files = QList<ProjectFile>{plain, file("nda", QStringLiteral("NDA"), 2)};
        store.update([&](Database& db) { db.clients = {client}; });
        // Nothing is stored for this file yet; Other is what reading falls back to.
        QCOMPARE(ClientFiles::category(store, client.id, plain.id), QStringLiteral("Other"));
        // The label shown stays the same, but the stored value must change from none to "Other".
        // Skipping the write because the shown kind is equal would fail the next check.
        ClientFiles::setCategory(store, client.id, plain.id, QStringLiteral("Other"));
        // Read from the store, because the local `client` was copied in and doesn't see later
        // changes.
        QCOMPARE(Lookups::client(store.db(), client.id)->files->at(0).category,
                 std::optional<QString>(QStringLiteral("Other")));
        ClientFiles::setCategory(store, client.id, plain.id, QStringLiteral("Brief"));
        QCOMPARE(ClientFiles::category(store, client.id, plain.id), QStringLiteral("Brief"));
        // An unknown file id gives the same fallback and no error.
        QCOMPARE(ClientFiles::category(store, client.id, QUuid::createUuid()), QStringLiteral("Other"));
        ClientFiles::setCategory(store, client.id, QUuid::createUuid(), QStringLiteral("Brief")); // nothing
        // Setting the kind of an unknown file must not add an entry, so the two files remain.
        QCOMPARE(Lookups::client(store.db(), client.id)->files->size(), 2);
    }

    // Only local regular files are taken from a drop: folders, links, pipes and devices are not.
    void droppedAddresses() {
        QTemporaryDir work;
        // The only regular file made here; the link below points to it.
        const QString plain = makeFile(work.path(), QStringLiteral("brief.pdf"), 10);
        QDir(work.path()).mkdir(QStringLiteral("folder"));
        QVERIFY(QFile::link(plain, work.filePath(QStringLiteral("link.pdf"))));
        // Opening a pipe for reading can block until something writes to it, so it has to be
        // recognised by its type and not by trying to read it.
        QCOMPARE(::mkfifo(QFile::encodeName(work.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        // Of these seven addresses two are kept, in the order dropped. A link to a regular file
        // counts as a file and keeps its own path, not that of its target. The folder appears with
        // and without a trailing slash, since both forms must be turned down.
        const QList<QUrl> dropped{
            QUrl::fromLocalFile(plain),
            QUrl::fromLocalFile(work.filePath(QStringLiteral("folder"))),
            QUrl(QUrl::fromLocalFile(work.filePath(QStringLiteral("folder"))).toString() + "/"),
            QUrl::fromLocalFile(work.filePath(QStringLiteral("link.pdf"))),
            QUrl::fromLocalFile(work.filePath(QStringLiteral("pipe"))),
            QUrl::fromLocalFile(QStringLiteral("/dev/null")),
            QUrl(QStringLiteral("https://example.com/file.pdf"))};
        QCOMPARE(ClientFiles::droppedPaths(dropped),
                 (QStringList{plain, work.filePath(QStringLiteral("link.pdf"))}));
        QVERIFY(ClientFiles::droppedPaths({QUrl::fromLocalFile(work.filePath(QStringLiteral("folder")))})
                    .isEmpty());
    }

    void aDropKeepsWhatFitsAndReportsTheRest() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        // 26214400 is 25 × 1024 × 1024, exactly the limit, and still fits; the next file is one
        // byte larger and doesn't.
        const QString exact = makeFile(sources.path(), QStringLiteral("exact.mov"), Q_INT64_C(26214400));
        const QString over = makeFile(sources.path(), QStringLiteral("over.mov"), Q_INT64_C(26214401));
        const QString small = makeFile(sources.path(), QStringLiteral("small.txt"), 10);
        QVERIFY(QFile::link(small, sources.filePath(QStringLiteral("link.txt"))));
        QCOMPARE(::mkfifo(QFile::encodeName(sources.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        // A chooser hands over paths without the drop's filtering: the store skips the others and
        // says which.
        Attachments::addClientFiles(store, client.id,
                                    {exact, over, small, sources.filePath(QStringLiteral("link.txt")),
                                     sources.filePath(QStringLiteral("pipe")), sources.path()},
                                    QStringLiteral("Brief"));
        const QList<ProjectFile> files = Lookups::client(store.db(), client.id)->fileList();
        // What is accepted keeps the order in which it was given, and the link becomes an entry
        // under its own name beside the file it points to.
        QCOMPARE(names(files), (QStringList{"exact.mov", "small.txt", "link.txt"}));
        QCOMPARE(files[0].size, Q_INT64_C(26214400));
        // The kind passed in the call is stored with the added files.
        QCOMPARE(files[1].category, std::optional<QString>(QStringLiteral("Brief")));
        // Skipped items don't stop the others from being added. Both reasons go into one message,
        // a line each, and the folder is named by the last part of its path.
        QCOMPARE(store.lastError(),
                 std::optional<QString>(QStringLiteral("Only files can be added; skipped: pipe, ") +
                                        QFileInfo(sources.path()).fileName() +
                                        QStringLiteral("\nFiles over 25 MB weren't added: over.mov")));
    }

    // The size is read before the copy, but a file may grow after that: the copy itself stops at the
    // limit and nothing is left behind. A file of the proc file system reads as empty and isn't.
    void theLimitHoldsWhileCopying() {
        QTemporaryDir work;
        const QString grown = QStringLiteral("/proc/self/maps");
        if (QFileInfo(grown).size() != 0)
            QSKIP("needs a file that reads as empty and holds more");
        const QString target = work.filePath(QStringLiteral("copy"));
        // The reported size of 0 is under the limit of 16 bytes, so only counting the bytes during
        // the copy can stop it.
        const BackupFile::Outcome capped = BackupFile::copyFile(grown, target, 16);
        QVERIFY(!capped.ok());
        QVERIFY(capped.tooLarge());
        QVERIFY(!QFileInfo::exists(target));
        // Hidden entries are listed too, so a partial file left under another name beside the
        // target would also be found.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
        // Without a limit the same source copies well, which shows that the first failure came
        // from the limit and not from the source.
        const BackupFile::Outcome whole = BackupFile::copyFile(grown, target);
        QVERIFY2(whole.ok(), qPrintable(whole.errorDescription()));
        QVERIFY(QFileInfo(target).size() > 16);
        // A device is refused even without a limit, instead of giving an empty copy.
        QVERIFY(
            !BackupFile::copyFile(QStringLiteral("/dev/null"), work.filePath(QStringLiteral("null"))).ok());
    }
};

TAMREL_TEST(ClientFilesTest)

} // namespace ClientFilesTestFile
#include "ClientFilesTest.moc"
