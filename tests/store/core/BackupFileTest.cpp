/*
 * Tests writing a backup zip from a database and its Files folder, reading one back from a zip, a
 * folder or a bare JSON file, and merging its attachments into a data folder. The helpers at the
 * top build archives entry by entry, including ones no ordinary tool would make, and turn folders
 * into maps that can be compared whole. BackupFile::read unpacks a zip into a temporary folder
 * that lives as long as the returned contents, so several tests redirect the temporary directory
 * and look for leftovers. Failures are told apart by their exact message.
 */
#include "TestSupport.h"

#include "store/core/BackupFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace BackupFileTestFile {

// Runs `work` on a thread that reads files as their modes allow, without root's right to read any
// file (capabilities belong to a thread): a file of mode 000 is unreadable there, whoever runs the
// test. None when the thread couldn't give that right up.
template <class Work> std::optional<std::invoke_result_t<Work>> readingAsModesAllow(Work work) {
    // Filled by the thread and read after join, so the two never touch it at once. It stays empty
    // if either system call fails, and then work hasn't run.
    std::optional<std::invoke_result_t<Work>> result;
    std::thread([&] {
        // A pid of 0 means the calling thread, so the rest of the process keeps its rights.
        // Version 3 of this interface spreads the capabilities over two structs of 32 bits, hence
        // the array.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        if (::syscall(SYS_capget, &header, caps) != 0)
            return;
        // Both rights let root get past file modes, so dropping one isn't enough. Their numbers
        // are 1 and 2, which select caps[0] and its bits 1 and 2.
        for (const unsigned cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            caps[cap / 32].effective &= ~(1u << (cap % 32));
            // Cleared here as well, because the kernel demands that effective rights be a subset
            // of the permitted ones, and so that the right can't be raised again.
            caps[cap / 32].permitted &= ~(1u << (cap % 32));
        }
        if (::syscall(SYS_capset, &header, caps) == 0)
            result = work();
    }).join();
    return result;
}

// One id in capitals and the next in lower case: a folder named either way counts as an owner's
// folder.
const QString owner = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");
const QString otherOwner = QStringLiteral("5e6f7a8b-1111-4222-8333-444455556666");
const QString top = QStringLiteral("Tamrel Studio backup");
// These texts are compared word for word with errorDescription(), so a new wording in BackupFile
// has to be repeated here. They are also how the tests know which check refused an archive.
const QString notAZip = QStringLiteral("That zip isn't a Tamrel Studio backup.");
const QString notAFolder = QStringLiteral("That folder isn't a Tamrel Studio backup.");
const QString zipFailed = QStringLiteral("The zip file couldn't be read or written.");
const QString unsafeEntry =
    QStringLiteral("That zip can't be imported safely: an item in it would be unpacked outside its folder.");
const QString linkEntry =
    QStringLiteral("That zip can't be imported safely: it holds a link or a special file.");
const QString tooMany = QStringLiteral("That zip holds too many items to import.");
const QString tooLarge = QStringLiteral("That zip is too large to import.");
const QString entryTooLarge =
    QStringLiteral("That zip can't be imported safely: an item in it is larger than any backup holds.");
const QString packedTooTightly = QStringLiteral(
    "That zip can't be imported safely: an item in it would unpack to far more than its packed size.");
const QString noRoom = QStringLiteral(
    "That zip can't be imported safely: unpacking it needs more space than the disk has free.");
const QString moreThanDeclared =
    QStringLiteral("That zip can't be imported safely: an item in it holds more than it declares.");

// Gives the permission bits of the item itself, since lstat doesn't follow a link, and -1 when
// nothing is there, which equals no expected mode.
int modeOf(const QString& path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Everything below `root`: files with their bytes, folders as "name/", links as "name@".
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> result;
    // The iterator lists links but doesn't descend through them, as FollowSymlinks isn't given.
    // QDir::System brings in dangling links, which would otherwise be left out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(path);
        // Asked before isDir, which follows links and would report a link to a folder as a folder.
        if (info.isSymLink())
            result.insert(relative + QLatin1Char('@'), {});
        else if (info.isDir())
            result.insert(relative + QLatin1Char('/'), {});
        else
            result.insert(relative, readFile(path));
    }
    return result;
}

// One item for makeZip. The defaults let a row name just what matters to it, as in {"ok/a", "a"};
// the order of the fields is therefore part of how the rows are written.
struct Entry {
    QByteArray name;
    QByteArray data;
    quint32 unixMode = 0; // 0: leave libzip's default attributes
    bool folder = false;
    bool stored = false;  // kept as it is rather than deflated
    qint64 declared = -1; // the size the entry claims, when not its own
};

