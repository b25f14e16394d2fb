/*
 * Runs a store on a data folder of its own in each test and compares three views of the outcome:
 * the workspace in memory, the file on disk and the signals sent. A change made through update is
 * in memory at once, joins the open undo step, and reaches the disk when the delay runs out or
 * saveNow is called. Tests that depend on the order of writes hold the writer's thread with
 * semaphores, and must hand out enough permits before they wait for the store. Tests that depend
 * on dates or on file names with a time in them fix the clock first.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Json.h"
#include "model/core/StoredFile.h"
#include "store/core/Attachments.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <thread>

#include <sys/stat.h>

namespace StoreTestFile {

// Clears the number whatever create gave it, so a number seen later, such as P-0001, must have
// come from the store.
Project unnumberedProject(const QString& name) {
    Project project = Project::create(name);
    project.number.reset();
    return project;
}

// A writer held at the start of each delayed write until the test lets it go.
struct HeldWriter {
    // Gains one permit per delayed write that begins, and waitForWrite takes one, so each call
    // answers for a different write.
    QSemaphore entered;
    // Each delayed write uses up one permit. Permits can be given ahead: release(2) lets the held
    // write go and the next one pass without stopping. With too few, the writer stays blocked, and
    // so does whatever waits for it.
    QSemaphore release;
    // Atomic because the writer's thread counts while the test's thread reads.
    std::atomic<int> writes = 0;
    // The hook keeps a pointer to this object, so the HeldWriter must outlive the store. The tests
    // declare it before the store, which is then destroyed first.
    StoreOptions options(const FreshDataDir& dir) {
        StoreOptions options = dir.options();
        options.beforeWrite = [this] {
            ++writes;
            entered.release();
            release.acquire();
        };
        return options;
    }
    // Waits, running the window's thread, until a delayed write is under way.
    bool waitForWrite() {
        QElapsedTimer clock;
        clock.start();
        // Polls instead of blocking in acquire: the delay ends on this thread's event loop, so a
        // blocked thread would wait for a write that could not begin. After 30 seconds the answer
        // is false, and the test fails rather than hangs.
        while (!entered.tryAcquire()) {
            if (clock.elapsed() > 30000)
                return false;
            QTest::qWait(10);
        }
        return true;
    }
};

// Reads the name back from the data folder, not from the store's memory, so it tells what has
// really been written.
QString storedName(const FreshDataDir& dir) {
    return storedWorkspace(dir).settings.businessName;
}

// The lambda returns nothing, which update takes as a change to keep. A lambda that returns a bool
// can decline, as anUpdateThatDeclinesWritesNothing shows.
void rename(Store& store, const QString& name) {
    store.update([&](Database& db) { db.settings.businessName = name; });
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. QVERIFY and QCOMPARE return from the slot when they fail, so anything
// that must happen regardless has to come before them or sit in a destructor.
class StoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test and every data row, failed ones included. Without it a
    // fixed time would carry over into the next test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void firstLaunchMakesTheOwnerAndSavesAtOnce() {
        FreshDataDir dir;
        Store store{dir.options()};
        QVERIFY(QFileInfo(dir.file(QStringLiteral("Files"))).isDir());
        // Nothing has run the event loop since the constructor, so the file can't be the work of a
        // delayed save.
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("db.json"))));
        QCOMPARE(store.db().team.size(), 1);
        QCOMPARE(store.db().team.first().role, TeamRole::owner);
        QVERIFY(!store.db().team.first().name.isEmpty());
        QCOMPARE(store.db().settings.meId, std::optional<QUuid>(store.db().team.first().id));
        QCOMPARE(storedWorkspace(dir).team.size(), 1);
        QVERIFY(!store.canUndo());
        QVERIFY(!store.showSetup()); // the app decides, once the workspace is loaded
        QVERIFY(!store.lastError());
        QCOMPARE(Store::current(), &store);
        // Masks the permissions down to reading by group and others, and expects no bit to be
        // left.
        QCOMPARE(QFileInfo(dir.file(QStringLiteral("db.json"))).permissions() &
                     (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    // A data folder made where nothing was: every folder made on the way is the user's alone.
    void newDataFolderAndItsParentsArePrivate() {
        FreshDataDir dir;
        StoreOptions options = dir.options();
        // Neither level of this path exists yet, so the store has to make both, and Files inside
        // them.
        options.folder = dir.file(QStringLiteral("new/VedoveRevuze"));
        // With a mask of 022 a folder made with default rights comes out as 0755, open to group
        // and others, so the test passes only if the store narrows the rights itself. The mask
        // belongs to the whole process, so it is put back before any check can return early.
        const mode_t umask = ::umask(022);
        { Store store{options}; }
        ::umask(umask);
        const QFile::Permissions open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const char* folder : {"new", "new/VedoveRevuze", "new/VedoveRevuze/Files"}) {
            QVERIFY2(QFileInfo(dir.file(QLatin1String(folder))).isDir(), folder);
            QVERIFY2((QFileInfo(dir.file(QLatin1String(folder))).permissions() & open) == 0, folder);
        }
    }

    void firstLaunchSavesTheWorkspaceTheOptionsFill() {
        FreshDataDir dir;
        StoreOptions options = dir.options();
        // The projects go in without numbers, and the loop over the saved file below expects each
        // to have one: numbering covers the filled workspace before its first save.
        options.fillNew = [](Database& db) {
            db.clients.append(Client::create(QStringLiteral("Sample")));
            db.projects = {unnumberedProject(QStringLiteral("One")),
                           unnumberedProject(QStringLiteral("Two"))};
        };
        Store store{options};
        QVERIFY(!store.canUndo());
        QCOMPARE(store.db().team.size(), 1); // filled after the owner was made
        const Database saved = storedWorkspace(dir);
        QCOMPARE(saved.clients.size(), 1);
        QCOMPARE(saved.projects.size(), 2);
        for (const Project& project : saved.projects)
            QVERIFY(project.number && !project.number->isEmpty());

        // Only a brand-new workspace is filled.
        Store reloaded{options};
        // The same options would append a second client if the fill ran again, so a count of one
        // shows that it was skipped.
        QCOMPARE(reloaded.db().clients.size(), 1);
    }

    // An existing file with nothing in it is not a first launch: no owner is made, so the team
    // stays empty, and no copy is put aside.
    void emptyObjectIsAnEmptyWorkspace() {
        FreshDataDir dir;
        dir.write(QStringLiteral("db.json"), "{}");
        Store store{dir.options()};
        QVERIFY(!store.lastError());
        QVERIFY(store.db().team.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("db-unreadable-*")}).size(), 0);
    }

    // The reason follows a sentence: a record's path as stored, a reason of the whole file as a
    // sentence of its own.
    void unreadableFileIsKeptAsideAndReplacedLater_data() {
        QTest::addColumn<QByteArray>("bad");
        // Only the start of the reason is compared, so the rest of the parser's wording may change
        // without breaking the rows.
        QTest::addColumn<QString>("reason");
        QTest::newRow("a record")
            << QByteArray(R"({"clients":[{"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","name":"x"}]})")
            << QStringLiteral("clients[0].");
        QTest::newRow("not JSON") << QByteArray("{") << QStringLiteral("The file isn't valid JSON (");
    }
    void unreadableFileIsKeptAsideAndReplacedLater() {
        QFETCH(QByteArray, bad);
        QFETCH(QString, reason);
        FreshDataDir dir;
        dir.write(QStringLiteral("db.json"), bad);
        // The copy's name holds the time in whole seconds since 1970, so the clock has to stand
        // still for the name to be known.
        Clock::setNow(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        Store store{dir.options()};
        QVERIFY(store.lastError());
        QVERIFY2(
            store.lastError()->startsWith(
                QStringLiteral(
                    "Your data file couldn't be read, so a copy was kept and a new workspace started. ") +
                reason),
            qPrintable(*store.lastError()));
        // The copy must match the bad file byte for byte, since it is all the user has left of it.
        QCOMPARE(dir.read(QStringLiteral("db-unreadable-1700000000.json")), bad);
        QVERIFY(store.db().team.isEmpty());
        // Until this write the bad file may still be in place. Afterwards db.json has to parse
        // again, as an empty workspace.
        settle(store);
        QVERIFY(storedWorkspace(dir).clients.isEmpty());
    }

    void aFileThatCantBeOpenedIsNeverReplaced() {
        FreshDataDir dir;
        // A folder in the file's place can't be opened, whoever runs the test.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("db.json")));
        Store store{dir.options()};
        QVERIFY(store.lastError() && store.lastError()->contains(QStringLiteral("won't be saved over it")));
        // The launch's own repairs are no change of the user's: nothing is said to be lost.
        QVERIFY(!store.unwrittenChanges());
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Changed"); });
        const SaveResult saved = store.saveNow();
        // Declining to save over the file is not a failure: written is false while ok() is true. A
        // caller that wants to know whether data reached the disk must look at written.
        QVERIFY(!saved.written && saved.ok());
        QVERIFY(QFileInfo(dir.file(QStringLiteral("db.json"))).isDir());
        // What the user changed is in memory only, and the quit can say so, even once the history
        // has gone.
        store.clearUndoHistory();
        // The answer can't come from the undo stack, which has just been emptied, so the store has
        // to remember the unsaved change separately.
        QVERIFY(store.unwrittenChanges());
        QVERIFY(store.unwrittenChanges()->startsWith(QStringLiteral("Couldn't save: ")));
    }

    void anUnreadableFileWhoseCopyFailsIsNeverReplaced() {
        FreshDataDir dir;
        const QByteArray bad = "not json";
        dir.write(QStringLiteral("db.json"), bad);
        Clock::setNow(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        // A folder takes the very name the copy would get at the fixed time, so making the copy
        // fails whatever rights the test runs with.
        QVERIFY(
            QDir(dir.path()).mkdir(QStringLiteral("db-unreadable-1700000000.json"))); // copy can't be made
        Store store{dir.options()};
        QVERIFY(store.lastError() &&
                store.lastError()->contains(QStringLiteral("no copy of it could be kept")));
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Changed"); });
        store.saveNow();
        // With no copy kept, this file is the only one holding the user's data, so even an
        // explicit save must leave its bytes alone.
        QCOMPARE(dir.read(QStringLiteral("db.json")), bad);
    }

    // Whole numbers too big for 32 bits once made the whole file unreadable.
    void outsizedWholeNumbersKeepTheWorkspace() {
        FreshDataDir dir;
        // Five billion is above both 2147483647 and 4294967295, the largest signed and unsigned
        // 32-bit numbers, so a narrowing anywhere between load and save would change it.
        const qint64 beyond = Q_INT64_C(5000000000);
        Database db;
        db.settings.paymentTermsDays = beyond;
        db.settings.numberPadding = beyond;
        db.quoteSettings.validDays = beyond;
        RecurringInvoice recurring = RecurringInvoice::create();
        recurring.anchorDay = beyond;
        db.recurring.append(recurring);
        dir.write(QStringLiteral("db.json"), Json::encode(db));

        Store store{dir.options()};
        QVERIFY(!store.lastError());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("db-unreadable-*")}).size(), 0);
        // Loading keeps the number as stored. The limits are applied where it is used, as the
        // invoice below shows.
        QCOMPARE(store.db().settings.paymentTermsDays, beyond);

        const QDateTime issued = localTime(2027, 1, 31);
        const Invoice invoice =
            InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {}, issued.toUTC());
        // Five billion days of terms are cut to maxTermsDays when the due date is worked out. Both
        // sides are compared as local dates, so the time zone of the machine doesn't matter.
        QCOMPARE(invoice.dueDate.toLocalTime().date(), issued.date().addDays(Settings::maxTermsDays));
        // The padding is cut to 20 digits: the first number becomes nineteen zeros and a 1 after
        // the prefix.
        QCOMPARE(invoice.number,
                 QStringLiteral("INV-") + QStringLiteral("1").rightJustified(20, QLatin1Char('0')));

        store.saveNow();
        // Reads the raw text, because decoding could hide a number written in another form. The
        // search relies on the encoder putting one space after the colon.
        const QByteArray saved = dir.read(QStringLiteral("db.json"));
        for (const char* key : {"paymentTermsDays", "numberPadding", "validDays", "anchorDay"})
            QVERIFY2(saved.contains("\"" + QByteArray(key) + "\": 5000000000"), key);
    }

    void brandColourRepair_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded");
        // The old default is matched without regard to case but otherwise exactly: a colour one
        // digit away, or the same one with a space in front, counts as the user's choice and
        // stays.
        QTest::newRow("old default, lower case") << "#16a34a"
                                                 << "#0682E2";
        QTest::newRow("old default") << "#16A34A"
                                     << "#0682E2";
        QTest::newRow("neighbour") << "#16A34B"
                                   << "#16A34B";
        QTest::newRow("with spaces") << " #16A34A"
                                     << " #16A34A";
    }
    void brandColourRepair() {
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        FreshDataDir dir;
        Database db;
        db.settings.brandHex = stored;
        dir.write(QStringLiteral("db.json"), Json::encode(db));
        Store store{dir.options()};
        QCOMPARE(store.db().settings.brandHex, loaded);
        // The repair belongs to loading, so the user isn't offered an undo for something they
        // didn't do.
        QVERIFY(!store.canUndo());
    }

    void changesCloserThanTheDelayAreOneSaveAndOneStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Lets any write left from the launch finish before the spy is attached, so the counts
        // cover only the changes made here.
        settle(store);
        QSignalSpy saves(&store, &Store::saved);
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("A"); });
        // The window's thread is held for less than the delay, so however slow the machine the
        // delay can't run out before the second change.
        QThread::msleep(Store::saveDelayMs / 2);
        store.update([](Database& db) { db.settings.email = QStringLiteral("a@b.c"); });
        settle(store);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(store.undoStack().size(), 1);
        QCOMPARE(storedWorkspace(dir).settings.email, QStringLiteral("a@b.c"));

        // The save before this closed the open step, so this change starts a second one instead of
        // joining the first.
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("B"); });
        settle(store);
        QCOMPARE(saves.size(), 2);
        QCOMPARE(store.undoStack().size(), 2);
    }

    void undoAndRedo() {
        FreshDataDir dir;
        Store store{dir.options()};
        QSignalSpy beeps(&store, &Store::beeped);
        // With no step to take back, undo leaves the workspace alone and beeps.
        store.undo();
        QCOMPARE(beeps.size(), 1);

        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Changed"); });
        QVERIFY(store.canUndo());
        store.undo(); // before the save ran: the pending change is the step
        QCOMPARE(store.db().settings.businessName, Settings::defaultBusinessName());
        QVERIFY(store.canRedo());
        store.redo();
        QCOMPARE(store.db().settings.businessName, QStringLiteral("Changed"));
        store.undo();
        store.redo();
        QCOMPARE(store.db().settings.businessName, QStringLiteral("Changed"));

        // A new change after an undo discards what could be redone.
        store.undo();
        store.update([](Database& db) { db.settings.phone = QStringLiteral("1"); });
        store.redo();
        // One beep is from the undo at the start and one from this refused redo. The undos and
        // redos between them had a step to work on and stayed silent.
        QCOMPARE(beeps.size(), 2);
        QCOMPARE(store.db().settings.phone, QStringLiteral("1"));
    }

    // The update isn't compared with what was there before, so even an empty lambda leaves a step.
    void writingTheSameValueIsAStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database&) {});
        QVERIFY(store.canUndo());
    }

    void fiftyStepsAreKept() {
        FreshDataDir dir;
        Store store{dir.options()};
        for (int i = 1; i <= 51; ++i) {
            // Sets 101 on the first pass and 151 on the last, so the value tells which step the
            // workspace stands at.
            store.update([i](Database& db) { db.settings.nextInvoiceNumber = 100 + i; });
            // Closes the step on each pass. Without it all 51 changes would fall within one delay
            // and merge into a single step.
            store.checkpoint(); // what the delayed save does first
        }
        // The 51st step pushes out the oldest, the one from the starting value to 101. Fifty undos
        // then lead from 151 back to 101 and no further.
        QCOMPARE(store.undoStack().size(), 50);
        for (int i = 0; i < 50; ++i)
            store.undo();
        QCOMPARE(store.db().settings.nextInvoiceNumber, 101); // the first change can't be undone
        QSignalSpy beeps(&store, &Store::beeped);
        store.undo();
        QCOMPARE(beeps.size(), 1);
    }

    void undoTakesBackANewProject() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db.projects.append(unnumberedProject(QStringLiteral("New"))); });
        QCOMPARE(store.db().projects.first().number, std::optional<QString>(QStringLiteral("P-0001")));
        settle(store);
        // The project and the number the store gave it belong to one step, so a single undo
        // removes both.
        store.undo();
        QVERIFY(store.db().projects.isEmpty());
    }

    void taxNameRepairAtSaveKeepsRedo() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0001");
        store.update([&](Database& db) { db.invoices.append(invoice); });
        settle(store);
        // Marking the invoice as sent makes the store fill in its tax name and currency, which the
        // test never sets.
        store.update([](Database& db) { db.invoices[0].sentAt = Clock::now(); });
        settle(store);
        QCOMPARE(store.db().invoices.first().taxName, std::optional<QString>(QStringLiteral("VAT")));
        QCOMPARE(store.db().invoices.first().currencyCode, std::optional<QString>(QStringLiteral("GBP")));

        store.undo(); // back to the unsent invoice in one step
        QVERIFY(!store.db().invoices.first().sentAt);
        // Saves the undone state. This write must not count as a new change, which would throw
        // away the redo.
        settle(store);
        QVERIFY(store.canRedo());
        store.redo();
        QVERIFY(store.db().invoices.first().sentAt);
        QCOMPARE(store.db().invoices.first().taxName, std::optional<QString>(QStringLiteral("VAT")));
    }

    void aNumberThatIsNotFiniteFailsTheSave() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QByteArray before = dir.read(QStringLiteral("db.json"));
        // JSON has no way to write a NaN, so the failure comes while encoding, before the old file
        // is touched.
        store.update([](Database& db) { db.settings.defaultVAT = std::nan(""); });
        const SaveResult saved = store.saveNow();
        QVERIFY(store.lastError() && store.lastError()->startsWith(QStringLiteral("Couldn't save: ")));
        QVERIFY(!saved.written);
        // The caller and the store's own error carry the same sentence, so either can be shown.
        QCOMPARE(saved.error, store.lastError());
        QCOMPARE(dir.read(QStringLiteral("db.json")), before);
    }

    // An undo can bring back a workspace that lists files no longer on disk, so the store checks
    // each record against the project's folder and drops those without a file.
    void undoDropsRecordsOfRemovedFiles() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        ProjectFile kept{
            QUuid::createUuid(), QStringLiteral("a.pdf"), QStringLiteral("kept-a.pdf"), 1, Clock::now(), {}};
        ProjectFile gone{
            QUuid::createUuid(), QStringLiteral("b.pdf"), QStringLiteral("gone-b.pdf"), 1, Clock::now(), {}};
        // From the project's folder this name climbs two levels to db.json, which does exist. A
        // bare test for existence would keep the record, so the name itself has to be rejected.
        ProjectFile hostile{
            QUuid::createUuid(), QStringLiteral("c"), QStringLiteral("../../db.json"), 1, Clock::now(), {}};
        project.files = {kept, gone, hostile};
        // The folder is named by the project's id in capitals and without braces. Another spelling
        // would miss it where file names are case-sensitive, and the kept record would be dropped
        // too.
        const QString folder = QStringLiteral("Files/") + project.id.toString(QUuid::WithoutBraces).toUpper();
        dir.write(folder + QStringLiteral("/kept-a.pdf"), "a");
        store.update([&](Database& db) { db.projects.append(project); });
        // Ends the step that added the project, so the undo below takes back only the new name and
        // the project remains to be checked.
        store.checkpoint();
        store.update([](Database& db) { db.projects[0].name = QStringLiteral("Renamed"); });
        store.undo();
        QCOMPARE(store.db().projects.first().files.size(), 1);
        QCOMPARE(store.db().projects.first().files.first().storedName, QStringLiteral("kept-a.pdf"));
    }

    // Once saved at once, the change is not written a second time when the delay ends.
    void anExplicitSaveEndsThePendingOne() {
        FreshDataDir dir;
        Store store{dir.options()};
        settle(store);
        QSignalSpy saves(&store, &Store::saved);
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Now"); });
        QVERIFY(store.savePending());
        QVERIFY(store.saveNow().written);
        QVERIFY(!store.savePending());
        // Waits 200 ms past the delay, long enough for a timer that was left running to cause a
        // second write and a second signal.
        QTest::qWait(Store::saveDelayMs + 200);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(store.undoStack().size(), 1); // the step ended as the delayed save ends it
        QCOMPARE(storedWorkspace(dir).settings.businessName, QStringLiteral("Now"));
    }

    // The delayed save writes on the writer's thread: the window's thread goes on with changes.
    void theDelayedSaveLeavesTheWindowsThreadFree() {
        FreshDataDir dir;
        HeldWriter writer;
        Store store{writer.options(dir)};
        QSignalSpy saves(&store, &Store::saved);
        rename(store, QStringLiteral("First"));
        QVERIFY(writer.waitForWrite());
        QVERIFY(store.savePending());
        rename(store, QStringLiteral("Second")); // runs while the write is held
        QCOMPARE(store.db().settings.businessName, QStringLiteral("Second"));
        QVERIFY(saves.isEmpty());
        // The hook stops the writer before it touches the file, so the old name must still be
        // there.
        QVERIFY(storedName(dir) != QStringLiteral("First"));
        // One permit is for the held write of First, the other for the write of Second that
        // follows it.
        writer.release.release(2);
        settle(store);
        QCOMPARE(storedName(dir), QStringLiteral("Second"));
        QCOMPARE(saves.size(), 2);
    }

    // A snapshot overtaken while it waits is never written; the newest is.
    void theNewestSnapshotWins() {
        FreshDataDir dir;
        HeldWriter writer;
        Store store{writer.options(dir)};
        rename(store, QStringLiteral("A"));
        QVERIFY(writer.waitForWrite());
        rename(store, QStringLiteral("B"));
        // A delay that runs out ends the undo step as it queues the snapshot.
        QTRY_COMPARE_WITH_TIMEOUT(store.undoStack().size(), 2, 30000); // B is queued
        rename(store, QStringLiteral("C"));
        QTRY_COMPARE_WITH_TIMEOUT(store.undoStack().size(), 3, 30000); // C replaces B in the queue
        // Three permits for two expected writes: if B were written after all, the count would show
        // 3 instead of the test hanging on a missing permit.
        writer.release.release(3);
        settle(store);
        QCOMPARE(writer.writes.load(), 2); // A, then C
        QCOMPARE(storedName(dir), QStringLiteral("C"));
        QCOMPARE(store.undoStack().size(), 3);
    }

    // Quitting saves at once: it waits for the write under way, then writes the newest workspace,
    // and a store that goes finishes the write it queued.
    void quittingWaitsForTheLastWrite() {
        FreshDataDir dir;
        HeldWriter writer;
        {
            Store store{writer.options(dir)};
            QSignalSpy saves(&store, &Store::saved);
            rename(store, QStringLiteral("Held"));
            QVERIFY(writer.waitForWrite());
            rename(store, QStringLiteral("Last"));
            // saveNow blocks this thread while it waits for the held write, so another thread has
            // to let that write go. The pause gives saveNow time to be waiting already.
            std::thread later([&] {
                QThread::msleep(100);
                writer.release.release();
            });
            const SaveResult result = store.saveNow();
            // Joined before the first check, because a failing check returns and destroying a
            // thread that hasn't been joined ends the program.
            later.join();
            QVERIFY(result.written && result.ok());
            QCOMPARE(storedName(dir), QStringLiteral("Last"));
            QVERIFY(!store.savePending());
            QTest::qWait(50); // the held write's outcome comes late and is passed over
            // Only the explicit save is announced. The held write was overtaken, so its result
            // sends no signal.
            QCOMPARE(saves.size(), 1);

            rename(store, QStringLiteral("Queued"));
            QVERIFY(writer.waitForWrite());
            // Queued is being written, so its step is closed. The count can only grow by one once
            // the delay of Going has run out too.
            const qsizetype steps = store.undoStack().size();
            rename(store, QStringLiteral("Going"));
            QTRY_COMPARE_WITH_TIMEOUT(store.undoStack().size(), steps + 1, 30000); // Going is queued
            // Both permits are given before the scope ends, since the store's destructor waits for
            // the held write and the queued one.
            writer.release.release(2);
        }
        QCOMPARE(storedName(dir), QStringLiteral("Going"));
    }

    // A delayed write that fails is told on the window's thread, as an explicit one is.
    void aFailedDelayedWriteReachesLastError() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QString dbPath = dir.file(QStringLiteral("db.json"));
        QVERIFY(QFile::remove(dbPath));
        QVERIFY(QDir().mkdir(dbPath)); // a folder where the file goes: the write fails
        QThread* toldOn = nullptr;
        connect(&store, &Store::lastErrorChanged, this, [&] { toldOn = QThread::currentThread(); });
        QSignalSpy saves(&store, &Store::saved);
        rename(store, QStringLiteral("Lost"));
        settle(store);
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't save: ")),
                 qPrintable(*store.lastError()));
        QCOMPARE(toldOn, QThread::currentThread());
        // A failed write sends lastErrorChanged but not saved, so a listener to saved can rely on
        // the file being there.
        QVERIFY(saves.isEmpty());
    }

    // A link planted where the program writes in its data folder: the write is refused, said in
    // one sentence, leaves the link's target alone, and works again once the link is gone.
    void aLinkWhereTheProgramWritesIsRefused_data() {
        // Each row names the place the link takes, whether it leads to a folder or a file, which
        // action meets it, and the exact sentence expected.
        QTest::addColumn<QString>("link"); // "<owner>" stands for the project's folder name
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<bool>("attach"); // else a save
        QTest::addColumn<QString>("sentence");
        QTest::newRow("db.json") << "db.json" << false << false
                                 << "Couldn't save: “db.json” is a link or not a plain file of yours, so "
                                    "it was left as it is and nothing was written.";
        QTest::newRow("the day's automatic copy")
            << "Backups/VedoveRevuze-auto-2026-03-05.json" << false << false
            << "The day's automatic copy “VedoveRevuze-auto-2026-03-05.json” is a link or not a plain "
               "file of yours, so it was left as it is and no copy was made.";
        QTest::newRow("Backups") << "Backups" << true << false
                                 << "The Backups folder is a link or isn't yours, so nothing was copied "
                                    "into it.";
        QTest::newRow("Files") << "Files" << true << true
                               << "The folder attached files are kept in is a link or isn't yours, so "
                                  "nothing was added.";
        QTest::newRow("a project's files") << "Files/<owner>" << true << true
                                           << "The folder attached files are kept in is a link or isn't "
                                              "yours, so nothing was added.";
    }
    void aLinkWhereTheProgramWritesIsRefused() {
        QFETCH(QString, link);
        QFETCH(bool, toFolder);
        QFETCH(bool, attach);
        QFETCH(QString, sentence);
        FreshDataDir dir;
        // The link leads into elsewhere, which holds one known file. A second entry there or
        // changed bytes would show that something was written through the link.
        QTemporaryDir elsewhere, sources;
        const QByteArray kept = "export PATH=/usr/bin\n";
        const QString target = elsewhere.filePath(QStringLiteral("keep.txt"));
        QFile keep(target);
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write(kept) == kept.size());
        keep.close();
        const QString source = sources.filePath(QStringLiteral("note.txt"));
        QFile note(source);
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("note") == 4);
        note.close();

        Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        Store store{dir.options()};
        const Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects = {project}; });
        QVERIFY(store.saveNow().ok());
        // Moves on a day after the first save, so the next one has an automatic copy for 5 March
        // to make. The two Backups rows depend on that.
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));

        const QString at =
            dir.file(link.replace(QStringLiteral("<owner>"), StoredFile::ownerFolderName(project.id)));
        QFileInfo there(at);
        // A link can't be made where something already stands, so a file or folder left by the
        // launch is cleared first. The day's copy isn't there yet, which the first condition
        // allows for.
        QVERIFY(!there.exists() || (there.isDir() ? QDir(at).removeRecursively() : QFile::remove(at)));
        QVERIFY(QFile::link(toFolder ? elsewhere.path() : target, at));

        const auto act = [&](const QString& name) {
            if (attach)
                Attachments::addFiles(store, project.id, {source});
            else
                StoreTestFile::rename(store, name);
            // Adding files gives no answer here, so that case counts as true and is judged by the
            // project's file count. A save is judged by whether it wrote.
            return attach || store.saveNow().written;
        };
        act(QStringLiteral("While linked"));
        QCOMPARE(store.lastError(), std::optional<QString>(sentence));
        // Hidden entries are listed too, so a temporary file left behind by a refused write would
        // also be noticed.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep.txt")});
        QCOMPARE(QFileInfo(target).size(), qint64(kept.size()));
        QFile unchanged(target);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), kept);
        // A refused file must leave no record in the project, which would otherwise list a file
        // that isn't there.
        QCOMPARE(Lookups::project(store.db(), project.id)->files.size(), 0);
        if (!attach)
            QCOMPARE(store.db().settings.businessName, QStringLiteral("While linked"));

        // Removes the link itself, not what it leads to. Where a folder stood, nothing is left, so
        // the store has to make the folder again for the next action to work.
        QVERIFY(QFile::remove(at));
        // Clears the first sentence, so any error found after the second action is a new one.
        store.setLastError(std::nullopt);
        QVERIFY(act(QStringLiteral("Unlinked")));
        QCOMPARE(store.lastError(), std::nullopt);
        if (attach) {
            QCOMPARE(Lookups::project(store.db(), project.id)->files.size(), 1);
        } else {
            QCOMPARE(storedName(dir), QStringLiteral("Unlinked"));
        }
        // The refused attempt doesn't use up the day: the next save on the same date still makes
        // the copy, as a real file.
        if (link.startsWith(QStringLiteral("Backups"))) {
            const QFileInfo copy(dir.file(QStringLiteral("Backups/VedoveRevuze-auto-2026-03-05.json")));
            QVERIFY(copy.isFile() && !copy.isSymLink());
        }
    }

    // The first launch of a day keeps the file as it was in Backups: copied by the write that
    // follows the load, on the writer's thread, before that write replaces it.
    void aNewDaysLaunchCopiesTheFileBeforeItsFirstWrite() {
        FreshDataDir dir;
        Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        {
            // The inner scope destroys this store before its file is read and before the next
            // store opens the same folder.
            Store store{dir.options()};
            rename(store, QStringLiteral("Yesterday"));
            QVERIFY(store.saveNow().ok());
        }
        const QByteArray before = dir.read(QStringLiteral("db.json"));
        const QString copy = QStringLiteral("Backups/VedoveRevuze-auto-2026-03-05.json");

        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        HeldWriter writer;
        Store store{writer.options(dir)};
        QVERIFY(writer.waitForWrite());
        // Loaded, and the window could be built: neither waited for the copy.
        const bool copiedAlready = QFileInfo::exists(dir.file(copy));
        // Let go before the check on copiedAlready: if that failed with the write still held, the
        // test would return and the store's destructor would wait for ever.
        writer.release.release();
        QVERIFY(!copiedAlready);
        settle(store);
        // The copy equals yesterday's bytes, so it was taken before the write that follows the
        // load replaced the file.
        QCOMPARE(dir.read(copy), before);
        QCOMPARE(storedName(dir), QStringLiteral("Yesterday"));
        QVERIFY(!store.lastError());
    }

    void aSaveSaysItWrote() {
        FreshDataDir dir;
        Store store{dir.options()};
        QSignalSpy saves(&store, &Store::saved);
        // Nothing has changed since the launch saved, yet an explicit save writes again and
        // announces it.
        const SaveResult saved = store.saveNow();
        QVERIFY(saved.written && saved.ok());
        QCOMPARE(saves.size(), 1);
    }

    // The change hook runs once per update, also when it numbers a new project.
    void anUpdateIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        const ActionTrace trace = traceAction(store, [&] {
            store.update([](Database& db) { db.projects.append(unnumberedProject(QStringLiteral("New"))); });
        });
        // Giving the project its number is part of the same update. A separate update for it would
        // make this 2 and leave an undo that removes only the number.
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(store.db().projects.first().number, std::optional<QString>(QStringLiteral("P-0001")));
    }

    void anUpdateThatDeclinesWritesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        settle(store);
        QSignalSpy changes(&store, &Store::changed);
        QVERIFY(!store.update([](Database& db) {
            // Edits before declining, to show that returning false also drops what the lambda has
            // already done.
            db.settings.businessName = QStringLiteral("Dropped");
            return false;
        }));
        QVERIFY(changes.isEmpty());
        // A declined update leaves no step and starts no delay, so nothing is written later
        // either.
        QVERIFY(!store.canUndo() && !store.savePending());
        QCOMPARE(store.db().settings.businessName, Settings::defaultBusinessName());
        QVERIFY(store.update([](Database& db) {
            db.settings.businessName = QStringLiteral("Kept");
            return true;
        }));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(store.db().settings.businessName, QStringLiteral("Kept"));
    }
};

TAMREL_TEST(StoreTest)

} // namespace StoreTestFile
#include "StoreTest.moc"
