/*
 * Freezes the clock and builds the same seven quotes before each test, then checks which of them a
 * filter shows, in what order, and what the summary and row texts say. No status is stored on the
 * quotes: it follows from their dates, their invoice id and the frozen time. The sample dates are
 * therefore given as days before that time, and changing one can move a quote to another status or
 * place in the order.
 */
#include "LineFixtures.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "quotes/core/QuoteList.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

namespace QuoteListTestFile {

Quote quoteOf(const QString& number, const QDateTime& issued, const QList<double>& lines,
              std::optional<QUuid> clientId = std::nullopt) {
    // Each quote is valid for 30 days from its issue: one issued 60 days ago ran out 30 days ago,
    // one issued 6 days ago has 24 left.
    Quote quote = Quote::create();
    quote.number = number;
    quote.issueDate = issued;
    quote.validUntil = issued.addDays(30);
    quote.lines = linesOf(lines);
    quote.clientId = clientId;
    return quote;
}

// The Quotes screen's rules: filters, order and the summary line.
class QuoteListTest : public QObject {
    Q_OBJECT

    Database m_db;
    // Made once with the test object, so the id stays the same while the database is rebuilt
    // around it.
    Client m_acme = Client::create(QStringLiteral("Acme"));
    QDateTime m_now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

    // Seven quotes, one of each status and one in dollars.
    void build() {
        // Starts from an empty database because a test may replace the quotes, as the one on equal
        // moments does.
        m_db = Database();
        m_db.settings.currencyCode = QStringLiteral("GBP");
        m_db.clients.append(m_acme);
        // One at 100 plus 20% tax, which gives the £120.00 that rowTexts expects.
        Quote draft = quoteOf(QStringLiteral("Q-0001"), m_now.addDays(-1), {1, 100, 20}, m_acme.id);
        draft.lines[0].description = QStringLiteral("Logo refresh");
        Quote sent = quoteOf(QStringLiteral("Q-0002"), m_now.addDays(-2), {1, 200, 0}, m_acme.id);
        sent.sentAt = m_now.addDays(-2);
        Quote expired = quoteOf(QStringLiteral("Q-0003"), m_now.addDays(-60), {1, 300, 0});
        expired.sentAt = m_now.addDays(-60);
        Quote accepted = quoteOf(QStringLiteral("Q-0004"), m_now.addDays(-3), {1, 400, 0}, m_acme.id);
        // Being accepted counts for more than being sent, so this quote is missing from the "sent"
        // row.
        accepted.sentAt = accepted.acceptedAt = m_now.addDays(-3);
        Quote declined = quoteOf(QStringLiteral("Q-0005"), m_now.addDays(-4), {1, 500, 0});
        // It was never marked as sent; the declined date alone keeps it out of both sums in the
        // summary.
        declined.declinedAt = m_now.addDays(-4);
        Quote invoiced = quoteOf(QStringLiteral("Q-0006"), m_now.addDays(-5), {1, 600, 0});
        // No invoice with this id exists in the database; the id on the quote is enough to make it
        // invoiced.
        invoiced.invoiceId = testId(9);
        invoiced.sentAt = m_now.addDays(-60); // invoiced wins over expired
        Quote dollars = quoteOf(QStringLiteral("Q-0007"), m_now.addDays(-6), {1, 50, 0});
        // The other quotes have no currency of their own and use the one in the settings.
        dollars.currencyCode = QStringLiteral("USD");
        dollars.sentAt = m_now.addDays(-6);
        m_db.quotes = {draft, sent, expired, accepted, declined, invoiced, dollars};
    }

