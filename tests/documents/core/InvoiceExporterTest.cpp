/*
 * Checks the text and recipients of the mails that go out with an invoice.
 * InvoiceExporter::message fills a first mail or a reminder, fill() puts values in place of the
 * placeholders in a given text, and withReportSentence adds a sentence before the sign-off. Each
 * case starts from a Fixture with its own data directory and store. The invoice under test is the
 * fixture's own copy, passed in directly, while client, project, team and settings are looked up
 * in the store, so a case changes whichever of the two it is about.
 */
#include "TestSupport.h"

#include "documents/core/InvoiceExporter.h"
#include "store/core/Store.h"

#include <QTest>

namespace InvoiceExporterTestFile {

// Acme with billing contact `contactName`, a team member Ann Lee for the user, invoice INV-0042
// of £120.00 issued 5 March 2024 and due 19 March 2024 on project Website.
struct Fixture {
    // Declared before the store, which takes its options from it: members are made in this order
    // and destroyed in reverse, so the directory outlives the store.
    FreshDataDir dir;
    Store store{dir.options()};
    Invoice invoice = Invoice::create();

    // Without a name the client gets no contacts at all. An empty name is different: the billing
    // contact then exists with an address but nothing to be called by.
    explicit Fixture(const std::optional<QString>& contactName = QStringLiteral("Jane Doe")) {
        Client acme = Client::create(QStringLiteral("Acme"));
        if (contactName)
            acme.contacts = {
                Contact::create(QStringLiteral("Ann Other"), QString()),
                Contact::create(*contactName, QStringLiteral("jane@acme.test"), ContactRole::billing)};
        Project website = Project::create(QStringLiteral("Website"), acme.id);
        // This member goes into the team ahead of the user, so a lookup that took the first member
        // and not meId would sign the mails with the wrong name.
        TeamMember other = TeamMember::create(QStringLiteral("Bob Smith"));
        TeamMember me = TeamMember::create(QStringLiteral("Ann Lee"));
        invoice.number = QStringLiteral("INV-0042");
        invoice.clientId = acme.id;
        invoice.projectId = website.id;
        invoice.issueDate = localTime(2024, 3, 5);
        invoice.dueDate = localTime(2024, 3, 19);
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 20)};
        // The store receives a copy of the invoice. Later changes to the fixture's invoice don't
        // reach it, and fill() doesn't need them to.
        store.update([&](Database& db) {
            db.settings.businessName = QStringLiteral("Studio Nine");
            db.settings.meId = me.id;
            db.settings.paymentLink = QStringLiteral("https://pay.test/x");
            db.team = {other, me};
            db.clients = {acme};
            db.projects = {website};
            db.invoices = {invoice};
        });
    }
    QString fill(const QString& text) const { return InvoiceExporter::fill(text, invoice, store); }
};

class InvoiceExporterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultTemplates() {
        Fixture f;
        // The last argument chooses the text: false for the first mail, true for the reminder.
        const MailMessage mail = InvoiceExporter::message(f.invoice, f.store, false);
        QCOMPARE(mail.to, QStringList{QStringLiteral("jane@acme.test")});
        QCOMPARE(mail.subject, QStringLiteral("Invoice INV-0042 from Studio Nine"));
        QCOMPARE(mail.body,
                 QStringLiteral("Hi Jane,\n\nPlease find attached invoice INV-0042 for £120.00, due on "
                                "19 March 2024.\n\nMany thanks,\nAnn Lee\nStudio Nine"));
        // The message comes without attachments, although its text speaks of one.
        QVERIFY(mail.attachments.isEmpty());