// Reads four bytes with the lowest first, as zip headers store them: 00 00 10 00 gives 0x00100000,
// or 1048576. The cast to quint8 keeps a byte above 0x7f from being sign-extended over the others.
quint32 le32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The reverse of le32: overwrites four bytes in place, so the length of the data and every offset
// in it stay valid.
void setLe32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// Rewrites the size an entry declares, in the central directory and in its local header, as a
// hostile tool could: the data stays as it was.
void declareSize(const QString& zip, const QByteArray& name, quint32 declared) {
    QFile file(zip);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bool found = false;
    // "PK\1\2" opens a central directory record. The same four bytes could also turn up in packed
    // data, so a match counts only if the wanted name follows where a record would have it.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        // The name length is a 16-bit field at offset 28; the mask drops the neighbouring field
        // that the 32-bit read brings along.
        const quint32 nameLength = le32(bytes, at + 28) & 0xffff;
        // The fixed part of a record is 46 bytes long, and the name comes right after it.
        if (bytes.mid(at + 46, nameLength) != name)
            continue;
        // Offset 24 of the record holds the unpacked size.
        setLe32(bytes, at + 24, declared);
        // Offset 42 holds the position of the entry's local header, which repeats the unpacked
        // size at its own offset 22. Both are changed so that the two places agree on the false
        // size.
        setLe32(bytes, le32(bytes, at + 42) + 22, declared);
        found = true;
    }
    // Without this a misspelt name would leave the archive honest, and the test using it would
    // check nothing.
    QVERIFY2(found, name.constData());
    // readAll left the position at the end; writing from there would append a second archive
    // instead of replacing the first.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns void because QVERIFY and QCOMPARE leave the function with a plain return when they fail.
void makeZip(const QString& path, const QList<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const Entry& entry : entries) {
        // ZIP_FL_ENC_RAW passes the name on as it is, so odd paths reach the archive unaltered.
        // The buffer source is given without ownership or a copy, so the entries must stay alive
        // until zip_close has read them.
        const zip_int64_t index = entry.folder
                                      ? zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_RAW)
                                      : zip_file_add(archive, entry.name.constData(),
                                                     zip_source_buffer(archive, entry.data.constData(),
                                                                       zip_uint64_t(entry.data.size()), 0),
                                                     ZIP_FL_ENC_RAW);
        QVERIFY2(index >= 0, entry.name.constData());
        // A stored entry is as large packed as unpacked, which keeps the check for overly tight
        // packing out of tests about something else.
        if (entry.stored)
            QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        // The upper 16 bits of the external attributes hold the Unix mode, file type included.
        // This is how an entry can claim to be a link or a pipe.
        if (entry.unixMode)
            QCOMPARE(zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                      zip_uint32_t(entry.unixMode) << 16),
                     0);
    }
    // libzip writes the file only at this point, so the declared sizes can be altered no earlier
    // than in the loop below.
    QCOMPARE(zip_close(archive), 0);
    for (const Entry& entry : entries)
        if (entry.declared >= 0)
            declareSize(path, entry.name, quint32(entry.declared));
}

// Bytes that don't compress.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed start value gives the same bytes on every run. The arithmetic wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat after short periods.
    quint32 state = 12345;
    for (char& c : bytes)
        c = char((state = state * 1664525u + 1013904223u) >> 24);
    return bytes;
}

QStringList zipNames(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // Returns a name no archive here contains, so a comparison fails and shows why, where an empty
    // list could be taken for an empty archive.
    if (!archive)
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    // Closes the archive without writing, as it was only read.
    zip_discard(archive);
    names.sort();
    return names;
}

// Points the system's temporary directory at a folder of the test while alive, so leftovers of
// unpacking can be seen.
class ScopedTempPath {
public:
    // The old value is saved before it is replaced. The folder is created at once, since temporary
    // folders can't be made inside one that doesn't exist.
    explicit ScopedTempPath(const QString& path) : m_old(qgetenv("TMPDIR")) {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    // Runs on an early return from a failed check too, so one failing test doesn't redirect the
    // temporary files of the next. A variable that wasn't set reads as empty and is removed again
    // rather than set to nothing.
    ~ScopedTempPath() {
        if (m_old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }

private:
    QByteArray m_old;
};

// The kinds of path a user may choose to import. A row can name just the kind, because the files
// are made inside the temporary folder that exists only while the test runs.
enum class Source {
    programArchive,
    archiveUpperCase,
    zipWithTopDb,
    zipTwoLevelsDown,
    zipNotAZip,
    unpackedFolder,
    parentFolder,
    folderTwoLevelsDown,
    bareDbWithFiles,
    bareJsonAlone,
    invalidPath,
};

} // namespace BackupFileTestFile
// The macro specialises a template in Qt's global scope and so can't stand inside a namespace,
// which is why the namespace is closed here and reopened. QFETCH needs the declarations to carry
// these types from a row to the test.
Q_DECLARE_METATYPE(BackupFileTestFile::Source)
Q_DECLARE_METATYPE(QList<BackupFileTestFile::Entry>)
Q_DECLARE_METATYPE(BackupFile::Limits)
namespace BackupFileTestFile {

class BackupFileTest : public QObject {
    Q_OBJECT

    // A data folder: "db.json" and "Files" with nested attachments, a hidden file, an empty
    // folder and a link that must stay out of any archive.
    void makeDataFolder(const QString& folder) {
        // The accented letters show that the bytes come through a backup unchanged.
        writeFile(folder + "/db.json", R"({"clients":[],"note":"é ünïcode"})");
        // Long runs of one byte pack very tightly, yet a backup made by the program has to be read
        // back without being refused for it.
        writeFile(folder + "/Files/" + owner + "/brief.pdf", QByteArray(200000, 'p'));
        writeFile(folder + "/Files/" + owner + "/.hidden", "h");
        writeFile(folder + "/Files/" + otherOwner + "/deep/er/notes.txt", "nested");
        QDir().mkpath(folder + "/Files/empty");
        writeFile(m_outside.path() + "/secret.txt", "secret");
        QVERIFY(QFile::link(m_outside.path() + "/secret.txt", folder + "/Files/" + owner + "/link.txt"));
    }

