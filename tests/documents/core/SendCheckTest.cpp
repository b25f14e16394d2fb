/*
 * Tests the list of problems shown before an invoice or quote is e-mailed, and the question that
 * puts that list to the user. Invoice rows name changes to a workspace that has nothing to report,
 * and a helper applies them, stores the result and returns the messages, so a row pins both the
 * wording and the order. Quote rows vary the number alone. The last test passes a recording
 * callback to goAhead and looks at when it is called and with which texts.
 */
#include "TestSupport.h"

#include "documents/core/SendCheck.h"
#include "store/core/Store.h"

#include <QTest>

namespace SendCheckTestFile {

// These texts are shared because several rows expect them; a row that needs a name, number or
// amount in its message spells it out.
const QString businessProblem = QStringLiteral("Your business name isn't set: add it in Settings.");
const QString payProblem =
    QStringLiteral("It doesn't say how to pay: add bank details or a payment link in Settings.");
const QString lineProblem = QStringLiteral("A line has a price but no description.");
// The tax is written twice since its case can differ: `word` stands mid-sentence and `name` stands
// before "number", as in "sales tax" and "Sales tax".
QString taxProblem(const QString& word, const QString& name) {
    return QStringLiteral("It charges ") + word + QStringLiteral(", but there's no ") + name +
           QStringLiteral(" number in Settings. If you're not registered, set the tax on each line to 0.");
}

// A workspace and invoice with nothing to report; each change named in `changes` spoils one thing.
QStringList invoiceProblems(const QStringList& changes) {
    // Declared before the store so that it is destroyed after it: the data directory has to
    // outlive the store using it.
    FreshDataDir dir;
    Store store{dir.options()};
    Client acme = Client::create(QStringLiteral("Acme"));
    acme.contacts = {
        Contact::create(QStringLiteral("Jane Doe"), QStringLiteral("jane@acme.test"), ContactRole::billing)};
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-0001");
    invoice.clientId = acme.id;
    // One at 100 with 20% tax comes to 120, so the untouched invoice has a total above zero and
    // charges tax. That is why the noVat change is enough to bring up the tax message.
    invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 20)};
    // Takes the number that the duplicate change collides with; in the other rows it must cause no
    // message.
    Invoice other = Invoice::create();
    other.number = QStringLiteral("INV-0007");
    // A copy to edit freely. `s` refers into this copy, so changes made through it reach the store
    // together with the rest in the update below.
    Database db = store.db();
    Settings& s = db.settings;
    s.businessName = QStringLiteral("Studio Nine");
    s.vatNumber = QStringLiteral("GB123");
    s.accountNumber = QStringLiteral("12345678");
    s.currencyCode = QStringLiteral("GBP");
    // Changes apply in the order given, and some build on others: frozenContactWithoutEmail
    // dereferences the sentDetails that sentToDeletedClient creates, so it must come second. The
    // e-mail changes need a contact still in the list. A misspelt name aborts the run; otherwise
    // the row would quietly test the unspoiled workspace.
    for (const QString& change : changes) {
        if (change == u"noClient")
            invoice.clientId.reset();
        else if (change == u"clientWithoutEmail")
            acme.contacts = {Contact::create(QStringLiteral("Jane Doe"), QString(), ContactRole::billing)};
        else if (change == u"paddedEmail")
            acme.contacts.first().email = QStringLiteral(" jane@acme.test\n");
        else if (change == u"unusableEmail")
            acme.contacts.first().email = QStringLiteral("jane@acme.test, bob@acme.test");
        else if (change == u"clientWithoutContacts")
            acme.contacts.clear();
        else if (change == u"noLines")
            invoice.lines.clear();
        else if (change == u"credit")
            invoice.lines = {InvoiceLine::create(QStringLiteral("Refund"), 1, -50, 0)};
        else if (change == u"zeroPrice")
            invoice.lines = {InvoiceLine::create(QStringLiteral("Free"), 1, 0, 20)};
        else if (change == u"euros")
            invoice.currencyCode = QStringLiteral("EUR");
        else if (change == u"blankDescriptions")
            invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 0),
                             InvoiceLine::create(QStringLiteral(" \n\t "), 2, 10, 0),
                             InvoiceLine::create({}, 1, 5, 0)};
        else if (change == u"blankButFree")
            invoice.lines << InvoiceLine::create({}, 0, 10, 0) << InvoiceLine::create({}, 3, 0, 0);
        else if (change == u"blankCredit")
            invoice.lines = {InvoiceLine::create({}, 1, -10, 20)};
        else if (change == u"myAgency")
            s.businessName = Settings::defaultBusinessName();
        else if (change == u"blankBusiness")
            s.businessName = QStringLiteral(" \t\u00A0");
        else if (change == u"lineBreakBusiness")
            s.businessName = QStringLiteral("\n");
        else if (change == u"noVat")
            s.vatNumber = QStringLiteral("  ");
        else if (change == u"untaxed")
            invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 0)};
        else if (change == u"usd")
            s.currencyCode = QStringLiteral("USD");
        else if (change == u"eur")
            s.currencyCode = QStringLiteral("EUR");
        else if (change == u"salesTax")
            s.taxName = QStringLiteral("Sales tax");
        else if (change == u"gstHst")
            s.taxName = QStringLiteral("GST/HST");
        else if (change == u"noNumber")
            invoice.number = QStringLiteral(" \t");
        else if (change == u"duplicate")
            invoice.number = QStringLiteral("inv-0007 ");
        else if (change == u"noBank")
            s.accountNumber.clear();
        else if (change == u"paymentLink")
            s.paymentLink = QStringLiteral("https://pay.test");
        else if (change == u"ibanOnly")
            s.iban = QStringLiteral("GB00");
        else if (change == u"sortCodeOnly")
            s.sortCode = QStringLiteral("12-34-56");
        else if (change == u"sentToDeletedClient") {
            invoice.sentAt = localTime(2024, 3, 5);
            invoice.sentDetails = SentDetails{};
            // Copied while the id still belongs to acme. The invoice and its frozen details then
            // agree on a client that the workspace no longer has.
            invoice.sentDetails->clientId = invoice.clientId;
            invoice.sentDetails->client = SentDetails::Party{
                QStringLiteral("Frozen plc"), {}, {}, QStringLiteral("Jo"), QStringLiteral("jo@frozen.test")};
            // A new id has the same effect as deleting the client: the invoice keeps the old id,
            // which now matches nobody in db.clients.
            acme.id = QUuid::createUuid();
        } else if (change == u"frozenContactWithoutEmail")
            invoice.sentDetails->client->contactEmail.clear();
        else
            qFatal("unknown change");
    }
    // Filled in after the loop because these lists hold copies; a change made to acme or invoice
    // later would not reach them.
    db.clients = {acme};
    db.invoices = {other, invoice};
    store.update([&](Database& workspace) { workspace = db; });
    // Index 1 is the invoice under test, as `other` is stored first. It is read back from the
    // store, so the check sees the document as part of its workspace.
    return SendCheck::problems(store.db().invoices[1], store);
}

