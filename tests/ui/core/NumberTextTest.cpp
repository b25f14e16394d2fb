/*
 * Checks number text in both directions: parse() turns typed text into a number or nothing, and
 * display() writes a number the way a locale does. The parsing rows cover signs, currency marks,
 * codes and grouping in British and German style. The last test feeds the output of display() back
 * into parse() for six locales, so the two must agree on digits, grouping and minus sign.
 */
#include "TestSupport.h"

#include "ui/core/NumberText.h"

#include <QTest>

#include <cmath>
#include <optional>

// The macro specialises a template of the global namespace, so it has to stand before the test's
// own namespace opens.
Q_DECLARE_METATYPE(std::optional<double>)
namespace NumberTextTestFile {

// Point and comma trade places between these two locales, so one text can mean two numbers: "12.5"
// is 12.5 in British and 125 in German.
const QLocale british(QLocale::English, QLocale::UnitedKingdom);
const QLocale german(QLocale::German, QLocale::Germany);

class NumberTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // displaying() changes the default locale, which holds for the whole process, so the British
    // one is put back after every run.
    void cleanup() { QLocale::setDefault(british); }

    void parsing_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        // An empty optional stands for text that is no number, which keeps it apart from a typed
        // zero.
        const std::optional<double> nothing;
        QTest::newRow("en grouping and point")
            << british << QStringLiteral("1,234.5") << std::optional(1234.5);
        QTest::newRow("en currency sign dropped")
            << british << QStringLiteral("£1,234") << std::optional(1234.0);
        QTest::newRow("en percent dropped") << british << QStringLiteral("12%") << std::optional(12.0);
        QTest::newRow("en leading point") << british << QStringLiteral(".5") << std::optional(0.5);
        QTest::newRow("en minus point") << british << QStringLiteral("-.5") << std::optional(-0.5);
        QTest::newRow("en trailing point") << british << QStringLiteral("5.") << std::optional(5.0);
        // The comma is dropped as grouping even though three digits do not follow it, so this is
        // 15 and not 1.5.
        QTest::newRow("en comma is grouping") << british << QStringLiteral("1,5") << std::optional(15.0);
        QTest::newRow("en spaces and tabs around")
            << british << QStringLiteral(" \t42 \t") << std::optional(42.0);
        QTest::newRow("en inner space dropped")
            << british << QStringLiteral("1 000") << std::optional(1000.0);
        QTest::newRow("en negative") << british << QStringLiteral("-12.75") << std::optional(-12.75);
        QTest::newRow("en two points") << british << QStringLiteral("1.2.3") << nothing;
        QTest::newRow("en lone minus") << british << QStringLiteral("-") << nothing;
        QTest::newRow("en minus then point only") << british << QStringLiteral("-.") << nothing;
        QTest::newRow("en two minus signs") << british << QStringLiteral("--1") << nothing;
        QTest::newRow("en minus inside") << british << QStringLiteral("1-2") << nothing;
        QTest::newRow("en letters only") << british << QStringLiteral("abc") << nothing;
        // Letters are not skipped over: without the two O's a mistyped 100 would quietly become 1.
        QTest::newRow("en letter O for zero") << british << QStringLiteral("£1OO") << nothing;
        QTest::newRow("en letters after") << british << QStringLiteral("12abc") << nothing;
        QTest::newRow("en letter inside") << british << QStringLiteral("1x2") << nothing;
        // A currency sign may stand at either end, but between digits it makes the text unreadable
        // instead of joining them to 1250.
        QTest::newRow("en currency sign inside") << british << QStringLiteral("12£50") << nothing;
        // QLocale's own number reading would take this as 100, so the exponent has to be turned
        // away separately.
        QTest::newRow("en exponent") << british << QStringLiteral("1e2") << nothing;
        QTest::newRow("en grouping") << british << QStringLiteral("1,200") << std::optional(1200.0);
        QTest::newRow("en spaces around") << british << QStringLiteral(" 12 ") << std::optional(12.0);
        QTest::newRow("en pounds and pence") << british << QStringLiteral("£12.50") << std::optional(12.5);
        QTest::newRow("en pound sign and space") << british << QStringLiteral("£ 12") << std::optional(12.0);
        QTest::newRow("en minus") << british << QStringLiteral("-5") << std::optional(-5.0);
        QTest::newRow("en minus before the sign") << british << QStringLiteral("-£5") << std::optional(-5.0);
        QTest::newRow("en plus") << british << QStringLiteral("+5") << std::optional(5.0);
        // Three letters pass only as a currency code; "7 abc" further down has three as well and
        // is refused.
        QTest::newRow("en code before") << british << QStringLiteral("GBP 40") << std::optional(40.0);
        QTest::newRow("en sign alone") << british << QStringLiteral("£") << nothing;
        QTest::newRow("en only spaces") << british << QStringLiteral("  ") << nothing;
        QTest::newRow("en empty") << british << QString() << nothing;
        // Four hundred nines lie beyond the largest double, about 1.8e308. The result must be
        // nothing, not infinity.
        QTest::newRow("en too large to be finite") << british << QString(400, QLatin1Char('9')) << nothing;
        QTest::newRow("de grouping and comma")
            << german << QStringLiteral("1.234,5") << std::optional(1234.5);
        QTest::newRow("de point is grouping") << german << QStringLiteral("12.5") << std::optional(125.0);
        QTest::newRow("de comma") << german << QStringLiteral("12,5") << std::optional(12.5);
        QTest::newRow("de minus comma") << german << QStringLiteral("-,5") << std::optional(-0.5);
        QTest::newRow("de euro sign") << german << QStringLiteral("1.234,56 €") << std::optional(1234.56);
        QTest::newRow("de two commas") << german << QStringLiteral("1,2,3") << nothing;
        QTest::newRow("de grouping and cents") << german << QStringLiteral("1.200,50") << std::optional(1200.5);
        QTest::newRow("de letter O for zero") << german << QStringLiteral("1OO €") << nothing;
        QTest::newRow("de letters after") << german << QStringLiteral("12abc") << nothing;
        QTest::newRow("de euro first") << german << QStringLiteral("€12,50") << std::optional(12.5);
        QTest::newRow("de minus") << german << QStringLiteral("-5") << std::optional(-5.0);
        QTest::newRow("de empty") << german << QString() << nothing;
        // Grouping after the decimal mark is the other locale's way of writing: read without its
        // grouping it would be a thousand times off.
        QTest::newRow("en decimal comma written German way")
            << british << QStringLiteral("1.234,5") << nothing;
        // With the comma dropped as grouping this would read as 1.2345 where 1234.50 was meant.
        QTest::newRow("en grouping in the fraction") << british << QStringLiteral("£1.234,50") << nothing;
        QTest::newRow("de point written British way") << german << QStringLiteral("1,234.50") << nothing;
        // The point follows the decimal comma, so it cannot be grouping, and the text is not read
        // as 12.50.
        QTest::newRow("de grouping in the fraction") << german << QStringLiteral("12,5.0") << nothing;
        // A currency code reads whichever locale the desktop uses.
        QTest::newRow("de code before") << german << QStringLiteral("GBP 7") << std::optional(7.0);
        // A code is recognised in small letters too, and after the number as well as before it.
        QTest::newRow("de code after") << german << QStringLiteral("7,50 gbp") << std::optional(7.5);
        QTest::newRow("de own code") << german << QStringLiteral("EUR 7") << std::optional(7.0);
        QTest::newRow("de euro sign after") << german << QStringLiteral("7 €") << std::optional(7.0);
        QTest::newRow("en code after") << british << QStringLiteral("7 EUR") << std::optional(7.0);
        QTest::newRow("de letters that are no code") << german << QStringLiteral("7 abc") << nothing;
        QTest::newRow("de code alone") << german << QStringLiteral("GBP") << nothing;
    }
    void parsing() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(NumberText::parse(text, locale), expected);
    }

    void displaying_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Whole numbers carry no decimals. Others get at least two and at most four: 12.5 becomes
        // 12.50, 2.345 keeps its three, and 1.23456 rounds to 1.2346.
        QTest::newRow("whole") << british << 12.0 << QStringLiteral("12");
        QTest::newRow("one fraction digit padded") << british << 12.5 << QStringLiteral("12.50");
        QTest::newRow("rounded to four") << british << 1.23456 << QStringLiteral("1.2346");
        QTest::newRow("three digits kept") << british << 2.345 << QStringLiteral("2.345");
        QTest::newRow("tenth") << british << 0.1 << QStringLiteral("0.10");
        QTest::newRow("grouping") << british << 1234.5 << QStringLiteral("1,234.50");
        QTest::newRow("large whole") << british << 1234567.0 << QStringLiteral("1,234,567");
        QTest::newRow("negative") << british << -3.0 << QStringLiteral("-3");
        // Negative zero equals zero but keeps its sign bit, which must not come out as "-0".
        QTest::newRow("negative zero") << british << -0.0 << QStringLiteral("0");
        QTest::newRow("de grouping") << german << 1234.5 << QStringLiteral("1.234,50");
        QTest::newRow("de whole") << german << 12.0 << QStringLiteral("12");
    }
    void displaying() {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberText::display(value, locale), expected);
        // The default locale is the one the screens use.
        QLocale::setDefault(locale);
        // Called without a locale, display() has to follow the default one set just above.
        QCOMPARE(NumberText::display(value), expected);
    }

    // What the field shows must read back as the shown value, whatever the locale writes.
    void displayReadsBack_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_GB") << british;
        QTest::newRow("de_DE") << german;
        // From here on the locales go beyond point, comma and ASCII: parse() has to accept their
        // own grouping marks, minus sign and digits.
        QTest::newRow("fr_FR (narrow space grouping)") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("de_CH (apostrophe grouping)") << QLocale(QLocale::German, QLocale::Switzerland);
        QTest::newRow("sv_SE (minus sign U+2212)") << QLocale(QLocale::Swedish, QLocale::Sweden);
        QTest::newRow("ar_EG (Arabic-Indic digits)") << QLocale(QLocale::Arabic, QLocale::Egypt);
    }
    void displayReadsBack() {
        QFETCH(QLocale, locale);
        // Between them the values bring a minus sign together with grouping, fractions below one,
        // two grouping marks with three decimals, a whole number and a full four decimals.
        for (double value : {-1234.5, 0.25, 1000000.125, -0.5, 7.0, 98765.4321}) {
            const QString shown = NumberText::display(value, locale);
            const std::optional<double> read = NumberText::parse(shown, locale);
            // Ends the test before an empty optional is dereferenced, and prints the text that
            // could not be read.
            QVERIFY2(read.has_value(), qPrintable(shown));
            // display() keeps four decimals, so the expected value is rounded to four as well:
            // 98765.4321 goes up to 987654321 and back. A value with more decimals could not
            // return unchanged.
            QCOMPARE(*read, std::round(value * 10000) / 10000);
        }
    }
};

TAMREL_TEST(NumberTextTest)

} // namespace NumberTextTestFile
#include "NumberTextTest.moc"
