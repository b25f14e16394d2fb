/*
 * Checks the rules of a quote: how it is stored as JSON, how its totals and tax shares are
 * computed, and which status it shows at a given moment. A filled fixture is encoded whole and
 * with single keys removed, to separate required keys from optional ones. Status is worked out
 * from the sent, accepted, declined and invoice fields together with the clock, so those tests
 * freeze the time before asking. Amount tests describe lines as flat lists of numbers, three per
 * line, which linesOf() turns into invoice lines.
 */
#include "JsonEditing.h"
#include "LineFixtures.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "model/core/Quote.h"
#include "model/core/Settings.h"

#include <QTest>

namespace QuoteRulesTestFile {

Quote fullQuote() {
    // The dates are fixed, so the fixture doesn't need the clock. Accepted, declined and invoiced
    // are all set at once, which gives the removal test a key to take out for each.
    Quote quote;
    quote.id = testId(1);
    quote.number = QStringLiteral("Q-0003");
    quote.clientId = testId(2);
    quote.projectId = testId(3);
    quote.issueDate = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    quote.validUntil = QDateTime(QDate(2024, 4, 4), QTime(14, 7), Qt::UTC);
    // The first line has no sources and the second has one. Removing the second line's sources
    // therefore leaves the word nowhere in the JSON, which reading() relies on.
    quote.lines = {InvoiceLine{testId(10), QStringLiteral("Logo"), 1, 800, 20, std::nullopt},
                   InvoiceLine{testId(11), QStringLiteral("Copy"), 4, 50, 0, QList<QUuid>{testId(12)}}};
    quote.notes = QStringLiteral("Valid for 30 days");
    quote.template_ = InvoiceTemplate::minimal;
    quote.taxName = QStringLiteral("VAT");
    quote.currencyCode = QStringLiteral("GBP");
    quote.sentAt = QDateTime(QDate(2024, 3, 6), QTime(9, 0), Qt::UTC);
    quote.acceptedAt = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
    quote.declinedAt = QDateTime(QDate(2024, 3, 8), QTime(9, 0), Qt::UTC);
    quote.invoiceId = testId(4);
    SentDetails details;
    details.businessName = QStringLiteral("Studio");
    quote.sentDetails = details;
    return quote;
}

class QuoteRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setNow(std::nullopt); }

    void roundTripKeepsEveryField() {
        const Quote quote = fullQuote();
        const QByteArray json = Json::encodeCompact(quote);
        // The member ends in an underscore because template is a C++ keyword, but the stored key
        // is the plain word. Compact output has no spaces, so the exact bytes can be searched for.
        QVERIFY(json.contains("\"template\":\"minimal\""));
        const Quote back = Json::decode<Quote>(json);
        QVERIFY(back == quote);
        QCOMPARE(qHash(back), qHash(quote));
        QCOMPARE(Json::encodeCompact(back), json);
    }

    void reading_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("failsAt"); // empty: reads, with the field absent
        // For a required key the removed name is also the path the decoder must report, so both
        // columns get the same text.
        for (const char* key : {"id", "number", "issueDate", "validUntil", "lines", "notes", "template"})
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(key);
        QTest::newRow("line price") << "lines[1].unitPrice"
                                    << "lines[1].unitPrice";
        QTest::newRow("line quantity") << "lines[0].quantity"
                                       << "lines[0].quantity";
        // These may be missing. The empty second column makes the test take the path where
        // decoding succeeds.
        for (const char* key : {"clientId", "projectId", "taxName", "currencyCode", "sentAt", "acceptedAt",
                                "declinedAt", "invoiceId", "sentDetails", "lines[1].sources"})
            QTest::newRow(key) << QString::fromLatin1(key) << QString();
    }
    void reading() {
        QFETCH(QString, removed);
        QFETCH(QString, failsAt);
        const QByteArray json = JsonEditing::edited(Json::encodeCompact(fullQuote()), removed);
        // Both outcomes are checked: a quote that reads must have been expected to, and a
        // DecodeError must name the removed key.
        try {
            const Quote quote = Json::decode<Quote>(json);
            QVERIFY2(failsAt.isEmpty(), "read a quote that should fail");
            // Guards against a removal that did nothing, since an unchanged document would give
            // back the full quote.
            QVERIFY(!(quote == fullQuote()));
            // Takes the part after the last dot, so lines[1].sources becomes sources, and adds the
            // closing quote to match the end of a key. Finding it would mean the unset field was
            // written, for instance as null.
            QVERIFY(
                !Json::encodeCompact(quote).contains(removed.section(QLatin1Char('.'), -1).toUtf8() + "\""));
        } catch (const DecodeError& e) {
            // An optional key that fails to read also ends up here, where its path is compared
            // with the empty expectation and the row fails.
            QCOMPARE(e.path, failsAt);
        }
    }

    void totalsFollowTheInvoiceRules() {
        Quote quote = Quote::create();
        QCOMPARE(quote.total(), 0.0);
        // The triples are quantity, unit price and rate. The net amounts 0.025 + 0.025 + 10.12 are
        // added before rounding and give 10.17, and the tax of 0.005 + 0.005 gives 0.01.
        quote.lines = linesOf({1, 0.025, 20, 1, 0.025, 20, 1, 10.12, 0});
        QCOMPARE(quote.subtotal(), 10.17);
        QCOMPARE(quote.vatTotal(), 0.01);
        // QCOMPARE allows a small tolerance between doubles, so the plain == is used to require
        // the exact rounded value.
        QVERIFY(quote.total() == 10.18); // rounding each line's tax would give 10.19
        // An exact tie, since -0.125 has a precise binary form. The result -0.13 shows that halves
        // round away from zero, also for negative totals.
        quote.lines = linesOf({1, -0.125, 0});
        QVERIFY(quote.total() == -0.13);
    }

    void status_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<QDateTime>("validUntil");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QuoteStatus>("status");

        const QDateTime now = localTime(2024, 6, 15, 10);
        const QDateTime later = localTime(2024, 7, 15);
        const QDateTime past = localTime(2024, 5, 1);
        QTest::newRow("draft") << false << false << false << false << later << now << QuoteStatus::draft;
        // Expiry applies to quotes that were sent. A draft stays a draft however old its date is.
        QTest::newRow("unsent draft never expires")
            << false << false << false << false << past << now << QuoteStatus::draft;
        QTest::newRow("sent") << true << false << false << false << later << now << QuoteStatus::sent;
        // The date counts as a whole day: valid until midnight at the start of 15 June, the quote
        // still holds at 23:59:59 that evening.
        QTest::newRow("sent, valid until today")
            << true << false << false << false << localTime(2024, 6, 15, 0, 0)
            << localTime(2024, 6, 15, 23, 59, 59) << QuoteStatus::sent;
        // Just one second separates the two times, but they fall on different days, and that is
        // enough to expire.
        QTest::newRow("sent, valid until yesterday")
            << true << false << false << false << localTime(2024, 6, 14, 23, 59, 59)
            << localTime(2024, 6, 15, 0, 0) << QuoteStatus::expired;
        // The days are compared in local time. 23:30 UTC on 14 June is already 15 June where the
        // clock is at least half an hour ahead of UTC, and the row depends on running in such a
        // zone.
        QTest::newRow("UTC day behind the local day")
            << true << false << false << false << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC) << now
            << QuoteStatus::sent;
        // Less than 24 hours lie between the two times, yet the quote has expired, because
        // calendar days are counted and not elapsed hours.
        QTest::newRow("over the spring clock change")
            << true << false << false << false << localTime(2024, 3, 30, 12) << localTime(2024, 3, 31, 11)
            << QuoteStatus::expired;
        QTest::newRow("accepted never expires")
            << true << true << false << false << past << now << QuoteStatus::accepted;
        QTest::newRow("accepted without being sent")
            << false << true << false << false << later << now << QuoteStatus::accepted;
        QTest::newRow("declined") << true << false << true << false << later << now << QuoteStatus::declined;
        QTest::newRow("declined wins over accepted")
            << true << true << true << false << later << now << QuoteStatus::declined;
        // Completes the order of precedence: invoiced, then declined, then accepted, and only
        // after these the sent, expired and draft states.
        QTest::newRow("invoiced wins over declined")
            << false << false << true << true << past << now << QuoteStatus::invoiced;
        QTest::newRow("invoiced alone")
            << false << false << false << true << later << now << QuoteStatus::invoiced;
    }
    void status() {
        QFETCH(bool, sent);
        QFETCH(bool, accepted);
        QFETCH(bool, declined);
        QFETCH(bool, invoiced);
        QFETCH(QDateTime, validUntil);
        QFETCH(QDateTime, now);
        // Has to be set before status() is called, which compares the validity date with this
        // clock.
        Clock::setNow(now);
        Quote quote = Quote::create();
        // Stored in UTC, so status() has to convert back to local time to find the right day.
        quote.validUntil = validUntil.toUTC();
        if (sent)
            quote.sentAt = now.addDays(-40);
        if (accepted)
            quote.acceptedAt = now.addDays(-30);
        // The same moment as acceptedAt, so declined can't win by being the later of the two.
        if (declined)
            quote.declinedAt = now.addDays(-30);
        if (invoiced)
            quote.invoiceId = testId(7);
        QTEST(quote.status(), "status");
    }

    void taxShares_data() {
        QTest::addColumn<QList<double>>("lines");  // (quantity, unit price, rate) triples
        QTest::addColumn<QList<double>>("shares"); // (rate, fraction) pairs
        QTest::addColumn<bool>("absent");
        // No shares can be formed unless the subtotal is above zero, so an empty, zero or negative
        // quote gives an absent result and not an empty list.
        QTest::newRow("no lines") << QList<double>{} << QList<double>{} << true;
        QTest::newRow("subtotal zero") << QList<double>{1, 100, 20, 1, -100, 0} << QList<double>{} << true;
        QTest::newRow("subtotal negative") << QList<double>{1, -5, 20} << QList<double>{} << true;
        QTest::newRow("one rate") << QList<double>{2, 50, 20} << QList<double>{20, 1} << false;
        // The amounts are 100, 300 and 100 out of 500, giving 0.2, 0.6 and 0.2. The result is
        // sorted by falling rate, whatever the order of the lines.
        QTest::newRow("highest rate first") << QList<double>{1, 100, 0, 3, 100, 20, 1, 100, 5}
                                            << QList<double>{20, 0.6, 5, 0.2, 0, 0.2} << false;
        QTest::newRow("same rate grouped")
            << QList<double>{1, 50, 20, 1, 100, 0, 1, 50, 20} << QList<double>{20, 0.5, 0, 0.5} << false;
        // A line with quantity 0 or price 0 adds no share, so rates 10 and 7 don't appear in the
        // result.
        QTest::newRow("zero lines ignored")
            << QList<double>{1, 100, 20, 0, 50, 10, 5, 0, 7} << QList<double>{20, 1} << false;
        // The 20 group nets 200 - 50 = 150 and the 0 group 50, out of 200. Negative lines are
        // added within their rate before dividing.
        QTest::newRow("negative line in its group")
            << QList<double>{2, 100, 20, 1, -50, 20, 1, 50, 0} << QList<double>{20, 0.75, 0, 0.25} << false;
        QTest::newRow("two thirds and one third")
            << QList<double>{2, 100, 20, 1, 100, 0} << QList<double>{20, 2.0 / 3, 0, 1.0 / 3} << false;
        QTest::newRow("discount line at the same rate")
            << QList<double>{1, 100, 20, 1, -20, 20} << QList<double>{20, 1} << false;
        QTest::newRow("only quantity 0") << QList<double>{0, 100, 20, 0, 50, 0} << QList<double>{} << true;
        // With 120 at one rate and -20 at another the subtotal is 100, so the shares are 1.2 and
        // -0.2. A fraction may be above 1 or below 0, while the sum stays 1.
        QTest::newRow("credit at its own rate")
            << QList<double>{1, 120, 20, 1, -20, 5} << QList<double>{20, 1.2, 5, -0.2} << false;
    }
    void taxShares() {
        QFETCH(QList<double>, lines);
        QFETCH(QList<double>, shares);
        QFETCH(bool, absent);
        Quote quote = Quote::create();
        quote.lines = linesOf(lines);
        const auto result = quote.taxShares();
        // Presence is compared first, so the code below can read the result without risk of an
        // unset optional.
        QCOMPARE(!result, absent);
        if (!result)
            return;
        // Two numbers per share. A mismatch returns here, which keeps the indexes 2 * i and 2 * i
        // + 1 within the expected list.
        QCOMPARE(result->size() * 2, shares.size());
        for (qsizetype i = 0; i < result->size(); ++i) {
            QCOMPARE(result->at(i).rate, shares[2 * i]);
            QCOMPARE(result->at(i).fraction, shares[2 * i + 1]);
        }
    }

    void createGivesANewQuoteIssuedNow() {
        const QDateTime now = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC);
        Clock::setNow(now);
        const Quote quote = Quote::create();
        QVERIFY(!quote.id.isNull());
        QVERIFY(quote.id != Quote::create().id);
        QCOMPARE(quote.issueDate, now);
        // A new quote has no validity period of its own: it ends on the day it is issued until the
        // caller sets a later date.
        QCOMPARE(quote.validUntil, now);
        QCOMPARE(quote.status(), QuoteStatus::draft);
    }

    void labels() {
        QStringList values, texts;
        // Goes through the cases once and collects the stored name and the displayed label side by
        // side, so a change of wording for readers can be told from one that affects stored
        // values.
        for (QuoteStatus status : allCases<QuoteStatus>()) {
            values << rawValue(status);
            texts << label(status);
        }
        QCOMPARE(values, (QStringList{"draft", "sent", "accepted", "declined", "expired", "invoiced"}));
        QCOMPARE(texts, (QStringList{"Draft", "Sent", "Accepted", "Declined", "Expired", "Invoiced"}));
    }

    void currencyAndTaxFollowTheSettingsUntilSet() {
        Settings settings;
        settings.currencyCode = QStringLiteral("USD");
        Quote quote = Quote::create();
        // Neither field is set on a new quote, so both answers come from the settings.
        QCOMPARE(quote.currency(settings), QStringLiteral("USD"));
        QCOMPARE(quote.tax(settings), QStringLiteral("Sales tax"));
        quote.currencyCode = QStringLiteral("EUR");
        // This sets the field to an empty string, which is not the same as leaving it unset: the
        // quote's own value wins and tax() doesn't fall back to the settings.
        quote.taxName = QString();
        QCOMPARE(quote.currency(settings), QStringLiteral("EUR"));
        QCOMPARE(quote.tax(settings), QString());
    }
};

TAMREL_TEST(QuoteRulesTest)

} // namespace QuoteRulesTestFile
#include "QuoteRulesTest.moc"
