/*
 * Checks the template that invoices are repeated from: its stored form, its defaults, how it steps
 * to the next date and when it can be invoiced. The storing tests encode one filled template,
 * remove or replace a single value in the JSON and look at the path of the decoding error. The
 * stepping tests call advance() repeatedly on one object, because the anchor day left by one step
 * decides the next. Dates are given and compared in local time but stored in UTC.
 */
#include "JsonEditing.h"
#include "LineFixtures.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "model/core/RecurringInvoice.h"

#include <QTest>

namespace RecurringInvoiceTestFile {

// Every optional field is set here, so the reading tests have a key to remove for each of them.
// Frequency, template and the two flags differ from what create() gives, so a field lost in
// storing cannot pass by falling back to such a default.
RecurringInvoice fullTemplate() {
    RecurringInvoice r;
    r.id = testId(1);
    r.name = QStringLiteral("Retainer");
    r.clientId = testId(2);
    r.projectId = testId(3);
    r.lines = {InvoiceLine{testId(10), QStringLiteral("Support"), 1, 500, 20, QList<QUuid>{testId(11)}}};
    r.notes = QStringLiteral("Monthly support");
    r.template_ = InvoiceTemplate::modern;
    r.frequency = Frequency::quarterly;
    r.nextDate = QDateTime(QDate(2027, 1, 31), QTime(12, 0), Qt::UTC);
    r.endDate = QDateTime(QDate(2028, 1, 31), QTime(12, 0), Qt::UTC);
    r.active = false;
    r.autoOpenEmail = true;
    r.anchorDay = 31;
    return r;
}

class RecurringInvoiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and data row, also after a failed one, so a fixed
    // clock never leaks into the next test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void roundTripKeepsEveryField() {
        const RecurringInvoice r = fullTemplate();
        const QByteArray json = Json::encodeCompact(r);
        QVERIFY(json.contains("\"template\":\"modern\""));
        QVERIFY(json.contains("\"frequency\":\"quarterly\""));
        QVERIFY(json.contains("\"anchorDay\":31"));
        const RecurringInvoice back = Json::decode<RecurringInvoice>(json);
        QVERIFY(back == r);
        QCOMPARE(qHash(back), qHash(r));
        // Encoding the decoded template again must give the same bytes, which also catches a
        // difference that operator== might not look at.
        QCOMPARE(Json::encodeCompact(back), json);
    }

    void reading_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("failsAt"); // empty: reads, with the field absent
        // These keys are required: the error must name the very key that was removed.
        for (const char* key :
             {"id", "name", "lines", "notes", "template", "frequency", "nextDate", "active", "autoOpenEmail"})
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(key);
        // For a value inside a list the path carries the index too, so the error points at the
        // line that is broken.
        QTest::newRow("line rate") << "lines[0].vatRate"
                                   << "lines[0].vatRate";
        // These four may be missing, and the template then reads with the field absent.
        for (const char* key : {"clientId", "projectId", "endDate", "anchorDay"})
            QTest::newRow(key) << QString::fromLatin1(key) << QString();
    }
    void reading() {
        QFETCH(QString, removed);
        QFETCH(QString, failsAt);
        const QByteArray json = JsonEditing::edited(Json::encodeCompact(fullTemplate()), removed);
        try {
            const RecurringInvoice r = Json::decode<RecurringInvoice>(json);
            QVERIFY2(failsAt.isEmpty(), "read a template that should fail");
            // A field that was absent when read must stay out of the JSON when written, rather
            // than come back as null or a default.
            QVERIFY(!Json::encodeCompact(r).contains(removed.toUtf8()));
        } catch (const DecodeError& e) {
            QCOMPARE(e.path, failsAt);
        }
    }

    void badStoredValuesFail_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        // Stored frequencies are matched exactly, so neither an unknown word nor a known one with
        // a capital is accepted or replaced by a default.
        QTest::newRow("unknown frequency") << "frequency" << QJsonValue("weekly");
        QTest::newRow("frequency in other case") << "frequency" << QJsonValue("Monthly");
        // An anchor day must be a whole JSON number: 3.5 is not rounded and the text "3" is not
        // converted.
        QTest::newRow("fractional anchor day") << "anchorDay" << QJsonValue(3.5);
        QTest::newRow("anchor day as text") << "anchorDay" << QJsonValue("3");
    }
    void badStoredValuesFail() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        const QByteArray json = JsonEditing::edited(Json::encodeCompact(fullTemplate()), path, value);
        QCOMPARE(JsonEditing::failurePath<RecurringInvoice>(json), path);
    }

    void createGivesARunningTemplate() {
        const QDateTime now = QDateTime(QDate(2027, 5, 6), QTime(7, 8, 9), Qt::UTC);
        // With the clock fixed, nextDate can be compared exactly instead of within a margin.
        Clock::setNow(now);
        const RecurringInvoice r = RecurringInvoice::create();
        QVERIFY(!r.id.isNull());
        QCOMPARE(r.nextDate, now);
        QVERIFY(r.active && !r.autoOpenEmail && !r.anchorDay && !r.endDate && !r.clientId);
        QCOMPARE(r.frequency, Frequency::monthly);
        QCOMPARE(r.template_, InvoiceTemplate::classic);
    }

    void frequency() {
        QStringList texts;
        QList<int> steps;
        for (Frequency f : allCases<Frequency>()) {
            // The part before the slash is the stored word and the part after it is the display
            // label. Changing the first would make templates already stored unreadable.
            texts << rawValue(f) + QLatin1Char('/') + label(f);
            steps << months(f);
        }
        QCOMPARE(texts, (QStringList{"monthly/Monthly", "quarterly/Quarterly", "yearly/Yearly"}));
        QCOMPARE(steps, (QList<int>{1, 3, 12}));
    }

    // The rows pin down one rule. The anchor is kept while the date sits where the anchor puts it
    // in that month, which is the anchor day or the month's last day if that comes first.
    // Otherwise the day of the current date becomes the new anchor. The next date is then the
    // anchor day in the target month, cut to that month's length.
    void advance_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("anchor"); // -1: absent
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<int>("finalAnchor");

        const auto monthly = Frequency::monthly;
        // No anchor is stored, so 31 is taken from the start date. February cuts it to 28, but
        // March gives 31 again because the anchor is remembered and not the shortened day.
        QTest::newRow("31st through short months")
            << localTime(2027, 1, 31) << -1 << monthly
            << QList<QDate>{{2027, 2, 28}, {2027, 3, 31}, {2027, 4, 30}, {2027, 5, 31}} << 31;
        QTest::newRow("30th back after February")
            << localTime(2027, 1, 30) << -1 << monthly << QList<QDate>{{2027, 2, 28}, {2027, 3, 30}} << 30;
        QTest::newRow("mid-month") << localTime(2027, 1, 15) << -1 << monthly
                                   << QList<QDate>{{2027, 2, 15}, {2027, 3, 15}} << 15;
        QTest::newRow("29th in a leap year")
            << localTime(2028, 1, 29) << -1 << monthly << QList<QDate>{{2028, 2, 29}, {2028, 3, 29}} << 29;
        QTest::newRow("over the year end") << localTime(2027, 12, 31) << -1 << monthly
                                           << QList<QDate>{{2028, 1, 31}, {2028, 2, 29}, {2028, 3, 31}} << 31;
        // Three months from 30 November is February 2028, cut to 29. The next step reaches 30 May,
        // not 29 May, since the anchor is still 30.
        QTest::newRow("quarterly into a leap February")
            << localTime(2027, 11, 30) << -1 << Frequency::quarterly
            << QList<QDate>{{2028, 2, 29}, {2028, 5, 30}} << 30;
        QTest::newRow("quarterly on the 31st")
            << localTime(2027, 12, 31) << -1 << Frequency::quarterly
            << QList<QDate>{{2028, 3, 31}, {2028, 6, 30}, {2028, 9, 30}, {2028, 12, 31}} << 31;
        // Only 2032 is a leap year again, so the 29th returns after three years on the 28th.
        QTest::newRow("yearly from 29 February")
            << localTime(2028, 2, 29) << -1 << Frequency::yearly
            << QList<QDate>{{2029, 2, 28}, {2030, 2, 28}, {2031, 2, 28}, {2032, 2, 29}} << 29;
        // In February 2027 an anchor of 31 falls on the 28th, which is the current date, so 31 is
        // kept and March gets its 31st.
        QTest::newRow("stored anchor on a short month's last day")
            << localTime(2027, 2, 28) << 31 << monthly << QList<QDate>{{2027, 3, 31}} << 31;
        // An anchor of 31 would fall on 31 March, but the date is the 10th. It was moved, so 10
        // takes over.
        QTest::newRow("stored anchor left for a moved date")
            << localTime(2027, 3, 10) << 31 << monthly << QList<QDate>{{2027, 4, 10}, {2027, 5, 10}} << 10;
        // February 2028 has 29 days, so an anchor of 30 would fall on the 29th. The 28th is
        // therefore a moved date, although it would be the month's end in other years.
        QTest::newRow("February 28th moved from the 30th in a leap year")
            << localTime(2028, 2, 28) << 30 << monthly << QList<QDate>{{2028, 3, 28}} << 28;
        // January cuts 40 to 31, which matches the date, so 40 itself is kept as the anchor and
        // not lowered to 31.
        QTest::newRow("anchor above 31 acts as month end")
            << localTime(2027, 1, 31) << 40 << monthly
            << QList<QDate>{{2027, 2, 28}, {2027, 3, 31}, {2027, 4, 30}} << 40;
        QTest::newRow("anchor above 31 off a month end")
            << localTime(2027, 1, 15) << 40 << monthly << QList<QDate>{{2027, 2, 15}} << 15;
        // A day below 1 can never match a date, so zero and negative anchors give way to the
        // date's own day.
        QTest::newRow("anchor 0 replaced")
            << localTime(2027, 1, 20) << 0 << monthly << QList<QDate>{{2027, 2, 20}} << 20;
        QTest::newRow("negative anchor replaced")
            << localTime(2027, 1, 31) << -5 << monthly << QList<QDate>{{2027, 2, 28}, {2027, 3, 31}} << 31;
        // Noon in winter stays noon in summer; the stored UTC time moves by the clock change.
        QTest::newRow("over the spring clock change")
            << localTime(2027, 3, 15, 9, 30) << -1 << monthly << QList<QDate>{{2027, 4, 15}} << 15;
        // 00:30 in summer is still the previous day in UTC: the day of the month is the local one.
        QTest::newRow("after midnight in summer")
            << localTime(2027, 8, 31, 0, 30) << -1 << monthly
            << QList<QDate>{{2027, 9, 30}, {2027, 10, 31}, {2027, 11, 30}} << 31;
    }
    void advance() {
        QFETCH(QDateTime, start);
        QFETCH(int, anchor);
        QFETCH(Frequency, frequency);
        QFETCH(QList<QDate>, dates);
        RecurringInvoice r;
        r.frequency = frequency;
        r.nextDate = start.toUTC();
        // Since -1 means absent in the rows, the negative anchor is tested with -5.
        if (anchor != -1)
            r.anchorDay = anchor;
        for (const QDate& expected : dates) {
            r.advance();
            const QDateTime next = r.nextDate.toLocalTime();
            QCOMPARE(next.date(), expected);
            // The local time of day must survive each step. Adding a fixed span to the UTC time
            // would shift it by an hour across a clock change.
            QCOMPARE(next.time(), start.time());
            QCOMPARE(r.nextDate.timeSpec(), Qt::UTC);
        }
        // QTEST compares only equal types, so the anchor is cast to the int of the column.
        QTEST(int(r.anchorDay.value_or(-1)), "finalAnchor");
    }

    // A stored anchor of any size reads, is used through the month's length and is written back.
    void anchorsBeyond32Bits_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<qint64>("finalAnchor");
        const qint64 beyond = Q_INT64_C(5000000000);
        QTest::newRow("above, on a month end")
            << beyond << localTime(2027, 1, 31) << QList<QDate>{{2027, 2, 28}, {2027, 3, 31}} << beyond;
        QTest::newRow("above, off a month end")
            << beyond << localTime(2027, 1, 15) << QList<QDate>{{2027, 2, 15}} << qint64(15);
        // A large negative anchor is replaced by the day of the date, just like a small one.
        QTest::newRow("below") << -beyond << localTime(2027, 1, 20) << QList<QDate>{{2027, 2, 20}}
                               << qint64(20);
    }
    void anchorsBeyond32Bits() {
        QFETCH(qint64, stored);
        QFETCH(QDateTime, start);
        QFETCH(QList<QDate>, dates);
        QFETCH(qint64, finalAnchor);
        // The anchor goes in through the JSON rather than the field, so that decoding is shown to
        // keep values that don't fit in an int.
        RecurringInvoice r = Json::decode<RecurringInvoice>(JsonEditing::edited(
            Json::encodeCompact(fullTemplate()), QStringLiteral("anchorDay"), QJsonValue(stored)));
        QCOMPARE(r.anchorDay, std::optional<qint64>(stored));
        // The filled template is quarterly, while the dates in the rows are monthly steps.
        r.frequency = Frequency::monthly;
        r.nextDate = start.toUTC();
        for (const QDate& expected : dates) {
            r.advance();
            QCOMPARE(r.nextDate.toLocalTime().date(), expected);
        }
        QCOMPARE(r.anchorDay, std::optional<qint64>(finalAnchor));
        // The comma ends the number, so an anchor of 15 is not mistaken for the start of a longer
        // one.
        QVERIFY(Json::encodeCompact(r).contains("\"anchorDay\":" + QByteArray::number(finalAnchor) + ","));
    }

    void aDateMovedByHandBecomesTheAnchor() {
        RecurringInvoice r;
        r.nextDate = localTime(2027, 1, 31).toUTC();
        r.advance();
        QCOMPARE(r.nextDate.toLocalTime().date(), QDate(2027, 2, 28));
        QCOMPARE(r.anchorDay, std::optional<int>(31));
        // This stands for the user picking another date. March has 31 days, so the remembered 31
        // no longer explains the 10th and is dropped. The step after that stays on the 10th.
        r.nextDate = localTime(2027, 3, 10).toUTC();
        r.advance();
        QCOMPARE(r.nextDate.toLocalTime().date(), QDate(2027, 4, 10));
        QCOMPARE(r.anchorDay, std::optional<int>(10));
        r.advance();
        QCOMPARE(r.nextDate.toLocalTime().date(), QDate(2027, 5, 10));
    }

    void advanceChangesOnlyTheDateAndAnchor() {
        RecurringInvoice r = fullTemplate();
        // Without a stored anchor, advance() has to fill it in, so both fields it may change do
        // change.
        r.anchorDay.reset();
        RecurringInvoice expected = r;
        r.advance();
        // Only these two fields are taken over from the advanced template, so a change to another
        // compared field breaks the equality below.
        expected.nextDate = r.nextDate;
        expected.anchorDay = r.anchorDay;
        QVERIFY(r == expected);
        // Guards against an advance() that does nothing, which would pass the comparison above.
        QVERIFY(!(r.nextDate == fullTemplate().nextDate));
    }

    void readyToInvoice_data() {
        QTest::addColumn<bool>("client");
        QTest::addColumn<QList<double>>("lines"); // (quantity, unit price, rate) triples
        QTest::addColumn<bool>("ready");
        QTest::newRow("a cent with a client") << true << QList<double>{1, 0.01, 0} << true;
        QTest::newRow("no client") << false << QList<double>{1, 100, 20} << false;
        QTest::newRow("no lines") << true << QList<double>{} << false;
        QTest::newRow("all at price 0") << true << QList<double>{1, 0, 20, 3, 0, 0} << false;
        QTest::newRow("sum below zero") << true << QList<double>{1, 50, 0, 1, -60, 0} << false;
        QTest::newRow("sum exactly zero") << true << QList<double>{1, 50, 0, 1, -50, 0} << false;
        // The net sum is 50 - 50 = 0, although 100% tax on the first line would bring the total to
        // 50. Readiness goes by the sum before tax.
        QTest::newRow("tax does not count") << true << QList<double>{1, 50, 100, 1, -50, 0} << false;
        // The net sum is 2 × 50 - 60 = 40. A negative line is fine as long as the sum stays above
        // zero.
        QTest::newRow("credit outweighed") << true << QList<double>{2, 50, 0, 1, -60, 20} << true;
    }
    void readyToInvoice() {
        QFETCH(bool, client);
        QFETCH(QList<double>, lines);
        RecurringInvoice r = RecurringInvoice::create();
        r.active = false; // readiness ignores the running state and the dates
        r.endDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        if (client)
            r.clientId = testId(2);
        r.lines = linesOf(lines);
        QTEST(r.isReadyToInvoice(), "ready");
    }
};

TAMREL_TEST(RecurringInvoiceTest)

} // namespace RecurringInvoiceTestFile
#include "RecurringInvoiceTest.moc"
