/*
 * Checks how the client, project and business details are frozen on invoices and quotes that have
 * gone out, and how names are found once the live record is gone. The database comes from
 * workspace(), and frozen() supplies earlier details with texts of their own, so the name in a
 * result shows which source it was read from. The table-driven tests write ids as small numbers,
 * which setUp() puts on a document. Tests of the pass store documents, run
 * keepDetailsOnSentDocuments and compare what is frozen afterwards; the lookup tests query the
 * database or a document directly, without running the pass.
 */
#include "TestSupport.h"

#include "model/core/Json.h"

#include "documents/core/SentDocuments.h"
#include "model/core/Database.h"

#include <QTest>

namespace SentDocumentsTestFile {

// Clients: 1 Acme, 2 Beta (live), 3 Binned Ltd (in the bin), 4 gone for good.
// Projects: 5 P-0007 Website, 6 Shop (live), 7 purged for good.
Database workspace() {
    Database db;
    db.settings.businessName = QStringLiteral("Studio Nine");
    Client acme = Client::create(QStringLiteral("Acme"));
    acme.id = testId(1);
    acme.contacts = {
        Contact::create(QStringLiteral("Jane"), QStringLiteral("jane@acme.test"), ContactRole::billing)};
    Client beta = Client::create(QStringLiteral("Beta"));
    beta.id = testId(2);
    db.clients = {acme, beta};
    Client binned = Client::create(QStringLiteral("Binned Ltd"));
    binned.id = testId(3);
    // The binned client exists only as JSON inside its bin item and is left out of db.clients, so
    // a result that names Binned Ltd can only have come through the bin.
    db.bin = {BinItem::create(BinKind::client, binned.name, {}, Json::encodeCompact(binned))};
    Project website = Project::create(QStringLiteral("Website"), testId(1));
    website.id = testId(5);
    website.number = QStringLiteral("P-0007");
    // Shop is created without a client, unlike Website, which belongs to client 1.
    Project shop = Project::create(QStringLiteral("Shop"));
    shop.id = testId(6);
    db.projects = {website, shop};
    return db;
}

// Details as they were frozen earlier, with texts that no live record has.
SentDetails frozen(int client, int project) {
    // The address isn't set here, and each party gets only a name, so tests can tell frozen
    // details from live ones by name and business name alone.
    SentDetails details;
    details.clientId = testIdOrNone(client);
    details.client = SentDetails::Party{QStringLiteral("Frozen client"), {}, {}, {}, {}};
    details.projectId = testIdOrNone(project);
    details.project = SentDetails::Job{QStringLiteral("Frozen job"), QStringLiteral("P-0001")};
    details.businessName = QStringLiteral("Old Studio");
    return details;
}

// Works for invoices and quotes alike, as both have the same three members. The two digits of
// stored are split into ids: 15 gives client 1 and project 5, 17 gives client 1 and project 7, 40
// gives client 4 and no project. Ids therefore have to stay below 10. With -1 the document keeps
// the sentDetails it was created with. Dates are left to the caller, so the document is still a
// draft afterwards.
template <class Document> void setUp(Document& document, int client, int project, int stored) {
    document.clientId = testIdOrNone(client);
    document.projectId = testIdOrNone(project);
    if (stored >= 0)
        document.sentDetails = frozen(stored / 10, stored % 10);
}

// Qt Test runs each private slot as a test, and one ending in _data fills the table for the slot
// of the same name. As the class is declared in a .cpp file, the .moc include at the end is needed
// for Q_OBJECT to link.
class SentDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Values are streamed in the order the columns are added, so a new column needs a value at the
    // same place in each row. The column types have to match those in the QFETCH calls of pass().
    void pass_data() {
        QTest::addColumn<QString>("kind");  // invoice or quote
        QTest::addColumn<QString>("state"); // draft, sent, accepted, declined
        QTest::addColumn<int>("client");    // the document's ids
        QTest::addColumn<int>("project");
        QTest::addColumn<int>("stored"); // -1 none, else 10 * client id + project id of frozen details
        QTest::addColumn<bool>("needed");
        QTest::addColumn<bool>("snapshot"); // details after the pass
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<int>("projectId");
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QString>("business");

        QTest::newRow("draft with details: removed")
            << "invoice"
            << "draft" << 1 << 5 << 15 << true << false << "" << 0 << ""
            << "";
        QTest::newRow("draft without: none") << "invoice"
                                             << "draft" << 1 << 5 << -1 << false << false << "" << 0 << ""
                                             << "";
        // Nothing was frozen before, so all parts are taken at once: the client and project from
        // their live records and the business name from the settings.
        QTest::newRow("sent without: taken")
            << "invoice"
            << "sent" << 1 << 5 << -1 << true << true << "Acme" << 5 << "Website"
            << "Studio Nine";
        QTest::newRow("sent, client in the bin: taken from it")
            << "invoice"
            << "sent" << 3 << 0 << -1 << true << true << "Binned Ltd" << 0 << ""
            << "Studio Nine";
        // Ids decide, not texts: 15 matches client 1 and project 5, so the frozen names stay
        // although the live records are called Acme and Website.
        QTest::newRow("sent, ids match: unchanged")
            << "invoice"
            << "sent" << 1 << 5 << 15 << false << true << "Frozen client" << 5 << "Frozen job"
            << "Old Studio";
        // Stored 15 against client 2 and project 5: only the client id differs, so the project and
        // the business name keep their frozen texts.
        QTest::newRow("client changed: only the client re-taken")
            << "invoice"
            << "sent" << 2 << 5 << 15 << true << true << "Beta" << 5 << "Frozen job"
            << "Old Studio";
        QTest::newRow("client changed to a binned one")
            << "invoice"
            << "sent" << 3 << 5 << 15 << true << true << "Binned Ltd" << 5 << "Frozen job"
            << "Old Studio";
        // Client 4 is neither live nor in the bin, so no name can be taken. The old frozen name
        // must not stay either, as it belongs to client 1.
        QTest::newRow("client changed to one gone for good")
            << "invoice"
            << "sent" << 4 << 5 << 15 << true << true << "" << 5 << "Frozen job"
            << "Old Studio";
        // The document has no project, while the frozen details name project 7, which no longer
        // exists. That counts as a purge rather than a choice, so the id goes and the job's name
        // remains.
        QTest::newRow("project purged: id cleared, name kept")
            << "invoice"
            << "sent" << 1 << 0 << 17 << true << true << "Frozen client" << 0 << "Frozen job"
            << "Old Studio";
        // Same document as in the row above, but the frozen project 5 is still live, so its
        // absence means it was taken off the document and the name goes too.
        QTest::newRow("live project removed: part dropped")
            << "invoice"
            << "sent" << 1 << 0 << 15 << true << true << "Frozen client" << 0 << ""
            << "Old Studio";
        QTest::newRow("project changed: re-taken")
            << "invoice"
            << "sent" << 1 << 6 << 15 << true << true << "Frozen client" << 6 << "Shop"
            << "Old Studio";
        // The new id 7 is recorded even though no record gives it a name, so the ids match again
        // and the next pass has nothing to do.
        QTest::newRow("project changed to a purged one")
            << "invoice"
            << "sent" << 1 << 7 << 15 << true << true << "Frozen client" << 7 << ""
            << "Old Studio";
        // Acceptance alone makes a quote count as gone, with sentAt still empty.
        QTest::newRow("accepted quote never sent: taken")
            << "quote"
            << "accepted" << 1 << 5 << -1 << true << true << "Acme" << 5 << "Website"
            << "Studio Nine";
        QTest::newRow("sent quote without: taken")
            << "quote"
            << "sent" << 1 << 0 << -1 << true << true << "Acme" << 0 << ""
            << "Studio Nine";
        // Declining is not enough by itself: without sentAt the quote doesn't count as gone and
        // gets no details.
        QTest::newRow("declined quote never sent: none")
            << "quote"
            << "declined" << 1 << 5 << -1 << false << false << "" << 0 << ""
            << "";
        QTest::newRow("draft quote with details: removed")
            << "quote"
            << "draft" << 1 << 5 << 15 << true << false << "" << 0 << ""
            << "";
        QTest::newRow("quote, client changed")
            << "quote"
            << "sent" << 2 << 5 << 15 << true << true << "Beta" << 5 << "Frozen job"
            << "Old Studio";
    }
    // The need for an update is checked on the document and then on the database before the pass,
    // because the pass itself changes the answer.
    void pass() {
        QFETCH(QString, kind);
        QFETCH(QString, state);
        QFETCH(int, client);
        QFETCH(int, project);
        QFETCH(int, stored);
        QFETCH(bool, needed);
        QFETCH(bool, snapshot);
        QFETCH(QString, clientName);
        QFETCH(int, projectId);
        QFETCH(QString, projectName);
        QFETCH(QString, business);

        Database db = workspace();
        const QDateTime when = localTime(2024, 3, 5);
        if (kind == u"invoice") {
            Invoice invoice = Invoice::create();
            setUp(invoice, client, project, stored);
            if (state == u"sent")
                invoice.sentAt = when;
            QCOMPARE(SentDocuments::sentDetailsNeedUpdate(invoice), needed);
            db.invoices = {invoice};
        } else {
            Quote quote = Quote::create();
            setUp(quote, client, project, stored);
            if (state == u"sent")
                quote.sentAt = when;
            if (state == u"accepted")
                quote.acceptedAt = when;
            if (state == u"declined")
                quote.declinedAt = when;
            QCOMPARE(SentDocuments::hasGone(quote), state == u"sent" || state == u"accepted");
            QCOMPARE(SentDocuments::sentDetailsNeedUpdate(quote), needed);
            db.quotes = {quote};
        }
        // The database holds just this one document, so the check over all documents has to agree
        // with the check of the single one.
        QCOMPARE(SentDocuments::sentDetailsNeedUpdate(db), needed);

        SentDocuments::keepDetailsOnSentDocuments(db);
        // One pass has to settle every row, including those whose client or project can't be
        // found; otherwise each later pass would write again.
        QVERIFY(!SentDocuments::sentDetailsNeedUpdate(db));
        const auto& details = kind == u"invoice" ? db.invoices[0].sentDetails : db.quotes[0].sentDetails;
        QCOMPARE(details.has_value(), snapshot);
        // Without a snapshot there is nothing to dereference below, so the remaining expected
        // columns of such rows are not compared.
        if (!snapshot)
            return;
        QCOMPARE(details->clientId, testIdOrNone(client));
        // A missing part and a part with an empty name both read as an empty string here, so the
        // rows for ids 4 and 7 accept either.
        QCOMPARE(details->client ? details->client->name : QString(), clientName);
        QCOMPARE(details->projectId, testIdOrNone(projectId));
        QCOMPARE(details->project ? details->project->name : QString(), projectName);
        QCOMPARE(details->businessName, business);
    }

