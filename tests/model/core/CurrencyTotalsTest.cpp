/*
 * Checks how amounts in mixed currencies are summed per currency and worded around one main
 * currency. Each row of texts_data() gives a main code and a list of amounts; texts() builds one
 * CurrencyTotals from them and compares the list of other currencies, the full line and its two
 * halves. The halves differ from the full line in one way that matters: mainText() shows the main
 * sum even when text() leaves it out. keepsOneSumPerCode() looks below the wording, at the sums
 * themselves, where nothing is dropped for being small. The tests share no state, so their order
 * does not matter.
 */
#include "TestSupport.h"

#include "model/core/CurrencyTotals.h"

#include <QTest>

namespace CurrencyTotalsTestFile {

using Amounts = QList<CurrencyTotals::Amount>;
} // namespace CurrencyTotalsTestFile
// The macro specialises a Qt template, so it has to stand at global scope; that is why the
// namespace is closed above and opened again below. The declared type can then travel through the
// test table as a column.
Q_DECLARE_METATYPE(CurrencyTotalsTestFile::Amounts)
namespace CurrencyTotalsTestFile {

class CurrencyTotalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data() {
        QTest::addColumn<QString>("main");
        QTest::addColumn<Amounts>("amounts");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("othersText"); // empty: absent

        QTest::newRow("main and another") << "USD" << Amounts{{220, "USD"}, {120, "GBP"}}
                                          << QStringList{"GBP"} << "$220.00 USD + £120.00 GBP"
                                          << "$220.00"
                                          << "+ £120.00 GBP";
        // The code follows an amount only when it is needed to tell currencies apart: a main sum
        // on its own is "$220.00", but with pounds beside it becomes "$220.00 USD".
        QTest::newRow("main alone shows no code")
            << "USD" << Amounts{{220, "USD"}} << QStringList{} << "$220.00"
            << "$220.00"
            << "";
        // With no USD amount the line is just the pounds, and they keep their code because they
        // are not in the main currency. mainText() still answers, with a zero.
        QTest::newRow("another alone keeps its currency")
            << "USD" << Amounts{{120, "GBP"}} << QStringList{"GBP"} << "£120.00 GBP"
            << "$0.00"
            << "+ £120.00 GBP";
        QTest::newRow("empty list") << "GBP" << Amounts{} << QStringList{} << "£0.00"
                                    << "£0.00"
                                    << "";
        // The amounts are interleaved on purpose: 100 + 50 gives £150.00, and 0.1 + 0.2, which is
        // not exactly 0.3 in a double, must still read €0.30.
        QTest::newRow("sums per currency in order")
            << "GBP" << Amounts{{100, "GBP"}, {0.1, "EUR"}, {50, "GBP"}, {0.2, "EUR"}} << QStringList{"EUR"}
            << "£150.00 GBP + €0.30 EUR"
            << "£150.00"
            << "+ €0.30 EUR";
        // 50.1 and -50.1 add up to zero, so EUR vanishes from the texts and the main sum loses its
        // code again.
        QTest::newRow("cancelled currency is ignored")
            << "GBP" << Amounts{{100, "GBP"}, {50.1, "EUR"}, {-50.1, "EUR"}} << QStringList{} << "£100.00"
            << "£100.00"
            << "";
        // Smallness is judged without regard to sign: both 0.004 and -0.004 would show as zero and
        // are dropped.
        QTest::newRow("0.004 is ignored")
            << "GBP" << Amounts{{10, "GBP"}, {0.004, "EUR"}, {-0.004, "USD"}} << QStringList{} << "£10.00"
            << "£10.00"
            << "";
        // 0.006 rounds to a visible €0.01, so it has to be listed.
        QTest::newRow("just above 0.004 counts")
            << "GBP" << Amounts{{10, "GBP"}, {0.006, "EUR"}} << QStringList{"EUR"} << "£10.00 GBP + €0.01 EUR"
            << "£10.00"
            << "+ €0.01 EUR";
        // The cut-off applies to the main currency too, but only in the full line: 0.003 is left
        // out there, while mainText() shows £0.00.
        QTest::newRow("tiny main is left out of the line")
            << "GBP" << Amounts{{0.003, "GBP"}, {5, "EUR"}} << QStringList{"EUR"} << "€5.00 EUR"
            << "£0.00"
            << "+ €5.00 EUR";
        QTest::newRow("main cancelled out")
            << "GBP" << Amounts{{10, "GBP"}, {-10, "GBP"}, {5, "EUR"}} << QStringList{"EUR"} << "€5.00 EUR"
            << "£0.00"
            << "+ €5.00 EUR";
        // The main currency comes first wherever it stands in the input; the rest are sorted by
        // code, not by amount or by order of arrival.
        QTest::newRow("others ordered by code")
            << "GBP" << Amounts{{5, "USD"}, {3, "GBP"}, {1, "EUR"}, {2, "AUD"}}
            << QStringList{"AUD", "EUR", "USD"} << "£3.00 GBP + $2.00 AUD + €1.00 EUR + $5.00 USD"
            << "£3.00"
            << "+ $2.00 AUD + €1.00 EUR + $5.00 USD";
        // Codes are merged in upper case: 10 + 5 makes £15.00, and "usd" with "Usd" makes 2 + 3 =
        // $5.00 under USD.
        QTest::newRow("a code in any case is one currency")
            << "GBP" << Amounts{{10, "GBP"}, {5, "gbp"}, {2, "usd"}, {3, "Usd"}} << QStringList{"USD"}
            << "£15.00 GBP + $5.00 USD"
            << "£15.00"
            << "+ $5.00 USD";
        QTest::newRow("a lower-case main") << "gbp" << Amounts{{10, "GBP"}} << QStringList{} << "£10.00"
                                           << "£10.00"
                                           << "";
        // The joining " + " stays even before a negative sum, which carries its own minus sign.
        QTest::newRow("negative sums count") << "GBP" << Amounts{{-100, "GBP"}, {-20, "EUR"}}
                                             << QStringList{"EUR"} << "-£100.00 GBP + -€20.00 EUR"
                                             << "-£100.00"
                                             << "+ -€20.00 EUR";
        QTest::newRow("local symbols") << "ZAR" << Amounts{{1500, "ZAR"}, {40, "SEK"}} << QStringList{"SEK"}
                                       << "R1,500.00 ZAR + kr\u00A040.00 SEK"
                                       << "R1,500.00"
                                       << "+ kr\u00A040.00 SEK";
    }
    void texts() {
        QFETCH(QString, main);
        QFETCH(Amounts, amounts);
        QFETCH(QString, othersText);
        const CurrencyTotals totals(main, amounts);

        // The main code is stored in upper case, whatever case it was given in.
        QCOMPARE(totals.main, main.toUpper());
        // QTEST reads the expected value from the named column of the current row, so these
        // columns need no QFETCH.
        QTEST(totals.others(), "others");
        QTEST(totals.text(), "text");
        QTEST(totals.mainText(), "mainText");
        // Presence is checked apart from the text: value_or() below turns an absent value into an
        // empty string, so a present but empty text would otherwise pass.
        QCOMPARE(totals.othersText().has_value(), !othersText.isEmpty());
        QCOMPARE(totals.othersText().value_or(QString()), othersText);
    }

    void keepsOneSumPerCode() {
        // The EUR amounts, 1.5 and -0.5, must merge into 1.0.
        const CurrencyTotals totals(QStringLiteral("GBP"),
                                    {{1.5, "EUR"}, {2, "USD"}, {-0.5, "EUR"}, {0, "JPY"}});
        QCOMPARE(totals.byCurrency.size(), 3);
        QCOMPARE(totals.byCurrency.value("EUR"), 1.0);
        QCOMPARE(totals.byCurrency.value("USD"), 2.0);
        // A sum of zero keeps its entry here, although the texts would ignore it.
        QVERIFY(totals.byCurrency.contains("JPY"));
        // Being the main currency creates no entry; a code appears only once an amount uses it.
        QVERIFY(!totals.byCurrency.contains("GBP"));
    }
};

TAMREL_TEST(CurrencyTotalsTest)

} // namespace CurrencyTotalsTestFile
#include "CurrencyTotalsTest.moc"
