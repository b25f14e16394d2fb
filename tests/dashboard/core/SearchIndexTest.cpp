/*
 * Pins down how SearchIndex turns a Database into entries, folds and splits text, scores and ranks
 * hits, and cuts long titles to a piece around the word found. The helpers build records with ids
 * from testId, so expected entry ids can be written out from the same numbers, and smallStudio
 * supplies one linked workspace that several tests share. Expected values are whole strings and
 * exact scores, so a change to a label, a separator or a weight shows up here. The clock is fixed
 * around each test because an invoice's status depends on the day. Two tests also put their
 * queries to a SearchCache, which must give the same hits.
 */
#include "TestSupport.h"

#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"

#include <QTest>

namespace SearchIndexTestFile {

// Each entry as one line: "id | title | subtitle | other texts joined by '/'".
QStringList describe(const QList<SearchIndex::Entry>& entries) {
    // The texts are joined as they are, so a line feed in a title stays in the line. Empty texts
    // still show by their slashes: three empty ones give "//", while an empty list and a single
    // empty text both give nothing.
    QStringList out;
    for (const SearchIndex::Entry& entry : entries)
        out << entry.id + " | " + entry.title + " | " + entry.subtitle + " | " + entry.other.join('/');
    return out;
}

// Entry ids are a kind word, a colon and the uuid in upper case without braces; this gives the
// uuid part, so "client:" + idText(1) names the record made with testId(1).
QString idText(int n) {
    return testId(n).toString(QUuid::WithoutBraces).toUpper();
}

// The id from create is replaced by a fixed one so that the entry's id can be predicted. Text left
// out stays empty, which is how the cases without a name, a url or anything but notes are made.
Credential loginOf(int id, CredentialKind kind, const QString& name, const QString& username,
                   const QString& url = {}, const QString& notes = {}) {
    Credential login = Credential::create(kind);
    login.id = testId(id);
    login.name = name;
    login.username = username;
    login.url = url;
    login.notes = notes;
    return login;
}

// Sets the status itself, so the "Active" in expected subtitles does not rest on what create
// chooses.
Client clientOf(int id, const QString& name) {
    Client client = Client::create(name);
    client.id = testId(id);
    client.status = ClientStatus::active;
    return client;
}

// A client named `title`, for ranking cases: every one also holds "studio" in its industry.
Client rankedClient(int id, const QString& title) {
    Client client = clientOf(id, title);
    client.industry = QStringLiteral("Studio");
    return client;
}

// Keeps the order of the hits, so comparing the result checks the ranking as well as the titles.
QStringList titlesOf(const QList<SearchHit>& hits) {
    return textsOf(hits, &SearchHit::title);
}

// A little of everything: one record of each kind, owned as in a real workspace.
Database smallStudio() {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    Client client = clientOf(1, QStringLiteral("Café Noir"));
    client.industry = QStringLiteral("Hospitality");
    client.website = QStringLiteral("cafenoir.example");
    client.contacts = {Contact::create(QStringLiteral("Ana Ruiz"), QStringLiteral("ana@cafenoir.example"))};
    client.contacts[0].phone = QStringLiteral("0161 555 0101");
    client.contacts[0].jobTitle = QStringLiteral("Owner");
    Note note = Note::create(QStringLiteral("Prefers calls\nafter 3pm"));
    note.id = testId(2);
    note.date = localTime(2026, 3, 2);
    client.notes = {note};
    Activity call = Activity::create(ActivityKind::meeting, QStringLiteral("Menu kickoff"));
    call.id = testId(3);
    call.date = localTime(2026, 3, 4);
    client.activities = {call};
    ProjectFile contract = ProjectFile::create(QStringLiteral("contract.pdf"), QStringLiteral("x"), 48'000);
    contract.id = testId(4);
    contract.category = QStringLiteral("Contract");
    client.files = QList<ProjectFile>{contract};
    // This login has no name, so its entry is titled by its kind, "DNS host".
    Credential host = loginOf(5, CredentialKind::dnsHost, {}, QStringLiteral("noir-admin"),
                              QStringLiteral("dns.example"), QStringLiteral("2FA on phone"));
    // Set so that aLoginsPasswordFindsNothing has something to look for; neither half of this text
    // may turn up in an entry.
    host.encryptedPassword = QStringLiteral("s3cret-sealed");
    // The second login holds nothing but notes and so makes no entry: no "login:" line with id 6
    // stands in the expected list.
    client.credentials =
        QList<Credential>{host, loginOf(6, CredentialKind::service, {}, {}, {}, "only notes")};
    db.clients = {client};

    Project project = Project::create(QStringLiteral("Site"), client.id);
    project.id = testId(10);
    project.number = QStringLiteral("P-0012");
    project.status = ProjectStatus::review;
    project.dueDate = localTime(2026, 4, 30);
    project.summary = QStringLiteral("New website");
    project.services = {QStringLiteral("Web design")};
    project.milestones = {Milestone{testId(11), QStringLiteral("Launch"), localTime(2026, 4, 1), false}};
    Expense expense = Expense::create();
    expense.id = testId(12);
    // The expense gets no description, so the label of its category, "Hosting and domains",
    // becomes the title and is also among the hidden texts.
    expense.category = ExpenseCategory::hosting;
    expense.supplier = QStringLiteral("Hostly");
    expense.cost = 120;
    expense.date = localTime(2026, 3, 5);
    project.setExpenseList({expense});
    // File sizes are shown in steps of 1000: 2'500'000 reads "2.5 MB" here, as 48'000 reads "48
    // KB" for the contract above.
    ProjectFile brief = ProjectFile::create(QStringLiteral("brief.docx"), QStringLiteral("y"), 2'500'000);
    brief.id = testId(13);
    project.files = {brief};
    project.logins = QList<Credential>{loginOf(14, CredentialKind::dnsHost, {}, QStringLiteral("deploy"))};
    db.projects = {project};

    TaskItem task = TaskItem::create(QStringLiteral("Menu photos"), project.id);
    task.id = testId(20);
    task.status = TaskStatus::inProgress;
    task.dueDate = localTime(2026, 3, 25);
    task.notes = QStringLiteral("Ask for the Friday slot");
    // No project has id 99, so this task must still make an entry, with "Internal" in place of a
    // project name and empty texts for the project and client.
    TaskItem orphan = TaskItem::create(QStringLiteral("Tax return"), testId(99));
    orphan.id = testId(21);
    db.tasks = {task, orphan};

    Supplier printer = Supplier::create(QStringLiteral("Inkwell Print"));
    printer.id = testId(30);
    printer.contact = QStringLiteral("Joe");
    printer.email = QStringLiteral("joe@inkwell.example");
    db.suppliers = {printer};

    Invoice invoice = Invoice::create();
    invoice.id = testId(40);
    invoice.number = QStringLiteral("INV-0042");
    invoice.clientId = client.id;
    invoice.issueDate = localTime(2026, 3, 1);
    // Five days before the fixed clock. Together with sentAt this makes the invoice read
    // "Overdue"; the second invoice is never marked sent and reads "Draft".
    invoice.dueDate = localTime(2026, 3, 15);
    invoice.sentAt = invoice.issueDate;
    // One at 1000 plus 20 percent tax gives the £1,200.00 of the expected subtitle.
    invoice.lines = {InvoiceLine::create(QStringLiteral("Logo design"), 1, 1000, 20)};
    invoice.notes = QStringLiteral("Thanks");
    Invoice lost = Invoice::create();
    lost.id = testId(41);
    lost.number = QStringLiteral("INV-0043");
    // No client has id 98 and this invoice kept no sent details, so there is no name to show: its
    // title ends after the dash and the blank.
    lost.clientId = testId(98);
    // The invoice's own currency goes before the workspace's GBP, so its empty total reads €0.00.
    lost.currencyCode = QStringLiteral("EUR");
    lost.issueDate = localTime(2026, 3, 2);
    db.invoices = {invoice, lost};

    Quote quote = Quote::create();
    quote.id = testId(50);
    quote.number = QStringLiteral("Q-007");
    quote.clientId = client.id;
    // Two at 250 without tax give £500.00, in the workspace's currency as the quote names none.
    quote.lines = {InvoiceLine::create(QStringLiteral("Signage"), 2, 250, 0)};
    db.quotes = {quote};

    RecurringInvoice retainer = RecurringInvoice::create();
    retainer.id = testId(60);
    retainer.clientId = client.id;
    retainer.frequency = Frequency::quarterly;
    retainer.nextDate = localTime(2026, 4, 1);
    retainer.lines = {InvoiceLine::create(QStringLiteral("Care plan"), 1, 300, 20)};
    // Without a client both the title and the name in the subtitle stay empty, and the subtitle
    // begins at "Monthly" with no separator in front. The frequency is the one create gives.
    RecurringInvoice nameless = RecurringInvoice::create();
    nameless.id = testId(61);
    nameless.nextDate = localTime(2026, 5, 1);
    db.recurring = {retainer, nameless};
    return db;
}

// Qt Test runs each private slot as a test; a slot ending in _data only fills the table for its
// namesake, which then runs once for each row.
class SearchIndexTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and every data row. Noon on 20 March 2026 lies after the due date of
    // INV-0042, 15 March, which the expected "Overdue" needs.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    // Runs after a failed test too, so the fixed time does not reach whatever runs next in the
    // same process.
    void cleanup() { Clock::setNow(std::nullopt); }

    // Fixes the order that other tests index into: each client is followed by its notes,
    // activities, files and logins, each project by its expenses, files and logins, then come
    // tasks, suppliers, invoices, quotes and recurring invoices. Unset fields keep their place
    // among the hidden texts, hence runs such as "///"; adding a searched field changes these
    // lines.
    void entriesOfEveryKindInOrder() {
        const QStringList expected{
            "client:" + idText(1) +
                " | Café Noir | Active · Hospitality · Ana Ruiz | Hospitality/cafenoir.example///Ana Ruiz/"
                "ana@cafenoir.example/0161 555 0101/Owner",
            "note:" + idText(2) + " | Prefers calls\nafter 3pm | Café Noir · 2 Mar 2026 | ",
            "activity:" + idText(3) + " | Menu kickoff | Café Noir · Meeting · 4 Mar 2026 | ",
            "file:" + idText(4) + " | contract.pdf | Café Noir · Contract · 48 KB | Contract",
            "login:" + idText(5) +
                " | DNS host | Café Noir · DNS host · noir-admin | noir-admin/dns.example/2FA on phone/DNS "
                "host",
            "project:" + idText(10) +
                " | P-0012 Site | Café Noir · In review · Due 30 Apr 2026 | New website//Café Noir/Web "
                "design/Launch",
            "expense:" + idText(12) +
                " | Hosting and domains | Site · Hostly · £120.00 · 5 Mar 2026 | Hostly/Hosting and domains",
            "file:" + idText(13) + " | brief.docx | Site · 2.5 MB | ",
            "login:" + idText(14) + " | Login | Site · deploy | deploy//",
            "task:" + idText(20) +
                " | Menu photos | Site · In progress · Due 25 Mar 2026 | Ask for the Friday slot/Site/Café "
                "Noir",
            "task:" + idText(21) + " | Tax return | Internal · To do | //",
            "supplier:" + idText(30) +
                " | Inkwell Print | Joe · joe@inkwell.example | "
                "Joe/joe@inkwell.example///",
            "invoice:" + idText(40) +
                " | INV-0042 – Café Noir | Overdue · £1,200.00 · 1 Mar 2026 | Thanks/Logo design",
            "invoice:" + idText(41) + " | INV-0043 –  | Draft · €0.00 · 2 Mar 2026 | ",
            "quote:" + idText(50) + " | Q-007 – Café Noir | Café Noir · Draft · £500.00 | /Café Noir/Signage",
            "recurring:" + idText(60) +
                " | Café Noir | Café Noir · Quarterly · next 1 Apr 2026 | Café Noir//Care plan",
            "recurring:" + idText(61) + " |  | Monthly · next 1 May 2026 | /",
        };
        // The first flag lets in the money documents, the second the logins; both are on here, so
        // nothing is left out by choice.
        QCOMPARE(describe(SearchIndex::entries(smallStudio(), true, true)), expected);
        QVERIFY(SearchIndex::entries(Database(), true, true).isEmpty());
    }

    // Money off drops invoices, quotes and recurring invoices, and nothing else; logins off drops
    // the logins of clients and projects.
    void moneyAndLoginsLeaveOutTheirKinds() {
        const Database db = smallStudio();
        // Lists the kinds in entry order. An activity has "activity:" in its id but the kind note,
        // which is why two notes follow the client below.
        const auto kinds = [](const QList<SearchIndex::Entry>& entries) {
            QStringList out;
            for (const SearchIndex::Entry& entry : entries)
                out << rawValue(entry.kind);
            return out.join(' ');
        };
        QCOMPARE(kinds(SearchIndex::entries(db, false, true)),
                 QStringLiteral("client note note file login project expense file login task task supplier"));
        QCOMPARE(
            kinds(SearchIndex::entries(db, true, false)),
            QStringLiteral("client note note file project expense file task task supplier invoice invoice "
                           "quote recurring recurring"));
        // The expense still shows its amount without money.
        QVERIFY(SearchIndex::entries(db, false, false)[5].subtitle.contains(QStringLiteral("£120.00")));
    }

    // The subtitle joins the state, the industry and a contact's name with " · " and skips what is
    // empty, so no separator is left hanging: an empty industry with the contact "Mo" gives
    // "Active · Mo".
    void clientSubtitles_data() {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("industry");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("subtitle");
        // clientOf makes the client active, so this row shows that the archived flag replaces the
        // status text.
        QTest::newRow("archived wins over its status") << true << "Retail"
                                                       << "Mo"
                                                       << "Archived · Retail · Mo";
        QTest::newRow("status alone, no separators") << false << ""
                                                     << ""
                                                     << "Active";
        QTest::newRow("contact without industry") << false << ""
                                                  << "Mo"
                                                  << "Active · Mo";
    }
    void clientSubtitles() {
        QFETCH(bool, archived);
        QFETCH(QString, industry);
        QFETCH(QString, contact);
        Database db;
        Client client = clientOf(1, QStringLiteral("Acme"));
        client.archived = archived;
        client.industry = industry;
        // An empty cell means a client with no contact at all, not a contact with an empty name.
        if (!contact.isEmpty())
            client.contacts = {Contact::create(contact)};
        db.clients = {client};
        const QList<SearchIndex::Entry> entries = SearchIndex::entries(db, true, true);
        // QCOMPARE leaves the test when it fails, so entries[0] below is not read from an empty
        // list.
        QCOMPARE(entries.size(), 1);
        QTEST(entries[0].subtitle, "subtitle");
    }

    // Without a number a project is titled by its name alone.
    void aProjectWithoutANumber() {
        // With a number the title would read like "P-0012 Site"; comparing the whole title shows
        // that no blank is left before the name when there is none.
        Database db;
        db.projects = {Project::create(QStringLiteral("Kiln site"))};
        QCOMPARE(SearchIndex::entries(db, true, true).first().title, QStringLiteral("Kiln site"));
    }

    // The quote has no details of its own to fall back on. Its client id, 7, matches the one in
    // the invoice's sent details, and the name is taken from there. Invoices come before quotes,
    // so the quote is entry 1.
    void namesOfDocumentsWithoutALiveClient() {
        Database db;
        Invoice sent = Invoice::create();
        sent.number = QStringLiteral("INV-1");
        sent.clientId = testId(7);
        // The details must exist before the two lines below reach into them with the arrow.
        sent.sentDetails = SentDetails{};
        sent.sentDetails->clientId = testId(7);
        sent.sentDetails->client = SentDetails::Party{QStringLiteral("Gone Ltd"), {}, {}, {}, {}};
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-1");
        quote.clientId = testId(7);
        db.invoices = {sent};
        db.quotes = {quote};
        // The client is in no list: the name the sent invoice kept still names it.
        QCOMPARE(SearchIndex::entries(db, true, true)[1].title, QStringLiteral("Q-1 – Gone Ltd"));
    }

    // Passwords live in the keyring; what an older version sealed into the record is never read.
    void aLoginsPasswordFindsNothing() {
        const Database db = smallStudio();
        // Search finds parts of words, so each half of "s3cret-sealed" is tried by itself.
        QVERIFY(SearchIndex::search(db, QStringLiteral("s3cret"), true, true, 60).isEmpty());
        QVERIFY(SearchIndex::search(db, QStringLiteral("sealed"), true, true, 60).isEmpty());
        // A login with only notes is not searchable at all.
        QVERIFY(SearchIndex::search(db, QStringLiteral("only notes"), true, true, 60).isEmpty());
        // The counterpart to the empty results above: the same login is found by its username, so
        // it is in the index and only its password is left out.
        const QList<SearchHit> hits = SearchIndex::search(db, QStringLiteral("noir-admin"), true, true, 60);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].kind, SearchKind::login);
        // A login's hit leads to the client that owns it, not to the login's own id.
        QCOMPARE(hits[0].target, (SearchTarget{SearchTarget::Kind::client, testId(1)}));
    }

    // Folding goes for both the texts and the query, so whatever folds alike finds each other. The
    // rows cover lower case, dropped accents, full-width letters and ligatures written as plain
    // ones, and "ss" for a sharp s.
    void folding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case") << "BRAND Refresh"
                              << "brand refresh";
        QTest::newRow("accents") << "Café Noir"
                                 << "cafe noir";
        // The same word as "Café", but with the accent as a character of its own after the e; both
        // spellings must fold to the same text.
        QTest::newRow("decomposed accents") << "Cafe\u0301"
                                            << "cafe";
        QTest::newRow("full width") << "ＣＡＦＥ"
                                    << "cafe";
        QTest::newRow("ligature") << "ﬁle"
                                  << "file";
        QTest::newRow("sharp s") << "Straße"
                                 << "strasse";
        QTest::newRow("capital sharp s") << "STRAẞE"
                                         << "strasse";
        // Dropping accents does not turn ß into "ss", as Unicode gives it no decomposition, so
        // this row needs both steps to work on one text.
        QTest::newRow("sharp s beside an accent") << "Grüße"
                                                  << "grusse";
    }
    void folding() {
        QFETCH(QString, text);
        QTEST(SearchIndex::fold(text), "folded");
    }

    // Splits at any white space, including the em space U+2003, and returns folded words. Blanks
    // at the ends or in a row make no empty words.
    void queryWords() {
        QCOMPARE(SearchIndex::words(QStringLiteral("  Brand\tREFRESH\n\u2003Café ")),
                 (QStringList{"brand", "refresh", "cafe"}));
        // The no-break space counts as white space too, so a query of blanks alone has no words.
        QVERIFY(SearchIndex::words(QStringLiteral(" \t\u00A0 ")).isEmpty());
    }

    // The fixed weights; the title is folded, the haystack adds what else the entry holds.
    void scores_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("query");
        QTest::addColumn<SearchKind>("kind");
        QTest::addColumn<int>("score");
        // 1760 is 1500 for a query equal to the whole title, 120 for "brand" at its start, 80 for
        // "refresh" at the start of a later word and 60 for a project.
        QTest::newRow("exact title") << "brand refresh"
                                     << ""
                                     << "brand refresh" << SearchKind::project << 1760;
        // 500 because the title begins with the query, 120 for the word at the title's start and
        // 60 for a client.
        QTest::newRow("title prefix") << "brand refresh"
                                      << ""
                                      << "brand" << SearchKind::client << 680;
        QTest::newRow("after a hyphen") << "new brand-book"
                                        << ""
                                        << "book" << SearchKind::task << 120;
        QTest::newRow("inside a word") << "rebrand"
                                       << ""
                                       << "brand" << SearchKind::invoice << 80;
        // A word found only outside the title adds nothing, yet the entry still matches: 0 is a
        // score, and only a missing word gives none.
        QTest::newRow("subtitle only") << "hosting panel"
                                       << "admin"
                                       << "admin" << SearchKind::login << 0;
        // The title does not begin with the query as typed, so the 500 falls away; what remains is
        // 60 for a client, 80 for "refresh" and 120 for "brand" at the title's start.
        QTest::newRow("words out of order") << "brand refresh"
                                            << ""
                                            << "refresh brand" << SearchKind::client << 60 + 80 + 120;
        // "refresh" brings 80 and the kind 20; "ana" stands only in the hidden text and adds
        // nothing.
        QTest::newRow("one word in hidden text") << "brand refresh"
                                                 << "ana@x.example"
                                                 << "refresh ana" << SearchKind::recurring << 80 + 20;
        QTest::newRow("supplier bonus") << "inkwell"
                                        << ""
                                        << "ink" << SearchKind::supplier << 500 + 120 + 20;
    }
    void scores() {
        QFETCH(QString, title);
        QFETCH(QString, elsewhere);
        QFETCH(QString, query);
        QFETCH(SearchKind, kind);
        const std::optional<int> score =
            SearchIndex::score(title, title + " " + elsewhere, SearchIndex::words(query), kind);
        // Checked before the value is read, since score returns no value when a word is missing.
        QVERIFY(score);
        QTEST(*score, "score");
        // "zebra" is in no row's title, so however well the other words match, one that is missing
        // rules the entry out.
        QVERIFY(!SearchIndex::score(title, title, SearchIndex::words(query + " zebra"), kind));
    }

    void rankingOverAWorkspace() {
        const Database db = smallStudio();
        // A project's number finds it first: its title begins with it.
        QList<SearchHit> hits = SearchIndex::search(db, QStringLiteral("p-0012"), true, true, 60);
        QVERIFY(!hits.isEmpty());
        QCOMPARE(hits[0].title, QStringLiteral("P-0012 Site"));
        // 500 for the title beginning with the query, 120 for the word at its start and 60 for a
        // project.
        QCOMPARE(hits[0].score, 680);
        QCOMPARE(hits[0].id, "project:" + idText(10));

        // Full width, upper case and no accents all find the accented client first.
        for (const QString& query :
             {QStringLiteral("ＣＡＦＥ"), QStringLiteral("cafe"), QStringLiteral("CAFÉ")}) {
            hits = SearchIndex::search(db, query, true, true, 60);
            QVERIFY(!hits.isEmpty());
            QCOMPARE(hits[0].title, QStringLiteral("Café Noir"));
            QCOMPARE(hits[0].score, 680);
        }
        // The note's line feed becomes a space in its hit.
        hits = SearchIndex::search(db, QStringLiteral("calls"), true, true, 60);
        QCOMPARE(titlesOf(hits), QStringList{"Prefers calls after 3pm"});
        QCOMPARE(hits[0].target, (SearchTarget{SearchTarget::Kind::client, testId(1)}));

        // A query without words finds nothing, rather than everything.
        for (const QString& query : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")})
            QVERIFY(SearchIndex::search(db, query, true, true, 60).isEmpty());
    }

    // What a user reads in a subtitle finds the entry: months by their short names, "ss" for "ß".
    void findsWhatTheSubtitlesAndNamesSay_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Must be kept in sorted order, because the test sorts the ids it found before comparing.
        // It holds only entries whose shown date falls in March.
        const QStringList march{"activity:" + idText(3), "expense:" + idText(12), "invoice:" + idText(40),
                                "invoice:" + idText(41), "note:" + idText(2),     "task:" + idText(20)};
        QTest::newRow("a month") << "mar 2026" << march;
        QTest::newRow("a month in capitals") << "MAR 2026" << march;
        QTest::newRow("a day") << "25 mar" << QStringList{"task:" + idText(20)};
        QTest::newRow("dates to come")
            << "apr 2026" << QStringList{"project:" + idText(10), "recurring:" + idText(60)};
        // Dates are searched in the form the subtitles show, such as "2 Mar 2026".
        QTest::newRow("a numeric date finds nothing") << "02/03/2026" << QStringList();
        const QStringList street{"supplier:" + idText(31)};
        QTest::newRow("ss for sharp s") << "strasse" << street;
        QTest::newRow("sharp s typed") << "straße" << street;
        QTest::newRow("capital sharp s typed") << "STRAẞE" << street;
        // The query ends between the two letters that ß folds to, and must still match the start
        // of "hafenstrasse".
        QTest::newRow("half of the pair") << "hafenstras" << street;
    }
    void findsWhatTheSubtitlesAndNamesSay() {
        QFETCH(QString, query);
        Database db = smallStudio();
        Supplier street = Supplier::create(QStringLiteral("Druckerei Hafenstraße"));
        street.id = testId(31);
        db.suppliers.append(street);
        QStringList ids;
        for (const SearchHit& hit : SearchIndex::search(db, query, true, true, 60))
            ids << hit.id;
        // Hits come by score, which is not the point here, so only which entries were found is
        // compared.
        ids.sort();
        QTEST(ids, "ids");
        SearchCache cache;
        QStringList kept;
        for (const SearchHit& hit : cache.search(db, query, 60))
            kept << hit.id;
        kept.sort();
        QTEST(kept, "ids");
    }

    // Equal scores: titles by code point (upper case first, a character beyond 16 bits after
    // the full-width forms), composed alike; equal titles keep entry order.
    void equalScoresOrder() {
        Database db;
        db.clients = {
            rankedClient(1, QStringLiteral("alpha")),  rankedClient(2, QStringLiteral("\u00E9t\u00E9")),
            rankedClient(3, QStringLiteral("Beta")),   rankedClient(4, QStringLiteral("\U0001F600")),
            rankedClient(5, QStringLiteral("\uFF5A")), rankedClient(6, QStringLiteral("e\u0301te\u0301"))};
        // "studio" stands only in each client's industry, so all six get the same score and the
        // titles alone decide.
        const QList<SearchHit> hits = SearchIndex::search(db, QStringLiteral("studio"), true, true, 60);
        // By code point B (U+0042) comes before a (U+0061), then é (U+00E9), U+FF5A and U+1F600.
        // Comparing UTF-16 units would put the emoji before U+FF5A, as its first unit is 0xD83D.
        // Uncomposed, the sixth client's title would start with a plain e and overtake the
        // second's.
        QCOMPARE(titlesOf(hits),
                 (QStringList{"Beta", "alpha", "\u00E9t\u00E9", "e\u0301te\u0301", "\uFF5A", "\U0001F600"}));
        QCOMPARE(hits[2].id, "client:" + idText(2));
    }

    void theLimit_data() {
        QTest::addColumn<int>("matching");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("shown");
        QTest::newRow("61 for a limit of 60") << 61 << 60 << 60;
        QTest::newRow("exactly 60") << 60 << 60 << 60;
        QTest::newRow("under the limit") << 3 << 60 << 3;
        // Despite the row's name, a limit of 0 lets no hit through; it does not mean unlimited.
        QTest::newRow("no limit") << 3 << 0 << 0;
    }
    void theLimit() {
        QFETCH(int, matching);
        QFETCH(int, limit);
        Database db;
        // Numbers padded to two digits make the order by code point the order of the numbers, so
        // "Proof 00" is the first of these equal scores.
        for (int i = 0; i < matching - 1; ++i)
            db.tasks.append(TaskItem::create(QStringLiteral("Proof %1").arg(i, 2, 10, QLatin1Char('0'))));
        // Better hits still come first when the list is cut: one exact title among them.
        db.tasks.append(TaskItem::create(QStringLiteral("Proof")));
        const QList<SearchHit> hits = SearchIndex::search(db, QStringLiteral("proof"), true, true, limit);
        QTEST(int(hits.size()), "shown");
        // The exact title was added last. With 61 matches and a limit of 60, cutting before
        // ranking would lose it.
        if (limit > 0)
            QCOMPARE(hits[0].title, QStringLiteral("Proof"));
        if (limit > 1)
            QCOMPARE(hits[1].title, QStringLiteral("Proof 00"));
    }

    void snippets_data() {
        const QString ten = QStringLiteral("abcdefghi ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        // 200 characters, "needle" after the first 100.
        const QString long100 =
            ten.repeated(10) + QStringLiteral("needle") + ten.repeated(9) + QStringLiteral("abcd");
        // "needle" starts at character 100. The piece begins 30 characters earlier, at 70, and
        // runs for 90, with an ellipsis at each end because text is left out on both sides.
        QTest::newRow("word after 100 characters") << long100 << "needle"
                                                   << "\u2026" + long100.mid(70, 90) + "\u2026";
        const QString long10 = ten + QStringLiteral("needle") + ten.repeated(18) + QStringLiteral("abcd");
        // Going back 30 from character 10 would pass the start, so the piece begins at 0 and only
        // its end has an ellipsis.
        QTest::newRow("word after 10 characters") << long10 << "needle" << long10.left(90) + "\u2026";
        const QString tail = ten.repeated(8) + QStringLiteral("needle and the end");
        // The word is at 80, so the piece begins at 50; the 48 characters left fit into 90, and no
        // ellipsis follows.
        QTest::newRow("ends within the piece") << tail << "needle"
                                               << "\u2026" + tail.mid(50);
        QTest::newRow("short title uncut, line feeds to spaces") << "Call Ana\nabout the menu"
                                                                 << "menu"
                                                                 << "Call Ana about the menu";
        // With no place to cut around, the whole text is returned, long as it is.
        QTest::newRow("long, word not in it") << long100 << "zebra" << long100;
        QTest::newRow("long, no words") << long100 << "" << long100;
        // Counted in characters a reader sees: 91 UTF-16 units, but 46 characters.
        const QString accented = QStringLiteral("e\u0301").repeated(45) + QStringLiteral("x");
        // Counted in UTF-16 units, 91 would be over the limit of 90 and the text would be cut.
        QTest::newRow("combining marks are one character") << accented << "x" << accented;
        // A character beyond 16 bits is one character, never split.
        const QString faces = QStringLiteral("\U0001F600").repeated(100) + QStringLiteral("needle");
        // The word is at character 100, so 30 faces stay in front of it. Counting UTF-16 units
        // instead would keep only 15.
        QTest::newRow("emoji before the word")
            << faces << "needle"
            << "\u2026" + QStringLiteral("\U0001F600").repeated(30) + "needle";
        // The first word decides where the piece starts, in the folded text.
        const QString accentedLead = QStringLiteral("Caf\u00E9 ").repeated(20) + QStringLiteral("needle");
        // "needle" is at 100, so the piece begins at 70. Were "café" to decide, it would begin at
        // 0, though that word comes first in the text.
        QTest::newRow("accented text before the word") << accentedLead << "NEEDLE café"
                                                       << "\u2026" + accentedLead.mid(70);
    }
    void snippets() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        QCOMPARE(SearchIndex::snippet(text, SearchIndex::words(query)), shown);
        // An empty query finds nothing, so the two hits expected below could not come.
        if (query.isEmpty())
            return;
        // A note's hit shows the same, ranked afresh or from the kept index; its client's name
        // holds the query, so it is found even when its text is not.
        Database db;
        // The note's entry carries its client's name, so a query word in that name finds the note
        // even in the "zebra" row.
        Client client = clientOf(1, QStringLiteral("Acme ") + query);
        client.notes = {Note::create(text)};
        db.clients = {client};
        SearchCache cache;
        for (const QList<SearchHit>& hits :
             {SearchIndex::search(db, query, true, true, 60), cache.search(db, query, 60)}) {
            // One hit for the client and one for its note, with the client expected first.
            QCOMPARE(hits.size(), 2);
            QCOMPARE(hits[1].kind, SearchKind::note);
            QCOMPARE(hits[1].title, shown);
        }
    }

    // A long note found by its client's name keeps its whole flattened text.
    void aLongNoteFoundElsewhereStaysWhole() {
        Database db;
        Client client = clientOf(1, QStringLiteral("Acme"));
        // 200 characters, then a line feed. The blank before the line feed stays, so the flattened
        // text has two blanks before "end": blanks are not merged.
        const QString text = QStringLiteral("word ").repeated(40) + QStringLiteral("\nend");
        client.notes = {Note::create(text)};
        db.clients = {client};
        const QList<SearchHit> hits = SearchIndex::search(db, QStringLiteral("acme"), true, true, 60);
        QCOMPARE(titlesOf(hits), (QStringList{"Acme", QStringLiteral("word ").repeated(40) + " end"}));
    }
};

} // namespace SearchIndexTestFile

using SearchIndexTestFile::SearchIndexTest;
// The macro is given the class by its bare name, which the using line above makes possible. The
// moc file has to be included because a Q_OBJECT class is defined in this source file.
TAMREL_TEST(SearchIndexTest)
#include "SearchIndexTest.moc"