    // Copies of a database share storage until one is written to, so sharing with a copy made
    // beforehand shows what the pass touched: the draft invoice and the whole quote list stay
    // shared, while the sent invoice is separated and the copy keeps its empty details.
    void passWritesOnlyWhatItChanges() {
        Database db = workspace();
        Invoice draft = Invoice::create();
        Invoice sent = Invoice::create();
        sent.sentAt = localTime(2024, 3, 5);
        sent.clientId = testId(1);
        db.invoices = {draft, sent};
        db.quotes = {Quote::create()};
        const Database before = db;
        SentDocuments::keepDetailsOnSentDocuments(db);
        QVERIFY(db.invoices.sharesWith(0, before.invoices, 0));
        QVERIFY(!db.invoices.sharesWith(1, before.invoices, 1));
        QVERIFY(db.quotes.sharesStorageWith(before.quotes));
        QCOMPARE(before.invoices[1].sentDetails, std::nullopt);

        // A second pass has nothing to do and copies nothing.
        const Database settled = db;
        // Compares the storage of the whole list this time, which is stricter than comparing
        // single invoices: even an unchanged rewrite of the list would fail.
        SentDocuments::keepDetailsOnSentDocuments(db);
        QVERIFY(db.invoices.sharesStorageWith(settled.invoices));
    }