// Each test with a _data partner runs once per row, and QFETCH reads the row's columns by name.
// The class has Q_OBJECT inside a .cpp, so the .moc include at the end of the file is needed for
// its slots to be found.
class SendCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void invoiceProblems_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("complete") << QStringList{} << QStringList{};
        // Without lines the total is zero, and that is the one message about them: an empty list
        // is not also reported as a missing description.
        QTest::newRow("no client, no lines") << QStringList{"noClient", "noLines"}
                                             << QStringList{"No client is chosen.", "The total is £0.00."};
        QTest::newRow("client without e-mail")
            << QStringList{"clientWithoutEmail"}
            << QStringList{"Acme has no contact with an email address, so you'd need to type one in."};
        // The stored address has a leading space and a trailing line break. Neither counts against
        // it.
        QTest::newRow("an address with spaces around it") << QStringList{"paddedEmail"} << QStringList{};
        // Two addresses in one field are not usable as one. The message differs from the one for a
        // missing address and quotes what was entered.
        QTest::newRow("an address the e-mail can't use")
            << QStringList{"unusableEmail"}
            << QStringList{
                   "The email address \u201Cjane@acme.test, bob@acme.test\u201D of Acme can't be used, so "
                   "you'd need to type one in."};
        QTest::newRow("client without contacts")
            << QStringList{"clientWithoutContacts"}
            << QStringList{"Acme has no contact with an email address, so you'd need to type one in."};
        // 1 × -50 without tax. The minus sign goes before the currency sign.
        QTest::newRow("a credit") << QStringList{"credit"} << QStringList{"The total is -£50.00."};
        // Settings say GBP and the invoice says EUR; the invoice's own currency decides the sign
        // in the message.
        QTest::newRow("zero total in the document's own currency")
            << QStringList{"zeroPrice", "euros"} << QStringList{"The total is €0.00."};
        // Two of the three lines offend, one with whitespace (2 × 10) and one with an empty text
        // (1 × 5), yet one message is expected. A line break counts as blank here, unlike in the
        // business name.
        QTest::newRow("blank descriptions, reported once")
            << QStringList{"blankDescriptions"} << QStringList{lineProblem};
        // 0 × 10 and 3 × 0 both come to nothing, so their missing descriptions don't matter. The
        // price alone is not what decides: the first of them has one.
        QTest::newRow("blank lines of no amount") << QStringList{"blankButFree"} << QStringList{};
        // The name a workspace starts with counts as not set. The tax number holds two spaces
        // here, which count as empty too.
        QTest::newRow("default business name, no tax number, no way to pay")
            << QStringList{"myAgency", "noVat", "noBank"}
            << QStringList{businessProblem, taxProblem("VAT", "VAT"), payProblem};
        // Space, tab and no-break space together still make a blank name.
        QTest::newRow("business name of spaces")
            << QStringList{"blankBusiness"} << QStringList{businessProblem};
        QTest::newRow("a line break is a business name") << QStringList{"lineBreakBusiness"} << QStringList{};
        // The tax number is missed only when tax is charged: this line has a rate of 0.
        QTest::newRow("no tax number, nothing taxed") << QStringList{"noVat", "untaxed"} << QStringList{};
        // The line still charges 20%, but with USD in Settings and the tax name untouched no
        // number is asked for. The euro row below differs in the currency alone and does report
        // it.
        QTest::newRow("no tax number in dollars") << QStringList{"noVat", "usd"} << QStringList{};
        QTest::newRow("no tax number in euros")
            << QStringList{"noVat", "eur"} << QStringList{taxProblem("VAT", "VAT")};
        // An ordinary name is lower-cased mid-sentence and keeps its capital before "number". The
        // next row shows that GST/HST keeps its capitals in both places.
        QTest::newRow("sales tax") << QStringList{"noVat", "salesTax"}
                                   << QStringList{taxProblem("sales tax", "Sales tax")};
        QTest::newRow("GST/HST") << QStringList{"noVat", "gstHst"}
                                 << QStringList{taxProblem("GST/HST", "GST/HST")};
        QTest::newRow("no number") << QStringList{"noNumber"} << QStringList{"It has no invoice number."};
        // "inv-0007 " collides with "INV-0007", so case and the trailing space are ignored in the
        // comparison. The message repeats the number untouched, hence the space before its full
        // stop.
        QTest::newRow("duplicate, repeated as stored")
            << QStringList{"duplicate"} << QStringList{"Another invoice is already numbered inv-0007 ."};
        QTest::newRow("a payment link is enough") << QStringList{"noBank", "paymentLink"} << QStringList{};
        QTest::newRow("an IBAN is enough") << QStringList{"noBank", "ibanOnly"} << QStringList{};
        // A sort code without an account number doesn't tell the client where to pay, so the
        // message stays.
        QTest::newRow("a sort code is not")
            << QStringList{"noBank", "sortCodeOnly"} << QStringList{payProblem};
        // The client can't be found by id any more, but the details frozen at sending still give a
        // name and an address, so neither client message appears.
        QTest::newRow("sent, client deleted: the frozen client")
            << QStringList{"sentToDeletedClient"} << QStringList{};
        // The name in the message is the frozen one, not Acme, which is still in the workspace
        // under another id.
        QTest::newRow("sent, client deleted, frozen contact without e-mail")
            << QStringList{"sentToDeletedClient", "frozenContactWithoutEmail"}
            << QStringList{"Frozen plc has no contact with an email address, so you'd need to type one in."};
        // Six changes give seven messages, because blankCredit spoils both the total and the
        // description: 1 × -10 plus 20% tax is -12.
        QTest::newRow("seven at once, in order")
            << QStringList{"noClient", "blankCredit", "myAgency", "noVat", "duplicate", "noBank"}
            << QStringList{"No client is chosen.",
                           "The total is -£12.00.",
                           lineProblem,
                           businessProblem,
                           taxProblem("VAT", "VAT"),
                           "Another invoice is already numbered inv-0007 .",
                           payProblem};
    }
    void invoiceProblems() {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, problems);
        // The qualified name is needed: inside the class, plain invoiceProblems means this slot,
        // which hides the helper.
        QCOMPARE(SendCheckTestFile::invoiceProblems(changes), problems);
    }

    void quoteProblems_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("problems");
        // Quotes have no how-to-pay check: this workspace has no bank details.
        QTest::newRow("complete") << "Q-0002" << QStringList{};
        QTest::newRow("no number") << "" << QStringList{"It has no quote number."};
        // Differs from the stored "Q-0001" in case alone and still counts as the same number.
        QTest::newRow("duplicate") << "q-0001" << QStringList{"Another quote is already numbered q-0001."};
    }
    void quoteProblems() {
        QFETCH(QString, number);
        QFETCH(QStringList, problems);
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.contacts = {Contact::create(QStringLiteral("Jane"), QStringLiteral("jane@acme.test"))};
        Quote other = Quote::create();
        other.number = QStringLiteral("Q-0001");
        Quote quote = Quote::create();
        quote.number = number;
        quote.clientId = acme.id;
        // Taxed at 20%, so the tax number set below is needed for the complete row to stay empty.
        quote.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 100, 20)};
        store.update([&](Database& db) {
            db.settings.businessName = QStringLiteral("Studio Nine");
            db.settings.vatNumber = QStringLiteral("GB1");
            db.clients = {acme};
            db.quotes = {other, quote};
        });
        // The stored copy of this quote has the same number, and the complete row expects no
        // message: a document must not be reported as its own duplicate.
        QCOMPARE(SendCheck::problems(quote, store), problems);
    }

    void goAhead() {
        int asked = 0;
        QString message, text, button;
        bool answer = false;
        // Captures by reference, so setting `answer` later changes what the same callback returns.
        const SendCheck::Confirm confirm = [&](const QString& m, const QString& t, const QString& b) {
            ++asked;
            message = m;
            text = t;
            button = b;
            return answer;
        };
        // With no problems it goes ahead unasked; the callback would have said no.
        QVERIFY(SendCheck::goAhead({}, QStringLiteral("INV-0001"), confirm));
        QCOMPARE(asked, 0);

        const QStringList two{QStringLiteral("No client is chosen."),
                              QStringLiteral("It has no invoice number.")};
        // The number ends in a space, and the expected title has two spaces after it: the number
        // is put in as given, not trimmed.
        QVERIFY(!SendCheck::goAhead(two, QStringLiteral("INV-0001 "), confirm));
        // Two problems, one question.
        QCOMPARE(asked, 1);
        QCOMPARE(message, QStringLiteral("Check INV-0001  before you send it"));
        // One bullet per problem, joined by line breaks, with none after the last.
        QCOMPARE(text, QStringLiteral("\u2022 No client is chosen.\n\u2022 It has no invoice number."));
        QCOMPARE(button, QStringLiteral("Email Anyway"));
        answer = true;
        // The same problems pass once the user agrees, so the callback's answer is the result.
        QVERIFY(SendCheck::goAhead(two, QStringLiteral("INV-0001"), confirm));
    }
};

TAMREL_TEST(SendCheckTest)

} // namespace SendCheckTestFile
#include "SendCheckTest.moc"
