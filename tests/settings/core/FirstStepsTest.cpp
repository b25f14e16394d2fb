/*
 * Checks which records count as progress on the first steps, when the card shows, and which record
 * each of its actions adds or reuses. Rules that only read are tried on a plain Database built in
 * memory, while actions run on a StepsStore, which owns a Store of its own. traceAction wraps an
 * action and reports the changes and undo steps it made and whether undo took it back whole. The
 * Route an action returns is compared with the id of the record now in the store, so reuse shows
 * as the same Route and a list that has not grown.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "settings/core/FirstSteps.h"
#include "store/core/Store.h"

#include <QTest>

namespace FirstStepsTestFile {

// Passed into the actions instead of the clock, so that createdAt, startDate, issueDate and the
// due date can be compared exactly.
const QDateTime now = localTime(2025, 3, 10, 9, 0);

// One line with a quantity of 1 and a last argument of 0, so the amount alone decides on which
// side of one cent the quote falls.
Quote quoteOf(double amount) {
    Quote quote = Quote::create();
    quote.lines = {InvoiceLine::create(QStringLiteral("Logo"), 1, amount, 0)};
    return quote;
}

// Builds an invoice from a row's words. The start and the end of the text are read separately:
// "sent voided" sets both sentAt and voided, "draft voided" sets only voided, and "draft" sets
// neither. The number is one below the counter of 43 that newInvoice stores.
Invoice invoiceIn(const QString& state) {
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-0042");
    invoice.lines = {InvoiceLine::create(QStringLiteral("Logo"), 1, 400, 20)};
    // A draft is simply an invoice whose sentAt stays empty; there is no other mark for it here.
    if (state.startsWith(u"sent"))
        invoice.sentAt = localTime(2025, 3, 1);
    // Doesn't clear sentAt, so a voided invoice still tells whether it was sent before.
    invoice.voided = state.endsWith(u"voided");
    return invoice;
}

// A store with its owner as Settings.meId and whatever `fill` adds, with no step to undo.
struct StepsStore {
    // The members below are built before this body runs, so the store is ready to be updated.
    // `fill` comes last in the same update: it finds the owner and meId in place and may overwrite
    // anything set before it. An empty function is allowed and skipped.
    explicit StepsStore(const std::function<void(Database&)>& fill = {}) {
        store.update([&](Database& db) {
            db.team = {TeamMember::create(QStringLiteral("Ana Ruiz"), TeamRole::owner)};
            db.settings.meId = db.team.first().id;
            if (fill)
                fill(db);
        });
        // Ends the set-up's own run of edits, so that what the test does next isn't joined to it
        // as one undo step.
        store.checkpoint();
    }
    // Dereferences the optional without a check, so a `fill` must not reset meId in a test that
    // calls this.
    QUuid meId() const { return *store.db().settings.meId; }
    // Must stay declared before the store: the store's initialiser reads it, and members are
    // destroyed in reverse order, so the store goes while its directory object still exists.
    FreshDataDir dir;
    Store store{dir.options()};
};

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. QFETCH finds a column by its name, so the names in
// both must agree.
class FirstStepsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names are compared as stored; a quote counts from one cent; a sent invoice counts for good.
    void progress_data() {
        // The first four columns say what the workspace holds, the last three which steps that
        // completes. No row completes more than one step, which progress() relies on when it
        // expects the card to show.
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QList<double>>("quotes");
        QTest::addColumn<QStringList>("invoices");
        QTest::addColumn<bool>("clientAdded");
        QTest::addColumn<bool>("workStarted");
        QTest::addColumn<bool>("invoiceSent");
        using L = QStringList;
        using Q = QList<double>;
        QTest::newRow("fresh workspace") << L() << L() << Q() << L() << false << false << false;
        // The placeholder name doesn't count as an added client. The rows below mark the limits of
        // that: one leading space or a lower-case letter already makes it a name of the user's
        // own.
        QTest::newRow("New client") << L{"New client"} << L() << Q() << L() << false << false << false;
        QTest::newRow("a client without a name") << L{""} << L() << Q() << L() << false << false << false;
        QTest::newRow("New client with a leading space")
            << L{" New client"} << L() << Q() << L() << true << false << false;
        QTest::newRow("new client in lower case")
            << L{"new client"} << L() << Q() << L() << true << false << false;
        // One named client is enough, wherever it stands in the list; the placeholder before it
        // doesn't hold the step back.
        QTest::newRow("a named client after a placeholder")
            << L{"New client", "Petalwick Flowers"} << L() << Q() << L() << true << false << false;
        QTest::newRow("New project") << L() << L{"New project"} << Q() << L() << false << false << false;
        QTest::newRow("a named project") << L() << L{"Website"} << Q() << L() << false << true << false;
        // 0.004 is 0.4 of a cent and rounds to 0 cents, so no work has started. The next row's
        // 0.01 is exactly 1 cent and counts.
        QTest::newRow("a quote of 0.004") << L() << L() << Q{0.004} << L() << false << false << false;
        QTest::newRow("a quote of 0.01") << L() << L() << Q{0.01} << L() << false << true << false;
        QTest::newRow("a draft invoice") << L() << L() << Q() << L{"draft"} << false << false << false;
        // Voiding is not sending: without a sentAt the step stays open. In the last row sentAt
        // survives the voiding, so the step stays done.
        QTest::newRow("a voided draft") << L() << L() << Q() << L{"draft voided"} << false << false << false;
        QTest::newRow("a sent invoice") << L() << L() << Q() << L{"sent"} << false << false << true;
        QTest::newRow("sent, then voided") << L() << L() << Q() << L{"sent voided"} << false << false << true;
    }
    void progress() {
        QFETCH(QStringList, clients);
        QFETCH(QStringList, projects);
        QFETCH(QList<double>, quotes);
        QFETCH(QStringList, invoices);
        QFETCH(bool, clientAdded);
        QFETCH(bool, workStarted);
        QFETCH(bool, invoiceSent);
        Database db;
        for (const QString& name : clients)
            db.clients.append(Client::create(name));
        for (const QString& name : projects)
            db.projects.append(Project::create(name));
        for (double amount : quotes)
            db.quotes.append(quoteOf(amount));
        for (const QString& state : invoices)
            db.invoices.append(invoiceIn(state));
        // Worked out from the database alone, with no store involved.
        const FirstSteps::Progress progress(db);
        QCOMPARE(progress.clientAdded, clientAdded);
        QCOMPARE(progress.workStarted, workStarted);
        QCOMPARE(progress.invoiceSent, invoiceSent);
        // Holds for each row because at least two of the three steps are still open and nothing
        // has hidden the card.
        QVERIFY(FirstSteps::shows(db));
    }

    // The card goes when every step is done or when it is hidden, and comes back with a step undone.
    void shows() {
        // Starts with all three steps done: a named client, a named project and a sent invoice.
        Database db;
        db.clients = {Client::create(QStringLiteral("Petalwick Flowers"))};
        db.projects = {Project::create(QStringLiteral("Website"))};
        db.invoices = {invoiceIn(QStringLiteral("sent"))};
        QVERIFY(!FirstSteps::shows(db));
        // Swapping the named client for the placeholder reopens one step, and that is enough to
        // show the card again.
        db.clients = {Client::create(QStringLiteral("New client"))};
        QVERIFY(FirstSteps::shows(db));
        // Hiding wins over open steps: the client step is still undone here, yet the card goes.
        db.settings.firstStepsHidden = true;
        QVERIFY(!FirstSteps::shows(db));
        db.settings.firstStepsHidden = false;
        QVERIFY(FirstSteps::shows(db));
    }

    // New records get the one active client; none when there are none or several.
    void onlyClient_data() {
        // `chosen` is an index into `clients`, or -1 where no client may be picked.
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<int>("chosen");
        QTest::newRow("none") << QStringList() << -1;
        QTest::newRow("one") << QStringList{"Petalwick"} << 0;
        // Archived clients are passed over before counting, so the one left is picked although it
        // is neither first nor last: index 1.
        QTest::newRow("one active, others archived")
            << QStringList{"Acme archived", "Petalwick", "Zeta archived"} << 1;
        QTest::newRow("two active") << QStringList{"Acme", "Petalwick"} << -1;
        QTest::newRow("only archived") << QStringList{"Acme archived"} << -1;
    }
    void onlyClient() {
        QFETCH(QStringList, clients);
        QFETCH(int, chosen);
        Database db;
        for (const QString& name : clients) {
            Client client = Client::create(name);
            // The row's name doubles as its state, which is why the archived clients carry the
            // word at the end.
            client.archived = name.endsWith(u"archived");
            db.clients.append(client);
        }
        // The test for -1 must come first, as the list can't be indexed with it; "none" has no
        // element at all.
        const std::optional<QUuid> expected =
            chosen < 0 ? std::nullopt : std::optional<QUuid>(db.clients[chosen].id);
        QCOMPARE(FirstSteps::onlyClient(db), expected);
    }

    // "Add client" twice: one new record, opened both times; the second press writes nothing.
    void addClientTwice() {
        // The first press is traced as one whole change, the second must find the untouched
        // placeholder by its name and return the same Route.
        StepsStore steps;
        Route first;
        const ActionTrace made =
            traceAction(steps.store, [&] { first = FirstSteps::client(steps.store, now); });
        QCOMPARE(made.changes, 1);
        QCOMPARE(made.undoSteps, 1);
        QVERIFY(made.undoneWhole);
        // A failing QCOMPARE returns only from the function it stands in, here the lambda, so the
        // checks below still run.
        const ActionTrace again =
            traceAction(steps.store, [&] { QCOMPARE(FirstSteps::client(steps.store, now), first); });
        QCOMPARE(again.changes, 0);
        QCOMPARE(steps.store.db().clients.size(), 1);
        const Client& client = steps.store.db().clients.first();
        QCOMPARE(first, Route::client(client.id));
        QCOMPARE(client.name, QStringLiteral("New client"));
        QCOMPARE(client.status, ClientStatus::onboarding);
        QCOMPARE(client.accountManagerId, std::optional<QUuid>(steps.meId()));
        QCOMPARE(client.createdAt, now);
        QVERIFY(!client.archived);
    }

    // A client without a name is the placeholder too, even after named ones.
    void addClientReusesAnEmptyName() {
        // The nameless client is put second, so that taking the first client in the list would
        // fail the test.
        StepsStore steps([](Database& db) {
            db.clients = {Client::create(QStringLiteral("Petalwick")), Client::create(QString())};
        });
        QCOMPARE(FirstSteps::client(steps.store, now), Route::client(steps.store.db().clients[1].id));
        QCOMPARE(steps.store.db().clients.size(), 2);
    }

    // "New project" twice: one project, numbered by the store, led by the user, for the one client.
    void newProjectTwice() {
        // The single active client is there for the new project to be linked to, by the rule that
        // onlyClient tests.
        StepsStore steps([](Database& db) { db.clients = {Client::create(QStringLiteral("Petalwick"))}; });
        Route first;
        const ActionTrace made =
            traceAction(steps.store, [&] { first = FirstSteps::project(steps.store, now); });
        QCOMPARE(made.changes, 1);
        QCOMPARE(made.undoSteps, 1);
        QVERIFY(made.undoneWhole);
        // Equal Routes mean that the second call opened the first call's project; the list size
        // below rules out an extra record.
        QCOMPARE(FirstSteps::project(steps.store, now), first);
        QCOMPARE(steps.store.db().projects.size(), 1);
        const Project& project = steps.store.db().projects.first();
        QCOMPARE(first, Route::project(project.id));
        QCOMPARE(project.name, QStringLiteral("New project"));
        // A fresh store counts projects from 1, shown in four digits with the prefix "P-".
        QCOMPARE(project.number, std::optional<QString>(QStringLiteral("P-0001")));
        QCOMPARE(project.clientId, std::optional<QUuid>(steps.store.db().clients.first().id));
        QCOMPARE(project.leadId, std::optional<QUuid>(steps.meId()));
        QCOMPARE(project.startDate, now);
        QCOMPARE(project.status, ProjectStatus::planned);
        QCOMPARE(project.budgetType, BudgetType::fixed);
        QVERIFY(!project.dueDate);
    }

    // A draft quote of 0 is reused without numbering another; one with a price is not.
    void newQuote_data() {
        // The counter starts at 8. A reused draft leaves it there, and a new quote takes 8 and
        // moves it to 9.
        QTest::addColumn<double>("existing");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<qint64>("counterAfter");
        QTest::newRow("a draft of 0") << 0.0 << false << true << qint64(8);
        // The total is compared in cents, so 0.004 rounds to 0 and the draft still passes as
        // unpriced.
        QTest::newRow("a draft of 0.004, 0 in cents") << 0.004 << false << true << qint64(8);
        QTest::newRow("a draft with a price") << 250.0 << false << false << qint64(9);
        // A quote that went out is not reused, even at 0.
        QTest::newRow("a sent quote of 0") << 0.0 << true << false << qint64(9);
    }
    void newQuote() {
        QFETCH(double, existing);
        QFETCH(bool, sent);
        QFETCH(bool, reused);
        QFETCH(qint64, counterAfter);
        StepsStore steps([&](Database& db) {
            Quote quote = quoteOf(existing);
            quote.number = QStringLiteral("Q-0007");
            quote.sentAt = sent ? std::optional<QDateTime>(localTime(2025, 3, 1)) : std::nullopt;
            db.quotes = {quote};
            // Follows the existing Q-0007, so a new quote must come out as Q-0008.
            db.quoteSettings.nextNumber = 8;
        });
        Route opened;
        const ActionTrace trace = traceAction(steps.store, [&] { opened = FirstSteps::quote(steps.store); });
        QCOMPARE(trace.changes, reused ? 0 : 1);
        QCOMPARE(trace.undoSteps, reused ? 0 : 1);
        const Database& db = steps.store.db();
        QCOMPARE(db.quotes.size(), reused ? 1 : 2);
        // The last quote is the right one in both cases: the only one when reused, the one just
        // appended when not.
        QCOMPARE(opened, Route::quote(db.quotes.last().id));
        QCOMPARE(db.quoteSettings.nextNumber, counterAfter);
        if (!reused) {
            QCOMPARE(db.quotes.last().number, QStringLiteral("Q-0008"));
            QCOMPARE(db.quotes.last().lines.size(), 1);
        }
    }

    // Any draft invoice is reused, lines and all, and the counter stays; else the next number.
    void newInvoice_data() {
        // Unlike a quote, a draft invoice is reused whatever its price: invoiceIn gives each of
        // these a line of 400.
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("reused");
        QTest::newRow("a draft with lines") << "draft" << true;
        QTest::newRow("a sent invoice") << "sent" << false;
        // Never sent, but voided, so it is no longer a draft to carry on with.
        QTest::newRow("a voided draft") << "draft voided" << false;
    }
    void newInvoice() {
        QFETCH(QString, existing);
        QFETCH(bool, reused);
        StepsStore steps([&](Database& db) {
            db.clients = {Client::create(QStringLiteral("Petalwick"))};
            db.invoices = {invoiceIn(existing)};
            // One above the existing INV-0042: a new invoice takes 43 and leaves 44, a reused
            // draft leaves 43.
            db.settings.nextInvoiceNumber = 43;
            db.settings.defaultVAT = 20;
        });
        Route opened;
        const ActionTrace trace =
            traceAction(steps.store, [&] { opened = FirstSteps::invoice(steps.store, now); });
        QCOMPARE(trace.changes, reused ? 0 : 1);
        QCOMPARE(trace.undoSteps, reused ? 0 : 1);
        // Reuse makes no undo step, so there is nothing whose undoing could be checked.
        QVERIFY(reused || trace.undoneWhole);
        const Database& db = steps.store.db();
        QCOMPARE(opened, Route::invoice(db.invoices.last().id));
        QCOMPARE(db.invoices.size(), reused ? 1 : 2);
        QCOMPARE(db.settings.nextInvoiceNumber, reused ? 43 : 44);
        if (reused)
            return;
        const Invoice& made = db.invoices.last();
        QCOMPARE(made.number, QStringLiteral("INV-0043"));
        QCOMPARE(made.clientId, std::optional<QUuid>(db.clients.first().id));
        QCOMPARE(made.issueDate, now);
        // 14 days after the issue date, at the same time of day: 10 March 9:00 becomes 24 March
        // 9:00.
        QCOMPARE(made.dueDate, localTime(2025, 3, 24, 9, 0));
        QCOMPARE(made.lines.size(), 1);
        QCOMPARE(made.lines.first().quantity, 1.0);
        QCOMPARE(made.lines.first().unitPrice, 0.0);
        // Taken from the defaultVAT of 20 set above, while quantity 1 and price 0 make the new
        // line a blank to fill in.
        QCOMPARE(made.lines.first().vatRate, 20.0);
        QVERIFY(!made.sentAt);
    }

    // "Hide" is a workspace change: saved with the workspace, and one undo brings the card back.
    void hide() {
        // The fresh store has no step done, so the card shows before it is hidden.
        StepsStore steps;
        QVERIFY(FirstSteps::shows(steps.store.db()));
        const ActionTrace trace = traceAction(steps.store, [&] { QVERIFY(FirstSteps::hide(steps.store)); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(steps.store.db().settings.firstStepsHidden, std::optional<bool>(true));
        QVERIFY(!FirstSteps::shows(steps.store.db()));
        // The flag is already set, so the second call reports that it wrote nothing. The undo
        // below therefore takes back the first hide.
        QVERIFY(!FirstSteps::hide(steps.store));
        steps.store.undo();
        QVERIFY(FirstSteps::shows(steps.store.db()));
    }
};

TAMREL_TEST(FirstStepsTest)

} // namespace FirstStepsTestFile
#include "FirstStepsTest.moc"