    void laterChangesLeaveSentDetails() {
        Database db = workspace();
        Invoice sent = Invoice::create();
        sent.clientId = testId(1);
        sent.sentAt = localTime(2024, 3, 5);
        db.invoices = {sent};
        SentDocuments::keepDetailsOnSentDocuments(db);
        db.settings.address = QStringLiteral("New address");
        db.clients[0].name = QStringLiteral("Acme Renamed");
        // The client id still matches, so this pass must not pick up the new name or address.
        SentDocuments::keepDetailsOnSentDocuments(db);
        QCOMPARE(db.invoices[0].sentDetails->client->name, QStringLiteral("Acme"));
        QCOMPARE(db.invoices[0].sentDetails->address, QString());

        // Back to draft and sent again: a whole new snapshot.
        db.invoices[0].sentAt.reset();
        // The pass has to run while the invoice is a draft, as this is what removes the old
        // details. If sentAt were only reset and set again, the ids would still match and the old
        // name would stay.
        SentDocuments::keepDetailsOnSentDocuments(db);
        db.invoices[0].sentAt = localTime(2024, 3, 6);
        SentDocuments::keepDetailsOnSentDocuments(db);
        QCOMPARE(db.invoices[0].sentDetails->client->name, QStringLiteral("Acme Renamed"));
        QCOMPARE(db.invoices[0].sentDetails->address, QStringLiteral("New address"));
    }