    // Holds the target of the link in makeDataFolder, outside any data folder, so its contents
    // could get into an archive only by following the link.
    QTemporaryDir m_outside;

    // Unpacking "hostile.zip" in `work` fails with `error` before anything is written.
    void refusedWithNothingWritten(const QString& work, const BackupFile::Limits& limits,
                                   const QString& error) {
        const QString zip = work + "/hostile.zip";
        const QString sandbox = work + "/sandbox";
        // Two levels below the sandbox, so that a name like "../x" or "a/../../x" would land in
        // "deep" if it were followed, where the comparison of the whole sandbox sees it.
        const QString target = sandbox + "/deep/target";
        QVERIFY(QDir().mkpath(target));

        const BackupFile::Outcome unpacked = BackupFile::unpack(zip, target, limits);
        QCOMPARE(unpacked.errorDescription(), error);
        // The whole archive is refused before anything is written, inside the target or out.
        QCOMPARE(tree(sandbox), (QMap<QString, QByteArray>{{"deep/", {}}, {"deep/target/", {}}}));
        // Has to come before the temporary folder is created in the same place below, which would
        // add a third entry.
        QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"hostile.zip", "sandbox"}));
        // The place the row "absolute path" aims at, which lies outside everything compared above.
        QVERIFY(!QFileInfo::exists("/tmp/abs"));

