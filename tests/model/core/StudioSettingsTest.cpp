/*
 * Pins down how StudioSettings passes to and from JSON and how a length of time is rounded to
 * hours. Decoding is tried on the settings alone and inside a Database, because a wrong value must
 * be reported with its path from the root. Qt Test runs a slot such as rounding once for each row
 * that rounding_data adds, so a new case is usually a new row.
 */
#include "TestSupport.h"

#include "JsonEditing.h"
#include "model/core/Database.h"
#include "model/core/Json.h"
#include "model/core/StudioSettings.h"

#include <QTest>

namespace StudioSettingsTestFile {

class StudioSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingKeysTakeTheDefaults() {
        const StudioSettings defaults;
        QVERIFY(Json::decode<StudioSettings>("{}") == defaults);
        QVERIFY(Json::decode<Database>(R"({"studio":{}})").studio == defaults);
        // Spelled out as literals, because the comparisons above would still pass if a default
        // changed.
        QCOMPARE(defaults.projectPrefix, QStringLiteral("P-"));
        QCOMPARE(defaults.nextProjectNumber, 1);
        QCOMPARE(defaults.timeRounding, TimeRounding::exact);
        QCOMPARE(defaults.expenseMarkup, 0.0);
        QCOMPARE(defaults.xeroAccountCode, QStringLiteral("200"));
        QCOMPARE(defaults.xeroTax20, QStringLiteral("20% (VAT on Income)"));
        QCOMPARE(defaults.xeroTax5, QStringLiteral("5% (VAT on Income)"));
        QCOMPARE(defaults.xeroTax0, QStringLiteral("Zero Rated Income"));
        QVERIFY(!defaults.importedFromPeloAt);

        const StudioSettings prefixOnly = Json::decode<StudioSettings>(R"({"projectPrefix":"J-"})");
        StudioSettings expected;
        expected.projectPrefix = QStringLiteral("J-");
        QVERIFY(prefixOnly == expected);

        // An explicit null counts as a missing key, for each of the nine fields.
        const StudioSettings nulls = Json::decode<StudioSettings>(
            R"({"projectPrefix":null,"nextProjectNumber":null,"timeRounding":null,"expenseMarkup":null,)"
            R"("xeroAccountCode":null,"xeroTax20":null,"xeroTax5":null,"xeroTax0":null,"importedFromPeloAt":null})");
        QVERIFY(nulls == defaults);
    }

    // Each row holds a single wrong value, so the reported path can only come from that key.
    void presentKeysMustBeRight_data() {
        QTest::addColumn<QByteArray>("studio");
        QTest::addColumn<QString>("path");
        QTest::newRow("rounding to 30 minutes")
            << QByteArray(R"({"timeRounding":"nearest30"})") << "studio.timeRounding";
        QTest::newRow("number as text")
            << QByteArray(R"({"nextProjectNumber":"5"})") << "studio.nextProjectNumber";
        QTest::newRow("markup as text") << QByteArray(R"({"expenseMarkup":"10"})") << "studio.expenseMarkup";
        QTest::newRow("date as number")
            << QByteArray(R"({"importedFromPeloAt":1700000000})") << "studio.importedFromPeloAt";
        // With no object to look into, the path stops at the key itself.
        QTest::newRow("not an object") << QByteArray("[]") << "studio";
    }
    // Read inside a workspace, so failures show the path they will have in the file.
    void presentKeysMustBeRight() {
        QFETCH(QByteArray, studio);
        QFETCH(QString, path);
        QCOMPARE(JsonEditing::failurePath<Database>("{\"studio\":" + studio + "}"), path);
    }

