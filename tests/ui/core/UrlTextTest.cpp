/*
 * Checks how typed text becomes a link to open or a number to call. Both tests are driven by
 * tables in which an empty expected text means that UrlText returns no URL. Web and mail addresses
 * open without asking, while other schemes still give a URL but ask first. Phone numbers turn into
 * tel: links only if they consist of characters the rule accepts.
 */
#include "TestSupport.h"

#include "ui/core/UrlText.h"

#include <QTest>

namespace UrlTextTestFile {

class UrlTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void address_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing to open
        QTest::addColumn<bool>("withoutAsking");
        // Trimming leaves nothing here, so the result matches that of an empty text.
        QTest::newRow("spaces only") << QStringLiteral("  \t ") << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
        // Text without a scheme gets https in front.
        QTest::newRow("bare host and path")
            << QStringLiteral("example.com/work") << QStringLiteral("https://example.com/work") << true;
        QTest::newRow("trimmed") << QStringLiteral("\t example.com ") << QStringLiteral("https://example.com")
                                 << true;
        QTest::newRow("http kept") << QStringLiteral("http://example.com/a?b=1")
                                   << QStringLiteral("http://example.com/a?b=1") << true;
        // Only the scheme's case changes, which is how QUrl normalises it.
        QTest::newRow("upper-case scheme")
            << QStringLiteral("HTTPS://example.com") << QStringLiteral("https://example.com") << true;
        // The part before the colon looks like a scheme, but a port follows it. It has to be read
        // as a host and get https, unlike the tel: row below, which also has no slashes after its
        // colon.
        QTest::newRow("host with port")
            << QStringLiteral("localhost:8080/app") << QStringLiteral("https://localhost:8080/app") << true;
        QTest::newRow("mail address link")
            << QStringLiteral("mailto:anna@example.com") << QStringLiteral("mailto:anna@example.com") << true;
        QTest::newRow("ftp asks") << QStringLiteral("ftp://files.example.com/x")
                                  << QStringLiteral("ftp://files.example.com/x") << false;
        QTest::newRow("file asks") << QStringLiteral("file:///home/anna/run.sh")
                                   << QStringLiteral("file:///home/anna/run.sh") << false;
        // Keeps its own scheme instead of being taken for a host named "tel", and asks because it
        // is neither a web nor a mail address.
        QTest::newRow("scheme without slashes asks")
            << QStringLiteral("tel:+441234567890") << QStringLiteral("tel:+441234567890") << false;
        // White space is dropped only at the ends. Inside a host it makes the address invalid, so
        // there is nothing to open.
        QTest::newRow("space in host") << QStringLiteral("exa mple.com") << QString() << false;
    }
    void address() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, withoutAsking);
        const std::optional<QUrl> url = UrlText::address(text);
        QCOMPARE(url.has_value(), !expected.isEmpty());
        // Rows without an address end here, since the checks below dereference the URL. Their
        // withoutAsking value is therefore not used.
        if (!url)
            return;
        QCOMPARE(url->toString(), expected);
        QCOMPARE(UrlText::opensWithoutAsking(*url), withoutAsking);
    }

    // One rule for every "Call" button: the client's contacts and the project's contact.
    void phone_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected"); // empty: nothing to call
        QTest::newRow("groups") << "01632 960123"
                                << "tel:01632960123";
        // Tabs and line breaks go as well as spaces, as a pasted number may contain them.
        QTest::newRow("plus kept, all white space gone") << "+44 1632\t960\n123"
                                                         << "tel:+441632960123";
        QTest::newRow("dashes") << "020-7946-0000"
                                << "tel:020-7946-0000";
        // Brackets, dashes and dots stay in the link; only the white space goes.
        QTest::newRow("brackets") << "+44 (0)20 7946 0000"
                                  << "tel:+44(0)2079460000";
        QTest::newRow("dots") << "020.7946.0000"
                              << "tel:020.7946.0000";
        QTest::newRow("letters") << "call me"
                                 << "";
        // One character outside the accepted set rejects the whole number; the digits before it
        // are not kept.
        QTest::newRow("another scheme smuggled in") << "123;javascript:x"
                                                    << "";
        QTest::newRow("query") << "123?x=1"
                               << "";
        // A plus counts only at the front.
        QTest::newRow("plus in the middle") << "12+34"
                                            << "";
        // Each of these marks is accepted within a number, but at least one digit is needed as
        // well.
        QTest::newRow("marks without a digit") << "(-.)"
                                               << "";
        QTest::newRow("only spaces") << "   "
                                     << "";
    }
    void phone() {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = UrlText::phone(number);
        // A missing URL is compared as an empty text, matching the table's empty rows.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }
};

TAMREL_TEST(UrlTextTest)

} // namespace UrlTextTestFile
#include "UrlTextTest.moc"
