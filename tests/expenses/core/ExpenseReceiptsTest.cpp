/*
 * Checks receipt files from copy to trash: how they are named and limited, which sources and
 * folders are refused, and how an expense and its file stay in step. A receipt is first copied
 * into the project's folder, which changes no data, and then set on an expense, which sends the
 * file it replaces to the trash. The same letting go is tried by deleting the expense and by
 * saving a draft. Failures are read from the store's lastError, and each refusal is also checked
 * on disk. Receipts supplies the store and folder, and LinkedTrash makes the trash unusable for as
 * long as it lives.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseDraft.h"
#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/ProjectExpenses.h"
#include "expenses/core/Suppliers.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace ExpenseReceiptsTestFile {

// One project with one expense that has no receipt yet. dir must stay above store, whose options
// come from it.
struct Receipts {
    FreshDataDir dir;
    QTemporaryDir outside;
    Store store{dir.options()};
    Project project = Project::create(QStringLiteral("Site"));
    Expense expense = Expense::create();

    Receipts() {
        expense.cost = 12;
        project.setExpenseList({expense});
        store.update([&](Database& db) { db.projects.append(project); });
    }
    // Spells the path out by hand instead of asking ExpenseReceipts, so the tests also pin the
    // layout on disk: "Files", then the project's id in capitals without braces.
    QString folder() const {
        return dir.path() + QStringLiteral("/Files/") + project.id.toString(QUuid::WithoutBraces).toUpper();
    }
    bool stored(const ProjectFile& file) const {
        return QFileInfo::exists(folder() + QLatin1Char('/') + file.storedName);
    }
    // The lookup is dereferenced unchecked, so call this only while the expense exists. An empty
    // result means that the expense has no receipt.
    std::optional<ProjectFile> receipt() const {
        return Suppliers::expense(store.db(), project.id, expense.id)->receipt;
    }
    // Makes a file holding the seven bytes "receipt" outside the data folder and copies it in.
    // Calling it twice with one name gives two stored files.
    ProjectFile copy(const QString& name) {
        const auto file =
            ExpenseReceipts::copyReceipt(store, makeFile(outside.path(), name, -1, "receipt"), project.id);
        if (!file)
            qFatal("copy failed");
        return *file;
    }
};

// The user's trash a link to a folder elsewhere while it lives: nothing can go to it.
class LinkedTrash {
public:
    // Moves the present trash aside, then puts a link in its place. The order matters, as a link
    // can't be made where something already exists. If there is no trash yet, the rename just
    // fails and the link is still made. XDG_DATA_HOME has to be set by then, since the path is
    // built from it.
    LinkedTrash() : m_trash(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash")) {
        QDir().rename(m_trash, m_aside.filePath(QStringLiteral("Trash")));
        QFile::link(m_elsewhere.path(), m_trash);
    }
    // Removing a link leaves its target alone. It has to go before the rename, which would not
    // replace an existing entry.
    ~LinkedTrash() {
        QFile::remove(m_trash);
        QDir().rename(m_aside.filePath(QStringLiteral("Trash")), m_trash);
    }
    // A copy would undo the setup a second time when destroyed.
    LinkedTrash(const LinkedTrash&) = delete;
    LinkedTrash& operator=(const LinkedTrash&) = delete;
    // What went through the link into the folder behind it; an empty list means that nothing was
    // moved there.
    QStringList reached() const {
        return QDir(m_elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private:
    QString m_trash;
    QTemporaryDir m_aside, m_elsewhere;
};

class ExpenseReceiptsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedAsReceiptUuidAndTheFilesOwnName() {
        Receipts r;
        const ProjectFile a = r.copy(QStringLiteral("Café receipt 1.pdf"));
        const ProjectFile b = r.copy(QStringLiteral("Café receipt 1.pdf"));
        for (const ProjectFile& file : {a, b}) {
            QVERIFY(file.storedName.startsWith(QLatin1String("receipt-")));
            QVERIFY(file.storedName.endsWith(QStringLiteral("-Café receipt 1.pdf")));
            // "receipt-" is 8 characters, the uuid without braces 36 and the dash 1, so this
            // 18-character name gives 63 in all.
            QCOMPARE(file.storedName.size(), QStringLiteral("receipt-").size() + 36 + 1 + file.name.size());
            QCOMPARE(file.name, QStringLiteral("Café receipt 1.pdf"));
            QCOMPARE(file.size, qint64(7));
            QVERIFY(r.stored(file));
            // Qt keeps permissions in hex digits, the last two for group and others, so the mask
            // proves that neither has any access to the copy.
            QCOMPARE(QFileInfo(r.folder() + QLatin1Char('/') + file.storedName).permissions() & 0x0077, 0);
        }
        // The same name copied twice must not overwrite the first file; the uuid keeps them apart.
        QVERIFY(a.storedName != b.storedName);
        QVERIFY(!r.store.lastError());
        // Copying changes nothing in the workspace.
        QVERIFY(!r.receipt());
    }

    // kind either names a special source or is the size in bytes of a plain file. An empty error
    // means the copy must succeed; otherwise error is how the message must begin, as the detail
    // after the colon varies.
    void capAndRefusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        // 25 × 1024 × 1024 = 26214400 bytes, and the limit itself is still allowed.
        QTest::newRow("exactly 25 MB") << QStringLiteral("26214400") << QString();
        QTest::newRow("one byte more")
            << QStringLiteral("26214401") << QStringLiteral("Receipts and invoices can be up to 25 MB.");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Couldn't add the file: ");
        // A link is followed: to a file it is added, to a folder refused.
        QTest::newRow("link") << QStringLiteral("link") << QString();
        QTest::newRow("link to a folder")
            << QStringLiteral("folder link") << QStringLiteral("Couldn't add the file: ");
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so it
        // has to be refused without such a wait.
        QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("Couldn't add the file: ");
        // /dev/zero never reaches an end, so reading until the data stops would not finish.
        QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("Couldn't add the file: ");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("Couldn't add the file: ");
    }
    void capAndRefusals() {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        Receipts r;
        const QString base = r.outside.path();
        QString path;
        if (kind == QLatin1String("folder")) {
            path = base + QStringLiteral("/folder.pdf");
            QDir().mkpath(path);
        } else if (kind == QLatin1String("link")) {
            path = base + QStringLiteral("/link.pdf");
            QFile::link(makeFile(base, QStringLiteral("target.pdf"), -1, "receipt"), path);
        } else if (kind == QLatin1String("folder link")) {
            path = base + QStringLiteral("/folder link.pdf");
            QDir().mkpath(base + QStringLiteral("/folder"));
            QFile::link(base + QStringLiteral("/folder"), path);
        } else if (kind == QLatin1String("fifo")) {
            path = base + QStringLiteral("/pipe.pdf");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("missing")) {
            path = base + QStringLiteral("/gone.pdf");
        } else {
            // Every other kind is a number, used as the size of the file to make.
            path = makeFile(base, QStringLiteral("scan.pdf"), kind.toLongLong(), "receipt");
        }
        const auto file = ExpenseReceipts::copyReceipt(r.store, path, r.project.id);
        QCOMPARE(file.has_value(), error.isEmpty());
        if (error.isEmpty()) {
            QVERIFY(r.stored(*file));
            // For a link the size must be that of the target's seven bytes: the contents are
            // copied, not the link.
            QCOMPARE(QFileInfo(r.folder() + QLatin1Char('/') + file->storedName).size(),
                     kind == u"link" ? qint64(strlen("receipt")) : kind.toLongLong());
            return;
        }
        QVERIFY(r.store.lastError());
        QVERIFY2(r.store.lastError()->startsWith(error), qPrintable(*r.store.lastError()));
        // Nothing was left in the folder, not even a partial copy.
        QCOMPARE(QDir(r.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 0);
    }

    // A link planted in place of "Files" or the project's folder would take the copy wherever it
    // points: refused, said in the attachments' sentence, and nothing written at its target.
    void aLinkedFolderTakesNoReceipt_data() {
        QTest::addColumn<bool>("projectFolder"); // else "Files" itself
        QTest::newRow("Files") << false;
        QTest::newRow("the project's folder") << true;
    }
    void aLinkedFolderTakesNoReceipt() {
        QFETCH(bool, projectFolder);
        Receipts r;
        QTemporaryDir elsewhere;
        const QString at = projectFolder ? r.folder() : r.dir.path() + QStringLiteral("/Files");
        // Whatever setup already created here is cleared first, since QFile::link doesn't replace
        // an existing entry.
        QVERIFY(!QFileInfo::exists(at) || QDir(at).removeRecursively());
        // For the project's folder the parent is "Files", which must be there before a link can be
        // made inside it.
        QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
        QVERIFY(QFile::link(elsewhere.path(), at));
        const QString source = makeFile(r.outside.path(), QStringLiteral("scan.pdf"), -1, "receipt");

        QVERIFY(!ExpenseReceipts::copyReceipt(r.store, source, r.project.id));
        QCOMPARE(r.store.lastError(),
                 std::optional<QString>(QStringLiteral("The folder attached files are kept in is a link or "
                                                       "isn't yours, so nothing was added.")));
        // Hidden entries are listed too, so a partial copy under a dotted name would also show.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // The link must still be a link: the copy may not swap it for a real folder to get its
        // way.
        QVERIFY(QFileInfo(at).isSymLink());
    }

    void setReplaceAndRemoveEachUndoInOneStep() {
        Receipts r;
        const ProjectFile first = r.copy(QStringLiteral("a.pdf"));
        ActionTrace trace = traceAction(
            r.store, [&] { ExpenseReceipts::setReceipt(r.store, first, r.project.id, r.expense.id); });
        // Setting a receipt is one change, and a single undo must take it back completely.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(r.receipt(), std::optional<ProjectFile>(first));

        // The same file again trashes nothing.
        ExpenseReceipts::setReceipt(r.store, first, r.project.id, r.expense.id);
        // setReceipt trashes the file it replaces, so without telling the same file apart it would
        // throw away the very one it sets.
        QVERIFY(r.stored(first));

        const ProjectFile second = r.copy(QStringLiteral("b.jpg"));
        trace = traceAction(
            r.store, [&] { ExpenseReceipts::setReceipt(r.store, second, r.project.id, r.expense.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(r.receipt(), std::optional<ProjectFile>(second));
        QVERIFY(!r.stored(first));
        QVERIFY(r.stored(second));

        // Undo and redo are checked on the expense's data alone; the first file had already left
        // the folder when it was replaced.
        r.store.undo();
        QCOMPARE(r.receipt(), std::optional<ProjectFile>(first));
        r.store.redo();
        QCOMPARE(r.receipt(), std::optional<ProjectFile>(second));

        // Removing through the sheet: saved once, then the file goes.
        ExpenseDraft draft(r.project.id, *Suppliers::expense(r.store.db(), r.project.id, r.expense.id));
        draft.removeReceipt(r.store);
        QVERIFY(r.stored(second)); // still the saved expense's until the sheet saves
        trace = traceAction(r.store, [&] { draft.save(r.store); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(!r.receipt());
        QVERIFY(!r.stored(second));
        r.store.undo();
        QCOMPARE(r.receipt(), std::optional<ProjectFile>(second));

        // Removing a file that is already gone says nothing.
        r.store.setLastError(std::nullopt);
        ExpenseReceipts::removeReceipt(r.store, r.project.id, second);
        QVERIFY(!r.store.lastError());
    }

    void aDeletedExpenseTakesNoReceipt() {
        Receipts r;
        const ProjectFile file = r.copy(QStringLiteral("a.pdf"));
        // The file is copied while the expense exists and the expense is deleted before the
        // receipt is set, as when a copy finishes too late.
        ProjectExpenses::remove(r.store, r.project.id, r.expense.id);
        const Database before = r.store.db();
        ExpenseReceipts::setReceipt(r.store, file, r.project.id, r.expense.id);
        QVERIFY(r.store.db().projects.first() == before.projects.first());
        QVERIFY(r.stored(file)); // the copy stays in the folder
    }

    // A receipt that can't go to the Trash stays on its expense with its file, whichever way it was
    // let go, and the user reads why.
    void aReceiptTheTrashCantTakeStaysOnItsExpense_data() {
        // action picks the way the receipt is let go, and message is the whole error text
        // expected, compared exactly.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        const QString kept = QStringLiteral("a.pdf couldn't be moved to the Trash, so it was kept. Your "
                                            "Trash folder is a link or isn't yours.");
        QTest::newRow("expense deleted") << "delete" << kept;
        QTest::newRow("expense deleted through a linked project folder")
            << "delete through a link"
            << "a.pdf couldn't be moved to the Trash, so it was kept. The folder attached files are kept in "
               "is a link or isn't yours.";
        // Two sentences, because two files are stuck: a.pdf can't be trashed and so stays on the
        // expense, and then b.pdf, which no expense took, can't be trashed either.
        QTest::newRow("replaced from the row")
            << "replace"
            << kept +
                   QStringLiteral("\nb.pdf couldn't be moved to the Trash and stays in the data folder. Your "
                                  "Trash folder is a link or isn't yours.");
        QTest::newRow("removed in the sheet") << "remove in sheet" << kept;
        // Only a.pdf is reported here: b.pdf still belongs to the open draft, so a refused save
        // doesn't try to clear it away.
        QTest::newRow("replaced in the sheet") << "replace in sheet" << kept;
    }
    void aReceiptTheTrashCantTakeStaysOnItsExpense() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Receipts r;
        const ProjectFile a = r.copy(QStringLiteral("a.pdf"));
        const ProjectFile b = r.copy(QStringLiteral("b.pdf"));
        ExpenseReceipts::setReceipt(r.store, a, r.project.id, r.expense.id);
        // Taken once the receipt is set, so the comparison at the end requires both the expense
        // and its link to a.pdf to be unchanged.
        const Project before = r.store.db().projects.first();
        // Optional because the linked-folder row needs a working trash. It is declared after r, so
        // it is destroyed first and puts the trash back while the data folder still exists.
        std::optional<LinkedTrash> trash;
        QTemporaryDir elsewhere;
        // Where a.pdf's bytes must still be at the end; the linked-folder row changes this to the
        // real place, so the check doesn't depend on the link.
        QString held = r.folder() + QLatin1Char('/') + a.storedName;
        if (action == u"delete through a link") {
            // The project's folder moved elsewhere, a link left in its place.
            QVERIFY(QDir().rename(r.folder(), elsewhere.filePath(QStringLiteral("moved"))));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("moved")), r.folder()));
            held = elsewhere.filePath(QStringLiteral("moved/")) + a.storedName;
        } else {
            // Only now, with both copies made and a.pdf set, does the trash become unusable, so
            // setup itself runs normally.
            trash.emplace();
        }
        ExpenseDraft draft(r.project.id, *Suppliers::expense(r.store.db(), r.project.id, r.expense.id));
        // An edit besides the receipt: a refused save must drop it as well, leaving the stored
        // cost at 12 and not 30.
        draft.expense().cost = 30;
        // Covers both delete rows, which differ only in what was linked above.
        if (action.startsWith(u"delete")) {
            ProjectExpenses::remove(r.store, r.project.id, r.expense.id);
        } else if (action == u"replace") {
            ExpenseReceipts::setReceipt(r.store, b, r.project.id, r.expense.id);
        } else {
            if (action == u"remove in sheet")
                draft.removeReceipt(r.store);
            else
                draft.expense().receipt = b;
            // The refusal is also returned, so the caller can tell that the draft wasn't stored.
            QVERIFY(!draft.save(r.store));
        }
        QCOMPARE(r.store.lastError(), std::optional<QString>(message));
        QVERIFY(r.store.db().projects.first() == before);
        QCOMPARE(readFile(held), QByteArray("receipt"));
        if (trash)
            QCOMPARE(trash->reached(), QStringList());
    }

    void deletingTrashesTheReceiptAndLeavesNoEmptyList() {
        Receipts r;
        const ProjectFile file = r.copy(QStringLiteral("a.pdf"));
        ExpenseReceipts::setReceipt(r.store, file, r.project.id, r.expense.id);
        ProjectExpenses::remove(r.store, r.project.id, r.expense.id);
        QVERIFY(!r.stored(file));
        // Deleting the last expense leaves the optional list unset rather than set and empty.
        QVERIFY(!r.store.db().projects.first().expenses.has_value());
    }
};

TAMREL_TEST(ExpenseReceiptsTest)

} // namespace ExpenseReceiptsTestFile
#include "ExpenseReceiptsTest.moc"
