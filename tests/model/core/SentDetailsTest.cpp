/*
 * Checks the details frozen with a sent invoice: who it was for, which project and how the
 * business described itself. SentDetails::take copies them out of a Database, and the printed
 * functions turn them back into a client, a project and settings for printing. brought compares
 * the frozen copy with the current Database and gives a newer one only if something differs. The
 * tests therefore take the details first and change the Database afterwards. Storing and reading
 * the details is covered last.
 */
#include "JsonEditing.h"

#include "TestSupport.h"
#include "model/core/Json.h"

#include "model/core/Database.h"

#include <QTest>

namespace SentDetailsTestFile {

// The billing contact comes second on purpose, so taking simply the first contact would give the
// wrong name.
Client acme() {
    Client client = Client::create(QStringLiteral("Acme"));
    client.id = testId(1);
    client.address = QStringLiteral("1 Road\nTown");
    client.vatNumber = QStringLiteral("GB111");
    client.contacts = {
        Contact::create(QStringLiteral("Ann"), QStringLiteral("ann@acme.test")),
        Contact::create(QStringLiteral("Jane Doe"), QStringLiteral("jane@acme.test"), ContactRole::billing)};
    return client;
}

// Live: Acme (1) and project P-0007 Website (5). In the bin: client Binned Ltd (2), project (6).
Database workspace() {
    Database db;
    db.settings.businessName = QStringLiteral("Studio Nine");
    db.settings.address = QStringLiteral("9 High St");
    db.settings.accountNumber = QStringLiteral("12345678");
    db.settings.invoiceFooter = QStringLiteral("Thanks!");
    db.settings.website = QStringLiteral("studio.test");
    db.clients = {acme()};
    Project website = Project::create(QStringLiteral("Website"), testId(1));
    website.id = testId(5);
    website.number = QStringLiteral("P-0007");
    db.projects = {website};
    Client binned = Client::create(QStringLiteral("Binned Ltd"));
    binned.id = testId(2);
    // A record that is not valid JSON lies in front of the good one. The search through the bin
    // has to step over it and go on, not fail or stop there.
    db.bin = {BinItem::create(BinKind::client, binned.name, {}, QByteArray("{not json")),
              BinItem::create(BinKind::client, binned.name, {}, Json::encodeCompact(binned))};
    Project binnedProject = Project::create(QStringLiteral("Old job"));
    binnedProject.id = testId(6);
    // This project is sound and could be decoded, so when it isn't found the reason is that the
    // bin is not searched for projects.
    db.bin.append(
        BinItem::create(BinKind::project, binnedProject.name, {}, Json::encodeCompact(binnedProject)));
    return db;
}

class SentDetailsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesEveryPart() {
        const Database db = workspace();
        // Client and project are looked up by id, while the business details come from the
        // settings of the same Database.
        const SentDetails details = SentDetails::take(testId(1), testId(5), db);
        QCOMPARE(details.clientId, testId(1));
        QVERIFY(details.client.has_value());
        QCOMPARE(details.client->name, QStringLiteral("Acme"));
        QCOMPARE(details.client->address, QStringLiteral("1 Road\nTown"));
        QCOMPARE(details.client->vatNumber, QStringLiteral("GB111"));
        // The billing contact, not the first one.
        QCOMPARE(details.client->contactName, QStringLiteral("Jane Doe"));
        QCOMPARE(details.client->contactEmail, QStringLiteral("jane@acme.test"));
        QCOMPARE(details.projectId, testId(5));
        QCOMPARE(details.project->name, QStringLiteral("Website"));
        QCOMPARE(details.project->number, QStringLiteral("P-0007"));
        QCOMPARE(details.businessName, QStringLiteral("Studio Nine"));
        QCOMPARE(details.address, QStringLiteral("9 High St"));
        QCOMPARE(details.accountNumber, QStringLiteral("12345678"));
        QCOMPARE(details.footer, QStringLiteral("Thanks!"));
    }

