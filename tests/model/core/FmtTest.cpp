/*
 * Checks the texts made for money, unit prices, currency symbols, plain numbers, hours and counts.
 * Most tests are tables that pass a value to one Fmt function and compare the exact text,
 * including its no-break spaces and minus signs. Two tests go beyond the tables: one feeds in
 * infinities, NaN and a huge number, the other repeats the main cases under a German locale. That
 * last one changes settings of the whole process, so it must put them back before another test
 * runs.
 */
#include "TestSupport.h"

#include "model/core/Fmt.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace FmtTestFile {

// Named because it looks just like an ordinary space in a literal, yet the two do not compare
// equal.
const QString nbsp = QStringLiteral("\u00A0");

class FmtTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");

        QTest::newRow("GBP") << 1234.5 << "GBP"
                             << "£1,234.50";
        QTest::newRow("EUR") << 1234.5 << "EUR"
                             << "€1,234.50";
        QTest::newRow("USD") << 1234.5 << "USD"
                             << "$1,234.50";
        // The Australian, Canadian, New Zealand and Singapore dollars all show the same bare $ as
        // the US dollar, so the text alone does not tell them apart; a caller that mixes
        // currencies has to add the code.
        QTest::newRow("AUD") << 1234.5 << "AUD"
                             << "$1,234.50";
        QTest::newRow("CAD") << 1234.5 << "CAD"
                             << "$1,234.50";
        QTest::newRow("NZD") << 1234.5 << "NZD"
                             << "$1,234.50";
        QTest::newRow("SGD") << 1234.5 << "SGD"
                             << "$1,234.50";
        QTest::newRow("ZAR") << 1234.5 << "ZAR"
                             << "R1,234.50";
        // A symbol made of letters such as "kr" is set off with a no-break space, but the rand's
        // "R" above is not.
        QTest::newRow("SEK") << 1234.5 << "SEK"
                             << "kr" + nbsp + "1,234.50";
        QTest::newRow("NOK") << 1234.5 << "NOK"
                             << "kr" + nbsp + "1,234.50";
        QTest::newRow("DKK") << 1234.5 << "DKK"
                             << "kr" + nbsp + "1,234.50";
        // The choice of the local symbol must ignore case as well, not just the lookup of the
        // currency.
        QTest::newRow("lower-case usd keeps the local symbol") << 1234.5 << "usd"
                                                               << "$1,234.50";
        QTest::newRow("lower-case sek") << 1234.5 << "sek"
                                        << "kr" + nbsp + "1,234.50";
        QTest::newRow("lower-case gbp") << 1234.5 << "gbp"
                                        << "£1,234.50";
        QTest::newRow("zero") << 0.0 << "GBP"
                              << "£0.00";
        QTest::newRow("negative GBP") << -1234.5 << "GBP"
                                      << "-£1,234.50";
        // The minus sign goes before the symbol, not between the symbol and the digits.
        QTest::newRow("negative USD") << -20.0 << "USD"
                                      << "-$20.00";
        QTest::newRow("negative ZAR") << -7.25 << "ZAR"
                                      << "-R7.25";
        QTest::newRow("negative SEK") << -1234.5 << "SEK"
                                      << "-kr" + nbsp + "1,234.50";
        // Exact binary halves show the formatter's half-to-even rounding.
        QTest::newRow("half rounds to even down") << 0.125 << "GBP"
                                                  << "£0.12";
        // 0.375 lies exactly between 0.37 and 0.38 and goes to the even digit 8, just as 0.125
        // above goes down to 0.12.
        QTest::newRow("half rounds to even up") << 0.375 << "GBP"
                                                << "£0.38";
        // The same rule below zero: -0.625 goes to the even -0.62, not away from zero to -0.63.
        QTest::newRow("negative half") << -0.625 << "EUR"
                                       << "-€0.62";
        QTest::newRow("large") << 1234567.891 << "GBP"
                               << "£1,234,567.89";
        QTest::newRow("billions") << 9876543210.0 << "USD"
                                  << "$9,876,543,210.00";
        // The number of decimals comes from the currency: yen has none, so 1234.4 becomes 1,234.
        QTest::newRow("yen has no decimals") << 1234.4 << "JPY"
                                             << "JP¥1,234";
        QTest::newRow("other codes follow en_GB") << 1234.5 << "CHF"
                                                  << "CHF" + nbsp + "1,234.50";
        // Not a currency code: no formatter, so the plain two-decimal form.
        QTest::newRow("empty code") << 1234.5 << ""
                                    << "1234.50";
        // In the plain form the symbol and the thousands separators are both gone.
        QTest::newRow("four letters") << 1234.5 << "GBPX"
                                      << "1234.50";
        // money() does not trim the code, so a leading space is enough to lose the currency.
        QTest::newRow("padded code") << -3.0 << " GBP"
                                     << "-3.00";
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, code);
        QTEST(Fmt::money(amount, code), "text");
        // The cached formatter gives the same text the second time.
        QTEST(Fmt::money(amount, code), "text");
    }

    // A unit price keeps the decimals it has, up to four, and at least the currency's own.
    void unitPrice_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("four decimals") << 7.3125 << "GBP"
                                       << "£7.3125";
        QTest::newRow("three decimals") << 2.125 << "GBP"
                                        << "£2.125";
        QTest::newRow("one decimal shows two") << 7.5 << "GBP"
                                               << "£7.50";
        QTest::newRow("whole") << 40.0 << "GBP"
                               << "£40.00";
        // Four is the upper limit: 7.31255 is rounded to 7.3126.
        QTest::newRow("more than four, rounded to four") << 7.31255 << "GBP"
                                                         << "£7.3126";
        QTest::newRow("grouped") << 123456.7891 << "GBP"
                                 << "£123,456.7891";
        // All four decimals are significant here; money() would have cut them to two.
        QTest::newRow("negative") << -0.0625 << "EUR"
                                  << "-€0.0625";
        QTest::newRow("local symbol") << 7.3125 << "SEK"
                                      << "kr" + nbsp + "7.3125";
        // The lower limit for yen is zero decimals, so 1234.5 keeps its one decimal and is not
        // padded to two. The whole price below shows none.
        QTest::newRow("yen has no decimals of its own") << 1234.5 << "JPY"
                                                        << "JP¥1,234.5";
        QTest::newRow("yen, whole") << 1234.0 << "JPY"
                                    << "JP¥1,234";
        QTest::newRow("not a code") << 7.3125 << ""
                                    << "7.3125";
        // Without a currency to ask, the lower limit is two decimals, and four remains the upper
        // one.
        QTest::newRow("not a code, two decimals at least") << 7.5 << "GBPX"
                                                           << "7.50";
    }
    void unitPrice() {
        QFETCH(double, price);
        QFETCH(QString, code);
        QTEST(Fmt::unitPrice(price, code), "text");
    }

    void symbol_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("GBP") << "GBP"
                             << "£";
        QTest::newRow("EUR") << "EUR"
                             << "€";
        QTest::newRow("USD") << "USD"
                             << "$";
        QTest::newRow("NZD") << "NZD"
                             << "$";
        QTest::newRow("usd") << "usd"
                             << "$";
        // The space belongs between symbol and digits, so it is removed when the symbol stands
        // alone.
        QTest::newRow("SEK drops the no-break space") << "SEK"
                                                      << "kr";
        QTest::newRow("ZAR") << "ZAR"
                             << "R";
        QTest::newRow("JPY") << "JPY"
                             << "JP¥";
        // Three letters that name no known currency still have the form of a code and serve as
        // their own symbol.
        QTest::newRow("unknown code") << "XYZ"
                                      << "XYZ";
        QTest::newRow("no currency code") << ""
                                          << "";
        // Text that is no code comes back as it is, without the surrounding white space.
        QTest::newRow("not a code, trimmed") << " AB\t"
                                             << "AB";
    }
    void symbol() {
        QFETCH(QString, code);
        QTEST(Fmt::symbol(code), "symbol");
    }

    void number_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("negative whole") << -2.0 << "-2";
        QTest::newRow("no grouping") << 1200.0 << "1200";
        // A negative zero equals zero but carries a sign, which must not show up as "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
        // Large whole numbers are written out in full, without an exponent.
        QTest::newRow("large whole") << 1e15 << "1000000000000000";
        QTest::newRow("half") << 2.5 << "2.50";
        QTest::newRow("third") << 1.0 / 3 << "0.33";
        QTest::newRow("negative fraction") << -1.25 << "-1.25";
        // The value decides the form, not the rounded text: 2.999 is not whole, so it gets two
        // decimals and reads 3.00 rather than 3.
        QTest::newRow("near whole keeps decimals") << 2.999 << "3.00";
    }
    void number() {
        QFETCH(double, x);
        QTEST(Fmt::number(x), "text");
    }

    void hours_data() {
        QTest::addColumn<double>("h");
        QTest::addColumn<QString>("text");
        QTest::newRow("one and a half") << 1.5 << "1h 30m";
        QTest::newRow("quarter") << 0.25 << "0h 15m";
        QTest::newRow("whole") << 2.0 << "2h 00m";
        QTest::newRow("ten minutes") << 10.0 / 60 << "0h 10m";
        QTest::newRow("zero") << 0.0 << "0h 00m";
        // Minutes are rounded before they are split into hours, so 59.94 becomes 60 and carries
        // over; splitting first would give "0h 60m".
        QTest::newRow("59.94 minutes round to an hour") << 0.999 << "1h 00m";
        QTest::newRow("half a minute rounds up") << 1.0 / 120 << "0h 01m";
        QTest::newRow("just under half a minute") << 0.49 / 60 << "0h 00m";
        QTest::newRow("many hours") << 100.75 << "100h 45m";
        // -1.5 hours is -90 minutes, and both parts of the split keep the sign.
        QTest::newRow("negative") << -1.5 << "-1h -30m";
        // The hours part is 0 and cannot show a sign, so the minutes have to carry it.
        QTest::newRow("negative under an hour") << -0.5 << "0h -30m";
        QTest::newRow("negative whole") << -2.0 << "-2h 00m";
        QTest::newRow("negative half minute rounds away") << -1.0 / 120 << "0h -1m";
        // The minutes are padded to two characters and the sign counts as one of them: "05" but
        // "-5".
        QTest::newRow("negative five minutes") << -5.0 / 60 << "0h -5m";
    }
    void hours() {
        QFETCH(double, h);
        QTEST(Fmt::hours(h), "text");
    }

    void count_data() {
        // QTest checks the type of each value against its column, so the rows have to write
        // qint64(0) and not a plain 0.
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("many");
        QTest::addColumn<QString>("text");
        // An empty plural means the singular with an "s" added.
        QTest::newRow("none") << qint64(0) << QString() << "0 quotes";
        QTest::newRow("one") << qint64(1) << QString() << "1 quote";
        QTest::newRow("two") << qint64(2) << QString() << "2 quotes";
        // Only exactly 1 takes the singular; -1 does not.
        QTest::newRow("minus one") << qint64(-1) << QString() << "-1 quotes";
        // A plural given by the caller is ignored when the count is 1.
        QTest::newRow("own plural, one") << qint64(1) << "quoties"
                                         << "1 quote";
        QTest::newRow("own plural, many") << qint64(12) << "quoties"
                                          << "12 quoties";
    }
    void count() {
        QFETCH(qint64, n);
        QFETCH(QString, many);
        QTEST(Fmt::count(n, QStringLiteral("quote"), many), "text");
    }

    // Converting a double that is infinite, NaN or out of range to an integer is undefined in C++,
    // and 1e300 is far beyond 64 bits. The test asks for some text, not for a particular one.
    void valuesOutsideTheDataDoNotStop() {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (double x : {inf, -inf, nan, 1e300}) {
            QVERIFY(!Fmt::hours(x).isEmpty());
            QVERIFY(!Fmt::number(x).isEmpty());
            QVERIFY(!Fmt::money(x, QStringLiteral("GBP")).isEmpty());
        }
    }

    // The texts are British English even when Qt and the C library are set to a decimal-comma locale.
    void britishWhateverTheLocale() {
        const QLocale previousLocale;
        // Passing a null pointer asks for the current locale without changing it. The result may
        // be overwritten by the next setlocale() call, so it is copied into a QByteArray.
        const QByteArray previousC = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char* cLocale = nullptr;
        // Systems spell the same locale differently. setlocale() returns null for a name that is
        // not installed and changes nothing, so the next spelling can be tried.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if ((cLocale = std::setlocale(LC_ALL, name)))
                break;
        }
        // A failing QCOMPARE returns from the function at once, so the locales are restored by a
        // guard rather than by code at the end.
        auto restore = qScopeGuard([&] {
            std::setlocale(LC_ALL, previousC.constData());
            QLocale::setDefault(previousLocale);
        });

        // Proves that the switch took effect; otherwise the comparisons below would pass without
        // testing anything.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        if (cLocale) {
            char probe[16];
            // snprintf follows the C locale, so 2.5 must come out with a comma here. This shows
            // that any code formatting through the C library would be affected.
            std::snprintf(probe, sizeof probe, "%.2f", 2.5);
            QCOMPARE(QByteArray(probe), QByteArray("2,50"));
        } else {
            // The test goes on without the C locale, since the Qt half is still worth checking.
            qInfo("No German C locale installed; only Qt's default locale is switched");
        }

        // Codes first used here, so their formatters are made under the German locale.
        QCOMPARE(Fmt::money(1234.5, QStringLiteral("Gbp")), QStringLiteral("£1,234.50"));
        QCOMPARE(Fmt::money(-1234567.5, QStringLiteral("Eur")), QStringLiteral("-€1,234,567.50"));
        QCOMPARE(Fmt::money(1234.5, QStringLiteral("Sek")), "kr" + nbsp + "1,234.50");
        QCOMPARE(Fmt::money(1234.5, QStringLiteral("Chf")), "CHF" + nbsp + "1,234.50");
        // The plain form takes a different route from the currency formatters, so it needs its own
        // check for a decimal point.
        QCOMPARE(Fmt::money(1234.5, QStringLiteral("??")), QStringLiteral("1234.50"));
        QCOMPARE(Fmt::unitPrice(1234.5678, QStringLiteral("Gbp")), QStringLiteral("£1,234.5678"));
        QCOMPARE(Fmt::unitPrice(1234.5678, QStringLiteral("??")), QStringLiteral("1234.5678"));
        QCOMPARE(Fmt::symbol(QStringLiteral("Sek")), QStringLiteral("kr"));
        // Numbers with decimals are where a comma could creep in; the whole number below guards
        // against German grouping, which would give "1.200".
        QCOMPARE(Fmt::number(2.5), QStringLiteral("2.50"));
        QCOMPARE(Fmt::number(-1.0 / 3), QStringLiteral("-0.33"));
        QCOMPARE(Fmt::number(1200), QStringLiteral("1200"));
        QCOMPARE(Fmt::hours(-1.5), QStringLiteral("-1h -30m"));
    }
};

TAMREL_TEST(FmtTest)

} // namespace FmtTestFile
#include "FmtTest.moc"
