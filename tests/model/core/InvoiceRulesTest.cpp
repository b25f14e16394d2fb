/*
 * Checks the invoice rules from both ends: how an invoice is written to and read back from JSON,
 * and how its money, status and defaults are worked out. The JSON tests start from one richly
 * filled invoice, edit its encoded text and look at what decoding makes of it. The table-driven
 * tests build small invoices from number lists and compare the computed results with the expected
 * columns. Status depends on the current time, so those tests fix the shared Clock first, and it
 * is released after each test.
 */
#include "JsonEditing.h"
#include "LineFixtures.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Invoice.h"
#include "model/core/Json.h"
#include "model/core/Settings.h"

#include <QTest>

namespace InvoiceRulesTestFile {

// The id is taken from the list's size before the append, so three amounts get testId(100),
// testId(101) and testId(102). Date and method are the same throughout, which leaves the amount as
// the one thing a money or status row varies.
QList<InvoicePayment> paymentsOf(const QList<double>& amounts) {
    QList<InvoicePayment> payments;
    for (double amount : amounts)
        payments.append(InvoicePayment{testId(100 + int(payments.size())), localTime(2024, 1, 1), amount,
                                       PaymentMethod::bankTransfer, QString()});
    return payments;
}

// Several tests lean on the exact shape built here: two lines, the first with two sources, and one
// payment. The strict-reading rows address `lines[1]`, `lines[0].sources[1]` and `payments[0]`, so
// removing any of these breaks them.
Invoice fullInvoice() {
    SentDetails details;
    // Differs from the invoice's own clientId, testId(2), so a reader or writer that mixed up the
    // two would fail the round trip.
    details.clientId = testId(9);
    details.client = SentDetails::Party{QStringLiteral("Acme"), QStringLiteral("1 Road"), QString(),
                                        QStringLiteral("Ann"), QStringLiteral("ann@acme.test")};
    details.businessName = QStringLiteral("Studio");

    Invoice invoice;
    invoice.id = testId(1);
    invoice.number = QStringLiteral("INV-0007");
    invoice.clientId = testId(2);
    invoice.projectId = testId(3);
    invoice.issueDate = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    invoice.dueDate = QDateTime(QDate(2024, 3, 19), QTime(14, 7), Qt::UTC);
    // The dash and the accented letter take non-ASCII text through the encoder. One line has
    // sources and the other has none, so both states of that optional are written and read.
    invoice.lines = {InvoiceLine{testId(10), QStringLiteral("Design – café"), 2.5, 40, 20,
                                 QList<QUuid>{testId(11), testId(12)}},
                     InvoiceLine{testId(13), QStringLiteral("Hosting"), 1, -0.125, 0, std::nullopt}};
    invoice.notes = QStringLiteral("Thanks");
    invoice.template_ = InvoiceTemplate::bold;
    // Set, but to an empty string. That is a different state from having no tax name, and it must
    // come back as set.
    invoice.taxName = QString();
    invoice.currencyCode = QStringLiteral("EUR");
    invoice.sentAt = QDateTime(QDate(2024, 3, 6), QTime(9, 0), Qt::UTC);
    invoice.lastReminderAt = QDateTime(QDate(2024, 3, 20), QTime(9, 0), Qt::UTC);
    invoice.voided = true;
    invoice.payments = {InvoicePayment{testId(20), QDateTime(QDate(2024, 3, 10), QTime(0, 0), Qt::UTC), 50.5,
                                       PaymentMethod::cheque, QStringLiteral("part")}};
    invoice.recurringId = testId(4);
    invoice.scheduledPaymentId = testId(5);
    invoice.freedOnVoid = QList<QUuid>{testId(11)};
    invoice.sentDetails = details;
    return invoice;
}

class InvoiceRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also after a failure. Without
    // it, a time fixed by one test would still be in force in the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void roundTripKeepsEveryField() {
        const Invoice invoice = fullInvoice();
        const QByteArray json = Json::encodeCompact(invoice);
        // A round trip alone would pass with any spelling that the writer and reader agree on, so
        // the stored words are pinned here. The empty tax name has to be written out, not dropped.
        QVERIFY(json.contains("\"template\":\"bold\""));
        QVERIFY(json.contains("\"method\":\"cheque\""));
        QVERIFY(json.contains("\"taxName\":\"\""));
        const Invoice back = Json::decode<Invoice>(json);
        QVERIFY(back == invoice);
        // Equal invoices must hash alike, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(back), qHash(invoice));
        // Encoding the decoded copy must give the same bytes, so saving an unchanged invoice
        // doesn't alter its text.
        QCOMPARE(Json::encodeCompact(back), json);