    void partsFoundOrNot_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("clientName");  // empty: no client part
        QTest::addColumn<QString>("projectName"); // empty: no project part
        QTest::newRow("live") << 1 << 5 << "Acme"
                              << "Website";
        // Client 2 is no longer in the live list, so its name can only come from the bin.
        QTest::newRow("client in the bin (past a record that doesn't decode)") << 2 << 5 << "Binned Ltd"
                                                                               << "Website";
        // No client has id 3, live or in the bin, so only the id is kept and the client part stays
        // absent.
        QTest::newRow("client gone for good") << 3 << 5 << ""
                                              << "Website";
        QTest::newRow("no client") << 0 << 5 << ""
                                   << "Website";
        QTest::newRow("project in the bin is not searched") << 1 << 6 << "Acme"
                                                            << "";
        QTest::newRow("no project") << 1 << 0 << "Acme"
                                    << "";
    }
    void partsFoundOrNot() {
        QFETCH(int, client);
        QFETCH(int, project);
        QFETCH(QString, clientName);
        QFETCH(QString, projectName);
        // A 0 in the rows stands for no id at all, which is different from an id that leads
        // nowhere.
        const SentDetails details =
            SentDetails::take(testIdOrNone(client), testIdOrNone(project), workspace());
        // The ids given are recorded whether or not anything was found.
        QCOMPARE(details.clientId, testIdOrNone(client));
        QCOMPARE(details.projectId, testIdOrNone(project));
        // An absent part is read as an empty name here, to match the empty text in the rows.
        QCOMPARE(details.client ? details.client->name : QString(), clientName);
        QCOMPARE(details.project ? details.project->name : QString(), projectName);
    }

    void clientWithoutBillingContact() {
        Database db = workspace();
        // The role alone is not enough: a billing contact without an email address is not taken,
        // not even its name.
        db.clients[0].contacts = {
            Contact::create(QStringLiteral("No Mail"), QString(), ContactRole::billing)};
        const SentDetails details = SentDetails::take(testId(1), std::nullopt, db);
        QCOMPARE(details.client->contactName, QString());
        QCOMPARE(details.client->contactEmail, QString());
        // With no contact frozen the printed client has an empty list, not one blank contact.
        QVERIFY(details.printedClient()->contacts.isEmpty());
    }

    void printedClient() {
        SentDetails details;
        // Without a client part there is nothing to print, and the result is empty even though the
        // function is called on valid details.
        QVERIFY(!details.printedClient());
        details.client =
            SentDetails::Party{QStringLiteral("Frozen plc"), QStringLiteral("Addr"), QStringLiteral("VAT1"),
                               QStringLiteral("Jo"), QStringLiteral("jo@frozen.test")};
        // Without a client id the rebuilt client and its one contact get the nil id.
        auto client = details.printedClient();
        QCOMPARE(client->id.toString(QUuid::WithoutBraces),
                 QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QCOMPARE(client->name, QStringLiteral("Frozen plc"));
        QCOMPARE(client->address, QStringLiteral("Addr"));
        QCOMPARE(client->vatNumber, QStringLiteral("VAT1"));
        QCOMPARE(client->status, ClientStatus::onboarding);
        QVERIFY(!client->archived && !client->logo && !client->credentials && !client->files);
        QVERIFY(client->createdAt.isValid() && client->createdAt < localTime(1970, 1, 1));
        QCOMPARE(client->contacts.size(), 1);
        QCOMPARE(client->contacts[0].id, QUuid());
        QCOMPARE(client->contacts[0].role, ContactRole::billing);
        QCOMPARE(client->billingContact()->email, QStringLiteral("jo@frozen.test"));

        // Once the details carry an id, the rebuilt client gets it. Its contact keeps the nil id,
        // because no contact id is frozen.
        details.clientId = testId(1);
        QCOMPARE(details.printedClient()->id, testId(1));
        QCOMPARE(details.printedClient()->contacts[0].id, QUuid());
    }

    void printedProject() {
        SentDetails details;
        QVERIFY(!details.printedProject());
        // The project number is optional, and nullopt must come through as nullopt rather than as
        // an empty text.
        details.project = SentDetails::Job{QStringLiteral("Website"), std::nullopt};
        auto project = details.printedProject();
        QCOMPARE(project->id, QUuid());
        QCOMPARE(project->name, QStringLiteral("Website"));
        QCOMPARE(project->number, std::nullopt); // absent, not empty
        QCOMPARE(project->clientId, std::nullopt);
        // Only name, number and id come from the frozen details. The other fields get plain
        // defaults, just to make a complete Project.
        QCOMPARE(project->status, ProjectStatus::planned);
        QCOMPARE(project->budgetType, BudgetType::fixed);
        QCOMPARE(project->priority, Priority::medium);
        QVERIFY(project->startDate < localTime(1970, 1, 1) && project->createdAt < localTime(1970, 1, 1));
        details.projectId = testId(5);
        details.project->number = QStringLiteral("P-0007");
        QCOMPARE(details.printedProject()->id, testId(5));
        QCOMPARE(details.printedProject()->number, QStringLiteral("P-0007"));
    }

    void printedSettings() {
        Database db = workspace();
        const SentDetails details = SentDetails::take(testId(1), testId(5), db);
        // These changes are made after taking the details, so anything new in the printed settings
        // must have come from the live ones passed in.
        db.settings.businessName = QStringLiteral("Renamed");
        db.settings.iban = QStringLiteral("GB00NEW");
        db.settings.invoiceFooter = QStringLiteral("New footer");
        db.settings.brandHex = QStringLiteral("#112233");
        const Settings printed = details.printedSettings(db.settings);
        QCOMPARE(printed.businessName, QStringLiteral("Studio Nine"));
        // The IBAN was empty when the details were taken. The empty value wins over the new one,
        // so that a sent invoice does not start to show an account it never had.
        QCOMPARE(printed.iban, QString());
        QCOMPARE(printed.invoiceFooter, QStringLiteral("Thanks!"));
        // Looks, currency and website stay live.
        QCOMPARE(printed.brandHex, QStringLiteral("#112233"));
        QCOMPARE(printed.website, QStringLiteral("studio.test"));
    }

    void broughtUpToDate() {
        Database db = workspace();
        const SentDetails details = SentDetails::take(testId(1), testId(5), db);
        // With nothing changed the answer is nullopt, which tells the caller there is no update to
        // offer.
        QCOMPARE(details.brought(db), std::nullopt);

        db.settings.address = QStringLiteral("10 New Rd");
        db.settings.accountNumber = QStringLiteral("87654321");
        const auto fresh = details.brought(db);
        QVERIFY(fresh.has_value());
        // Starting from the old details and changing two fields proves that brought alters nothing
        // else.
        SentDetails expected = details;
        expected.address = QStringLiteral("10 New Rd");
        expected.accountNumber = QStringLiteral("87654321");
        QCOMPARE(*fresh, expected);

        // A client and project that can't be found any more keep printing as frozen.
        Database gone = workspace();
        // The settings are the same as when the details were taken, so only the missing client and
        // project could make a difference. A failed lookup must not count as a change, or the
        // update would wipe the frozen names.
        gone.clients.clear();
        gone.bin.clear();
        gone.projects.clear();
        QCOMPARE(details.brought(gone), std::nullopt);

        // A renamed client is offered.
        Database renamed = workspace();
        // Here the client is still found and one of its frozen fields differs, so the update
        // carries the new value.
        renamed.clients[0].address = QStringLiteral("New address");
        QCOMPARE(details.brought(renamed)->client->address, QStringLiteral("New address"));
    }

    void storedForm() {
        SentDetails details = SentDetails::take(testId(1), testId(5), workspace());
        QCOMPARE(Json::decode<SentDetails>(Json::encode(details)), details);

        const QByteArray bare = Json::encode(SentDetails{});
        // Absent ids and parts are left out of the JSON altogether. The quotes around client keep
        // the check to that exact key, while the bare word project covers both the id and the
        // part.
        QVERIFY(!bare.contains("clientId") && !bare.contains("\"client\"") && !bare.contains("project"));
        // Text fields are written even when empty, which fits with their being required on
        // reading.
        QVERIFY(bare.contains("\"footer\""));

        const QByteArray stored = Json::encode(details);
        // The number is the one key removed here that may be missing: the project still reads,
        // with its number absent.
        const auto withoutNumber =
            Json::decode<SentDetails>(JsonEditing::edited(stored, QStringLiteral("project.number")));
        QCOMPARE(withoutNumber.project->name, QStringLiteral("Website"));
        QCOMPARE(withoutNumber.project->number, std::nullopt);
        // Removing any of these must fail the whole read. Two of them lie inside the client and
        // project parts, so a part that is present has to be complete in these fields.
        const QStringList required{"footer", "businessName", "client.contactEmail", "project.name"};
        for (const QString& key : required)
            QVERIFY_THROWS_EXCEPTION(DecodeError,
                                     Json::decode<SentDetails>(JsonEditing::edited(stored, key)));
    }
};

TAMREL_TEST(SentDetailsTest)

} // namespace SentDetailsTestFile
#include "SentDetailsTest.moc"
