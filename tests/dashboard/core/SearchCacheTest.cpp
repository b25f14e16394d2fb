#include "TestSupport.h"

#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

#include <algorithm>
#include <functional>

namespace SearchCacheTestFile {

// Words that reach every kind of entry and every part of one: titles, subtitles (names, statuses,
// amounts, dates), hidden texts.
const QStringList queries{
    "acme", "brand", "overdue", "sent", "internal", "£", "€", "launch", "mira", "inv-0001", "p-0001", "logo",
    "a", "hosting", "kiln", "21 mar 2026", "acme brand", "zebra", "book", "guide", "b", "o", "contract",
    "admin", "host", "login", "menu", "draft", "café", "kickoff",
    // More words than one pass of the kept index looks for.
    QStringLiteral("b ").repeated(64) + "a kiln", QStringLiteral("b ").repeated(64) + "zebra"};

Database workspace() {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    Client acme = Client::create(QStringLiteral("Acme"));
    acme.id = testId(1);
    acme.contacts = {Contact::create(QStringLiteral("Mira"), QStringLiteral("mira@acme.example"))};
    // Words after spaces, hyphens, tabs and line feeds score differently.
    acme.notes = {Note::create(QStringLiteral("Brand guide is on the shared drive")),
                  Note::create(QStringLiteral("Brand\tguide\nbook-binding by the brand-book team")),
                  Note::create(QStringLiteral("Rebrand:guide")), Note::create(QStringLiteral(" guide book")),
                  // Longer than a snippet, so its hit shows the part around the word.
                  Note::create(QStringLiteral("Print run for the autumn catalogue, two hundred copies on the "
                                              "matte stock, then the kiln photos and a contract")),
                  Note::create(QStringLiteral("Café kickoff with Mira about the menu cards, the signage and "
                                              "the brand book, then the contract"))};
    acme.activities = {Activity::create(ActivityKind::meeting, QStringLiteral("Menu kickoff"))};
    ProjectFile contract = ProjectFile::create(QStringLiteral("contract.pdf"), QStringLiteral("x"), 48'000);
    contract.category = QStringLiteral("Contract");
    acme.files = QList<ProjectFile>{contract};
    // A login with nothing to show makes no entry, so the shown ones after it move up.
    Credential bare = Credential::create(CredentialKind::service);
    bare.notes = QStringLiteral("only notes");
    Credential host = Credential::create(CredentialKind::dnsHost);
    host.username = QStringLiteral("acme-admin");
    Credential mail = Credential::create(CredentialKind::service);
    mail.name = QStringLiteral("Mail login");
    mail.url = QStringLiteral("https://mail.example.com");
    acme.credentials = QList<Credential>{bare, host, mail};
    Client kiln = Client::create(QStringLiteral("Kiln & Co"));
    kiln.id = testId(2);
    db.clients = {acme, kiln};

    Project brand = Project::create(QStringLiteral("Brand refresh"), acme.id);
    brand.id = testId(10);
    brand.number = QStringLiteral("P-0001");
    brand.milestones = {
        Milestone{QUuid::createUuid(), QStringLiteral("Launch"), localTime(2026, 4, 1), false}};
    Expense hosting = Expense::create();
    hosting.category = ExpenseCategory::hosting;
    hosting.cost = 40;
    Expense prints = Expense::create();
    prints.description = QStringLiteral("Draft prints");
    prints.cost = 12;
    brand.setExpenseList({hosting, prints});
    brand.files = {ProjectFile::create(QStringLiteral("draft 1.png"), QStringLiteral("y"), 9'000),
                   ProjectFile::create(QStringLiteral("Contract signed.pdf"), QStringLiteral("z"), 7'000)};
    Credential stage = Credential::create(CredentialKind::webHost);
    stage.username = QStringLiteral("brand-admin");
    brand.logins = QList<Credential>{bare, stage};
    Project site = Project::create(QStringLiteral("Kiln site"), kiln.id);
    site.id = testId(11);
    db.projects = {brand, site};
    db.tasks = {TaskItem::create(QStringLiteral("Logo sketches"), brand.id),
                TaskItem::create(QStringLiteral("Brand colours"), brand.id),
                TaskItem::create(QStringLiteral("new brand-book"), brand.id),
                TaskItem::create(QStringLiteral("Kiln photos"), site.id)};

    Invoice invoice = Invoice::create();
    invoice.id = testId(20);
    invoice.number = QStringLiteral("INV-0001");
    invoice.clientId = acme.id;
    invoice.issueDate = localTime(2026, 3, 6);
    invoice.dueDate = localTime(2026, 3, 20);
    invoice.sentAt = invoice.issueDate;
    invoice.lines = {InvoiceLine::create(QStringLiteral("Logo design"), 1, 800, 20)};
    db.invoices = {invoice};
    Quote quote = Quote::create();
    quote.number = QStringLiteral("Q-0001");
    quote.clientId = kiln.id;
    quote.currencyCode = QStringLiteral("EUR");
    db.quotes = {quote};
    RecurringInvoice care = RecurringInvoice::create();
    care.clientId = acme.id;
    db.recurring = {care};
    return db;
}

class SearchCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // The kept index answers as a rebuild does, through edits of every kind between queries.
    void answersAsTheRebuildDoes() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        SearchCache cache;

        const QList<std::pair<QString, std::function<void()>>> steps{
            {"as made", [] {}},
            {"a renamed client retitles its invoices",
             [&] {
                 store.update([](Database& db) { db.clients.editById(testId(1))->name = "Acme Studio"; });
             }},
            {"a note added",
             [&] {
                 store.update([](Database& db) {
                     db.clients.editById(testId(2))->notes.append(
                         Note::create(QStringLiteral("Brand new kiln")));
                 });
             }},
            {"the next day the invoice is overdue", [] { Clock::setNow(localTime(2026, 3, 21, 9)); }},
            {"a binned project's entries go, its tasks become internal",
             [&] { Bin::binProject(store, testId(10)); }},
            {"undone", [&] { store.undo(); }},
            {"a renamed project renames its tasks' subtitles",
             [&] { store.update([](Database& db) { db.projects.editById(testId(10))->name = "Rebrand"; }); }},
            {"another home currency",
             [&] { store.update([](Database& db) { db.settings.currencyCode = "EUR"; }); }},
            // Records in another order: the same records at other places, each entry to be found
            // where it now stands.
            {"a task moved to the front", [&] { store.update([](Database& db) { db.tasks.move(3, 0); }); }},
            {"a task moved to the end", [&] { store.update([](Database& db) { db.tasks.move(0, 3); }); }},
            {"two clients swapped",
             [&] { store.update([](Database& db) { db.clients.swapItemsAt(0, 1); }); }},
            {"the tasks reversed",
             [&] {
                 store.update([](Database& db) {
                     for (qsizetype i = 0; i < db.tasks.size(); ++i)
                         db.tasks.move(db.tasks.size() - 1, i);
                 });
             }},
            {"projects swapped and a client's notes reordered",
             [&] {
                 store.update([](Database& db) {
                     db.projects.swapItemsAt(0, 1);
                     db.clients.editById(testId(1))->notes.move(0, 3);
                 });
             }},
            {"a task moved and renamed in one change",
             [&] {
                 store.update([](Database& db) {
                     db.tasks.move(1, 3);
                     db.tasks[3].title = QStringLiteral("Kiln logo");
                 });
             }},
            {"undone back past the reorders",
             [&] {
                 for (int i = 0; i < 6; ++i)
                     store.undo();
             }},
            {"a binned client: its documents keep no name", [&] { Bin::binClient(store, testId(1)); }},
            {"a client added with the same id",
             [&] {
                 store.update([](Database& db) {
                     Client again = Client::create(QStringLiteral("Acme Again"));
                     again.id = testId(1);
                     db.clients.append(again);
                 });
             }},
        };
        for (const auto& [name, edit] : steps) {
            edit();
            store.checkpoint(); // each step its own undo step
            for (const QString& query : queries)
                QVERIFY2(cache.search(store.db(), query, 60) ==
                             SearchIndex::search(store.db(), query, true, true, 60),
                         qPrintable(name + ": " + query));
        }
    }

    // Typed key by key, each keystroke answers as a rebuild does, also when an edit between two
    // keystrokes brings a token the longer word lies in.
    void typingAsTheRebuildDoes() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        SearchCache cache;
        const auto typed = [&](const QString& query) {
            for (qsizetype i = 1; i <= query.size(); ++i) {
                const QString prefix = query.left(i);
                QVERIFY2(cache.search(store.db(), prefix, 60) ==
                             SearchIndex::search(store.db(), prefix, true, true, 60),
                         qPrintable(prefix));
            }
        };
        typed(QStringLiteral("kiln photos"));
        typed(QStringLiteral("brand-book guide"));
        typed(QStringLiteral("acme-admin"));
        typed(QStringLiteral("kiln"));
        store.update([](Database& db) {
            db.clients.editById(testId(2))->notes.append(Note::create(QStringLiteral("Kilnworks visit")));
        });
        QCOMPARE(cache.search(store.db(), QStringLiteral("kilnw"), 60).size(), 1);
        typed(QStringLiteral("kilnwo"));
    }

    // Queries in a row, as keys are typed, deleted and words swapped, answer as a rebuild does, at a
    // limit that cuts through equal scores too; an entry an edit adds between two keystrokes is
    // found though it held none of the last query's tokens' entries.
    void narrowingAsTheRebuildDoes_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("limit");
        const QStringList keys{"b",    "br",         "bra",       "brand",   "brand g",   "brand gu",
                               "bran", "rand",       "brand",     "g brand", "guide bra", "o",
                               "ok",   "book",       "o",         "kiln",    "kiln p",    "kil",
                               "kiln", "kiln photo", "photo kiln"};
        for (const int limit : {1, 3, 60})
            QTest::addRow("limit %d", limit) << keys << limit;
    }
    void narrowingAsTheRebuildDoes() {
        QFETCH(const QStringList, keys);
        QFETCH(const int, limit);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        SearchCache cache;
        for (const QString& query : keys)
            QVERIFY2(cache.search(store.db(), query, limit) ==
                         SearchIndex::search(store.db(), query, true, true, limit),
                     qPrintable(query));
        // Every word of the note is a token already: the index takes no new token.
        QCOMPARE(cache.search(store.db(), QStringLiteral("kiln"), 60).size(), 5);
        store.update([](Database& db) {
            db.clients.editById(testId(1))->notes.append(Note::create(QStringLiteral("Kiln photos")));
        });
        const QList<SearchHit> hits = cache.search(store.db(), QStringLiteral("kiln p"), 60);
        QCOMPARE(hits, SearchIndex::search(store.db(), QStringLiteral("kiln p"), true, true, 60));
        QVERIFY(std::any_of(hits.begin(), hits.end(), [](const SearchHit& hit) {
            return hit.kind == SearchKind::note && hit.title == "Kiln photos";
        }));
    }

    // Only what an edit touched is indexed again; an untouched workspace costs no indexing.
    void reindexesOnlyWhatChanged() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        SearchCache cache;
        QVERIFY(cache.search(store.db(), QStringLiteral(""), 60).isEmpty());
        QCOMPARE(cache.search(store.db(), QStringLiteral("logo"), 60).size(), 2);
        QCOMPARE(cache.lastIndexed(), 2 + 2 + 4 + 3); // clients, projects, tasks, documents
        // Showing a task's hit reads its project without copying the index's workspace apart from
        // the store's, so it still counts as up to date.
        QVERIFY(cache.upToDate(store.db()));
        cache.search(store.db(), QStringLiteral("log"), 60);
        QCOMPARE(cache.lastIndexed(), 0);

        const QUuid task = store.db().tasks[0].id;
        store.update([&](Database& db) { db.tasks.editById(task)->title = QStringLiteral("Logo final"); });
        QCOMPARE(cache.search(store.db(), QStringLiteral("logo"), 60).first().title,
                 QStringLiteral("Logo final"));
        QCOMPARE(cache.lastIndexed(), 1);
    }
};

} // namespace SearchCacheTestFile

using SearchCacheTestFile::SearchCacheTest;
TAMREL_TEST(SearchCacheTest)
#include "SearchCacheTest.moc"