        // Same two source ids, swapped from 11, 12 to 12, 11. Equality looks inside the lines and
        // counts the order of the sources.
        Invoice other = invoice;
        other.lines[0].sources = QList<QUuid>{testId(12), testId(11)};
        QVERIFY(!(other == invoice));
    }

    void optionalKeysMayBeMissing() {
        QByteArray json = Json::encodeCompact(fullInvoice());
        // The keys go one at a time, each edit working on the result of the one before, so the
        // final text lacks all ten at once.
        for (const char* key :
             {"clientId", "projectId", "taxName", "currencyCode", "sentAt", "lastReminderAt", "recurringId",
              "scheduledPaymentId", "freedOnVoid", "sentDetails"})
            json = JsonEditing::edited(json, QString::fromLatin1(key));
        json = JsonEditing::edited(json, QStringLiteral("lines[0].sources"));
        // Puts clientId back as an explicit null, so the checks below cover both forms: null for
        // clientId, an absent key for the others. Both must read as unset.
        json = JsonEditing::edited(json, QStringLiteral("clientId"), QJsonValue(QJsonValue::Null));
        const Invoice invoice = Json::decode<Invoice>(json);
        QVERIFY(!invoice.clientId && !invoice.projectId && !invoice.taxName && !invoice.currencyCode);
        QVERIFY(!invoice.sentAt && !invoice.lastReminderAt && !invoice.recurringId &&
                !invoice.scheduledPaymentId);
        QVERIFY(!invoice.freedOnVoid && !invoice.sentDetails && !invoice.lines[0].sources);
        // Unset values are left out when writing, not written as null. The search covers the whole
        // text, and it can only succeed because sentDetails, which holds a client id of its own,
        // is gone too.
        const QByteArray written = Json::encodeCompact(invoice);
        QVERIFY(!written.contains("clientId") && !written.contains("sources") && !written.contains("null"));
    }

    // In each row the failure is expected at the very path that was edited, so the reader has to
    // report the full route, with list indexes, and not just the innermost key.
    void strictReadingNamesThePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("replacement"); // undefined: the key is removed
        QTest::addColumn<QString>("failsAt");
        // An undefined QJsonValue stands for removal because null is itself a value under test, in
        // the "null required" row.
        const QJsonValue removed(QJsonValue::Undefined);
        // The counterpart of the list in optionalKeysMayBeMissing: a key that changes between
        // required and optional has to move from one to the other. A missing `lines` or `payments`
        // is an error, not an empty list.
        for (const char* key :
             {"id", "number", "issueDate", "dueDate", "lines", "notes", "template", "voided", "payments"})
            QTest::newRow(key) << QString::fromLatin1(key) << removed << QString::fromLatin1(key);
        // The second line is damaged while the first stays whole, so the reported index must be
        // the real position, 1, and not a fixed 0.
        for (const char* key : {"id", "description", "quantity", "unitPrice", "vatRate"}) {
            const QString path = QStringLiteral("lines[1].") + QLatin1String(key);
            QTest::newRow(qPrintable(path)) << path << removed << path;
        }
        for (const char* key : {"id", "date", "amount", "method", "note"}) {
            const QString path = QStringLiteral("payments[0].") + QLatin1String(key);
            QTest::newRow(qPrintable(path)) << path << removed << path;
        }
        // Null counts as unset for an optional key such as clientId, but a required key can't take
        // it.
        QTest::newRow("null required") << "voided" << QJsonValue(QJsonValue::Null) << "voided";
        QTest::newRow("unknown method")
            << "payments[0].method" << QJsonValue("paypal") << "payments[0].method";
        // The stored word is "cash", so matching is case-sensitive.
        QTest::newRow("method in other case")
            << "payments[0].method" << QJsonValue("Cash") << "payments[0].method";
        QTest::newRow("unknown template") << "template" << QJsonValue("fancy") << "template";
        // The fixture holds the number 40 here. The same digits as text are refused, not
        // converted.
        QTest::newRow("price as text") << "lines[0].unitPrice" << QJsonValue("40") << "lines[0].unitPrice";
        // Two list levels deep: the first source is still valid, and the path must carry both
        // indexes.
        QTest::newRow("bad source id")
            << "lines[0].sources[1]" << QJsonValue("nope") << "lines[0].sources[1]";
        QTest::newRow("date as number") << "dueDate" << QJsonValue(1700000000) << "dueDate";
        // sentDetails may be absent as a whole, but once it is there, a missing footer is an error
        // inside it.
        QTest::newRow("sent details missing a text")
            << "sentDetails.footer" << removed << "sentDetails.footer";
    }
    void strictReadingNamesThePath() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, replacement);
        QFETCH(QString, failsAt);
        // Turns the row's undefined marker into an empty optional, which asks for removal. Null
        // isn't undefined, so it passes through as a replacement value.
        const QByteArray json = JsonEditing::edited(
            Json::encodeCompact(fullInvoice()), path,
            replacement.isUndefined() ? std::nullopt : std::optional<QJsonValue>(replacement));
        QCOMPARE(JsonEditing::failurePath<Invoice>(json), failsAt);
    }

    void lowerCaseIdsReadAndWriteUpperCase() {
        QByteArray json = Json::encodeCompact(fullInvoice());
        // The searched text is how testId(1) is written. If that pattern changed, nothing would be
        // replaced and the id comparison below would fail.
        json.replace("0A1B2C3D-0000-4000-8000-000000000001", "0000000a-0000-4000-8000-00000000000b");
        const Invoice invoice = Json::decode<Invoice>(json);
        // QUuid compares by value, so this shows only that the lower-case text was read. The next
        // check looks at the letters actually written.
        QCOMPARE(invoice.id, QUuid(QStringLiteral("0000000A-0000-4000-8000-00000000000B")));
        QVERIFY(Json::encodeCompact(invoice).contains("\"id\":\"0000000A-0000-4000-8000-00000000000B\""));
    }

    // Subtotal, tax and paid keep their fractions, while total and balance are rounded to cents.
    // The expected columns follow that split: 1.005 stays as a subtotal but becomes 1.00 as a
    // total.
    void money_data() {
        QTest::addColumn<QList<double>>("lines"); // (quantity, unit price, rate) triples
        QTest::addColumn<QList<double>>("payments");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("vatTotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("balance");

        QTest::newRow("no lines") << QList<double>{} << QList<double>{} << false << 0.0 << 0.0 << 0.0 << 0.0
                                  << 0.0;
        // Tax summed unrounded: rounding each line's 0.005 would give 0.07.
        QTest::newRow("tax not rounded per line")
            << QList<double>{1, 0.025, 20, 1, 0.025, 20} << QList<double>{} << false << 0.05 << 0.01 << 0.06
            << 0.0 << 0.06;
        // The double nearest to 1.005 lies slightly below it, so it rounds down. Rounding that
        // first tidied the decimal digits would give 1.01.
        QTest::newRow("1.005 is below the half")
            << QList<double>{1, 1.005, 0} << QList<double>{} << false << 1.005 << 0.0 << 1.00 << 0.0 << 1.00;
        // 10.125 is exact in binary, so this is a true tie. Rounding half to even would give
        // 10.12.
        QTest::newRow("half away from zero") << QList<double>{1, 10.125, 0} << QList<double>{} << false
                                             << 10.125 << 0.0 << 10.13 << 0.0 << 10.13;
        // The tie goes to -0.13, away from zero. The balance is 0 all the same, because a negative
        // total leaves nothing to pay.
        QTest::newRow("negative half away from zero") << QList<double>{1, -0.125, 0} << QList<double>{}
                                                      << false << -0.125 << 0.0 << -0.13 << 0.0 << 0.0;
        // Tax is 1.75 a line, 5.25 in all, and 30 + 5.25 gives 35.25.
        QTest::newRow("three lines at 17.5%")
            << QList<double>{1, 10, 17.5, 1, 10, 17.5, 1, 10, 17.5} << QList<double>{} << false << 30.0
            << 5.25 << 35.25 << 0.0 << 35.25;
        // 2.5 × 40 = 100 with 20 tax, and 3 × 9.99 = 29.97 with 1.4985 tax. The sum 151.4685
        // rounds to 151.47, and taking off the 40 paid leaves 111.47.
        QTest::newRow("fractional quantity") << QList<double>{2.5, 40, 20, 3, 9.99, 5} << QList<double>{40}
                                             << false << 129.97 << 21.4985 << 151.47 << 40.0 << 111.47;
        // A negative line lowers the tax as well: 20 - 6 = 14.
        QTest::newRow("credit line") << QList<double>{1, 100, 20, 1, -30, 20} << QList<double>{} << false
                                     << 70.0 << 14.0 << 84.0 << 0.0 << 84.0;
        // 100 - 99.996 leaves 0.004, which rounds to nothing owed. The paid sum itself is not
        // rounded.
        QTest::newRow("paid within half a cent") << QList<double>{1, 100, 0} << QList<double>{99.996} << false
                                                 << 100.0 << 0.0 << 100.0 << 99.996 << 0.0;
        QTest::newRow("a cent short") << QList<double>{1, 100, 0} << QList<double>{60, 39.99} << false
                                      << 100.0 << 0.0 << 100.0 << 99.99 << 0.01;
        // 100 - 150 would be -50; the balance stops at 0 and the excess shows only in the paid
        // sum.
        QTest::newRow("overpaid never negative") << QList<double>{1, 100, 0} << QList<double>{150} << false
                                                 << 100.0 << 0.0 << 100.0 << 150.0 << 0.0;
        // A negative payment is money given back: 100 - 20 = 80 paid, so 20 is owed again.
        QTest::newRow("refund raises the balance") << QList<double>{1, 100, 0} << QList<double>{100, -20}
                                                   << false << 100.0 << 0.0 << 100.0 << 80.0 << 20.0;
        // 0.06 - 0.05 has to come out as exactly the double 0.01, because money() compares
        // balances with ==.
        QTest::newRow("balance from the rounded total")
            << QList<double>{1, 0.025, 20, 1, 0.025, 20} << QList<double>{0.05} << false << 0.05 << 0.01
            << 0.06 << 0.05 << 0.01;
        // Voiding clears only the balance, which would otherwise be 110. Subtotal, tax, total and
        // paid still report what was on the invoice.
        QTest::newRow("voided owes nothing") << QList<double>{1, 100, 20} << QList<double>{10} << true
                                             << 100.0 << 20.0 << 120.0 << 10.0 << 0.0;
    }
    void money() {
        QFETCH(QList<double>, lines);
        QFETCH(QList<double>, payments);
        QFETCH(bool, voided);
        Invoice invoice = Invoice::create();
        invoice.lines = linesOf(lines);
        invoice.payments = paymentsOf(payments);
        invoice.voided = voided;
        // For doubles, QTEST allows a tiny relative error, which suits sums that are never
        // rounded, such as 21.4985.
        QTEST(invoice.subtotal(), "subtotal");
        QTEST(invoice.vatTotal(), "vatTotal");
        QTEST(invoice.paid(), "paid");
        // Totals and balances are whole cents: compare exactly, not within a tolerance.
        QFETCH(double, total);
        QFETCH(double, balance);
        // Seventeen significant digits tell any two doubles apart, so the failure message shows a
        // difference that shorter output would hide.
        QVERIFY2(invoice.total() == total, qPrintable(QString::number(invoice.total(), 'g', 17)));
        QVERIFY2(invoice.balance() == balance, qPrintable(QString::number(invoice.balance(), 'g', 17)));
    }

    // The rows pin which status wins when several could apply: void before paid, paid before
    // overdue, overdue before partial. The days column is independent of that choice; it counts
    // calendar days past the due date and is 0 when the due day hasn't ended.
    void status_data() {
        QTest::addColumn<double>("price"); // one line at rate 0
        QTest::addColumn<QList<double>>("payments");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<int>("daysOverdue");

        // Mid-morning, so a row can fall due earlier or later on the same day.
        const QDateTime now = localTime(2024, 6, 15, 10);
        const QList<double> none;
        // A draft can be a day past its due date without being overdue, since it was never sent.
        QTest::newRow("empty draft") << 0.0 << none << false << false << localTime(2024, 6, 14) << now
                                     << InvoiceStatus::draft << 1;
        QTest::newRow("empty sent, due today")
            << 0.0 << none << true << false << localTime(2024, 6, 15, 9) << now << InvoiceStatus::sent << 0;
        // Nothing is owed on it, so it is not late, however long ago it fell due.
        QTest::newRow("empty sent, due yesterday")
            << 0.0 << none << true << false << localTime(2024, 6, 14) << now << InvoiceStatus::sent << 1;
        // A total of -50 gives a balance of 0, so the passed due date doesn't matter.
        QTest::newRow("credit sent, due yesterday")
            << -50.0 << none << true << false << localTime(2024, 6, 14) << now << InvoiceStatus::sent << 1;
        QTest::newRow("sent, due in a week")
            << 100.0 << none << true << false << localTime(2024, 6, 22) << now << InvoiceStatus::sent << 0;
        QTest::newRow("sent, due later today")
            << 100.0 << none << true << false << localTime(2024, 6, 15, 23, 59) << now << InvoiceStatus::sent
            << 0;
        // Only ten hours and a minute have gone by, but a midnight lies between, and that makes it
        // one day.
        QTest::newRow("sent, due yesterday")
            << 100.0 << none << true << false << localTime(2024, 6, 14, 23, 59) << now
            << InvoiceStatus::overdue << 1;
        // Paid doesn't require sending. From 1 to 15 June is 14 days, counted even though nothing
        // is owed.
        QTest::newRow("paid but never sent") << 100.0 << QList<double>{100} << false << false
                                             << localTime(2024, 6, 1) << now << InvoiceStatus::paid << 14;
        QTest::newRow("within half a cent is paid")
            << 100.0 << QList<double>{99.996} << true << false << localTime(2024, 6, 1) << now
            << InvoiceStatus::paid << 14;
        QTest::newRow("overpaid is paid") << 100.0 << QList<double>{150} << true << false
                                          << localTime(2024, 6, 20) << now << InvoiceStatus::paid << 0;
        QTest::newRow("a cent short is partial")
            << 100.0 << QList<double>{99.99} << true << false << localTime(2024, 6, 20) << now
            << InvoiceStatus::partial << 0;
        // Overdue wins over partial on a sent invoice, even with a single cent left.
        QTest::newRow("a cent short after the due day")
            << 100.0 << QList<double>{99.99} << true << false << localTime(2024, 6, 10) << now
            << InvoiceStatus::overdue << 5;
        QTest::newRow("unsent with a payment is partial")
            << 100.0 << QList<double>{40} << false << false << localTime(2024, 6, 20) << now
            << InvoiceStatus::partial << 0;
        // Never sent, so never late: it isn't owed either, and overdue never exceeds owed.
        QTest::newRow("unsent with a payment, past due")
            << 100.0 << QList<double>{40} << false << false << localTime(2024, 6, 14) << now
            << InvoiceStatus::partial << 1;
        // Void wins although the payment covers the whole total. From 1 May to 15 June is 30 + 15
        // = 45 days.
        QTest::newRow("void whatever else") << 100.0 << QList<double>{100} << true << true
                                            << localTime(2024, 5, 1) << now << InvoiceStatus::void_ << 45;
        // A balance of 0 is not enough for paid: without a payment, a credit stays a draft, or
        // sent in the next row.
        QTest::newRow("credit never paid, draft")
            << -50.0 << none << false << false << localTime(2024, 6, 20) << now << InvoiceStatus::draft << 0;
        QTest::newRow("credit sent") << -50.0 << none << true << false << localTime(2024, 6, 20) << now
                                     << InvoiceStatus::sent << 0;
        // Nothing is owed here either, yet a payment against a zero total reads as partial, not
        // paid.
        QTest::newRow("zero total with a payment")
            << 0.0 << QList<double>{10} << false << false << localTime(2024, 6, 20) << now
            << InvoiceStatus::partial << 0;
        // The payments sum to -10, and only a sum above zero makes an invoice partial.
        QTest::newRow("negative payments leave it sent")
            << 100.0 << QList<double>{-10} << true << false << localTime(2024, 6, 20) << now
            << InvoiceStatus::sent << 0;
        // The sum decides, not the number of payments: 10 - 10 = 0 leaves it a draft.
        QTest::newRow("payments summing to zero")
            << 100.0 << QList<double>{10, -10} << false << false << localTime(2024, 6, 20) << now
            << InvoiceStatus::draft << 0;

        // Days are the user's local days, not UTC ones.
        QTest::newRow("local midnight ends the due day")
            << 100.0 << none << true << false << localTime(2024, 6, 14, 23, 59, 59)
            << localTime(2024, 6, 15, 0, 0, 0) << InvoiceStatus::overdue << 1;
        // Almost 24 hours past the due time, but still on the due day.
        QTest::newRow("due at the start of today")
            << 100.0 << none << true << false << localTime(2024, 6, 15, 0, 0)
            << localTime(2024, 6, 15, 23, 59, 59) << InvoiceStatus::sent << 0;
        // London is an hour ahead of UTC in June, so 23:30 UTC on the 14th is 00:30 on the 15th:
        // the invoice falls due today.
        QTest::newRow("UTC day behind the local day")
            << 100.0 << none << true << false << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC)
            << localTime(2024, 6, 15, 12) << InvoiceStatus::sent << 0;
        // The same shift applied to the current time: it is already 00:30 on the 15th locally, a
        // day after the due date. Comparing UTC dates would give 0.
        QTest::newRow("UTC day behind the local now")
            << 100.0 << none << true << false << localTime(2024, 6, 14, 12)
            << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC) << InvoiceStatus::overdue << 1;
        // Clocks go forward on 31 March 2024 and back on 27 October 2024 in London.
        QTest::newRow("23 hours later counts one")
            << 100.0 << none << true << false << localTime(2024, 3, 30, 12) << localTime(2024, 3, 31, 12)
            << InvoiceStatus::overdue << 1;
        // Only 23 hours pass between the two times, so dividing elapsed hours by 24 would give 0.
        QTest::newRow("the 23-hour day counts one")
            << 100.0 << none << true << false << localTime(2024, 3, 31, 10) << localTime(2024, 4, 1, 9)
            << InvoiceStatus::overdue << 1;
        // The clocks change between these two times, but the date stays the same.
        QTest::newRow("due before the spring change, same day")
            << 100.0 << none << true << false << localTime(2024, 3, 31, 0, 30) << localTime(2024, 3, 31, 23)
            << InvoiceStatus::sent << 0;
        // By wall clock 23 hours 45 minutes pass, in real time 24 hours 45 minutes. One midnight
        // lies between either way.
        QTest::newRow("25-hour day counts one")
            << 100.0 << none << true << false << localTime(2024, 10, 27, 0, 30)
            << localTime(2024, 10, 28, 0, 15) << InvoiceStatus::overdue << 1;
        // The lost hour makes this 743 hours, just short of 31 × 24 = 744. Whole 24-hour blocks
        // would give 30.
        QTest::newRow("month across the change")
            << 100.0 << none << true << false << localTime(2024, 3, 1, 0, 0) << localTime(2024, 4, 1, 0, 0)
            << InvoiceStatus::overdue << 31;
    }
    void status() {
        QFETCH(double, price);
        QFETCH(QList<double>, payments);
        QFETCH(bool, sent);
        QFETCH(bool, voided);
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, now);
        // Comes before create(), which takes its dates from the clock, and before status() and
        // daysOverdue(), which compare with it.
        Clock::setNow(now);
        Invoice invoice = Invoice::create();
        // A price of 0 leaves the invoice without lines, so the "empty" rows test an empty list
        // and not a line worth nothing.
        if (price != 0)
            invoice.lines = linesOf({1, price, 0});
        invoice.payments = paymentsOf(payments);
        if (sent)
            invoice.sentAt = now.addDays(-20);
        invoice.voided = voided;
        // Stored as UTC, so the invoice has to convert back to local time itself before it
        // compares days.
        invoice.dueDate = due.toUTC();
        QTEST(invoice.status(), "status");
        QTEST(invoice.daysOverdue(), "daysOverdue");
    }

    // One invoice goes through its life without any step that sets a status: each answer is
    // derived from the fields and the clock at the time of the call.
    void statusMovesWithTheDays() {
        Clock::setNow(localTime(2024, 6, 15));
        Invoice invoice = Invoice::create();
        QCOMPARE(invoice.status(), InvoiceStatus::draft);
        invoice.lines = linesOf({1, 100, 20});
        invoice.sentAt = Clock::now();
        invoice.dueDate = localTime(2024, 6, 29).toUTC();
        QCOMPARE(invoice.status(), InvoiceStatus::sent);
        // One second after the midnight that ends the due day, 29 June.
        Clock::setNow(localTime(2024, 6, 30, 0, 0, 1));
        QCOMPARE(invoice.status(), InvoiceStatus::overdue);
        QCOMPARE(invoice.daysOverdue(), 1);
        // 100 plus 20% tax is 120, so this settles it in full.
        invoice.payments = paymentsOf({120});
        QCOMPARE(invoice.status(), InvoiceStatus::paid);
        QCOMPARE(invoice.daysOverdue(), 1); // the count ignores the status
        // With payment and sending undone it is a draft again, although the due date has passed.
        // No trace of the earlier states remains.
        invoice.payments.clear();
        invoice.sentAt.reset();
        QCOMPARE(invoice.status(), InvoiceStatus::draft);
    }

    void createGivesANewInvoiceIssuedNow() {
        const QDateTime now = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC);
        Clock::setNow(now);
        const Invoice a = Invoice::create();
        const Invoice b = Invoice::create();
        QVERIFY(!a.id.isNull());
        QVERIFY(a.id != b.id);
        QCOMPARE(a.issueDate, now);
        // A new invoice falls due at the moment of issue; no payment term is added here.
        QCOMPARE(a.dueDate, now);
        QVERIFY(a.lines.isEmpty() && a.payments.isEmpty() && !a.voided && !a.sentAt);
        QCOMPARE(a.template_, InvoiceTemplate::classic);
        QCOMPARE(a.status(), InvoiceStatus::draft);
        // Only create() makes up an id. A default-constructed invoice has a null one.
        QVERIFY(Invoice().id.isNull()); // decoding stays cheap
    }

    void blankLineTakesTheDefaultRate() {
        Settings settings;
        settings.defaultVAT = 17.5;
        const InvoiceLine line = InvoiceLine::blank(settings);
        QVERIFY(!line.id.isNull());
        QVERIFY(line.description.isEmpty());
        QCOMPARE(line.quantity, 1.0);
        QCOMPARE(line.unitPrice, 0.0);
        QCOMPARE(line.vatRate, 17.5);
        // Unset, not an empty list: the line wasn't made from anything.
        QVERIFY(!line.sources);
        QVERIFY(InvoiceLine::blank(settings).id != line.id);
    }

    void labels() {
        // Fixes the order as well as the set. The extra parentheses keep the macro from splitting
        // its argument at the commas inside the braces.
        QCOMPARE(allCases<InvoiceStatus>(),
                 (QList<InvoiceStatus>{InvoiceStatus::draft, InvoiceStatus::sent, InvoiceStatus::partial,
                                       InvoiceStatus::overdue, InvoiceStatus::paid, InvoiceStatus::void_}));
        QStringList values, texts;
        for (InvoiceStatus status : allCases<InvoiceStatus>()) {
            values << rawValue(status);
            texts << label(status);
            QVERIFY(fromRaw<InvoiceStatus>(rawValue(status)) == status);
        }
        // The enumerator is void_ because `void` is a C++ keyword. The underscore must not reach
        // the raw value, and the check below makes sure it isn't accepted when read either.
        QCOMPARE(values, (QStringList{"draft", "sent", "partial", "overdue", "paid", "void"}));
        QCOMPARE(texts, (QStringList{"Draft", "Sent", "Part paid", "Overdue", "Paid", "Void"}));
        QVERIFY(!fromRaw<InvoiceStatus>(QStringLiteral("void_")));

        values.clear();
        texts.clear();
        for (PaymentMethod method : allCases<PaymentMethod>()) {
            values << rawValue(method);
            texts << label(method);
        }
        // These words are stored in the invoice JSON as a payment's method, so changing one would
        // make existing data unreadable. The labels below are for display and are kept apart.
        QCOMPARE(values, (QStringList{"bankTransfer", "card", "cash", "cheque", "other"}));
        QCOMPARE(texts, (QStringList{"Bank transfer", "Card", "Cash", "Cheque", "Other"}));
    }

    void currencyAndTaxFollowTheSettingsUntilSet() {
        Settings settings;
        settings.currencyCode = QStringLiteral("NZD");
        Invoice invoice = Invoice::create();
        QCOMPARE(invoice.currency(settings), QStringLiteral("NZD"));
        // The settings name no tax here, so the expected name is a default.
        QCOMPARE(invoice.tax(settings), QStringLiteral("GST"));
        // A name from the settings is trimmed, unlike one set on the invoice itself, which is
        // returned as it stands below.
        settings.taxName = QStringLiteral("  Tax  ");
        QCOMPARE(invoice.tax(settings), QStringLiteral("Tax"));

        // Assigning an empty string still fills the optional. Only an unset value falls back to
        // the settings.
        invoice.currencyCode = QString();
        invoice.taxName = QString();
        QCOMPARE(invoice.currency(settings), QString()); // present, even empty, wins
        QCOMPARE(invoice.tax(settings), QString());
        invoice.currencyCode = QStringLiteral("usd");
        invoice.taxName = QStringLiteral(" VAT ");
        QCOMPARE(invoice.currency(settings), QStringLiteral("usd")); // neither trimmed nor checked
        QCOMPARE(invoice.tax(settings), QStringLiteral(" VAT "));
    }
};

TAMREL_TEST(InvoiceRulesTest)

} // namespace InvoiceRulesTestFile
#include "InvoiceRulesTest.moc"
