/*
 * Follows records through the store's bin: binning them, restoring them, purging them for good and
 * expiring them with age. Binning takes a record out of its live list and appends a bin item;
 * restoring puts the record back, while purging also clears references to it, its files and
 * logins, and the undo history. The tests seed live records with Store::update, act by id, then
 * look at the lists, links, folders and undo state. Each test declares its data folder before its
 * store, so the store is destroyed first.
 */
#include "TestSupport.h"

#include "model/core/Fmt.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// Stands in for the login store and deletes nothing; it notes the calls in order, so a test can
// check which owners were purged and in what sequence.
struct RecordingVault : LoginVaultAccess {
    QList<QPair<LoginOwner, QUuid>> deleted;
    void deleteLogins(LoginOwner kind, const QUuid& ownerId) override { deleted.append({kind, ownerId}); }
};

// New items go to the end of the bin, so this is the record binned last. The bin must not be
// empty. Tests that need the item after a further change keep a copy of it or of its id.
const BinItem& lastBinItem(const Store& store) {
    return store.db().bin.last();
}

// A file in the owner's attachment folder, so a purge has something to trash.
QString makeOwnerFolder(const Store& store, const QUuid& owner) {
    // The folder name is the owner's id without braces in upper case. It has to match the name the
    // store looks for, or a purge would pass it by.
    const QString folder =
        store.filesFolder() + QLatin1Char('/') + owner.toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/receipt.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write("pdf");
    return folder;
}
} // namespace

class StoreBinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Purges move folders to the trash, which lives under the test-mode data location.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    // The expiry test fixes the clock, and that setting would otherwise carry over into the next
    // test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void binItemsGetTheirTitlesAndSubtitles() {
        FreshDataDir dir;
        Store store{QStringList()};
        Client unnamed = Client::create(QString());
        Client acme = Client::create(QStringLiteral("Acme"));
        Project site = Project::create(QStringLiteral("Website"), acme.id);
        Project loose = Project::create(QStringLiteral("Loose"));
        TaskItem internal = TaskItem::create(QString());
        TaskItem orphan = TaskItem::create(QStringLiteral("Logo"), loose.id);
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral(" inv-7 ");
        // Without a client or a currency of its own, the invoice must fall back to "No client" and
        // to the GBP of the settings. Its one line, 2 at 50, makes the 100 expected below.
        invoice.clientId.reset();
        invoice.currencyCode.reset();
        invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 2, 50, 0, {})};
        RecurringInvoice recurring = RecurringInvoice::create();
        recurring.name.clear();
        recurring.clientId = acme.id;
        recurring.frequency = Frequency::quarterly;
        store.update([&](Database& db) {
            db.settings.currencyCode = QStringLiteral("GBP");
            db.clients = {unnamed, acme};
            db.projects = {site, loose};
            db.tasks = {internal, orphan};
            db.invoices = {invoice};
            db.recurring = {recurring};
        });
        // The store numbered the project during the update, so the number is read back from there,
        // while the project is still live; the local copy does not have it.
        const QString projectNumber = *store.project(site.id)->number;

        auto check = [&](BinKind kind, const QString& title, const QString& subtitle) {
            QCOMPARE(lastBinItem(store).kind, kind);
            QCOMPARE(lastBinItem(store).title, title);
            QCOMPARE(lastBinItem(store).subtitle, subtitle);
        };
        store.binClient(unnamed.id);
        check(BinKind::client, QStringLiteral("Unnamed client"), QStringLiteral("0 project(s)"));
        // The subtitle is built from the client's name at the time of binning, so acme has to be
        // still live here and is binned near the end.
        store.binProject(site.id);
        check(BinKind::project, projectNumber + QStringLiteral(" Website"), QStringLiteral("Acme"));
        store.binTask(internal.id);
        check(BinKind::task, QStringLiteral("Untitled task"), QStringLiteral("Internal"));
        // Binning the project first leaves the task pointing at something no longer live. That
        // reads "No project", whereas a task that has no project id reads "Internal".
        store.binProject(loose.id);
        store.binTask(orphan.id);
        check(BinKind::task, QStringLiteral("Logo"), QStringLiteral("No project"));
        store.binInvoice(invoice.id);
        // The title keeps the number as typed, spaces included; trimming and ignoring case matter
        // for comparing numbers, not for showing them.
        check(BinKind::invoice, QStringLiteral(" inv-7 "),
              QStringLiteral("No client \u00B7 ") + Fmt::money(100, QStringLiteral("GBP")));
        store.binRecurring(recurring.id);
        // A recurring invoice without a name borrows its client's name as the title.
        check(BinKind::recurring, QStringLiteral("Acme"), QStringLiteral("Quarterly \u00B7 Acme"));
        // Puts the project back among the live ones while its bin item stays, so that acme has one
        // live project to count. Binning it again below adds a second item for the same project.
        store.update([&](Database& db) { db.projects.append(site); });
        store.binClient(acme.id);
        check(BinKind::client, QStringLiteral("Acme"), QStringLiteral("1 project(s)"));
        store.binProject(site.id);

        const Database& db = store.db();
        QVERIFY(db.clients.isEmpty() && db.projects.isEmpty() && db.tasks.isEmpty() &&
                db.invoices.isEmpty() && db.recurring.isEmpty());
        // Two clients, two projects, two tasks, an invoice and a recurring invoice make eight, and
        // the website project binned a second time makes nine.
        QCOMPARE(db.bin.size(), 9);
        // An unknown id changes nothing.
        store.binQuote(QUuid::createUuid());
        QCOMPARE(store.db().bin.size(), 9);
    }

    void binningAProjectStopsItsTimerWithoutLogging() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Timed"));
        store.update([&](Database& db) { db.projects = {project}; });
        store.startTimer(project.id, std::nullopt, QString());
        QVERIFY(store.db().timer);
        store.binProject(project.id);
        // A running timer must not outlive its project. The restored project has no time entries,
        // which shows that the running time was dropped and not logged on the way to the bin.
        QVERIFY(!store.db().timer);
        QVERIFY(store.restore(lastBinItem(store).id));
        QVERIFY(store.project(project.id)->timeEntries.isEmpty());
    }

    void binningAnInvoiceUnbillsAndRestoreRelinksWhatIsStillUnbilled() {
        FreshDataDir dir;
        Store store{QStringList()};
        Invoice billed = Invoice::create();
        billed.number = QStringLiteral("INV-0001");
        Invoice other = Invoice::create();
        other.number = QStringLiteral("INV-0002");
        Project project = Project::create(QStringLiteral("Work"));
        TimeEntry stays = TimeEntry::create(1, QString(), true);
        TimeEntry movesAway = TimeEntry::create(2, QString(), true);
        Expense expense = Expense::create();
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 100);
        // Time entries, an expense and a payment all point at the same invoice, to cover each kind
        // of link that binning has to undo.
        stays.invoiceId = movesAway.invoiceId = expense.invoiceId = payment.invoiceId = billed.id;
        project.timeEntries = {stays, movesAway};
        project.expenses = QList<Expense>{expense};
        project.payments = {payment};
        store.update([&](Database& db) {
            db.projects = {project};
            db.invoices = {billed, other};
        });

        store.binInvoice(billed.id);
        const BinItem item = lastBinItem(store);
        // The bin item remembers the ids of what it unlinked, which is what a later restore works
        // from. Sets are compared because the order of the links does not matter.
        QCOMPARE(QSet<QUuid>(item.links.begin(), item.links.end()),
                 (QSet<QUuid>{stays.id, movesAway.id, expense.id, payment.id}));
        Project now = *store.project(project.id);
        QVERIFY(!now.timeEntries[0].invoiceId && !now.timeEntries[1].invoiceId);
        QVERIFY(!now.expenseList().first().invoiceId && !now.payments.first().invoiceId);
        // The number stays reserved while the invoice is in the bin, so that a restore cannot
        // bring back a number given out in the meantime.
        QVERIFY(store.usedInvoiceNumbers().contains(Store::comparisonForm(QStringLiteral("INV-0001"))));

        // Billed elsewhere while the invoice was in the bin.
        store.update([&](Database& db) { db.projects[0].timeEntries[1].invoiceId = other.id; });

        // Restore links again only what has no invoice by now: the first entry, the expense and
        // the payment return to the billed invoice, while the second entry keeps the other one.
        QVERIFY(store.restore(item.id));
        QVERIFY(store.db().bin.isEmpty());
        // The restored invoice goes to the end of the list, not to its old place in front of the
        // other one.
        QCOMPARE(store.db().invoices.last().id, billed.id);
        now = *store.project(project.id);
        QCOMPARE(now.timeEntries[0].invoiceId, std::optional<QUuid>(billed.id));
        QCOMPARE(now.timeEntries[1].invoiceId, std::optional<QUuid>(other.id));
        QCOMPARE(now.expenseList().first().invoiceId, std::optional<QUuid>(billed.id));
        QCOMPARE(now.payments.first().invoiceId, std::optional<QUuid>(billed.id));

        // The binning and its unlinking undo as one step.
        store.checkpoint();
        // The checkpoints on both sides make the binning a step of its own. One undo must bring
        // back the links together with the invoice; undoing half of it would leave work unbilled.
        store.binInvoice(billed.id);
        store.checkpoint();
        store.undo();
        QVERIFY(store.db().bin.isEmpty());
        QCOMPARE(store.project(project.id)->timeEntries[0].invoiceId, std::optional<QUuid>(billed.id));
    }

    void restoreOfALiveOrUnreadableRecord() {
        FreshDataDir dir;
        Store store{QStringList()};
        TaskItem task = TaskItem::create(QStringLiteral("Twice"));
        store.update([&](Database& db) { db.tasks = {task}; });
        store.binTask(task.id);
        const BinItem item = lastBinItem(store);
        TaskItem changed = task;
        changed.title = QStringLiteral("Came back another way");
        store.update([&](Database& db) { db.tasks = {changed}; });
        // The task is live again under the same id. Restore still succeeds and removes the bin
        // item, but the live version wins and no second copy is added.
        QVERIFY(store.restore(item.id));
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().tasks.first().title, changed.title);
        QVERIFY(store.db().bin.isEmpty());

        // The stored data holds no readable project. Restore must then report failure and keep the
        // item, so that nothing is lost from the bin.
        BinItem broken = BinItem::create(BinKind::project, QStringLiteral("Broken"), QString(), "{}");
        store.update([&](Database& db) { db.bin = {broken}; });
        QVERIFY(!store.restore(broken.id));
        QVERIFY(!store.restore(QUuid::createUuid()));
        QCOMPARE(store.db().bin, QList<BinItem>{broken});
    }

    void purgingAProjectOrClientReachesItsReferencesFilesAndLogins_data() {
        QTest::addColumn<bool>("emptyAtOnce");
        QTest::newRow("one by one") << false;
        QTest::newRow("emptying the bin") << true;
    }
    void purgingAProjectOrClientReachesItsReferencesFilesAndLogins() {
        QFETCH(bool, emptyAtOnce);
        FreshDataDir dir;
        Store store{QStringList()};
        RecordingVault vault;
        store.setLoginVault(&vault);
        Client client = Client::create(QStringLiteral("Acme"));
        Project project = Project::create(QStringLiteral("Site"), client.id);
        // Belongs to the same client but is not binned, so it shows what purging the client does
        // to a live project.
        Project sibling = Project::create(QStringLiteral("Other"), client.id);
        TaskItem task = TaskItem::create(QStringLiteral("Build"), project.id);
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-1");
        invoice.projectId = project.id;
        invoice.clientId = client.id;
        Quote quote = Quote::create();
        quote.projectId = project.id;
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {project, sibling};
            db.tasks = {task};
            db.invoices = {invoice};
            db.quotes = {quote};
        });
        const QString projectFolder = makeOwnerFolder(store, project.id);
        const QString clientFolder = makeOwnerFolder(store, client.id);

        // The project is binned before the client, so it is first in the bin and is purged first
        // on either path. The log of the vault is checked in that order.
        store.binProject(project.id);
        store.binClient(client.id);
        QVERIFY(QFileInfo::exists(projectFolder)); // binning leaves files alone
        store.checkpoint();
        // Shows that there is history to lose; without this, the check after the purge would pass
        // even if the purge left the history alone.
        QVERIFY(store.canUndo());

        QSignalSpy changes(&store, &Store::changed);
        if (emptyAtOnce) {
            store.emptyBin();
            // Every item goes in one change.
            QCOMPARE(changes.count(), 1);
        } else {
            // Each purge takes the first item, so this one removes the project and the later one
            // the client.
            store.purge(store.db().bin.first().id);
            QVERIFY(!QFileInfo::exists(projectFolder));
            QVERIFY(!store.db().tasks.first().projectId);
            QVERIFY(!store.db().invoices.first().projectId);
            // Tasks and invoices lose their link to a purged project, but a quote keeps the id it
            // was made with.
            QCOMPARE(store.db().quotes.first().projectId, std::optional<QUuid>(project.id));
            store.purge(store.db().bin.first().id);
        }
        // From here on both paths must have reached the same state. Purging is final, so neither
        // undo nor redo may lead back to the time before it.
        QVERIFY(!store.canUndo() && !store.canRedo());
        QVERIFY(!QFileInfo::exists(projectFolder));
        QVERIFY(!store.db().tasks.first().projectId);
        QVERIFY(!store.db().invoices.first().projectId);
        QCOMPARE(store.db().quotes.first().projectId, std::optional<QUuid>(project.id));
        QVERIFY(!QFileInfo::exists(clientFolder));
        QVERIFY(!store.project(sibling.id)->clientId);
        // Here projects and invoices differ: the live project lets go of the purged client, while
        // the invoice keeps the client's id.
        QCOMPARE(store.db().invoices.first().clientId, std::optional<QUuid>(client.id));
        QVERIFY(store.db().bin.isEmpty());
        QCOMPARE(vault.deleted, (QList<QPair<LoginOwner, QUuid>>{{LoginOwner::project, project.id},
                                                                 {LoginOwner::client, client.id}}));
    }

    void emptyingAnEmptyBinChangesNothing() {
        FreshDataDir dir;
        Store store{QStringList()};
        // Attached after the store is built, so the count covers just the two calls below. Neither
        // an empty bin nor an unknown id may announce a change.
        QSignalSpy changes(&store, &Store::changed);
        store.emptyBin();
        store.purge(QUuid::createUuid());
        QCOMPARE(changes.count(), 0);
    }

    // A purge of an item whose record is live again must leave that live record whole.
    void purgingAnItemWhoseRecordIsLiveAgainTouchesNothingOfIt_data() {
        QTest::addColumn<bool>("isProject");
        QTest::newRow("project") << true;
        QTest::newRow("client") << false;
    }
    void purgingAnItemWhoseRecordIsLiveAgainTouchesNothingOfIt() {
        QFETCH(bool, isProject);
        FreshDataDir dir;
        Store store{QStringList()};
        RecordingVault vault;
        store.setLoginVault(&vault);
        Client client = Client::create(QStringLiteral("Acme"));
        Project project = Project::create(QStringLiteral("Site"), client.id);
        TaskItem task = TaskItem::create(QStringLiteral("Build"), project.id);
        Invoice invoice = Invoice::create();
        invoice.projectId = project.id;
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {project};
            db.tasks = {task};
            db.invoices = {invoice};
        });
        // The row decides whose folder is made, which record is binned and which one is brought
        // back.
        const QUuid owner = isProject ? project.id : client.id;
        const QString folder = makeOwnerFolder(store, owner);
        if (isProject)
            store.binProject(project.id);
        else
            store.binClient(client.id);
        const QUuid itemId = lastBinItem(store).id;
        // Brought back another way, for instance from a backup.
        store.update([&](Database& db) {
            // The copy appended has the same id as the binned record, and it is this match that
            // must hold the purge back.
            if (isProject)
                db.projects.append(project);
            else
                db.clients.append(client);
        });

        store.purge(itemId);
        // The item itself still goes; what is spared is the folder, the logins and the references,
        // since they now belong to the live record.
        QVERIFY(store.db().bin.isEmpty());
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(vault.deleted.isEmpty());
        QCOMPARE(store.db().tasks.first().projectId, std::optional<QUuid>(project.id));
        QCOMPARE(store.db().invoices.first().projectId, std::optional<QUuid>(project.id));
        QCOMPARE(store.project(project.id)->clientId, std::optional<QUuid>(client.id));
    }

    void purgeClearsHistoryForEveryKind() {
        FreshDataDir dir;
        Store store{QStringList()};
        Quote quote = Quote::create();
        store.update([&](Database& db) { db.quotes = {quote}; });
        store.binQuote(quote.id);
        // Ends the binning step, so that the undo and redo have a step to move over and the
        // history is known to work before the purge clears it.
        store.checkpoint();
        store.undo();
        QVERIFY(store.canRedo());
        store.redo();
        store.purge(lastBinItem(store).id);
        QVERIFY(!store.canUndo() && !store.canRedo());
        // The quote must be in neither list: purging removes the item without putting its record
        // back.
        QVERIFY(store.db().quotes.isEmpty() && store.db().bin.isEmpty());
    }

    void expiryPurgesOnlyAfterThirtyDays_data() {
        QTest::addColumn<int>("extraSeconds");
        QTest::addColumn<bool>("purged");
        QTest::newRow("exactly 30 days") << 0 << false;
        QTest::newRow("one second more") << 1 << true;
    }
    void expiryPurgesOnlyAfterThirtyDays() {
        QFETCH(int, extraSeconds);
        QFETCH(bool, purged);
        FreshDataDir dir;
        // Across the clocks going forward on 26 March: 30 calendar days, not 720 hours.
        const QDateTime deleted = QDateTime(QDate(2023, 3, 10), QTime(9, 30)).toUTC();
        // Fixes the current time before the task is binned, so that the bin item gets exactly this
        // time of deletion.
        Clock::setNow(deleted);
        {
            // The first store lives in its own block and saves before it ends, so the second store
            // reads the bin from disk and not from memory.
            Store store{QStringList()};
            TaskItem task = TaskItem::create(QStringLiteral("Old"));
            store.update([&](Database& db) { db.tasks = {task}; });
            store.binTask(task.id);
            store.saveNow();
        }
        const QDateTime expiry = QDateTime(QDate(2023, 4, 9), QTime(9, 30)).toUTC();
        // Confirms that the local time zone loses an hour in between: 30 days of 86400 seconds
        // less 3600 is 719 hours. Counting 720 hours would put the limit an hour later, at 10:30
        // on 9 April, and the item would wrongly survive one second past 9:30.
        QCOMPARE(deleted.secsTo(expiry), 30 * 86400 - 3600);
        Clock::setNow(expiry.addSecs(extraSeconds));
        Store reloaded{QStringList()}; // loading runs the expiry
        // At the limit itself the item is still kept; one second later it is gone.
        QCOMPARE(reloaded.db().bin.isEmpty(), purged);
        // An expiry during loading must not appear as something the user could undo.
        QVERIFY(!reloaded.canUndo());
    }

    void purgeReleasesABinnedInvoiceNumber() {
        FreshDataDir dir;
        Store store{QStringList()};
        const Invoice invoice = store.newInvoice(std::nullopt, std::nullopt, {});
        store.binInvoice(invoice.id);
        // Used numbers are kept in their comparison form, so the number has to be converted before
        // it is looked up.
        const QString key = Store::comparisonForm(invoice.number);
        QVERIFY(store.usedInvoiceNumbers().contains(key));
        store.purge(lastBinItem(store).id);
        // The bin item was the last holder of the number, so once it is purged the number no
        // longer counts as used.
        QVERIFY(!store.usedInvoiceNumbers().contains(key));
    }
};

TAMREL_TEST(StoreBinTest)
#include "StoreBinTest.moc"