    void knownClientName() {
        Database db = workspace();
        QCOMPARE(db.knownClientName(std::nullopt), std::nullopt);
        QCOMPARE(db.knownClientName(testId(1)), QStringLiteral("Acme"));
        QCOMPARE(db.knownClientName(testId(4)), std::nullopt);
        // A client purged for good: the name frozen on the first invoice that has one, else on a quote.
        Quote quote = Quote::create();
        quote.sentDetails = frozen(4, 0);
        quote.sentDetails->client->name = QStringLiteral("On the quote");
        db.quotes = {quote};
        QCOMPARE(db.knownClientName(testId(4)), QStringLiteral("On the quote"));
        // Has details for client 4 but no client part. It stands first in the list, so the search
        // has to go past it instead of stopping at the first matching id.
        Invoice noPart = Invoice::create();
        noPart.sentDetails = frozen(4, 0);
        noPart.sentDetails->client.reset();
        Invoice first = Invoice::create();
        first.sentDetails = frozen(4, 0);
        first.sentDetails->client->name = QStringLiteral("First invoice");
        // The copy keeps the same frozen client id, so only the order in the list decides which
        // name is found.
        Invoice second = first;
        second.sentDetails->client->name = QStringLiteral("Second invoice");
        db.invoices = {noPart, first, second};
        QCOMPARE(db.knownClientName(testId(4)), QStringLiteral("First invoice"));
        // The bin is not read here.
        QCOMPARE(db.knownClientName(testId(3)), std::nullopt);
    }

