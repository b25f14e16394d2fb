/*
 * Checks the wording that depends on a workspace's currency: the name of its tax, the form of that
 * name used as a word, whether it counts as UK VAT, and the labels for bank details. Each table of
 * rows feeds the slot of the same name without _data. The first table tests the default for a bare
 * currency code, the second what Settings makes of that default together with a typed name, and
 * the third the bank wording, which does not involve the tax name.
 */
#include "TestSupport.h"

#include "model/core/Settings.h"
#include "model/core/TaxName.h"

#include <QTest>

namespace TaxNameTestFile {

class TaxNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The code is matched in any letter case, and whatever is not recognised falls back to VAT.
    void defaultFollowsCurrency_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("word");
        QTest::newRow("AUD") << "AUD"
                             << "GST";
        QTest::newRow("NZD") << "NZD"
                             << "GST";
        QTest::newRow("SGD") << "SGD"
                             << "GST";
        QTest::newRow("INR") << "INR"
                             << "GST";
        QTest::newRow("MYR") << "MYR"
                             << "GST";
        QTest::newRow("CAD") << "CAD"
                             << "GST/HST";
        QTest::newRow("USD") << "USD"
                             << "Sales tax";
        QTest::newRow("JPY") << "JPY"
                             << "Consumption tax";
        QTest::newRow("GBP") << "GBP"
                             << "VAT";
        QTest::newRow("EUR") << "EUR"
                             << "VAT";
        // GBP and EUR give the same word as this fallback, so their rows alone could not show
        // whether an unknown code is handled.
        QTest::newRow("unknown code") << "XYZ"
                                      << "VAT";
        QTest::newRow("empty code") << ""
                                    << "VAT";
        QTest::newRow("lower-case nzd") << "nzd"
                                        << "GST";
        QTest::newRow("mixed-case Cad") << "Cad"
                                        << "GST/HST";
        QTest::newRow("lower-case usd") << "usd"
                                        << "Sales tax";
        QTest::newRow("lower-case jpy") << "jpy"
                                        << "Consumption tax";
        QTest::newRow("lower-case gbp") << "gbp"
                                        << "VAT";
        // The leading space keeps this from matching AUD, so it gets the fallback and not GST.
        // Typed tax names, by contrast, are trimmed.
        QTest::newRow("code with spaces is not trimmed") << " AUD"
                                                         << "VAT";
    }
    void defaultFollowsCurrency() {
        QFETCH(QString, code);
        QFETCH(QString, word);
        QCOMPARE(TaxName::defaultFor(code), word);
    }

    // hasTaxName tells a name that was never set from one set to an empty text; both must end at
    // the currency's default. The tax column is the trimmed name or that default, and taxWord is
    // the same text, lower-cased unless it is in capitals or has a slash. isUKVAT needs two things
    // at once: pounds as the currency and a resulting name of exactly VAT.
    void settingsRules_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("hasTaxName");
        QTest::addColumn<QString>("taxName");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("taxWord");
        QTest::addColumn<bool>("isUKVAT");

        QTest::newRow("new workspace") << "GBP" << false << ""
                                       << "VAT"
                                       << "VAT" << true;
        QTest::newRow("NZD") << "NZD" << false << ""
                             << "GST"
                             << "GST" << false;
        // An ordinary name loses its capital as a word, while GST, VAT and GST/HST keep theirs.
        QTest::newRow("USD") << "USD" << false << ""
                             << "Sales tax"
                             << "sales tax" << false;
        QTest::newRow("JPY") << "JPY" << false << ""
                             << "Consumption tax"
                             << "consumption tax" << false;
        QTest::newRow("CAD") << "CAD" << false << ""
                             << "GST/HST"
                             << "GST/HST" << false;
        QTest::newRow("EUR") << "EUR" << false << ""
                             << "VAT"
                             << "VAT" << false;
        // Two spaces trim to nothing, which counts as no name, so AUD supplies GST.
        QTest::newRow("blank name falls back") << "AUD" << true << "  "
                                               << "GST"
                                               << "GST" << false;
        QTest::newRow("empty name falls back") << "GBP" << true << ""
                                               << "VAT"
                                               << "VAT" << true;
        // The whole name is lower-cased, not just its first letter: Sales Tax becomes sales tax.
        // Pounds alone do not make it UK VAT.
        QTest::newRow("tabs and spaces trimmed") << "GBP" << true << " \tSales Tax \t"
                                                 << "Sales Tax"
                                                 << "sales tax" << false;
        // The opposite case: the name is VAT, but the currency is not pounds.
        QTest::newRow("typed name wins over currency") << "USD" << true << "VAT"
                                                       << "VAT"
                                                       << "VAT" << false;
        QTest::newRow("typed VAT with GBP") << "GBP" << true << " VAT "
                                            << "VAT"
                                            << "VAT" << true;
        // The code is pounds in any case, as every sum of money groups it.
        QTest::newRow("lower-case gbp") << "gbp" << false << ""
                                        << "VAT"
                                        << "VAT" << true;
        // The name is compared with its case, unlike the currency code, so vat is shown as typed
        // and is not UK VAT.
        QTest::newRow("typed lower-case vat") << "GBP" << true << "vat"
                                              << "vat"
                                              << "vat" << false;
        // This name has small letters, so it is the slash and not a run of capitals that keeps its
        // case.
        QTest::newRow("slash keeps case") << "GBP" << true << "Tax/Levy"
                                          << "Tax/Levy"
                                          << "Tax/Levy" << false;
        // Trimming takes off spaces and tabs only. The line break stays part of the name, which
        // then no longer equals VAT, so the last column is false even with pounds.
        QTest::newRow("line breaks are not trimmed") << "GBP" << true << "\nVAT"
                                                     << "\nVAT"
                                                     << "\nVAT" << false;
        // Lower-casing must reach beyond ASCII: Ö becomes ö.
        QTest::newRow("non-ASCII lower-cased") << "EUR" << true << "Ökosteuer"
                                               << "Ökosteuer"
                                               << "ökosteuer" << false;
    }
    void settingsRules() {
        QFETCH(QString, currency);
        QFETCH(bool, hasTaxName);
        QFETCH(QString, taxName);
        Settings settings;
        settings.currencyCode = currency;
        // Without a typed name the field is left as a new Settings has it, which is not the same
        // input as an empty text.
        if (hasTaxName)
            settings.taxName = taxName;

        // QTEST compares with the column of the given name in the current row, which is why the
        // three expected values are not fetched above.
        QTEST(TaxName::tax(settings), "tax");
        QTEST(TaxName::taxWord(settings), "taxWord");
        QTEST(TaxName::isUKVAT(settings), "isUKVAT");
    }

    // Three outcomes for the branch code: Sort code as the general label, BSB for AUD, and none
    // for NZD. An empty example means that no sample account number is offered.
    void bankWording_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("hasLabel");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("example");
        QTest::newRow("GBP") << "GBP" << true << "Sort code"
                             << "";
        QTest::newRow("EUR") << "EUR" << true << "Sort code"
                             << "";
        QTest::newRow("USD") << "USD" << true << "Sort code"
                             << "";
        QTest::newRow("empty code") << "" << true << "Sort code"
                                    << "";
        QTest::newRow("lower-case gbp") << "gbp" << true << "Sort code"
                                        << "";
        QTest::newRow("AUD") << "AUD" << true << "BSB"
                             << "e.g. 12345678";
        QTest::newRow("lower-case aud") << "aud" << true << "BSB"
                                        << "e.g. 12345678";
        // No label is expected here, so hasLabel is false and the label column goes unused, yet
        // the account number still has an example.
        QTest::newRow("NZD") << "NZD" << false << ""
                             << "e.g. 12-3456-0123456-00";
        QTest::newRow("mixed-case Nzd") << "Nzd" << false << ""
                                        << "e.g. 12-3456-0123456-00";
    }
    void bankWording() {
        QFETCH(QString, currency);
        QFETCH(bool, hasLabel);
        QFETCH(QString, label);
        QFETCH(QString, example);
        Settings settings;
        settings.currencyCode = currency;

        const std::optional<QString> got = TaxName::branchCodeLabel(settings);
        // Compared before the label is read: a mismatch ends the slot here, so *got is reached
        // only when there is a value.
        QCOMPARE(got.has_value(), hasLabel);
        if (hasLabel)
            QCOMPARE(*got, label);
        QCOMPARE(TaxName::accountNumberExample(settings), example);
    }
};

TAMREL_TEST(TaxNameTest)

} // namespace TaxNameTestFile
#include "TaxNameTest.moc"
