/*
 * Checks the labels, placeholders and help text that BusinessFields derives from a Settings value.
 * The tests build Settings through settingsIn, pass it to the functions and compare the strings
 * and flags that come back; no widget is involved. Two inputs matter throughout: the currency
 * code, matched without regard to case, and what the user has typed, which can override or add to
 * what the currency gives. Tables of rows cover the combinations, and the tax note is also
 * compared once word for word.
 */
#include "TestSupport.h"

#include "model/core/Settings.h"
#include "settings/core/BusinessFields.h"

#include <QTest>

namespace BusinessFieldsTestFile {

// Leaves the other settings at their defaults. Without a second argument the tax name is absent,
// which is the state where the currency decides.
Settings settingsIn(const QString& currency, const std::optional<QString>& taxName = std::nullopt) {
    Settings settings;
    settings.currencyCode = currency;
    settings.taxName = taxName;
    return settings;
}

class BusinessFieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tax-number label and the tax-name field follow the currency until a name is typed.
    void taxLabels_data() {
        QTest::addColumn<QString>("currency");
        // The rows wrap this value in N because the type must match the column: a bare literal
        // would be stored as a QString and fail to match.
        QTest::addColumn<std::optional<QString>>("taxName");
        QTest::addColumn<QString>("numberLabel");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("placeholder");
        using N = std::optional<QString>;
        QTest::newRow("pounds") << "GBP" << N() << "VAT number"
                                << ""
                                << "VAT";
        QTest::newRow("Australian dollars") << "AUD" << N() << "GST number"
                                            << ""
                                            << "GST";
        QTest::newRow("New Zealand dollars") << "NZD" << N() << "GST number"
                                             << ""
                                             << "GST";
        QTest::newRow("US dollars") << "USD" << N() << "Sales tax number"
                                    << ""
                                    << "Sales tax";
        // The code is looked up regardless of case, so "cad" gets the Canadian name instead of a
        // fallback.
        QTest::newRow("lower-case code") << "cad" << N() << "GST/HST number"
                                         << ""
                                         << "GST/HST";
        // The typed name changes the number label, while the placeholder stays with the currency's
        // usual name, as that is what would apply if the field were emptied.
        QTest::newRow("own name") << "EUR" << N("IVA") << "IVA number"
                                  << "IVA"
                                  << "VAT";
        // Trimming affects the label alone. " IVA\t" gives "IVA number", yet the field shows the
        // space and the tab as stored, so text is not altered under the user's cursor.
        QTest::newRow("own name with spaces, shown as typed") << "EUR" << N(" IVA\t") << "IVA number"
                                                              << " IVA\t"
                                                              << "VAT";
        // Two spaces trim to nothing, so the label falls back to GST as if no name were set. The
        // field still shows both spaces.
        QTest::newRow("a blank name is no name") << "AUD" << N("  ") << "GST number"
                                                 << "  "
                                                 << "GST";
    }
    void taxLabels() {
        QFETCH(QString, currency);
        QFETCH(std::optional<QString>, taxName);
        QFETCH(QString, numberLabel);
        QFETCH(QString, fieldText);
        QFETCH(QString, placeholder);
        const Settings settings = settingsIn(currency, taxName);
        QCOMPARE(BusinessFields::taxNumberLabel(settings), numberLabel);
        QCOMPARE(BusinessFields::taxNameText(settings), fieldText);
        QCOMPARE(BusinessFields::taxNamePlaceholder(settings), placeholder);
    }

    // Typed text is stored as it stands; an emptied field stores no name at all.
    void taxNameStored() {
        // "No name" is an absent optional and not an empty string, so emptying the field returns
        // to the same state as settings that had no tax name.
        QCOMPARE(BusinessFields::taxNameFromText(QString()), std::optional<QString>());
        // Spaces are kept here and dropped where the label is made. A name typed in several words
        // would otherwise lose its space before the next word began.
        QCOMPARE(BusinessFields::taxNameFromText(QStringLiteral(" GST ")), std::optional<QString>(" GST "));
        QCOMPARE(BusinessFields::taxNameFromText(QStringLiteral("I")), std::optional<QString>("I"));
    }

