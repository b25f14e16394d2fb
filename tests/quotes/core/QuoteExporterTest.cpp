/*
 * Checks what a quote turns into when it leaves the program: a file name, a PDF in a private
 * folder, and an e-mail with recipient, subject and body. The naming table needs a plain database,
 * while the tests that write or send go through a store in a fresh data folder. A saved file and
 * an attachment are named by different rules, the attachment's being stricter. The e-mail tests
 * pass a recorder's launcher, so the arguments meant for the e-mail program can be read back.
 */
#include "LineFixtures.h"
#include "MailRecorder.h"
#include "RuntimeDir.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "quotes/core/QuoteExporter.h"
#include "quotes/core/Quotes.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace QuoteExporterTestFile {

// A client with contacts in the given order.
Client clientWith(const QString& name, const QList<Contact>& contacts) {
    Client client = Client::create(name);
    client.contacts = contacts;
    return client;
}

// The quote's file name, its private folder and the mail texts.
class QuoteExporterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileName_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("client"); // empty: no client
        QTest::addColumn<QString>("name");
        // A slash would split the name into folders, so it becomes a hyphen, in the client's name
        // here and in the number below.
        QTest::newRow("slash in the client") << "Q-0012"
                                             << "A/B Studio"
                                             << "Quote Q-0012 \u2013 A-B Studio.pdf";
        QTest::newRow("slash in the number") << "Q/7"
                                             << "Acme"
                                             << "Quote Q-7 \u2013 Acme.pdf";
        // Both kinds of slash are replaced while the dots stay: "../../x" becomes "..-..-x", which
        // is one plain name and no longer a path.
        QTest::newRow("climbing out") << "../../x"
                                      << "..\\evil"
                                      << "Quote ..-..-x \u2013 ..-evil.pdf";
        // A line break is replaced like a slash, so the trailing one leaves a hyphen at the end of
        // the number.
        QTest::newRow("line break") << "Q-1\n"
                                    << "Acme"
                                    << "Quote Q-1- \u2013 Acme.pdf";
        // A saved quote keeps its name as typed; only the e-mail's attachment loses these.
        QTest::newRow("apostrophe") << "Q-0002"
                                    << "Ann's Bakery"
                                    << "Quote Q-0002 \u2013 Ann's Bakery.pdf";
        QTest::newRow("comma") << "Q-0003"
                               << "Smith, Jones Ltd"
                               << "Quote Q-0003 \u2013 Smith, Jones Ltd.pdf";
        // A number made of dots alone has each dot replaced, giving "--", unlike the row above
        // where the dots stand beside other characters.
        QTest::newRow("dots alone") << ".."
                                    << "Acme"
                                    << "Quote -- \u2013 Acme.pdf";
        QTest::newRow("no client") << "Q-0001"
                                   << ""
                                   << "Quote Q-0001 \u2013 No client.pdf";
    }
    void fileName() {
        QFETCH(QString, number);
        QFETCH(QString, client);
        QFETCH(QString, name);
        Database db;
        Quote quote = Quote::create();
        quote.number = number;
        // The client is looked up by id, so it has to be in the database as well as on the quote.
        // An empty column leaves the quote without a client.
        if (!client.isEmpty()) {
            const Client c = Client::create(client);
            db.clients.append(c);
            quote.clientId = c.id;
        }
        QCOMPARE(QuoteExporter::fileName(quote, db), name);
        // Holds for each row whatever its expected text is, since the name is joined to a folder's
        // path.
        QVERIFY(!QuoteExporter::fileName(quote, db).contains(QLatin1Char('/')));
    }

    void deletedClientKeepsItsNameInTheFile() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = Client::create(QStringLiteral("Gone Ltd"));
        store.update([&](Database& db) { db.clients.append(client); });
        const Quote quote = Quotes::newQuote(store, client.id, std::nullopt, {});
        // The client is binned after the quote was made for it, and the name must still be found
        // rather than fall back to "No client".
        Bin::binClient(store, client.id);
        QCOMPARE(QuoteExporter::fileName(quote, store.db()),
                 QStringLiteral("Quote Q-0001 \u2013 Gone Ltd.pdf"));
    }

    void folderIsPrivate() {
        const QString folder = QuoteExporter::folder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder.endsWith(QLatin1String("/VedoveRevuzeQuotes")));
        // A fixed name directly under /tmp could already have been taken by another user of the
        // machine, so the folder needs a different parent.
        QVERIFY(!folder.startsWith(QLatin1String("/tmp/VedoveRevuzeQuotes")));
        const QFileInfo info(folder);
        // isDir follows a link to its target, so a link to a folder would pass it; that is why
        // isSymLink is asked as well.
        QVERIFY(info.isDir() && !info.isSymLink());
        // Masks out the owner's rights and expects nothing to remain: neither the group nor others
        // may list, enter or write the folder.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    void tempPdfIsThePrintedQuote() {
        RuntimeDir runtime;
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = Quotes::newQuote(store, std::nullopt, std::nullopt,
                                             {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 0)});
        // The result is an optional path, empty when no PDF could be made, so it is checked before
        // it is dereferenced.
        const auto path = QuoteExporter::tempPDF(quote, store);
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).fileName(), QStringLiteral("Quote Q-0001 \u2013 No client.pdf"));
        // The attachment's name loses what the hand-off to the e-mail program would misread.
        const Client client = Client::create(QStringLiteral("Smith, Jones & O'Neil"));
        // The client goes into the store, but the quote's link to it is set on a local copy below.
        // The export has to use the quote it is handed, not look up the stored one.
        store.update([&](Database& db) { db.clients.append(client); });
        Quote named = quote;
        named.clientId = client.id;
        const auto attached = QuoteExporter::tempPDF(named, store);
        QVERIFY(attached);
        // The comma is dropped and the straight apostrophe becomes a curly one, while the
        // ampersand stays.
        QCOMPARE(QFileInfo(*attached).fileName(),
                 QStringLiteral("Quote Q-0001 \u2013 Smith Jones & O\u2019Neil.pdf"));
        QFile::remove(*attached);
        // The second export had another name, so the first file is still there to be read.
        QVERIFY(readFile(*path).startsWith("%PDF"));
        // The file itself is closed to group and others too, and doesn't rely on the folder's
        // rights alone.
        QCOMPARE(QFileInfo(*path).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        // A PDF that can't be written is no file at all.
        QFile::remove(*path);
        // A folder at the file's path makes the write fail whatever rights the test runs with,
        // which taking away write permission wouldn't do for an administrator.
        QVERIFY(QDir().mkpath(*path));
        QVERIFY(!QuoteExporter::tempPDF(quote, store));
    }

    void emailAttachesThePdf() {
        RuntimeDir runtime;
        FreshDataDir dir;
        Store store{dir.options()};
        // The billing contact comes first and has an address, so picking Pat shows that the role
        // decides and not the order.
        const Client client = clientWith(
            QStringLiteral("Acme"), {Contact::create(QStringLiteral("Bea Bill"),
                                                     QStringLiteral("bill@acme.test"), ContactRole::billing),
                                     Contact::create(QStringLiteral("Pat Prime"),
                                                     QStringLiteral("pat@acme.test"), ContactRole::primary)});
        store.update([&](Database& db) {
            db.clients.append(client);
            db.quoteSettings.emailSubject = QStringLiteral("Quote {number}");
            db.quoteSettings.emailBody = QStringLiteral("Hi {contact}");
        });
        const Quote quote = Quotes::newQuote(store, client.id, std::nullopt, {});
        MailRecorder mail;
        QVERIFY(QuoteExporter::email(quote, store, mail.launcher()));
        QCOMPARE(mail.mails, 1);
        // The address is the last argument, after the named options.
        QCOMPARE(mail.arguments.last(), QStringLiteral("pat@acme.test"));
        QCOMPARE(mail.value(QStringLiteral("--subject")), QStringLiteral("Quote Q-0001"));
        // The greeting uses the first name alone: "Pat Prime" gives "Hi Pat".
        QCOMPARE(mail.value(QStringLiteral("--body")), QStringLiteral("Hi Pat"));
        const QString attached = mail.value(QStringLiteral("--attach"));
        // The file must still exist once email has returned, because the e-mail program opens it
        // in its own time.
        QVERIFY(readFile(attached).startsWith("%PDF"));
        QCOMPARE(store.db().quotes.first().sentAt, std::optional<QDateTime>()); // nothing on the quote

        // No PDF, no mail.
        QFile::remove(attached);
        // The same quote is exported to the same path again, so a folder placed there makes the
        // second PDF fail.
        QVERIFY(QDir().mkpath(attached));
        QVERIFY(!QuoteExporter::email(quote, store, mail.launcher()));
        // Still the one mail from before: the launcher must not be called without an attachment.
        QCOMPARE(mail.mails, 1);
    }

    void recipientAndGreeting_data() {
        QTest::addColumn<QList<Contact>>("contacts");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("primary before billing")
            << QList<Contact>{Contact::create(QStringLiteral("Bea"), QStringLiteral("b@x.test"),
                                              ContactRole::billing),
                              Contact::create(QStringLiteral("Pat"), QStringLiteral("p@x.test"),
                                              ContactRole::primary)}
            << QStringList{QStringLiteral("p@x.test")} << "Pat";
        // Recipient and greeting are chosen separately. Pat has no address, so the mail goes to
        // Bea, yet the text still greets Pat. Spaces around the name are ignored: "  Pat   Jones"
        // gives "Pat".
        QTest::newRow("primary without an address is greeted")
            << QList<Contact>{Contact::create(QStringLiteral("  Pat   Jones"), QString(),
                                              ContactRole::primary),
                              Contact::create(QStringLiteral("Bea"), QStringLiteral("b@x.test"),
                                              ContactRole::billing)}
            << QStringList{QStringLiteral("b@x.test")} << "Pat";
        // The address is usable without a name; the greeting then falls back to "there".
        QTest::newRow("empty name") << QList<Contact>{Contact::create(QString(), QStringLiteral("p@x.test"))}
                                    << QStringList{QStringLiteral("p@x.test")} << "there";
        // Without contacts the list of recipients is empty, not a list holding one empty address.
        QTest::newRow("no contacts") << QList<Contact>{} << QStringList{} << "there";
    }
    void recipientAndGreeting() {
        QFETCH(QList<Contact>, contacts);
        QFETCH(QStringList, to);
        QFETCH(QString, greeting);
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = clientWith(QStringLiteral("Acme"), contacts);
        store.update([&](Database& db) { db.clients.append(client); });
        const Quote quote = Quotes::newQuote(store, client.id, std::nullopt, {});
        QCOMPARE(QuoteExporter::recipients(quote, store), to);
        QCOMPARE(QuoteExporter::fill(QStringLiteral("{contact}"), quote, store), greeting);
    }

    void placeholdersFilledInOnePass() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The names below contain placeholders themselves. If filled text were searched again, the
        // client's "{total}" would turn into an amount; it has to come out as typed.
        const Client client = Client::create(QStringLiteral("{total} and {business}"));
        const TeamMember me = TeamMember::create(QStringLiteral("{client}"));
        store.update([&](Database& db) {
            db.clients.append(client);
            db.team = {me};
            db.settings.businessName = QStringLiteral("Studio {me}");
            db.settings.currencyCode = QStringLiteral("GBP");
        });
        // Quantity, price and rate: 2 × 100 = 200, plus 20% makes the 240.00 expected below.
        Quote quote = Quotes::newQuote(store, client.id, std::nullopt, linesOf({2, 100, 20}));
        // Known names without a value, such as {project} here, become empty. Unknown ones stay as
        // typed, and so does {Total}, because case matters.
        const QString text =
            QStringLiteral("{client}|{me}|{business}|{total}|{number}|{project}|{due_date}|{Total}");
        QCOMPARE(QuoteExporter::fill(text, quote, store),
                 QStringLiteral(
                     "{total} and {business}|{client}|Studio {me}|\u00A3240.00|Q-0001||{due_date}|{Total}"));
    }

    void totalInTheQuotesCurrency() {
        FreshDataDir dir;
        Store store{dir.options()};
        // 0.125 is exact in binary, so this is a true half: it must round up to 0.13, where
        // rounding to even would give 0.12.
        Quote quote = Quotes::newQuote(store, std::nullopt, std::nullopt, linesOf({1, 0.125, 0}));
        // Set on the local copy only, so the amount has to follow the quote passed in.
        quote.currencyCode = QStringLiteral("USD");
        // A missing client fills in as nothing here, whereas the file name says "No client".
        QCOMPARE(QuoteExporter::fill(QStringLiteral("{total} {client}"), quote, store),
                 QStringLiteral("$0.13 "));
    }
};

TAMREL_TEST(QuoteExporterTest)

} // namespace QuoteExporterTestFile
#include "QuoteExporterTest.moc"