        // Reading it as a backup gives the same message and leaves no temporary folder.
        const QString tmp = work + "/tmp";
        ScopedTempPath scoped(tmp);
        const BackupFile::Result<BackupFile::Contents> read = BackupFile::read(zip, limits);
        QCOMPARE(read.errorDescription(), error);
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

private Q_SLOTS:
    void packedArchiveRoundTrips() {
        QTemporaryDir work;
        const QString data = work.path() + "/data";
        makeDataFolder(data);
        const QString zip = work.path() + "/out/VedoveRevuze-backup-2026-03-04.zip";
        // BackupFile::write doesn't create the folder of its destination, as
        // replacesAnExistingArchiveOnlyWhenComplete shows.
        QDir().mkpath(work.path() + "/out");

        const BackupFile::Outcome written = BackupFile::write(data + "/db.json", data + "/Files", zip);
        QVERIFY2(written.ok(), qPrintable(written.errorDescription()));
        // Hidden files are listed too: a scratch file left beside the archive would fail this.
        QCOMPARE(QDir(work.path() + "/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(zip).fileName()});
        QCOMPARE(modeOf(zip), 0600);
        for (const QString& name : zipNames(zip))
            QVERIFY2(name.startsWith(top + "/"), qPrintable(name));
        QVERIFY(!zipNames(zip).join(' ').contains("link.txt"));

        const QString tmp = work.path() + "/tmp";
        ScopedTempPath scoped(tmp);
        {
            // The inner block limits the life of the result. Its end releases the contents, which
            // the check after it depends on.
            BackupFile::Result<BackupFile::Contents> read = BackupFile::read(zip);
            QVERIFY2(read.ok(), qPrintable(read.errorDescription()));
            const BackupFile::Contents& contents = read.value();
            QCOMPARE(contents.dbBytes, readFile(data + "/db.json"));
            QVERIFY(contents.unpacked);
            QVERIFY(contents.files);

            // The unpacked tree lies in a private folder named as the program's temporary folders.
            QCOMPARE(QFileInfo(contents.unpacked->path()).absolutePath(), QFileInfo(tmp).absoluteFilePath());
            QCOMPARE(modeOf(contents.unpacked->path()), 0700);
            // The private folder holds a single folder named by a UUID in capitals, and the
            // backup's own top folder lies inside that one.
            const QStringList inside =
                QDir(contents.unpacked->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            QCOMPARE(inside.size(), 1);
            QVERIFY(QRegularExpression("^VedoveRevuzeBackup-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                        .match(inside.first())
                        .hasMatch());
            QVERIFY(contents.dbPath.endsWith(top + "/db.json"));
            QCOMPARE(*contents.files, QFileInfo(contents.dbPath).absolutePath() + "/Files");

            // The whole tree must come back, hidden file, nested folders and empty folder
            // included; the link is the one thing missing.
            QMap<QString, QByteArray> expected = tree(data + "/Files");
            expected.remove(owner + "/link.txt@");
            QCOMPARE(tree(*contents.files), expected);
            QCOMPARE(modeOf(*contents.files + "/" + owner + "/brief.pdf"), 0600);
        }
        // The unpacked tree goes with the last copy of the contents.
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // No byte of a backup is readable by others, even while it is being written.
    void archiveIsPrivateWhileWritten() {
        QTemporaryDir work;
        const QString data = work.path() + "/data";
        makeDataFolder(data);
        const QString out = work.path() + "/out";
        QVERIFY(QDir().mkpath(out));
        const QString zip = out + "/backup.zip";

        QStringList seen;    // the files beside the destination while it is written
        QStringList exposed; // those of them that others could read
        // With this mask a file created without care would be 0644, so one made readable and
        // narrowed afterwards is caught. The mask is restored before the checks, which may return
        // early.
        const mode_t previousMask = ::umask(022);
        const BackupFile::Outcome written =
            BackupFile::write(data + "/db.json", data + "/Files", zip, [&](double) {
                // Runs from the progress callback, while the archive is still being written. The
                // part-written file has a name starting with a dot and shows up only through
                // QDir::Hidden.
                for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                    const int mode = modeOf(out + "/" + name);
                    seen << name;
                    if (mode != 0600)
                        exposed << QStringLiteral("%1 %2").arg(name).arg(mode, 0, 8);
                }
            });
        ::umask(previousMask);
        QVERIFY2(written.ok(), qPrintable(written.errorDescription()));
        // Proves that the callback did see the part-written file. Otherwise an empty list of
        // exposed files would mean nothing.
        QVERIFY2(seen.filter(QRegularExpression("^\\.VedoveRevuze-backup-.*\\.part")).size() > 0,
                 qPrintable(seen.join(", ")));
        exposed.removeDuplicates();
        QVERIFY2(exposed.isEmpty(), qPrintable(exposed.join(", ")));
        QCOMPARE(modeOf(zip), 0600);
    }

    void packsWithoutAttachmentsFolder() {
        QTemporaryDir work;
        writeFile(work.path() + "/data/db.json", "{}");
        const QString zip = work.path() + "/backup.zip";
        const BackupFile::Outcome written =
            BackupFile::write(work.path() + "/data/db.json", work.path() + "/data/Files", zip);
        QVERIFY2(written.ok(), qPrintable(written.errorDescription()));
        // A Files folder that doesn't exist is no error: the archive then holds the top folder and
        // db.json, and reading it gives no files path rather than an empty folder.
        QCOMPARE(zipNames(zip), (QStringList{top + "/", top + "/db.json"}));

        const BackupFile::Result<BackupFile::Contents> read = BackupFile::read(zip);
        QVERIFY2(read.ok(), qPrintable(read.errorDescription()));
        QCOMPARE(read.value().dbBytes, QByteArray("{}"));
        QVERIFY(!read.value().files);
    }

    void replacesAnExistingArchiveOnlyWhenComplete() {
        QTemporaryDir work;
        const QString data = work.path() + "/data";
        writeFile(data + "/db.json", "{\"v\":2}");
        const QString out = work.path() + "/out";
        const QString zip = out + "/backup.zip";
        // Not a zip at all, so any change to the destination before success is visible in its
        // text.
        writeFile(zip, "old archive");
        const auto outFolder = [&] {
            return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };

        // Missing workspace file: nothing starts.
        BackupFile::Outcome failed = BackupFile::write(data + "/missing.json", data + "/Files", zip);
        QVERIFY(!failed.ok());
        QVERIFY2(failed.errorDescription().contains("missing.json"), qPrintable(failed.errorDescription()));
        QCOMPARE(readFile(zip), QByteArray("old archive"));
        QCOMPARE(outFolder(), QStringList{"backup.zip"});

        // An attachment that can't be read fails the archive part-way: the old file stays, and
        // neither the part-written archive nor libzip's own scratch file is left behind.
        {
            writeFile(data + "/Files/" + owner + "/a.txt", "a");
            writeFile(data + "/Files/" + owner + "/b.txt", "b");
            // An empty permission set is mode 000. The file comes after a.txt so that there is
            // something to pack besides it.
            QVERIFY(QFile::setPermissions(data + "/Files/" + owner + "/b.txt", QFileDevice::Permissions()));
            const auto unreadable =
                readingAsModesAllow([&] { return BackupFile::write(data + "/db.json", data + "/Files", zip); });
            // Tells a thread that couldn't give up its rights from a write that went wrong, since
            // the result can't be used in the first case.
            QVERIFY2(unreadable, "the reading thread kept root's right to read any file");
            failed = *unreadable;
            QVERIFY(!failed.ok());
            QVERIFY2(failed.errorDescription().contains("b.txt"), qPrintable(failed.errorDescription()));
            QCOMPARE(readFile(zip), QByteArray("old archive"));
            QCOMPARE(outFolder(), QStringList{"backup.zip"});
            // Removed because an unreadable file would make the later writes fail as well.
            QFile::remove(data + "/Files/" + owner + "/b.txt");
        }

        // Writing the archive fails part-way (the file-size limit stands in for a full disk).
        {
            // 3 MiB that don't compress are sure to take the archive past the 1 MiB limit set
            // below; repetitive data might pack to less and succeed.
            writeFile(data + "/Files/" + owner + "/noise.bin", noise(3 * 1024 * 1024));
            struct rlimit previous;
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
            // Exceeding the limit raises this signal, which by default ends the process. Ignored,
            // it lets the write fail with an error that the code can report.
            const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = previous;
            // Just the soft limit is lowered, as a process without special rights may raise it
            // again up to the hard one.
            small.rlim_cur = 1024 * 1024;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            failed = BackupFile::write(data + "/db.json", data + "/Files", zip);
            ::setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousSignal);
            QCOMPARE(failed.errorDescription(), zipFailed);
            // The limit and the signal are already restored at this point, so a failing check
            // can't pass them on to other tests.
            QCOMPARE(readFile(zip), QByteArray("old archive"));
            QCOMPARE(outFolder(), QStringList{"backup.zip"});
            QFile::remove(data + "/Files/" + owner + "/noise.bin");
        }

        // A destination whose folder doesn't exist fails and creates nothing.
        failed = BackupFile::write(data + "/db.json", data + "/Files", work.path() + "/nowhere/backup.zip");
        QCOMPARE(failed.errorDescription(), zipFailed);
        QVERIFY(!QFileInfo::exists(work.path() + "/nowhere"));

        // With the obstacles gone the same call succeeds, so the failures above came from those
        // and not from the setup.
        const BackupFile::Outcome written = BackupFile::write(data + "/db.json", data + "/Files", zip);
        QVERIFY2(written.ok(), qPrintable(written.errorDescription()));
        QCOMPARE(outFolder(), QStringList{"backup.zip"});
        const BackupFile::Result<BackupFile::Contents> read = BackupFile::read(zip);
        QVERIFY2(read.ok(), qPrintable(read.errorDescription()));
        QCOMPARE(read.value().dbBytes, QByteArray("{\"v\":2}"));
    }

    void importSources_data() {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("hasFiles");
        QTest::newRow("archive made by the program") << Source::programArchive << QString() << true;
        QTest::newRow("zip extension in capitals") << Source::archiveUpperCase << QString() << true;
        QTest::newRow("zip with db.json at its top") << Source::zipWithTopDb << QString() << false;
        // The database may lie at the top or one folder down, and no deeper. The folder rows
        // further on follow the same rule.
        QTest::newRow("zip with db.json two levels down") << Source::zipTwoLevelsDown << notAZip << false;
        // Has a message of its own: a file that can't be opened as a zip differs from a real zip
        // without a backup in it.
        QTest::newRow("file named .zip that isn't one") << Source::zipNotAZip << zipFailed << false;
        QTest::newRow("unpacked backup folder") << Source::unpackedFolder << QString() << true;
        QTest::newRow("folder holding the unpacked folder") << Source::parentFolder << QString() << true;
        QTest::newRow("folder with db.json two levels down")
            << Source::folderTwoLevelsDown << notAFolder << false;
        QTest::newRow("bare db.json beside Files") << Source::bareDbWithFiles << QString() << true;
        QTest::newRow("bare JSON file alone") << Source::bareJsonAlone << QString() << false;
    }

    void importSources() {
        QFETCH(Source, source);
        QFETCH(QString, error);
        QFETCH(bool, hasFiles);

        QTemporaryDir work;
        const QByteArray db = R"({"clients":[{"name":"A"}]})";
        // The database lies at src/<top>/db.json. Choosing <top>, src or the work folder therefore
        // puts it zero, one or two levels down, which gives the three folder cases from one setup.
        const QString unpacked = work.path() + "/src/" + top;
        writeFile(unpacked + "/db.json", db);
        writeFile(unpacked + "/Files/" + owner + "/a.txt", "a");

        QString chosen;
        switch (source) {
        case Source::programArchive:
        case Source::archiveUpperCase:
            chosen = work.path() + (source == Source::programArchive ? "/b.zip" : "/B.ZIP");
            QVERIFY(BackupFile::write(unpacked + "/db.json", unpacked + "/Files", chosen).ok());
            break;
        case Source::zipWithTopDb:
            chosen = work.path() + "/top.zip";
            makeZip(chosen, {{"db.json", db}});
            break;
        case Source::zipTwoLevelsDown:
            chosen = work.path() + "/deep.zip";
            makeZip(chosen, {{"outer/inner/db.json", db}});
            break;
        case Source::zipNotAZip:
            chosen = work.path() + "/fake.zip";
            writeFile(chosen, db);
            break;
        case Source::unpackedFolder:
            chosen = unpacked;
            break;
        case Source::parentFolder:
            chosen = work.path() + "/src";
            break;
        case Source::folderTwoLevelsDown:
            chosen = work.path();
            break;
        case Source::bareDbWithFiles:
            chosen = unpacked + "/db.json";
            break;
        case Source::bareJsonAlone:
            // Placed where no Files folder is beside it, and under a name other than db.json: a
            // bare file is accepted whatever it is called.
            chosen = work.path() + "/workspace.json";
            writeFile(chosen, db);
            break;
        case Source::invalidPath:
            break;
        }

        const BackupFile::Result<BackupFile::Contents> read = BackupFile::read(chosen);
        QCOMPARE(read.errorDescription(), error);
        // A refused source has no contents, so the checks below apply only to rows that expect
        // success.
        if (!error.isEmpty())
            return;
        QCOMPARE(read.value().dbBytes, db);
        QCOMPARE(read.value().files.has_value(), hasFiles);
        if (hasFiles)
            QCOMPARE(readFile(*read.value().files + "/" + owner + "/a.txt"), QByteArray("a"));
        // Only a zip needs a temporary copy. Folders and bare files are read where they are, and
        // the contents then point into the user's own folder.
        const bool isZip = chosen.endsWith(".zip", Qt::CaseInsensitive);
        QCOMPARE(bool(read.value().unpacked), isZip);
    }

    void unreadableBareFileIsReported() {
        QTemporaryDir work;
        const BackupFile::Result<BackupFile::Contents> read = BackupFile::read(work.path() + "/gone.json");
        QVERIFY(!read.ok());
        // The text after this names the cause and isn't compared.
        QVERIFY2(read.errorDescription().startsWith("“gone.json” couldn't be read"),
                 qPrintable(read.errorDescription()));
    }

    // Archives a hostile tool could make, checked against the limits the program runs with unless
    // a row says otherwise. Zip bombs among them: a small archive that would unpack to far more
    // than a backup holds is refused before a byte is written.
    void hostileArchivesWriteNothing_data() {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<BackupFile::Limits>("limits");
        QTest::addColumn<QString>("error");
        // A valid backup on its own, so what is added to it in a row is the sole ground for
        // refusal. It also puts good entries first: they too must not be written.
        const QList<Entry> fine{{"ok/", {}, 0, true}, {"ok/db.json", "{}"}};
        const BackupFile::Limits standard;
        // Used where a row tests another limit, so that the number of entries can't be what
        // refuses the archive.
        const qint64 many = BackupFile::maxArchiveEntries;
        QTest::newRow("parent folder") << (fine + QList<Entry>{{"../x", "x"}}) << standard << unsafeEntry;
        QTest::newRow("absolute path") << (fine + QList<Entry>{{"/tmp/abs", "x"}}) << standard << unsafeEntry;
        QTest::newRow("climbing through a folder")
            << (fine + QList<Entry>{{"a/../../x", "x"}}) << standard << unsafeEntry;
        // A backslash counts as a separator as well, although on Linux it could be part of a file
        // name.
        QTest::newRow("backslash parent")
            << (fine + QList<Entry>{{"a\\..\\..\\x", "x"}}) << standard << unsafeEntry;
        // This name and the one with an empty part don't climb out of the folder, yet they are
        // refused with the same message: a path must consist of plain names.
        QTest::newRow("dot folder") << (fine + QList<Entry>{{"./x", "x"}}) << standard << unsafeEntry;
        QTest::newRow("empty component") << (fine + QList<Entry>{{"a//x", "x"}}) << standard << unsafeEntry;
        QTest::newRow("parent folder entry")
            << (fine + QList<Entry>{{"..", {}, 0, true}}) << standard << unsafeEntry;
        // The data of a link entry is its target. Unpacked as a link, it would send later files
        // under ok/Files to /etc.
        QTest::newRow("symbolic link")
            << (fine + QList<Entry>{{"ok/Files", "/etc", S_IFLNK | 0777}}) << standard << linkEntry;
        QTest::newRow("named pipe") << (fine + QList<Entry>{{"ok/pipe", {}, S_IFIFO | 0600}}) << standard
                                    << linkEntry;
        // The two good entries and two more make four against a limit of three.
        QTest::newRow("too many entries") << (fine + QList<Entry>{{"ok/a", "a"}, {"ok/b", "b"}})
                                          << BackupFile::Limits{BackupFile::maxUnpackedBytes, 3} << tooMany;
        QTest::newRow("one entry too large") << (fine + QList<Entry>{{"ok/a", QByteArray(200, 'a')}})
                                             << BackupFile::Limits{100, many} << tooLarge;
        // 60 + 60 bytes, and 2 for db.json, make 122 against a limit of 100. No entry is over it
        // alone, so the sum must be what is checked.
        QTest::newRow("total too large")
            << (fine + QList<Entry>{{"ok/a", QByteArray(60, 'a')}, {"ok/b", QByteArray(60, 'b')}})
            << BackupFile::Limits{100, many} << tooLarge;

        const QByteArray file = ("ok/Files/" + owner + "/blank.pdf").toUtf8();
        const qint64 mb = 1024 * 1024;
        // 4 MB is well within the cap for an attachment, which leaves the ratio of unpacked to
        // packed size as the ground for refusal.
        QTest::newRow("a few MB of zeros packed into kilobytes")
            << (fine + QList<Entry>{{file, QByteArray(4 * mb, '\0')}}) << standard << packedTooTightly;
        // These zeros are packed just as tightly, but the expected message is about size: the cap
        // on an entry is checked before the ratio.
        QTest::newRow("attachment over 25 MB")
            << (fine + QList<Entry>{{file, QByteArray(25 * mb + 1, '\0')}}) << standard << entryTooLarge;
        // Holds four bytes and claims one more than the cap. The claim is enough, with no data
        // having to be unpacked.
        QTest::newRow("attachment declaring over 25 MB")
            << (fine + QList<Entry>{{file, "%PDF", 0, false, false, 25 * mb + 1}}) << standard
            << entryTooLarge;
        // Stands without the two good entries because it brings the ok/db.json itself. The
        // database has a higher cap than an attachment.
        QTest::newRow("workspace declaring over 256 MB")
            << QList<Entry>{{"ok/db.json", "{}", 0, false, false, 256 * mb + 1}} << standard << entryTooLarge;
        // The third limit sets the free space to 2000 bytes. The 3000 bytes of noise exceed it and
        // don't compress, so the ratio check stays quiet.
        QTest::newRow("more than the disk has free")
            << (fine + QList<Entry>{{file, noise(3000)}})
            << BackupFile::Limits{BackupFile::maxUnpackedBytes, many, 2000} << noRoom;
    }

    void hostileArchivesWriteNothing() {
        QFETCH(QList<Entry>, entries);
        QFETCH(BackupFile::Limits, limits);
        QFETCH(QString, error);

        QTemporaryDir work;
        // refusedWithNothingWritten looks for the archive under this very name.
        const QString zip = work.path() + "/hostile.zip";
        makeZip(zip, entries);
        refusedWithNothingWritten(work.path(), limits, error);
    }

    // Up to the caps an archive unpacks: a workspace may be larger than any attachment.
    void largeWorkspaceWithinTheCapsUnpacks() {
        QTemporaryDir work;
        const QString zip = work.path() + "/large.zip";
        // 26 MB is more than an attachment may have and far below the 256 MB for a database. The
        // entry is stored unpacked, as that many spaces would otherwise be refused for packing too
        // tightly.
        const QByteArray db(26 * 1024 * 1024, ' ');
        const QByteArray attachment = noise(64 * 1024);
        makeZip(zip,
                {{"b/db.json", db, 0, false, true}, {("b/Files/" + owner + "/a.bin").toUtf8(), attachment}});
        const QString target = work.path() + "/t";
        QVERIFY(QDir().mkpath(target));
        const BackupFile::Outcome unpacked = BackupFile::unpack(zip, target);
        QVERIFY2(unpacked.ok(), qPrintable(unpacked.errorDescription()));
        QCOMPARE(QFileInfo(target + "/b/db.json").size(), db.size());
        QCOMPARE(readFile(target + "/b/Files/" + owner + "/a.bin"), attachment);
    }

    // A declared size is only a claim: unpacking stops once an entry's data runs past it, and
    // the part written goes.
    void unpackingStopsPastTheDeclaredSize() {
        QTemporaryDir work;
        const QString zip = work.path() + "/lying.zip";
        const QByteArray name = ("b/Files/" + owner + "/a.bin").toUtf8();
        // 3 MB of data under a claim of 1 MB. Stored, the entry passes the checks made before
        // unpacking, so the excess can come to light only while its data is being written.
        makeZip(zip, {{"b/db.json", "{}"},
                      {name, QByteArray(3 * 1024 * 1024, '\0'), 0, false, true, 1024 * 1024}});
        const QString target = work.path() + "/t";
        QVERIFY(QDir().mkpath(target));
        QCOMPARE(BackupFile::unpack(zip, target).errorDescription(), moreThanDeclared);
        QVERIFY(!QFileInfo::exists(target + "/" + name));

        const QString tmp = work.path() + "/tmp";
        ScopedTempPath scoped(tmp);
        // read must report the same error and also remove its own temporary folder, including
        // whatever had been unpacked before the failure.
        QCOMPARE(BackupFile::read(zip).errorDescription(), moreThanDeclared);
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unpacksOnlyFilesAndFoldersPrivately() {
        QTemporaryDir work;
        const QString zip = work.path() + "/plain.zip";
        // Files of another tool: no folder entries, wide modes; folders come from the paths.
        makeZip(zip, {{"b/db.json", "{}", S_IFREG | 0777},
                      {"b/Files/x/y.txt", "y", S_IFREG | 0644},
                      {"b/empty/", {}, S_IFDIR | 0777, true}});
        const QString target = work.path() + "/t";
        QVERIFY(QDir().mkpath(target));
        const BackupFile::Outcome unpacked = BackupFile::unpack(zip, target);
        QVERIFY2(unpacked.ok(), qPrintable(unpacked.errorDescription()));
        // "b/", "b/Files/" and "b/Files/x/" have no entries in the archive and are made from the
        // paths of the files in them.
        QCOMPARE(tree(target), (QMap<QString, QByteArray>{{"b/", {}},
                                                          {"b/db.json", "{}"},
                                                          {"b/Files/", {}},
                                                          {"b/Files/x/", {}},
                                                          {"b/Files/x/y.txt", "y"},
                                                          {"b/empty/", {}}}));
        // The archive asks for 0777 on both. The modes it carries are ignored in favour of private
        // ones.
        QCOMPARE(modeOf(target + "/b/db.json"), 0600);
        QCOMPARE(modeOf(target + "/b/empty"), 0700);
    }

    void addingFilesNeverOverwrites() {
        QTemporaryDir work;
        const QString from = work.path() + "/backup/Files";
        const QString to = work.path() + "/data/Files";
        writeFile(from + "/" + owner + "/new.txt", "from backup");
        writeFile(from + "/" + owner + "/kept.txt", "from backup");
        writeFile(from + "/" + owner + "/dangling.txt", "from backup");
        // Just the files directly in an owner's folder are merged; the expected tree below has no
        // "sub".
        writeFile(from + "/" + owner + "/sub/inner.txt", "sub-folder");
        writeFile(from + "/" + otherOwner + "/other.txt", "lower-case owner");
        writeFile(from + "/notes/n.txt", "not an owner");
        writeFile(from + "/loose.txt", "not an owner");
        writeFile(work.path() + "/elsewhere/secret.txt", "secret");
        QVERIFY(QFile::link(work.path() + "/elsewhere/secret.txt", from + "/" + owner + "/linked.txt"));
        // Has the form of an owner's id but is a link to a folder, so it must not be followed. The
        // copy of the name is needed because replace changes the string it is called on.
        QVERIFY(QFile::link(work.path() + "/elsewhere", from + "/" + QString(owner).replace("0A1B", "FFFF")));

        writeFile(to + "/" + owner + "/kept.txt", "mine");
        // A link already in the data folder is never written through.
        QVERIFY(
            QFile::link(work.path() + "/elsewhere/written-through.txt", to + "/" + owner + "/dangling.txt"));

        const BackupFile::Outcome added = BackupFile::addFiles(from, to);
        QVERIFY2(added.ok(), qPrintable(added.errorDescription()));
        // Compares everything in the data folder, so the skipped items are checked by their
        // absence: both links, the sub-folder, "notes" and the loose file.
        QCOMPARE(tree(to), (QMap<QString, QByteArray>{{owner + "/", {}},
                                                      {owner + "/new.txt", "from backup"},
                                                      {owner + "/kept.txt", "mine"},
                                                      {owner + "/dangling.txt@", {}},
                                                      {otherOwner + "/", {}},
                                                      {otherOwner + "/other.txt", "lower-case owner"}}));
        // Opening the dangling link for writing would have created this file, although a simple
        // test for existence reports nothing at the link.
        QVERIFY(!QFileInfo::exists(work.path() + "/elsewhere/written-through.txt"));
        QCOMPARE(modeOf(to + "/" + owner + "/new.txt"), 0600);
        QCOMPARE(modeOf(to + "/" + otherOwner), 0700);

        // A second import of the same files changes nothing.
        writeFile(from + "/" + owner + "/new.txt", "changed in backup");
        // A name already taken counts as success even when the contents differ, which lets an
        // interrupted import be repeated.
        QVERIFY(BackupFile::addFiles(from, to).ok());
        QCOMPARE(readFile(to + "/" + owner + "/new.txt"), QByteArray("from backup"));

        // A missing source folder is an error here, unlike in BackupFile::write, where it means
        // that there are no attachments.
        QVERIFY(!BackupFile::addFiles(work.path() + "/missing", to).ok());
    }

    void countsMissingFiles() {
        QTemporaryDir work;
        const QString data = work.path() + "/data/Files";
        const QString backup = work.path() + "/backup/Files";
        writeFile(data + "/" + owner + "/here.txt", "x");
        writeFile(backup + "/" + owner + "/carried.txt", "x");
        writeFile(work.path() + "/data/outside.txt", "x");
        // "../outside.txt" leads from the data's Files folder to a file that does exist, so it
        // must count as missing because of its form. The repeated gone.txt counts twice.
        const QStringList stored{owner + "/here.txt", owner + "/carried.txt",
                                 owner + "/gone.txt", owner + "/gone.txt",
                                 "../outside.txt",    owner + "/../../data/outside.txt"};
        // Of six names here.txt is found in the data and carried.txt in the backup, which leaves
        // 4. Without a backup folder carried.txt is missing too, making 5.
        QCOMPARE(BackupFile::missingFiles(stored, data, backup), 4);
        QCOMPARE(BackupFile::missingFiles(stored, data, std::nullopt), 5);
    }

    // Anything at a name takes it, a dangling link too.
    void findsAnUnusedName() {
        QTemporaryDir work;
        const QString stem = work.path() + "/db-before-import-1";
        // The first choice has no number, and numbering then starts at 2.
        QCOMPARE(BackupFile::unusedPath(stem, ".json"), stem + ".json");
        writeFile(stem + ".json", "{}");
        // A plain existence check follows the link and finds nothing, so the link itself has to be
        // looked for. The folder at -3 takes its name just the same, which leaves -4.
        QVERIFY(QFile::link(work.path() + "/nowhere", stem + "-2.json"));
        QVERIFY(QDir().mkdir(stem + "-3.json"));
        QCOMPARE(BackupFile::unusedPath(stem, ".json"), stem + "-4.json");
    }

    void namesTheArchiveByTheUtcDate() {
        // Half an hour before midnight UTC, a clock set to London summer time already shows 1
        // July, yet the name keeps 30 June. This differs from the daily copies, which go by the
        // local date.
        QCOMPARE(BackupFile::suggestedFileName(QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC)),
                 QStringLiteral("VedoveRevuze-backup-2026-06-30.zip"));
        // The other side of midnight: ten minutes into the day in UTC, clocks further west still
        // show 3 March.
        QCOMPARE(BackupFile::suggestedFileName(QDateTime(QDate(2026, 3, 4), QTime(0, 10), Qt::UTC)),
                 QStringLiteral("VedoveRevuze-backup-2026-03-04.zip"));
    }
};

TAMREL_TEST(BackupFileTest)

} // namespace BackupFileTestFile
#include "BackupFileTest.moc"
