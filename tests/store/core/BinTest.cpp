/*
 * Checks the life of a deleted record: binning moves it out of the live lists into the bin,
 * restoring puts it back, and purging removes it for good along with its folder, logins and
 * references. Tests fill a store in one update, call Bin and then read the store's data.
 * Checkpoints mark where an undo step ends, so where they stand decides what an undo takes back.
 * Two rules run through the tests: an action is one change to the store however much it touches,
 * and a purge leaves nothing to undo or redo.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Fmt.h"
#include "store/core/Bin.h"
#include "store/core/LoginVaultAccess.h"
#include "store/core/Lookups.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace BinTestFile {

// Takes the place of the login vault and keeps the calls in order, so a comparison shows which
// owners lost their logins, in what order, and that none was deleted twice. The string argument is
// ignored.
struct RecordingVault : LoginVaultAccess {
    QList<QPair<LoginOwner, QUuid>> deleted;
    void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString&) override {
        deleted.append({kind, ownerId});
    }
};

// Binning appends, so this is the item binned last. The bin must not be empty, as last() requires
// an element. The reference points into the store's own data, so tests copy the item or its id
// when they need it after a further change.
const BinItem& lastBinItem(const Store& store) {
    return store.db().bin.last();
}

// A file in the owner's attachment folder, so a purge has something to trash.
QString makeOwnerFolder(const Store& store, const QUuid& owner) {
    // The folder is named by the owner's id in upper case and without braces. It has to match the
    // name a purge looks for; on a case-sensitive disk a lower-case name would be another folder,
    // and the purge would miss it.
    const QString folder =
        store.filesFolder() + QLatin1Char('/') + owner.toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/receipt.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write("pdf");
    return folder;
}
// A client with two projects; the first has a task, an invoice and a quote; the first project
// and the client have attachment folders.
struct Owners {
    // Members are initialised in the order they stand in: the projects need client.id and the task
    // needs project.id, so the client comes first and the task after its project.
    Client client = Client::create(QStringLiteral("Acme"));
    Project project = Project::create(QStringLiteral("Site"), client.id);
    Project sibling = Project::create(QStringLiteral("Other"), client.id);
    TaskItem task = TaskItem::create(QStringLiteral("Build"), project.id);
    Invoice invoice = Invoice::create();
    Quote quote = Quote::create();
    QString projectFolder;
    QString clientFolder;

    // The ids that link the records are set on the local copies before the update, because the
    // store receives copies and wouldn't see later edits to these members.
    explicit Owners(Store& store) {
        invoice.number = QStringLiteral("INV-1");
        invoice.projectId = project.id;
        invoice.clientId = client.id;
        quote.projectId = project.id;
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {project, sibling};
            db.tasks = {task};
            db.invoices = {invoice};
            db.quotes = {quote};
        });
        projectFolder = makeOwnerFolder(store, project.id);
        clientFolder = makeOwnerFolder(store, client.id);
    }

    // Purged for good: references cleared, folders trashed, logins deleted.
    void checkGone(const Store& store, const RecordingVault& vault) const {
        QVERIFY(!QFileInfo::exists(projectFolder));
        QVERIFY(!QFileInfo::exists(clientFolder));
        // Reads the first task and the first invoice, so a test that adds its own must append them
        // after the ones created here.
        QVERIFY(!store.db().tasks.first().projectId);
        QVERIFY(!store.db().invoices.first().projectId);
        // A purge doesn't treat references alike. Tasks and invoices lose the project's id and the
        // sibling project loses the client's, but the quote keeps its project id and the invoice
        // keeps its client id, though neither record exists any more.
        QCOMPARE(store.db().quotes.first().projectId, std::optional<QUuid>(project.id));
        QVERIFY(!Lookups::project(store.db(), sibling.id)->clientId);
        QCOMPARE(store.db().invoices.first().clientId, std::optional<QUuid>(client.id));
        QVERIFY(store.db().bin.isEmpty());
        // One call per owner, the project before the client, which is the order in which they were
        // binned.
        QCOMPARE(vault.deleted, (QList<QPair<LoginOwner, QUuid>>{{LoginOwner::project, project.id},
                                                                 {LoginOwner::client, client.id}}));
    }
};

class BinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row and releases the clock, so a time fixed for one
    // doesn't reach the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void binItemsGetTheirTitlesAndSubtitles() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client unnamed = Client::create(QString());
        Client acme = Client::create(QStringLiteral("Acme"));
        Project site = Project::create(QStringLiteral("Website"), acme.id);
        Project loose = Project::create(QStringLiteral("Loose"));
        TaskItem internal = TaskItem::create(QString());
        TaskItem orphan = TaskItem::create(QStringLiteral("Logo"), loose.id);
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral(" inv-7 ");
        invoice.clientId.reset();
        // With no client and no currency of its own, the invoice has to fall back on "No client"
        // and on the workspace's GBP. Its single line of 2 at 50 gives the 100 in the expected
        // subtitle.
        invoice.currencyCode.reset();
        invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 2, 50, 0, {})};
        RecurringInvoice recurring = RecurringInvoice::create();
        // An empty name makes the client's name stand in as the title, so "Acme" appears in both
        // title and subtitle.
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
        // Read while the project is still live, since the lookup won't find it once it is binned.
        const QString projectNumber = *Lookups::project(store.db(), site.id)->number;

        // A failed QCOMPARE in here returns from the lambda only: the test is marked as failed,
        // but the binnings after it still run.
        auto check = [&](BinKind kind, const QString& title, const QString& subtitle) {
            QCOMPARE(lastBinItem(store).kind, kind);
            QCOMPARE(lastBinItem(store).title, title);
            QCOMPARE(lastBinItem(store).subtitle, subtitle);
        };
        Bin::binClient(store, unnamed.id);
        check(BinKind::client, QStringLiteral("Unnamed client"), QStringLiteral("0 project(s)"));
        // Titles and subtitles are fixed at the moment of binning, so the order of these steps
        // matters. The project and the recurring invoice go while Acme is still live and can be
        // named.
        Bin::binProject(store, site.id);
        check(BinKind::project, projectNumber + QStringLiteral(" Website"), QStringLiteral("Acme"));
        Bin::binTask(store, internal.id);
        check(BinKind::task, QStringLiteral("Untitled task"), QStringLiteral("Internal"));
        // The project goes first, so the task's project id leads nowhere and the subtitle is "No
        // project". The task before it had no project id at all, which gives "Internal" instead.
        Bin::binProject(store, loose.id);
        Bin::binTask(store, orphan.id);
        check(BinKind::task, QStringLiteral("Logo"), QStringLiteral("No project"));
        Bin::binInvoice(store, invoice.id);
        // The number is kept as typed, with its spaces and lower case.
        check(BinKind::invoice, QStringLiteral(" inv-7 "),
              QStringLiteral("No client \u00B7 ") + Fmt::money(100, QStringLiteral("GBP")));
        Bin::binRecurring(store, recurring.id);
        check(BinKind::recurring, QStringLiteral("Acme"), QStringLiteral("Quarterly \u00B7 Acme"));
        // Puts the website project back beside its own item in the bin, so that Acme has one
        // project to count. The other project had no client and wouldn't count anyway.
        store.update([&](Database& db) { db.projects.append(site); });
        Bin::binClient(store, acme.id);
        check(BinKind::client, QStringLiteral("Acme"), QStringLiteral("1 project(s)"));
        Bin::binProject(store, site.id);

        const Database& db = store.db();
        QVERIFY(db.clients.isEmpty() && db.projects.isEmpty() && db.tasks.isEmpty() &&
                db.invoices.isEmpty() && db.recurring.isEmpty());
        // Eight records were binned and the website project twice, which makes nine: the bin
        // accepts a second item for the same record.
        QCOMPARE(db.bin.size(), 9);
        // An unknown id changes nothing.
        Bin::binQuote(store, QUuid::createUuid());
        QCOMPARE(store.db().bin.size(), 9);
    }

    // A run shorter than 30 seconds logs nothing, as when the timer is stopped.
    void binningAProjectStopsItsTimerWithoutLoggingAShortRun() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Timed"));
        store.update([&](Database& db) { db.projects = {project}; });
        const QDateTime start = localTime(2024, 6, 3, 9);
        Clock::setNow(start);
        WorkTimer::start(store, project.id, std::nullopt, QString());
        QVERIFY(store.db().timer);
        // 20 seconds is under the 30-second limit, so the timer goes but no time entry is written.
        Clock::setNow(start.addSecs(20));
        Bin::binProject(store, project.id);
        QVERIFY(!store.db().timer);
        // A binned project can't be looked up, so it is restored to read its time entries.
        QVERIFY(Bin::restore(store, lastBinItem(store).id));
        QVERIFY(Lookups::project(store.db(), project.id)->timeEntries.isEmpty());
    }

    void binningAnInvoiceUnbillsAndRestoreRelinksWhatIsStillUnbilled() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice billed = Invoice::create();
        billed.number = QStringLiteral("INV-0001");
        Invoice other = Invoice::create();
        other.number = QStringLiteral("INV-0002");
        Project project = Project::create(QStringLiteral("Work"));
        TimeEntry stays = TimeEntry::create(1, QString(), true);
        TimeEntry movesAway = TimeEntry::create(2, QString(), true);
        Expense expense = Expense::create();
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 100);
        // Two time entries, an expense and a payment all point to the same invoice, which covers
        // the three lists of a project that can be billed.
        stays.invoiceId = movesAway.invoiceId = expense.invoiceId = payment.invoiceId = billed.id;
        project.timeEntries = {stays, movesAway};
        project.expenses = QList<Expense>{expense};
        project.payments = {payment};
        store.update([&](Database& db) {
            db.projects = {project};
            db.invoices = {billed, other};
        });

        Bin::binInvoice(store, billed.id);
        // A copy, because the id is needed after the update below and the restore removes the item
        // from the bin.
        const BinItem item = lastBinItem(store);
        // The item remembers what the binning unlinked; this is what a restore later links again.
        // The comparison uses sets, so the order of the links is left open.
        QCOMPARE(QSet<QUuid>(item.links.begin(), item.links.end()),
                 (QSet<QUuid>{stays.id, movesAway.id, expense.id, payment.id}));
        Project now = *Lookups::project(store.db(), project.id);
        QVERIFY(!now.timeEntries[0].invoiceId && !now.timeEntries[1].invoiceId);
        QVERIFY(!now.expenseList().first().invoiceId && !now.payments.first().invoiceId);
        // An invoice in the bin still holds its number, so a new invoice can't take it while a
        // restore is possible.
        QVERIFY(Numbering::usedInvoiceNumbers(store.db())
                    .contains(Numbering::comparisonForm(QStringLiteral("INV-0001"))));

        // Billed elsewhere while the invoice was in the bin.
        store.update([&](Database& db) { db.projects[0].timeEntries[1].invoiceId = other.id; });

        // Restoring links a remembered entry again only if it has no invoice now. The first entry
        // goes back to INV-0001, while the second, billed on INV-0002 in the meantime, stays
        // there.
        QVERIFY(Bin::restore(store, item.id));
        QVERIFY(store.db().bin.isEmpty());
        // A restored record goes to the end of its list, not back to its old place: this invoice
        // was first and is now last.
        QCOMPARE(store.db().invoices.last().id, billed.id);
        now = *Lookups::project(store.db(), project.id);
        QCOMPARE(now.timeEntries[0].invoiceId, std::optional<QUuid>(billed.id));
        QCOMPARE(now.timeEntries[1].invoiceId, std::optional<QUuid>(other.id));
        QCOMPARE(now.expenseList().first().invoiceId, std::optional<QUuid>(billed.id));
        QCOMPARE(now.payments.first().invoiceId, std::optional<QUuid>(billed.id));

        // The binning and its unlinking undo as one step.
        store.checkpoint();
        // Stands between two checkpoints, so the single undo below covers this binning and nothing
        // before it.
        Bin::binInvoice(store, billed.id);
        store.checkpoint();
        store.undo();
        QVERIFY(store.db().bin.isEmpty());
        QCOMPARE(Lookups::project(store.db(), project.id)->timeEntries[0].invoiceId,
                 std::optional<QUuid>(billed.id));
    }

    void restoreOfALiveOrUnreadableRecord() {
        FreshDataDir dir;
        Store store{dir.options()};
        TaskItem task = TaskItem::create(QStringLiteral("Twice"));
        store.update([&](Database& db) { db.tasks = {task}; });
        Bin::binTask(store, task.id);
        const BinItem item = lastBinItem(store);
        TaskItem changed = task;
        changed.title = QStringLiteral("Came back another way");
        // The same id with another title, so the test can tell the live task from the binned copy.
        store.update([&](Database& db) { db.tasks = {changed}; });
        // The restore counts as done although nothing is added: the live task wins, keeps its new
        // title and isn't doubled, and the item leaves the bin.
        QVERIFY(Bin::restore(store, item.id));
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().tasks.first().title, changed.title);
        QVERIFY(store.db().bin.isEmpty());

        // An empty JSON object can't be read back as a project. The restore then answers false and
        // leaves the item where it is, so its data isn't lost.
        BinItem broken = BinItem::create(BinKind::project, QStringLiteral("Broken"), QString(), "{}");
        store.update([&](Database& db) { db.bin = {broken}; });
        QVERIFY(!Bin::restore(store, broken.id));
        QVERIFY(!Bin::restore(store, QUuid::createUuid()));
        QCOMPARE(store.db().bin, QList<BinItem>{broken});
    }

    void purgingAProjectOrClientReachesItsReferencesFilesAndLogins() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecordingVault vault;
        store.setLoginVault(&vault);
        const Owners owners(store);
        // The project is binned before the client, so the two purges below, which take the bin's
        // first item each time, reach the project first.
        Bin::binProject(store, owners.project.id);
        Bin::binClient(store, owners.client.id);
        QVERIFY(QFileInfo::exists(owners.projectFolder)); // binning leaves files alone
        // Makes sure there is history to clear; without it the check after the purge would prove
        // little.
        store.checkpoint();
        QVERIFY(store.canUndo());

        Bin::purge(store, store.db().bin.first().id);
        // Both directions are cleared, so no undo can bring back a record whose folder and logins
        // are gone.
        QVERIFY(!store.canUndo() && !store.canRedo());
        QVERIFY(!QFileInfo::exists(owners.projectFolder));
        QVERIFY(!store.db().tasks.first().projectId);
        QVERIFY(!store.db().invoices.first().projectId);
        QCOMPARE(store.db().quotes.first().projectId, std::optional<QUuid>(owners.project.id));

        // The project's item has left the bin, so the first one is now the client's.
        Bin::purge(store, store.db().bin.first().id);
        owners.checkGone(store, vault);
    }

    // A purge of an item whose record is live again must leave that live record whole.
    void purgingAnItemWhoseRecordIsLiveAgainTouchesNothingOfIt_data() {
        // The column names here must match the QFETCH names in the test, which looks its values up
        // by name.
        QTest::addColumn<bool>("isProject");
        QTest::newRow("project") << true;
        QTest::newRow("client") << false;
    }
    void purgingAnItemWhoseRecordIsLiveAgainTouchesNothingOfIt() {
        QFETCH(bool, isProject);
        FreshDataDir dir;
        Store store{dir.options()};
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
        // The one folder belongs to the record that gets binned, so its survival tells whether the
        // purge touched that owner.
        const QUuid owner = isProject ? project.id : client.id;
        const QString folder = makeOwnerFolder(store, owner);
        if (isProject)
            Bin::binProject(store, project.id);
        else
            Bin::binClient(store, client.id);
        // Taken before the next update, while the item is certain to be there.
        const QUuid itemId = lastBinItem(store).id;
        // Brought back another way, for instance from a backup.
        store.update([&](Database& db) {
            if (isProject)
                db.projects.append(project);
            else
                db.clients.append(client);
        });

        // The item goes, but the purge has to notice that a live record has the same id. Clearing
        // by id alone would strip the task and invoice of their project, or the project of its
        // client, and take the folder and logins as well.
        Bin::purge(store, itemId);
        QVERIFY(store.db().bin.isEmpty());
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(vault.deleted.isEmpty());
        QCOMPARE(store.db().tasks.first().projectId, std::optional<QUuid>(project.id));
        QCOMPARE(store.db().invoices.first().projectId, std::optional<QUuid>(project.id));
        QCOMPARE(Lookups::project(store.db(), project.id)->clientId, std::optional<QUuid>(client.id));
    }

    void purgeClearsHistoryForEveryKind() {
        FreshDataDir dir;
        Store store{dir.options()};
        // A quote on its own has no folder and nothing that refers to it, so this shows that
        // clearing the history doesn't depend on such side effects.
        Quote quote = Quote::create();
        store.update([&](Database& db) { db.quotes = {quote}; });
        Bin::binQuote(store, quote.id);
        store.checkpoint();
        store.undo();
        QVERIFY(store.canRedo());
        // Puts the item back into the bin, since lastBinItem needs one for the purge below.
        store.redo();
        Bin::purge(store, lastBinItem(store).id);
        QVERIFY(!store.canUndo() && !store.canRedo());
        QVERIFY(store.db().quotes.isEmpty() && store.db().bin.isEmpty());
    }

    void expiryPurgesOnlyAfterThirtyDays_data() {
        QTest::addColumn<int>("extraSeconds");
        QTest::addColumn<bool>("purged");
        // The limit itself still keeps the item; one second past it is enough to purge.
        QTest::newRow("exactly 30 days") << 0 << false;
        QTest::newRow("one second more") << 1 << true;
    }
    void expiryPurgesOnlyAfterThirtyDays() {
        QFETCH(int, extraSeconds);
        QFETCH(bool, purged);
        FreshDataDir dir;
        // Across the clocks going forward on 26 March: 30 calendar days, not 720 hours.
        const QDateTime deleted = QDateTime(QDate(2023, 3, 10), QTime(9, 30)).toUTC();
        Clock::setNow(deleted);
        {
            // This store lives in its own block so that it is closed before a second one opens the
            // same folder. saveNow puts the binned task on disk for that second store to load.
            Store store{dir.options()};
            TaskItem task = TaskItem::create(QStringLiteral("Old"));
            store.update([&](Database& db) { db.tasks = {task}; });
            Bin::binTask(store, task.id);
            store.saveNow();
        }
        const QDateTime expiry = QDateTime(QDate(2023, 4, 9), QTime(9, 30)).toUTC();
        // Confirms that the time zone in use really loses an hour in between: 2,588,400 seconds,
        // or 719 hours. An expiry counted as 720 hours would keep the item in the second row,
        // where it has to go.
        QCOMPARE(deleted.secsTo(expiry), 30 * 86400 - 3600);
        Clock::setNow(expiry.addSecs(extraSeconds));
        Store reloaded{dir.options()}; // loading runs the expiry
        QCOMPARE(reloaded.db().bin.isEmpty(), purged);
        // The expiry at loading leaves no undo step behind, like any other purge.
        QVERIFY(!reloaded.canUndo());
    }

    void purgeReleasesABinnedInvoiceNumber() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        Bin::binInvoice(store, invoice.id);
        const QString key = Numbering::comparisonForm(invoice.number);
        // Shows that the number is held while the invoice is in the bin, so its absence after the
        // purge is the purge's doing.
        QVERIFY(Numbering::usedInvoiceNumbers(store.db()).contains(key));
        Bin::purge(store, lastBinItem(store).id);
        QVERIFY(!Numbering::usedInvoiceNumbers(store.db()).contains(key));
    }

    // Binning takes what it touches along in the same change, and restoring brings it back; one
    // undo takes either back whole.
    void binningAndRestoringAreOneChangeEach_data() {
        QTest::addColumn<BinKind>("kind");
        // A new BinKind gets its row here by itself, but it also needs an entry in both maps of
        // the test. Looking up a missing key there gives a null id and a null function pointer.
        for (const BinKind kind : allCases<BinKind>())
            QTest::newRow(qPrintable(rawValue(kind))) << kind;
    }
    void binningAndRestoringAreOneChangeEach() {
        QFETCH(BinKind, kind);
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        Project project = Project::create(QStringLiteral("Site"), client.id);
        TaskItem task = TaskItem::create(QStringLiteral("Build"), project.id);
        Invoice invoice = Invoice::create();
        Quote quote = Quote::create();
        RecurringInvoice recurring = RecurringInvoice::create();
        // Gives the invoice row something to unlink and link again. The entry has to be in the
        // project before the update copies the project into the store.
        TimeEntry billed = TimeEntry::create(1, QString(), true);
        billed.invoiceId = invoice.id;
        project.timeEntries = {billed};
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {project};
            db.tasks = {task};
            db.invoices = {invoice};
            db.quotes = {quote};
            db.recurring = {recurring};
        });
        const QMap<BinKind, QUuid> ids{{BinKind::client, client.id}, {BinKind::project, project.id},
                                       {BinKind::task, task.id},     {BinKind::invoice, invoice.id},
                                       {BinKind::quote, quote.id},   {BinKind::recurring, recurring.id}};
        // The six functions share one signature, so a row can pick its own by kind and go through
        // the same checks as the others.
        const QMap<BinKind, void (*)(Store&, const QUuid&)> bin{
            {BinKind::client, Bin::binClient}, {BinKind::project, Bin::binProject},
            {BinKind::task, Bin::binTask},     {BinKind::invoice, Bin::binInvoice},
            {BinKind::quote, Bin::binQuote},   {BinKind::recurring, Bin::binRecurring}};

        // Runs the action and counts its changes and undo steps, and also tries the undo. The
        // action is in force again afterwards, as the item found in the bin below shows.
        const ActionTrace binning = traceAction(store, [&] { bin[kind](store, ids[kind]); });
        QCOMPARE(binning.changes, 1);
        QCOMPARE(binning.undoSteps, 1);
        QVERIFY(binning.undoneWhole);
        QCOMPARE(store.db().bin.size(), 1);
        if (kind == BinKind::invoice)
            QVERIFY(!store.db().projects.first().timeEntries.first().invoiceId);

        // The restore runs inside the trace and is held to the same rule as the binning: one
        // change, one undo step, and an undo that leaves nothing over.
        const ActionTrace restoring =
            traceAction(store, [&] { QVERIFY(Bin::restore(store, lastBinItem(store).id)); });
        QCOMPARE(restoring.changes, 1);
        QCOMPARE(restoring.undoSteps, 1);
        QVERIFY(restoring.undoneWhole);
        QVERIFY(store.db().bin.isEmpty());
        // Holds for every kind: the invoice row has linked the entry again, the project row
        // brought it back inside the project, and the other rows left it alone.
        QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId, std::optional<QUuid>(invoice.id));
    }

    // The running time goes into the project before it leaves, rounded as stopping would round it.
    void binningAProjectLogsItsRunningTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Timed"));
        store.update([&](Database& db) {
            db.studio.timeRounding = TimeRounding::up15;
            db.projects = {project};
        });
        const QDateTime start = localTime(2024, 6, 3, 9);
        Clock::setNow(start);
        WorkTimer::start(store, project.id, std::nullopt, QStringLiteral("Layout"));
        // 50 minutes rounded up to the next quarter of an hour makes 60, hence the 1.0 hours
        // below.
        Clock::setNow(start.addSecs(50 * 60));

        const ActionTrace trace = traceAction(store, [&] { Bin::binProject(store, project.id); });
        // Logging the time, stopping the timer and moving the project count as one change, so no
        // view sees the project with its timer half stopped.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole); // the timer runs again after the undo
        QVERIFY(!store.db().timer);
        QVERIFY(Bin::restore(store, lastBinItem(store).id));
        const QList<TimeEntry> entries = Lookups::project(store.db(), project.id)->timeEntries;
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().hours, 1.0);
        QCOMPARE(entries.first().note, QStringLiteral("Layout"));
        // The entry is dated by the start of the run, not by the moment of binning.
        QCOMPARE(entries.first().date, start);
    }

    void binningAProjectAfterALongRunAsksFirst_data() {
        // The answer travels as an int and is cast back to its enum in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("binned");
        QTest::addColumn<int>("entries");
        QTest::newRow("log") << int(LongTimerAnswer::Kind::log) << true << 1;
        QTest::newRow("don't log") << int(LongTimerAnswer::Kind::discard) << true << 0;
        QTest::newRow("keep running") << int(LongTimerAnswer::Kind::keepRunning) << false << 0;
    }
    void binningAProjectAfterALongRunAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, binned);
        QFETCH(int, entries);
        FreshDataDir dir;
        Store store{dir.options()};
        ScriptedLongTimer question;
        // The 7.5 hours belong to the answer. The timer itself will have run for 9, so finding 7.5
        // in the entry proves that the answered hours were logged and not the measured ones.
        question.answer = {LongTimerAnswer::Kind(answer), 7.5};
        store.setLongTimerQuestion(&question);
        Project project = Project::create(QStringLiteral("Timed"));
        store.update([&](Database& db) { db.projects = {project}; });
        const QDateTime start = localTime(2024, 6, 3, 8);
        Clock::setNow(start);
        WorkTimer::start(store, project.id, std::nullopt, QString());
        Clock::setNow(start.addSecs(9 * 3600));

        Bin::binProject(store, project.id);
        QCOMPARE(question.asked, 1);
        // Keeping the timer running calls the binning off: the bin stays empty and the timer goes
        // on. Either of the other answers stops the timer and bins the project.
        QCOMPARE(store.db().bin.size(), binned ? 1 : 0);
        QCOMPARE(store.db().timer.has_value(), !binned);
        // After "keep running" the project never left, so there is nothing to restore before the
        // lookup below.
        if (binned)
            QVERIFY(Bin::restore(store, lastBinItem(store).id));
        QCOMPARE(Lookups::project(store.db(), project.id)->timeEntries.size(), entries);
        if (entries)
            QCOMPARE(store.db().projects.first().timeEntries.first().hours, 7.5);
    }

    void purgingAProjectWithManyTasksIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Big"));
        store.update([&](Database& db) {
            db.projects = {project};
            // Binning the project leaves these tasks live and still linked; it is the purge that
            // has to clear 300 project ids.
            for (int i = 0; i < 300; ++i)
                db.tasks.append(TaskItem::create(QStringLiteral("Task %1").arg(i), project.id));
        });
        Bin::binProject(store, project.id);
        store.checkpoint();

        // Created after the setup, so it counts the purge alone. A change per task would give
        // hundreds instead of 1.
        QSignalSpy changes(&store, &Store::changed);
        Bin::purge(store, lastBinItem(store).id);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!store.canUndo() && !store.canRedo());
        QVERIFY(store.db().bin.isEmpty());
        for (const TaskItem& task : store.db().tasks)
            QVERIFY(!task.projectId);
    }

    void emptyingTheBinIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecordingVault vault;
        store.setLoginVault(&vault);
        const Owners owners(store);
        const TaskItem loose = TaskItem::create(QStringLiteral("Loose"));
        // Appended behind the task from Owners, which checkGone expects to find first.
        store.update([&](Database& db) { db.tasks.append(loose); });
        Bin::binProject(store, owners.project.id);
        Bin::binClient(store, owners.client.id);
        Bin::binTask(store, loose.id);
        store.checkpoint();

        QSignalSpy changes(&store, &Store::changed);
        Bin::emptyBin(store);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!store.canUndo() && !store.canRedo());
        // The loose task is gone with the bin. The remaining one was live throughout and has
        // merely lost its project.
        QCOMPARE(store.db().tasks.size(), 1);
        owners.checkGone(store, vault);

        // An empty bin: nothing to do.
        changes.clear();
        // With nothing to remove the store isn't changed at all, so views aren't told to update
        // for no reason.
        Bin::emptyBin(store);
        QVERIFY(changes.isEmpty());
    }

    void purgingOldItemsIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QDateTime deleted = QDateTime(QDate(2023, 3, 10), QTime(9, 30)).toUTC();
        Clock::setNow(deleted);
        TaskItem a = TaskItem::create(QStringLiteral("A")), b = TaskItem::create(QStringLiteral("B")),
                 c = TaskItem::create(QStringLiteral("C"));
        store.update([&](Database& db) { db.tasks = {a, b, c}; });
        Bin::binTask(store, a.id);
        Bin::binTask(store, b.id);
        // C is binned 20 days after A and B, so on day 31 those two are 31 days old and C is 11.
        Clock::setNow(deleted.addDays(20));
        Bin::binTask(store, c.id);

        QSignalSpy changes(&store, &Store::changed);
        // The moment to judge by is passed in, so the clock can stay at day 20.
        Bin::purgeOld(store, deleted.addDays(31));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(store.db().bin.size(), 1);
        QCOMPARE(store.db().bin.first().title, QStringLiteral("C"));
        // A second run finds nothing past its time and sends no change, so the count stays at 1.
        Bin::purgeOld(store, deleted.addDays(31));
        QCOMPARE(changes.size(), 1);
    }
};

TAMREL_TEST(BinTest)

} // namespace BinTestFile
#include "BinTest.moc"