    QStringList numbers(const QuoteList::Filter& filter) const {
        QStringList out;
        for (const Quote& quote : QuoteList::filtered(m_db, filter))
            out << quote.number;
        return out;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row.
    void init() {
        Clock::setNow(m_now);
        build();
    }
    // The set time isn't held by this object, so it would reach whatever runs next if it were left
    // in place.
    void cleanup() { Clock::setNow(std::nullopt); }

    void filters_data() {
        QTest::addColumn<int>("status"); // -1: all
        QTest::addColumn<bool>("acmeOnly");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // Ordered by issue date and not by number: Q-0003 was issued 60 days ago and comes last.
        QTest::newRow("all, newest first")
            << -1 << false << ""
            << QStringList{"Q-0001", "Q-0002", "Q-0004", "Q-0005", "Q-0006", "Q-0007", "Q-0003"};
        QTest::newRow("expired") << int(QuoteStatus::expired) << false << "" << QStringList{"Q-0003"};
        QTest::newRow("invoiced") << int(QuoteStatus::invoiced) << false << "" << QStringList{"Q-0006"};
        QTest::newRow("sent") << int(QuoteStatus::sent) << false << "" << QStringList{"Q-0002", "Q-0007"};
        QTest::newRow("client hides quotes without one")
            << -1 << true << "" << QStringList{"Q-0001", "Q-0002", "Q-0004"};
        // The search covers line descriptions and ignores case.
        QTest::newRow("line description") << -1 << false << "LOGO" << QStringList{"Q-0001"};
        // The words shown in place of a missing client can be searched for as well.
        QTest::newRow("no client") << -1 << false << "no client"
                                   << QStringList{"Q-0005", "Q-0006", "Q-0007", "Q-0003"};
        QTest::newRow("number") << -1 << false << "q-0004" << QStringList{"Q-0004"};
        // The search isn't trimmed. A space is found in "Logo refresh" and in "No client", but not
        // in the two other Acme quotes.
        QTest::newRow("a space is a search")
            << -1 << false << " " << QStringList{"Q-0001", "Q-0005", "Q-0006", "Q-0007", "Q-0003"};
        QTest::newRow("client and status")
            << int(QuoteStatus::accepted) << true << "" << QStringList{"Q-0004"};
    }
    void filters() {
        QFETCH(int, status);
        QFETCH(bool, acmeOnly);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QuoteList::Filter filter;
        // -1 stands for no status and must not be cast to one, so the filter's field is left
        // unset.
        if (status >= 0)
            filter.status = QuoteStatus(status);
        if (acmeOnly)
            filter.clientId = m_acme.id;
        filter.search = search;
        QCOMPARE(numbers(filter), shown);
    }

    void sameMomentGreaterNumberFirst() {
        const QDateTime at = m_now.addDays(-1);
        // Q-11 is a minute later and comes first, because the number is compared only when the
        // moments are equal.
        m_db.quotes = {quoteOf(QStringLiteral("Q-9"), at, {}), quoteOf(QStringLiteral("Q-10"), at, {}),
                       quoteOf(QStringLiteral("Q-11"), at.addSecs(60), {})};
        // By text, not by value: "Q-9" is greater than "Q-10".
        QCOMPARE(numbers({}), (QStringList{"Q-11", "Q-9", "Q-10"}));
    }

    void summary() {
        // The summary counts the list it is given, so it follows the filter and not the whole
        // database.
        const QList<Quote> all = QuoteList::filtered(m_db, {});
        // Awaiting: the sent £200 and the $50; accepted: £400 and the invoiced £600.
        QCOMPARE(QuoteList::summary(all, m_db),
                 QStringLiteral("7 quotes \u00B7 \u00A3200.00 GBP + $50.00 USD awaiting an answer \u00B7 "
                                "\u00A31,000.00 accepted"));
        // The currency code is added only when a sum mixes currencies. An empty sum is a zero in
        // the settings' currency.
        QCOMPARE(QuoteList::summary({}, m_db),
                 QStringLiteral("0 quotes \u00B7 \u00A30.00 awaiting an answer \u00B7 \u00A30.00 accepted"));
    }

    void rowTexts() {
        const Quote& dollars = m_db.quotes.last();
        QCOMPARE(QuoteList::amountText(dollars, m_db), QStringLiteral("$50.00"));
        QCOMPARE(QuoteList::clientName(dollars, m_db), QStringLiteral("No client"));
        // The amount includes tax: 100 plus 20%.
        QCOMPARE(QuoteList::amountText(m_db.quotes.first(), m_db), QStringLiteral("\u00A3120.00"));
        QVERIFY(QuoteList::datesLine(dollars).startsWith(QLatin1String("Issued ")));
        QVERIFY(QuoteList::datesLine(dollars).contains(QStringLiteral(" \u00B7 valid until ")));
    }
};

TAMREL_TEST(QuoteListTest)

} // namespace QuoteListTestFile
#include "QuoteListTest.moc"
