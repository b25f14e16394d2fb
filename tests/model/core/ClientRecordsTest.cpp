/*
 * Checks the client record and the records nested in it: what survives encoding and decoding,
 * which damage is refused and under which path, and what new records contain. A fully filled
 * client is the base for the JSON tests, which edit its encoded text and decode the result. The
 * later tests cover choosing the contact to bill, bringing a list of logins into its standard
 * shape, and deciding whether a login is blank. Tests that need the current time fix the shared
 * clock, and cleanup clears it.
 */
#include "TestSupport.h"

#include "JsonEditing.h"
#include "model/core/Client.h"
#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "model/core/TeamMember.h"

#include <QTest>

namespace ClientRecordsTestFile {

// One fixed instant for all dates in the sample, so two calls of fullClient() compare equal.
const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 0), Qt::UTC);

// Sets only id, kind and name. The name is what normalizedLogins later uses to tell a kept entry
// from a filled-in blank one, so it mustn't be empty there.
Credential login(CredentialKind kind, const QString& name, int idNumber) {
    Credential c;
    c.id = testId(idNumber);
    c.kind = kind;
    c.name = name;
    return c;
}

// The id is random, so contacts made here are recognised by name or by whole value, not by a known
// id.
Contact person(const QString& name, const QString& email, ContactRole role) {
    Contact c;
    c.id = QUuid::createUuid();
    c.name = name;
    c.email = email;
    c.role = role;
    return c;
}

// A client with every field set, every list holding something.
Client fullClient() {
    Client client;
    client.id = testId(1);
    client.name = QStringLiteral("Acme");
    // The length is passed because the data contains a zero byte, at which a plain C string would
    // end.
    client.logo = QByteArray("\x89PNG\x00\xff", 6);
    client.website = QStringLiteral("https://acme.example");
    client.industry = QStringLiteral("Retail");
    client.address = QStringLiteral("1 High Street\nLeeds");
    client.vatNumber = QStringLiteral("GB123");
    client.status = ClientStatus::paused;
    // The same id is the author of the note and of the activity below, as when the account manager
    // wrote both.
    client.accountManagerId = testId(2);
    client.archived = true;
    client.contacts = {Contact{testId(3), QStringLiteral("Ann"), QStringLiteral("ann@acme.example"),
                               QStringLiteral("0113"), QStringLiteral("CFO"), ContactRole::billing}};
    client.notes = {Note{testId(4), at, testId(2), QStringLiteral("Prefers calls"), testId(5)}};
    client.activities = {
        Activity{testId(6), at, ActivityKind::meeting, QStringLiteral("Kick-off"), testId(2)}};
    client.createdAt = at;
    Credential host = login(CredentialKind::webHost, QStringLiteral("Host Co"), 7);
    host.url = QStringLiteral("https://panel.example");
    host.username = QStringLiteral("acme");
    host.encryptedPassword = QStringLiteral("c2VhbGVk");
    host.notes = QStringLiteral("Ask Ann");
    client.credentials = QList<Credential>{host};
    // The size is 5 × 1024³ + 1, too large for 32 bits. The odd last digit would expose any
    // rounding.
    client.files =
        QList<ProjectFile>{ProjectFile{testId(8), QStringLiteral("Brand.zip"), QStringLiteral("Brand-1.zip"),
                                       Q_INT64_C(5368709121), at, QStringLiteral("Brand")}};
    return client;
}

class ClientRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and data row, so a fixed time never carries over.
    void cleanup() { Clock::setNow(std::nullopt); }

    void everyFieldSurvivesARoundTrip() {
        const Client client = fullClient();
        const QByteArray json = Json::encode(client);
        const Client back = Json::decode<Client>(json);
        QVERIFY(back == client);
        QCOMPARE(qHash(back), qHash(client));
        QCOMPARE(back.files->first().size, Q_INT64_C(5368709121)); // beyond 4 GiB, exact
        // Large sizes must be written as plain digits, not in exponent form. The space after the
        // colon belongs to the encoding used here.
        QVERIFY(json.contains("\"size\": 5368709121"));
        // The six logo bytes in Base64. The zero byte and the final 0xff are part of it, so
        // nothing was cut off.
        QVERIFY(json.contains("\"logo\": \"iVBORwD/\""));
        // Encoding what was decoded gives the same bytes, so loading and saving an untouched
        // client doesn't alter its text.
        QCOMPARE(Json::encode(back), json);

        // The last value has a fraction, which has to survive as well.
        TeamMember member{testId(9), QStringLiteral("Sam"), QStringLiteral("sam@studio.example"),
                          TeamRole::freelancer, 42.5};
        QVERIFY(Json::decode<TeamMember>(Json::encode(member)) == member);

        // Any one field changed makes a different record.
        Client changed = client;
        // The change sits inside a list element, so equality has to look into nested records. Qt
        // lists copy on write, which leaves the original client as it was.
        changed.contacts[0].role = ContactRole::primary;
        QVERIFY(!(changed == client));
        // Starts again from the original, so that the password is the only difference and the role
        // change can't hide a missed comparison.
        changed = client;
        (*changed.credentials)[0].encryptedPassword.reset();
        QVERIFY(!(changed == client));
    }

    void unreadableClientsNameThePath_data() {
        // Edits are addressed with slashes and errors are reported with brackets and dots:
        // "contacts/0/email" goes in, "contacts[0].email" must come out.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("replacement"); // JSON text; empty removes the key
        QTest::addColumn<QString>("path");
        const QByteArray remove;
        QTest::newRow("archived missing") << "archived" << remove << "archived";
        QTest::newRow("createdAt missing") << "createdAt" << remove << "createdAt";
        QTest::newRow("contacts missing") << "contacts" << remove << "contacts";
        // A required text may not be null; this differs from the optional keys tested further
        // down.
        QTest::newRow("website null") << "website" << QByteArray("null") << "website";
        // The stored word is "active", so a capital letter is enough to be refused.
        QTest::newRow("status not stored") << "status" << QByteArray("\"Active\"") << "status";
        // The trailing space isn't trimmed before the role is looked up.
        QTest::newRow("contact role with a space")
            << "contacts/0/role" << QByteArray("\"billing \"") << "contacts[0].role";
        QTest::newRow("contact email missing") << "contacts/0/email" << remove << "contacts[0].email";
        QTest::newRow("note text missing") << "notes/0/text" << remove << "notes[0].text";
        // Dates are accepted as text only; a number isn't converted.
        QTest::newRow("note date as number") << "notes/0/date" << QByteArray("1709647620") << "notes[0].date";
        QTest::newRow("activity kind unknown")
            << "activities/0/kind" << QByteArray("\"text\"") << "activities[0].kind";
        QTest::newRow("login notes missing") << "credentials/0/notes" << remove << "credentials[0].notes";
        QTest::newRow("login kind unknown")
            << "credentials/0/kind" << QByteArray("\"sftpHost\"") << "credentials[0].kind";
        // Sizes are whole numbers, and a fraction is refused, not rounded.
        QTest::newRow("file size fractional") << "files/0/size" << QByteArray("12.5") << "files[0].size";
        QTest::newRow("file stored name missing") << "files/0/storedName" << remove << "files[0].storedName";
        QTest::newRow("file added at missing") << "files/0/addedAt" << remove << "files[0].addedAt";
    }
    void unreadableClientsNameThePath() {
        QFETCH(QString, edit);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, path);
        std::optional<QJsonValue> value;
        // QJsonDocument has an array or object at its top level, so a lone value such as null is
        // wrapped in brackets and taken out again. With an empty replacement, value stays unset
        // and the key is removed.
        if (!replacement.isEmpty())
            value = QJsonDocument::fromJson("[" + replacement + "]").array().at(0);
        const QByteArray json = JsonEditing::edited(Json::encode(fullClient()), edit, value);
        QCOMPARE(JsonEditing::failurePath<Client>(json), path);
    }

    void optionalKeysMayBeMissingOrNull() {
        QByteArray json = Json::encode(fullClient());
        for (const char* key : {"logo", "accountManagerId", "credentials", "files"})
            json = JsonEditing::edited(json, QLatin1String(key), std::nullopt);
        // Optional keys inside nested records are tried both ways, removed here and set to null in
        // the next two lines.
        json = JsonEditing::edited(json, QStringLiteral("notes/0/authorId"), std::nullopt);
        json = JsonEditing::edited(json, QStringLiteral("notes/0/projectId"), QJsonValue::Null);
        json = JsonEditing::edited(json, QStringLiteral("activities/0/authorId"), QJsonValue::Null);
        // A key the reader doesn't know must not stop the client from loading.
        json = JsonEditing::edited(json, QStringLiteral("unknownKey"), QJsonValue(1));

        const Client client = Json::decode<Client>(json);
        QVERIFY(!client.logo && !client.accountManagerId && !client.credentials && !client.files);
        QVERIFY(!client.notes[0].authorId && !client.notes[0].projectId);
        QVERIFY(!client.activities[0].authorId);
        // fileList() turns an absent list into an empty one, so callers needn't test the optional
        // first.
        QVERIFY(client.fileList().isEmpty());

        // Writing again leaves absent values out altogether, even those read as null, and drops
        // the unknown key.
        const QJsonObject written = JsonEditing::object(Json::encode(client));
        for (const char* key : {"logo", "accountManagerId", "credentials", "files", "unknownKey"})
            QVERIFY2(!written.contains(QLatin1String(key)), key);
        QVERIFY(!written[QStringLiteral("notes")][0].toObject().contains(QStringLiteral("projectId")));
        QVERIFY(!written[QStringLiteral("activities")][0].toObject().contains(QStringLiteral("authorId")));
    }

    void absentAndEmptyListsStayApart() {
        // An absent list and an empty list are two different states, and both have to come back
        // from JSON as they went in.
        Client absent = fullClient();
        absent.credentials.reset();
        absent.files.reset();
        // Copied after the resets, so the two clients differ only in absent against empty lists.
        Client empty = absent;
        empty.credentials = QList<Credential>();
        empty.files = QList<ProjectFile>();
        QVERIFY(!(absent == empty));

        const Client absentBack = Json::decode<Client>(Json::encode(absent));
        const Client emptyBack = Json::decode<Client>(Json::encode(empty));
        QVERIFY(!absentBack.credentials && !absentBack.files);
        QVERIFY(emptyBack.credentials && emptyBack.credentials->isEmpty());
        QVERIFY(emptyBack.files && emptyBack.files->isEmpty());
        QCOMPARE(JsonEditing::object(Json::encode(emptyBack))[QStringLiteral("files")],
                 QJsonValue(QJsonArray()));
        QVERIFY(!JsonEditing::object(Json::encode(absentBack)).contains(QStringLiteral("files")));
        // The difference disappears for readers of fileList(), which gives an empty list in both
        // cases.
        QCOMPARE(emptyBack.fileList(), absentBack.fileList());
        QCOMPARE(fullClient().fileList(), *fullClient().files);
    }

    void newRecordsTakeTheirDefaults() {
        // Must come before the create() calls, since they take their dates from this clock.
        Clock::setNow(at);
        const Client client = Client::create();
        QVERIFY(!client.id.isNull());
        QCOMPARE(client.createdAt, at);
        QCOMPARE(client.status, ClientStatus::onboarding);
        QVERIFY(!client.credentials && !client.files && !client.archived);
        // Each call draws a new id, even at the same clock reading.
        QVERIFY(Client::create().id != client.id);
        QCOMPARE(TeamMember::create().role, TeamRole::member);
        QCOMPARE(Activity::create().kind, ActivityKind::call);
        QCOMPARE(Note::create().date, at);
        QCOMPARE(ProjectFile::create().addedAt, at);
        QCOMPARE(Credential::create().kind, CredentialKind::service);
        QCOMPARE(Contact::create().role, ContactRole::primary);
        // A record read from nothing costs no random id or clock read.
        QVERIFY(Client().id.isNull() && !Client().createdAt.isValid());
    }

    void storedValuesOfTheEnumerations() {
        // Takes anything that can be looped over and holds enum values, so it serves the full case
        // lists and also hostKinds.
        auto names = [](auto cases) {
            QStringList out;
            for (auto c : cases)
                out << rawValue(c);
            return out.join(QLatin1Char(' '));
        };
        // These strings and their order are fixed on purpose. A renamed value would make records
        // already written with it unreadable, as the "status not stored" row shows.
        QCOMPARE(names(allCases<TeamRole>()), QStringLiteral("owner admin member freelancer"));
        QCOMPARE(names(allCases<ClientStatus>()), QStringLiteral("onboarding active paused former"));
        QCOMPARE(names(allCases<ContactRole>()), QStringLiteral("primary decisionMaker billing stakeholder"));
        QCOMPARE(names(allCases<ActivityKind>()), QStringLiteral("email call meeting other"));
        QCOMPARE(names(allCases<CredentialKind>()),
                 QStringLiteral("webHost mailHost ftpHost dnsHost service login"));
        // The four host kinds without service and login, in the same order in which normalized()
        // lays out its host entries.
        QCOMPARE(names(Credential::hostKinds), QStringLiteral("webHost mailHost ftpHost dnsHost"));
    }

    void billingContact_data() {
        QTest::addColumn<QStringList>("contacts"); // "role name email" per contact; email may be empty
        QTest::addColumn<QString>("chosen");       // the chosen contact's name, empty for none
        // The trailing space leaves the email empty. A billing contact without an address can't be
        // chosen, so the primary one is.
        QTest::newRow("billing without address loses to primary")
            << QStringList{"billing Bea ", "primary Pat pat@x"} << "Pat";
        // Billing goes before primary wherever it stands in the list. Between two billing contacts
        // the list order decides, not the name, so Zed beats Amy.
        QTest::newRow("earlier billing wins")
            << QStringList{"primary Pat pat@x", "billing Zed zed@x", "billing Amy amy@x"} << "Zed";
        QTest::newRow("only a stakeholder") << QStringList{"stakeholder Sue sue@x"} << "Sue";
        // Pat is primary but has no address, so the first contact of any role with one is taken:
        // Dan, who stands before Sue.
        QTest::newRow("any role after primary")
            << QStringList{"decisionMaker Dan dan@x", "stakeholder Sue sue@x", "primary Pat "} << "Dan";
        // The first two spaces separate the fields and what follows is the email. Two spaces after
        // "Bea" therefore leave an email of one space, which isn't trimmed and counts as filled.
        QTest::newRow("one space counts as an address")
            << QStringList{"primary Pat ", "billing Bea  "} << "Bea";
        QTest::newRow("no addresses") << QStringList{"billing Bea ", "primary Pat "} << "";
        QTest::newRow("no contacts") << QStringList{} << "";
    }
    void billingContact() {
        QFETCH(QStringList, contacts);
        QFETCH(QString, chosen);
        Client client = Client::create();
        for (const QString& text : contacts) {
            const QString role = text.section(QLatin1Char(' '), 0, 0);
            const QString name = text.section(QLatin1Char(' '), 1, 1);
            // Without an end index, section() returns all the rest, so spaces within the email are
            // kept.
            const QString email = text.section(QLatin1Char(' '), 2);
            // The result of fromRaw is used unchecked, so each row has to start with a valid role
            // string.
            client.contacts.append(person(name, email, *fromRaw<ContactRole>(role)));
        }
        const std::optional<Contact> contact = client.billingContact();
        QCOMPARE(contact ? contact->name : QString(), chosen);
        // The chosen contact must equal one in the client's list, unchanged, not one put together
        // from several.
        if (contact)
            QVERIFY(client.contacts.contains(*contact));
    }

    void normalizedLogins_data() {
        QTest::addColumn<QList<Credential>>("logins");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("shape"); // kinds of the result; a name where an entry is kept
        // The standard shape is one entry for each of the four host kinds in fixed order, then
        // services, filled up with blanks to at least four.
        QTest::newRow("absent list") << QList<Credential>() << true
                                     << "webHost mailHost ftpHost dnsHost service service service service";
        QTest::newRow("empty list") << QList<Credential>() << false
                                    << "webHost mailHost ftpHost dnsHost service service service service";
        // Nine entries go in: two web hosts, one login and six services. The service ids start at
        // 10 to stay clear of ids 1 to 3.
        QList<Credential> messy{login(CredentialKind::webHost, "W1", 1), login(CredentialKind::login, "L", 2),
                                login(CredentialKind::webHost, "W2", 3)};
        for (int i = 0; i < 6; ++i)
            messy.append(login(CredentialKind::service, QStringLiteral("S%1").arg(i), 10 + i));
        // W1 stays as the first web host, W2 and L go, and three blank hosts are added. All six
        // services stay, so four is a minimum and not a limit.
        QTest::newRow("second host and login dropped")
            << messy << false << "W1 mailHost ftpHost dnsHost S0 S1 S2 S3 S4 S5";
        // D moves to the fourth host slot although it came second. S becomes the first service and
        // three blanks follow, eight entries in total.
        QTest::newRow("service before hosts")
            << QList<Credential>{login(CredentialKind::service, "S", 1),
                                 login(CredentialKind::dnsHost, "D", 2)}
            << false << "webHost mailHost ftpHost D S service service service";
    }
    void normalizedLogins() {
        QFETCH(QList<Credential>, logins);
        QFETCH(bool, absent);
        QFETCH(QString, shape);
        // In the absent row the logins column is ignored, since std::nullopt is passed in its
        // place.
        const auto argument = absent ? std::nullopt : std::optional<QList<Credential>>(logins);
        const QList<Credential> result = Credential::normalized(argument);
        QStringList described;
        // Compared in size with the result at the end, which shows that no id occurs twice, blanks
        // included.
        QSet<QUuid> ids;
        for (const Credential& c : result) {
            ids.insert(c.id);
            QVERIFY(!c.id.isNull());
            // Each login in the rows has a name, so an entry without one was added by
            // normalized(). It must be blank apart from its id and kind.
            if (c.name.isEmpty()) {
                QVERIFY(c.isEmpty());
                described << rawValue(c.kind);
                continue;
            }
            // Kept entries are the caller's own, unchanged.
            QVERIFY(logins.contains(c));
            described << c.name;
        }
        QCOMPARE(described.join(QLatin1Char(' ')), shape);
        QCOMPARE(ids.size(), result.size());
        // Normalizing a second time changes nothing, not even the ids of the blanks, so a stored
        // list keeps its identity.
        QCOMPARE(Credential::normalized(result), result); // stable once stored
        QVERIFY(argument == (absent ? std::nullopt : std::optional<QList<Credential>>(logins)));
    }

    void blankLogins_data() {
        QTest::addColumn<QString>("field");
        // Optional so that a row can hold no password or an empty one, two states that must both
        // count as blank.
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<bool>("blank");
        // The empty field name matches no branch below, so the login carries nothing but its id
        // and kind, and these don't count as content.
        QTest::newRow("only a kind") << "" << std::optional<QString>() << true;
        QTest::newRow("empty legacy password") << "" << std::optional<QString>(QString()) << true;
        // A password by itself makes a login worth keeping.
        QTest::newRow("legacy password") << "" << std::optional<QString>(QStringLiteral("c2VhbGVk")) << false;
        // From here on each row fills one single field, and each of them is enough to make the
        // login non-blank.
        QTest::newRow("notes only") << "notes" << std::optional<QString>() << false;
        // A single space counts as content, because the name isn't trimmed before the test.
        QTest::newRow("name of one space") << "name" << std::optional<QString>() << false;
        QTest::newRow("url") << "url" << std::optional<QString>() << false;
        QTest::newRow("username") << "username" << std::optional<QString>() << false;
    }
    void blankLogins() {
        QFETCH(QString, field);
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, blank);
        Credential c = Credential::create(CredentialKind::dnsHost);
        c.encryptedPassword = password;
        if (field == QLatin1String("notes"))
            c.notes = QStringLiteral("account 42");
        else if (field == QLatin1String("name"))
            c.name = QStringLiteral(" ");
        else if (field == QLatin1String("url"))
            c.url = QStringLiteral("ftp://x");
        else if (field == QLatin1String("username"))
            c.username = QStringLiteral("me");
        QCOMPARE(c.isEmpty(), blank);
    }
};

TAMREL_TEST(ClientRecordsTest)

} // namespace ClientRecordsTestFile
#include "ClientRecordsTest.moc"