    void knownProjectName_data() {
        QTest::addColumn<QString>("invoiceNumber"); // "-" no invoice part
        QTest::addColumn<QString>("quoteNumber");   // "-" no quote part
        QTest::addColumn<QString>("expected");      // "-" nothing
        QTest::newRow("numbered") << "P-0007"
                                  << "-"
                                  << "P-0007 Website (invoice)";
        QTest::newRow("without a number") << ""
                                          << "-"
                                          << "Website (invoice)";
        QTest::newRow("the invoice comes first") << "P-0007"
                                                 << "P-0009"
                                                 << "P-0007 Website (invoice)";
        QTest::newRow("else the quote") << "-"
                                        << "P-0009"
                                        << "P-0009 Website (quote)";
        QTest::newRow("nothing frozen") << "-"
                                        << "-"
                                        << "-";
    }
    // Project 8 is not in workspace(), so its name can only come from the frozen details. The
    // marker "-" means that no such document is added, whereas an empty number means a job frozen
    // without one.
    void knownProjectName() {
        QFETCH(QString, invoiceNumber);
        QFETCH(QString, quoteNumber);
        QFETCH(QString, expected);
        Database db = workspace();
        // The name carries the kind of document, as in "Website (quote)", so the result shows
        // which one it was read from.
        auto job = [](const QString& number, const QString& where) {
            SentDetails details;
            details.projectId = testId(8);
            details.project = SentDetails::Job{QStringLiteral("Website (") + where + QLatin1Char(')'),
                                               number.isEmpty() ? std::nullopt : std::optional(number)};
            return details;
        };
        if (invoiceNumber != u"-") {
            Invoice invoice = Invoice::create();
            invoice.sentDetails = job(invoiceNumber, QStringLiteral("invoice"));
            // An invoice without details goes first, so the lookup has to skip it to reach the one
            // that names the project.
            db.invoices = {Invoice::create(), invoice};
        }
        if (quoteNumber != u"-") {
            Quote quote = Quote::create();
            quote.sentDetails = job(quoteNumber, QStringLiteral("quote"));
            db.quotes = {quote};
        }
        const auto name = db.knownProjectName(testId(8));
        QCOMPARE(name.value_or(QStringLiteral("-")), expected);
        // Live projects are not consulted.
        QCOMPARE(db.knownProjectName(testId(5)), std::nullopt);
    }

    // Unlike knownClientName, this lookup does read the bin, so client 3 is found; client 4, in
    // neither place, gives nothing.
    void clientOrDeleted() {
        Database db = workspace();
        QCOMPARE(db.clientOrDeleted(std::nullopt), std::nullopt);
        QCOMPARE(db.clientOrDeleted(testId(1))->name, QStringLiteral("Acme"));
        QCOMPARE(db.clientOrDeleted(testId(3))->name, QStringLiteral("Binned Ltd"));
        QCOMPARE(db.clientOrDeleted(testId(4)), std::nullopt);
    }

    void recipient_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<QString>("expected"); // "-" none
        QTest::newRow("live client, frozen details") << 1 << true << "Acme";
        QTest::newRow("client gone, frozen details") << 4 << true << "Frozen client";
        QTest::newRow("client in the bin only counts when frozen") << 3 << false << "-";
        QTest::newRow("no client, frozen details") << 0 << true << "Frozen client";
        QTest::newRow("client gone, nothing frozen") << 4 << false << "-";
    }
    void recipient() {
        QFETCH(int, client);
        // This local hides the function frozen() within the test; the details are still built by
        // it, inside setUp().
        QFETCH(bool, frozen);
        QFETCH(QString, expected);
        const Database db = workspace();
        Invoice invoice = Invoice::create();
        // 40 freezes client 4 without a project, whatever client the document has. In the first
        // row the document's client is 1, so Acme shows that the live record wins over the frozen
        // name.
        setUp(invoice, client, 0, frozen ? 40 : -1);
        Quote quote = Quote::create();
        setUp(quote, client, 0, frozen ? 40 : -1);
        // No recipient turns into an empty name on both sides, so "-" rows compare empty with
        // empty.
        QCOMPARE(SentDocuments::recipient(db, invoice).value_or(Client{}).name,
                 expected == u"-" ? QString() : expected);
        QCOMPARE(SentDocuments::recipient(db, quote).value_or(Client{}).name,
                 expected == u"-" ? QString() : expected);
    }
};

TAMREL_TEST(SentDocumentsTest)

} // namespace SentDocumentsTestFile
#include "SentDocumentsTest.moc"