    void taxNote_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<std::optional<QString>>("taxName");
        // The note names the tax twice, by different rules. This part uses the name in force,
        // typed or usual; the bracket uses the currency's usual name.
        QTest::addColumn<QString>("inForce");
        QTest::addColumn<QString>("bracket");
        using N = std::optional<QString>;
        QTest::newRow("US dollars") << "USD" << N() << "leave the Sales tax number blank"
                                    << "(Sales tax for USD)";
        // Shows the two rules apart: with "IVA" typed for GBP, the number is called the IVA
        // number, but the bracket still offers VAT.
        QTest::newRow("own name") << "GBP" << N("IVA") << "leave the IVA number blank"
                                  << "(VAT for GBP)";
        // Finding the name ignores case, but the code is printed as stored: "nzd" finds GST and
        // appears as "(GST for nzd)".
        QTest::newRow("code as stored") << "nzd" << N() << "leave the GST number blank"
                                        << "(GST for nzd)";
    }
    void taxNote() {
        QFETCH(QString, currency);
        QFETCH(std::optional<QString>, taxName);
        QFETCH(QString, inForce);
        QFETCH(QString, bracket);
        const QString note = BusinessFields::taxNote(settingsIn(currency, taxName));
        // Looks for a fragment, so other wording can change without touching these rows. The whole
        // note is printed on failure.
        QVERIFY2(note.contains(inForce), qPrintable(note));
        QVERIFY2(note.contains(bracket), qPrintable(note));
    }

    void taxNoteInFull() {
        // Pins the complete sentence order and spacing, which the fragment checks cannot see. A
        // change to the wording has to be made here too.
        QCOMPARE(BusinessFields::taxNote(settingsIn(QStringLiteral("AUD"))),
                 QStringLiteral(
                     "Tax name is what invoices, quotes and the app call sales tax: VAT, GST, Sales tax… "
                     "Not registered? Set the default tax rate to 0 and leave the GST number blank. "
                     "Leave the tax name blank to use the usual name for your currency (GST for AUD). "
                     "Invoices and quotes already sent keep the name they went out with."));
    }

    // The bank-branch row and the account-number placeholder follow the currency in upper case.
    void bankRow_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("sortCode");
        QTest::addColumn<bool>("shown");
        // Tells whether the currency normally has a branch row. It differs from shown when a
        // stored value keeps an unusual row visible.
        QTest::addColumn<bool>("usual");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("accountPlaceholder");
        QTest::newRow("AUD") << "AUD"
                             << "" << true << true << "BSB"
                             << "e.g. 062-000"
                             << "e.g. 12345678";
        QTest::newRow("aud as AUD") << "aud"
                                    << "" << true << true << "BSB"
                                    << "e.g. 062-000"
                                    << "e.g. 12345678";
        // With no stored value the row is hidden, but its label is still defined. The account
        // placeholder shows the bank and branch digits as part of the account number.
        QTest::newRow("NZD empty") << "NZD"
                                   << "" << false << false << "Bank and branch"
                                   << ""
                                   << "e.g. 12-3456-0123456-00";
        // A stored "12-3456" makes shown true while usual stays false, so a value entered earlier
        // remains visible and can be edited or removed.
        QTest::newRow("NZD holding a value") << "NZD"
                                             << "12-3456" << true << false << "Bank and branch"
                                             << ""
                                             << "e.g. 12-3456-0123456-00";
        QTest::newRow("GBP") << "GBP"
                             << "" << true << true << "Sort code"
                             << "e.g. 12-34-56"
                             << "";
        // The fallback: a currency without its own rule gets the same row as GBP, and no example
        // for the account number.
        QTest::newRow("any other") << "CHF"
                                   << "" << true << true << "Sort code"
                                   << "e.g. 12-34-56"
                                   << "";
    }
    void bankRow() {
        QFETCH(QString, currency);
        QFETCH(QString, sortCode);
        QFETCH(bool, shown);
        QFETCH(bool, usual);
        QFETCH(QString, label);
        QFETCH(QString, placeholder);
        QFETCH(QString, accountPlaceholder);
        Settings settings = settingsIn(currency);
        // Set separately since settingsIn covers just currency and tax name. Here it can change
        // whether the row is shown; the rows expect the same label and placeholders with or
        // without it.
        settings.sortCode = sortCode;
        const BusinessFields::BranchRow row = BusinessFields::branchRow(settings);
        QCOMPARE(row.label, label);
        QCOMPARE(row.placeholder, placeholder);
        QCOMPARE(row.usual, usual);
        QCOMPARE(BusinessFields::showsBranchRow(settings), shown);
        QCOMPARE(BusinessFields::accountNumberPlaceholder(settings), accountPlaceholder);
    }
};

// As the class has Q_OBJECT and lives in a .cpp file, the moc include below must stay after it.
TAMREL_TEST(BusinessFieldsTest)

} // namespace BusinessFieldsTestFile
#include "BusinessFieldsTest.moc"