    void writing() {
        const QJsonObject defaults = JsonEditing::object(Json::encode(StudioSettings()));
        // Nine fields but eight keys: an unset import date is left out, not written as null.
        QCOMPARE(defaults.size(), 8);
        QVERIFY(!defaults.contains(QStringLiteral("importedFromPeloAt")));

        StudioSettings settings;
        settings.timeRounding = TimeRounding::up15;
        settings.nextProjectNumber = 12;
        settings.expenseMarkup = 12.5;
        // The 800 milliseconds are dropped, not rounded: 09:30:15.800 is written as 09:30:15Z. The
        // settings read back therefore differ from these, so the test compares the date in whole
        // seconds and then the two JSON texts.
        settings.importedFromPeloAt = QDateTime(QDate(2023, 7, 1), QTime(9, 30, 15, 800), Qt::UTC);
        const QByteArray json = Json::encode(settings);
        QVERIFY(json.contains("\"importedFromPeloAt\": \"2023-07-01T09:30:15Z\""));
        QVERIFY(json.contains("\"timeRounding\": \"up15\""));
        const StudioSettings back = Json::decode<StudioSettings>(json);
        QCOMPARE(*back.importedFromPeloAt, QDateTime(QDate(2023, 7, 1), QTime(9, 30, 15), Qt::UTC));
        QCOMPARE(Json::encode(back), json);
    }

    void rounding_data() {
        QTest::addColumn<TimeRounding>("rounding");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("hours");
        // Exact keeps two decimals of an hour: 80.5 / 60 = 1.3417 becomes 1.34, 0.25 / 60 = 0.0042
        // becomes 0, and 0.3 / 60 = 0.005 goes up to 0.01.
        QTest::newRow("exact 1h 20m 30s") << TimeRounding::exact << 80.5 << 1.34;
        QTest::newRow("exact has no minimum") << TimeRounding::exact << 0.25 << 0.0;
        QTest::newRow("exact half a hundredth up") << TimeRounding::exact << 0.3 << 0.01;
        // Nearest counts quarter hours: 22 / 15 = 1.47 gives one, 23 / 15 = 1.53 gives two, and a
        // tie such as 22.5 / 15 = 1.5 goes up.
        QTest::newRow("nearest 22 minutes") << TimeRounding::nearest15 << 22.0 << 0.25;
        QTest::newRow("nearest 23 minutes") << TimeRounding::nearest15 << 23.0 << 0.5;
        QTest::newRow("nearest 22.5 minutes rounds up") << TimeRounding::nearest15 << 22.5 << 0.5;
        QTest::newRow("nearest 7.5 minutes") << TimeRounding::nearest15 << 7.5 << 0.25;
        // 5 / 15 = 0.33 would round to no quarters, but one quarter is the minimum, even for no
        // time at all.
        QTest::newRow("nearest 5 minutes") << TimeRounding::nearest15 << 5.0 << 0.25;
        QTest::newRow("nearest nothing") << TimeRounding::nearest15 << 0.0 << 0.25;
        QTest::newRow("nearest 2h 52m") << TimeRounding::nearest15 << 172.0 << 2.75;
        // Up moves to the next quarter unless the time already ends on one: 15 minutes stay 0.25,
        // 16 become 0.5. The minimum of one quarter holds here too.
        QTest::newRow("up exactly 15 minutes") << TimeRounding::up15 << 15.0 << 0.25;
        QTest::newRow("up 16 minutes") << TimeRounding::up15 << 16.0 << 0.5;
        QTest::newRow("up 1 minute") << TimeRounding::up15 << 1.0 << 0.25;
        QTest::newRow("up nothing") << TimeRounding::up15 << 0.0 << 0.25;
        QTest::newRow("up 60 minutes") << TimeRounding::up15 << 60.0 << 1.0;
    }
    void rounding() {
        QFETCH(TimeRounding, rounding);
        QFETCH(double, minutes);
        QFETCH(double, hours);
        // apply takes hours, so the minutes of the row are divided by 60 first.
        QCOMPARE(apply(rounding, minutes / 60), hours);
    }

    // These raw texts are what the timeRounding key holds in saved JSON, so renaming one would
    // make older settings fail to decode.
    void roundingCasesInOrder() {
        QStringList stored;
        for (TimeRounding r : allCases<TimeRounding>())
            stored << rawValue(r);
        QCOMPARE(stored, (QStringList{"exact", "nearest15", "up15"}));
    }
};

TAMREL_TEST(StudioSettingsTest)

} // namespace StudioSettingsTestFile
#include "StudioSettingsTest.moc"