        // A part payment makes total and balance differ, so the reminder shows that it names the
        // balance: £120 less £20 is £100.
        f.invoice.payments = {InvoicePayment::create(20, PaymentMethod::bankTransfer)};
        const MailMessage reminder = InvoiceExporter::message(f.invoice, f.store, true);
        QCOMPARE(reminder.subject, QStringLiteral("Reminder: invoice INV-0042 is due"));
        QCOMPARE(reminder.body,
                 QStringLiteral("Hi Jane,\n\nA quick reminder that invoice INV-0042 has £100.00 "
                                "outstanding and was due on 19 March 2024. I've attached a copy for "
                                "convenience.\n\nMany thanks,\nAnn Lee\nStudio Nine"));
    }

    void contactWord_data() {
        QTest::addColumn<bool>("hasClient");
        QTest::addColumn<bool>("hasContact");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("word");
        QTest::newRow("two words") << true << true << "Jane Doe"
                                   << "Jane";
        // Spaces before the name and between its words are skipped, so the first word is found and
        // not an empty string.
        QTest::newRow("leading spaces") << true << true << "   Jane  Doe"
                                        << "Jane";
        QTest::newRow("empty name") << true << true << ""
                                    << "there";
        QTest::newRow("only spaces") << true << true << "   "
                                     << "there";
        // This row and the next give a name only to fill the column; without a contact it isn't
        // used.
        QTest::newRow("no billing contact") << true << false << ""
                                            << "there";
        QTest::newRow("no client") << false << false << ""
                                   << "there";
    }
    void contactWord() {
        QFETCH(bool, hasClient);
        QFETCH(bool, hasContact);
        QFETCH(QString, name);
        QFETCH(QString, word);
        Fixture f(hasContact ? std::optional(name) : std::nullopt);
        // The client stays in the store and only the invoice's link to it is removed.
        if (!hasClient)
            f.invoice.clientId.reset();
        QCOMPARE(f.fill(QStringLiteral("Hi {contact},")), QStringLiteral("Hi ") + word + QLatin1Char(','));
        // A contact with an empty name still counts as a recipient, because the address is what
        // matters here.
        QCOMPARE(InvoiceExporter::recipients(f.invoice, f.store).isEmpty(), !hasContact);
        // A missing client leaves nothing in its place, unlike a missing contact name, which
        // becomes "there".
        QCOMPARE(f.fill(QStringLiteral("[{client}]")),
                 hasClient ? QStringLiteral("[Acme]") : QStringLiteral("[]"));
    }

    void everyPlaceholder() {
        Fixture f;
        // Nothing has been paid, so total and balance print the same amount.
        QCOMPARE(
            f.fill(QStringLiteral("{client}|{number}|{total}|{balance}|{issue_date}|{due_date}|{project}|"
                                  "{business}|{me}|{payment_link}")),
            QStringLiteral("Acme|INV-0042|£120.00|£120.00|5 March 2024|19 March 2024|Website|Studio Nine|"
                           "Ann Lee|https://pay.test/x"));
        // Every occurrence, and nothing else in braces.
        QCOMPARE(f.fill(QStringLiteral("{number}{number} {valid_until} {Client} {me")),
                 QStringLiteral("INV-0042INV-0042 {valid_until} {Client} {me"));
    }

    void foreignCurrencyAndVoid() {
        Fixture f;
        // The currency changes the sign printed before the amount; the figure itself isn't
        // converted.
        f.invoice.currencyCode = QStringLiteral("EUR");
        QCOMPARE(f.fill(QStringLiteral("{total} {balance}")), QStringLiteral("€120.00 €120.00"));
        // Voiding leaves the total as it was and brings the balance to zero.
        f.invoice.voided = true;
        QCOMPARE(f.fill(QStringLiteral("{total} {balance}")), QStringLiteral("€120.00 €0.00"));
    }

    void sentInvoiceOfDeletedRecords() {
        Fixture f;
        f.invoice.sentAt = localTime(2024, 3, 5);
        f.invoice.sentDetails = SentDetails{};
        f.invoice.sentDetails->clientId = f.invoice.clientId;
        f.invoice.sentDetails->client = SentDetails::Party{QStringLiteral("Frozen plc"),
                                                           {},
                                                           {},
                                                           QStringLiteral("Jo Bloggs"),
                                                           QStringLiteral("jo@frozen.test")};
        f.invoice.sentDetails->projectId = f.invoice.projectId;
        f.invoice.sentDetails->project = SentDetails::Job{QStringLiteral("Frozen job"), std::nullopt};
        // With both records gone from the store, whatever is still filled in must come from the
        // details held in the invoice.
        f.store.update([](Database& db) {
            db.clients.clear();
            db.projects.clear();
        });
        // Client and contact come from the frozen details, the contact again by first word only.
        // The project placeholder comes out empty once its record is gone, even though a frozen
        // job is present.
        QCOMPARE(f.fill(QStringLiteral("{client}/{contact}/{project}")), QStringLiteral("Frozen plc/Jo/"));
        QCOMPARE(InvoiceExporter::recipients(f.invoice, f.store),
                 QStringList{QStringLiteral("jo@frozen.test")});
    }

    void noTeam() {
        Fixture f;
        // The settings still hold the user's id, but no member matches it, so the placeholder is
        // replaced by nothing.
        f.store.update([](Database& db) { db.team.clear(); });
        QCOMPARE(f.fill(QStringLiteral("[{me}]")), QStringLiteral("[]"));
    }

    void valuesAreNotFilledAgain_data() {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<QString>("contactName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        // The client's name goes in as plain text. The "{total}" it brings along stays, while the
        // one in the template becomes £120.00.
        QTest::newRow("client named {total}") << "{total}"
                                              << "Jane"
                                              << "{client}: {total}"
                                              << "{total}: £120.00";
        // The first word of "{me} Doe" is "{me}", which must not turn into the user's name.
        QTest::newRow("contact named {me}") << "Acme"
                                            << "{me} Doe"
                                            << "Hi {contact}, {me}"
                                            << "Hi {me}, Ann Lee";
        // The outer brace belongs to no placeholder and is kept, so "{" and the filled value and
        // "}" make "{Acme}".
        QTest::newRow("a half placeholder before a value") << "Acme"
                                                           << "Jane"
                                                           << "{{client}}"
                                                           << "{Acme}";
    }
    void valuesAreNotFilledAgain() {
        QFETCH(QString, clientName);
        QFETCH(QString, contactName);
        QFETCH(QString, text);
        QFETCH(QString, filled);
        Fixture f(contactName);
        // The name is changed in the store, where fill() looks the client up by the id in the
        // invoice.
        f.store.update([&](Database& db) { db.clients[0].name = clientName; });
        QCOMPARE(f.fill(text), filled);
    }

    void reportSentence_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("withReport");
        const QString sentence = QStringLiteral(
            "\n\nI've also attached a project report showing the time spent and the tasks carried out.");
        // The sentence brings its own blank line in front, and the one before the sign-off is
        // kept, so the paragraphs stay apart.
        QTest::newRow("before the sign-off") << "Due soon.\n\nMany thanks,\nAnn"
                                             << "Due soon." + sentence + "\n\nMany thanks,\nAnn";
        // A single line break before "Many thanks" doesn't make it a sign-off; it takes a blank
        // line.
        QTest::newRow("no sign-off: at the end") << "Due soon.\nMany thanks"
                                                 << "Due soon.\nMany thanks" + sentence;
        QTest::newRow("two sign-offs: before the first") << "A\n\nMany thanks\n\nMany thanks"
                                                         << "A" + sentence + "\n\nMany thanks\n\nMany thanks";
        // Written in lower case the words aren't recognised, and the sentence goes to the end.
        QTest::newRow("case matters") << "A\n\nmany thanks"
                                      << "A\n\nmany thanks" + sentence;
    }
    void reportSentence() {
        QFETCH(QString, body);
        QFETCH(QString, withReport);
        QCOMPARE(InvoiceExporter::withReportSentence(body), withReport);
    }
};

TAMREL_TEST(InvoiceExporterTest)

} // namespace InvoiceExporterTestFile
#include "InvoiceExporterTest.moc"
