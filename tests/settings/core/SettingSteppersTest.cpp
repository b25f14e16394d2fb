/*
 * Checks the texts beside the settings' steppers and the arithmetic that moves their values. The
 * label tests fill in a Database or one settings struct and compare whole strings, which covers
 * both the stored counter and the preview of the number a record would get. The last test passes
 * values and bounds to stepped() and expects either the next value or nothing. No store is
 * involved: labels are worked out from what they are given, and stepped() returns a result that
 * the caller would have to write.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "settings/core/SettingSteppers.h"

#include <QTest>

namespace SettingSteppersTestFile {

using SettingSteppers::Bounds;

// Only the number matters to the previews, so the rest of the invoice stays as create() leaves it.
Invoice numbered(const QString& number) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    return invoice;
}

// The counterpart for quotes, whose numbers are looked up apart from those of invoices.
Quote quoteNumbered(const QString& number) {
    Quote quote = Quote::create();
    quote.number = number;
    return quote;
}

class SettingSteppersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The digits row previews the number the next invoice gets, with the digits it shows.
    void invoicePreview_data() {
        // `counter` is the stored next number, `digits` the least width it is padded to, and
        // `taken` the numbers that existing invoices hold.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<qint64>("digits");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("label");
        QTest::newRow("defaults") << "INV-" << qint64(1) << qint64(4) << QStringList()
                                  << "Digits: 4 (next is INV-0001)";
        QTest::newRow("six digits") << "INV-" << qint64(1) << qint64(6) << QStringList()
                                    << "Digits: 6 (next is INV-000001)";
        // The counter says 1, but 0001 is taken, and so is 0002, as the comparison ignores case
        // and outer spaces. The preview therefore moves on to 0003.
        QTest::newRow("counter on a used number")
            << "INV-" << qint64(1) << qint64(4) << QStringList{"INV-0001", "inv-0002 "}
            << "Digits: 4 (next is INV-0003)";
        // The digits are a minimum width: a counter of six figures is shown whole, not cut to
        // four.
        QTest::newRow("counter wider than the digits")
            << "INV-" << qint64(123456) << qint64(4) << QStringList() << "Digits: 4 (next is INV-123456)";
        QTest::newRow("own prefix") << "2025/" << qint64(42) << qint64(3) << QStringList()
                                    << "Digits: 3 (next is 2025/042)";
    }
    void invoicePreview() {
        QFETCH(QString, prefix);
        QFETCH(qint64, counter);
        QFETCH(qint64, digits);
        QFETCH(QStringList, taken);
        QFETCH(QString, label);
        Database db;
        db.settings.invoicePrefix = prefix;
        db.settings.nextInvoiceNumber = counter;
        db.settings.numberPadding = digits;
        for (const QString& number : taken)
            db.invoices.append(numbered(number));
        // Kept to show that working out a preview changes nothing, above all that the counter
        // isn't moved past taken numbers.
        const Database before = db;
        QCOMPARE(SettingSteppers::digitsLabel(db), label);
        // This label gives the counter as stored, without padding and without skipping taken
        // numbers: in the row with two used numbers it still says 1 while the preview says 0003.
        QCOMPARE(SettingSteppers::nextInvoiceLabel(db.settings),
                 QStringLiteral("Next number: ") + QString::number(counter));
        QVERIFY(db == before);
    }

    // Quotes take the invoice digits; a quote already holding the number moves the preview on, an
    // invoice holding it does not.
    void quotePreview_data() {
        QTest::addColumn<qint64>("invoiceDigits");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("label");
        QTest::newRow("defaults") << qint64(4) << QStringList() << "Next number: 1 (next is Q-0001)";
        // Quotes have no width of their own in this table: the invoice setting of 6 turns 1 into
        // Q-000001.
        QTest::newRow("invoice digits 6")
            << qint64(6) << QStringList() << "Next number: 1 (next is Q-000001)";
        // The label shows both values: the counter stays 1, and the number a quote would get moves
        // on to 0002.
        QTest::newRow("counter on a used number")
            << qint64(4) << QStringList{"Q-0001"} << "Next number: 1 (next is Q-0002)";
    }
    void quotePreview() {
        QFETCH(qint64, invoiceDigits);
        QFETCH(QStringList, taken);
        QFETCH(QString, label);
        Database db;
        db.settings.numberPadding = invoiceDigits;
        // Present in each row. If invoices were searched too, the "defaults" row would preview
        // Q-0002 instead of Q-0001.
        db.invoices.append(numbered(QStringLiteral("Q-0001")));
        for (const QString& number : taken)
            db.quotes.append(quoteNumbered(number));
        QCOMPARE(SettingSteppers::nextQuoteLabel(db), label);
    }

    // The project preview is the prefix and the counter in at least four digits, nothing more.
    void projectPreview_data() {
        // The label function gets only the studio settings, so it has no projects to look through
        // and can't skip a number in use.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("label");
        QTest::newRow("defaults") << "P-" << qint64(1) << "Next project number: 1 (next is P-0001)";
        QTest::newRow("own prefix") << "JOB-" << qint64(1) << "Next project number: 1 (next is JOB-0001)";
        QTest::newRow("five digits") << "P-" << qint64(12345)
                                     << "Next project number: 12345 (next is P-12345)";
        // The highest value that the project stepper reaches, as steps_data() has it.
        QTest::newRow("the top of the stepper")
            << "P-" << qint64(99999) << "Next project number: 99999 (next is P-99999)";
    }
    void projectPreview() {
        QFETCH(QString, prefix);
        QFETCH(qint64, counter);
        QFETCH(QString, label);
        StudioSettings studio;
        studio.projectPrefix = prefix;
        studio.nextProjectNumber = counter;
        QCOMPARE(SettingSteppers::nextProjectLabel(studio), label);
    }

    // Labels print what is stored, even outside a stepper's bounds: 1000 days is shown although
    // the validity stepper ends at 365. Large numbers get no thousands separators.
    void otherLabels() {
        QCOMPARE(SettingSteppers::paymentTermsLabel(14), QStringLiteral("Payment terms: 14 days"));
        QuoteSettings quotes;
        quotes.validDays = 1000;
        QCOMPARE(SettingSteppers::validityLabel(quotes), QStringLiteral("Valid for 1000 days"));
        Settings settings;
        settings.nextInvoiceNumber = 999999;
        QCOMPARE(SettingSteppers::nextInvoiceLabel(settings), QStringLiteral("Next number: 999999"));
    }

    // Each stepper stops at its bounds; a value stored outside them steps back inside.
    void steps_data() {
        // `result` is the value after one press, or empty where the press must do nothing.
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("up");
        QTest::addColumn<std::optional<qint64>>("result");
        using R = std::optional<qint64>;
        // Splits the bounds into two plain columns, so the rows can name the real limits of each
        // stepper and still be fetched as numbers.
        const auto add = [](const char* name, Bounds b, qint64 value, bool up, R result) {
            QTest::newRow(name) << b.low << b.high << value << up << result;
        };
        add("counter up", SettingSteppers::nextNumber, 1, true, R(2));
        add("counter stops at 1", SettingSteppers::nextNumber, 1, false, R());
        add("counter reaches 999,999", SettingSteppers::nextNumber, 999998, true, R(999999));
        add("counter stops at 999,999", SettingSteppers::nextNumber, 999999, true, R());
        add("digits stop at 1", SettingSteppers::digits, 1, false, R());
        add("digits stop at 8", SettingSteppers::digits, 8, true, R());
        add("digits down", SettingSteppers::digits, 6, false, R(5));
        add("terms stop at 0", SettingSteppers::paymentTerms, 0, false, R());
        add("terms stop at 120", SettingSteppers::paymentTerms, 120, true, R());
        add("validity stops at 1", SettingSteppers::quoteValidity, 1, false, R());
        add("validity stops at 365", SettingSteppers::quoteValidity, 365, true, R());
        add("project stops at 1", SettingSteppers::projectNumber, 1, false, R());
        add("project stops at 99,999", SettingSteppers::projectNumber, 99999, true, R());
        add("project below 99,999", SettingSteppers::projectNumber, 99998, true, R(99999));
        // From 12 a plain step down would give 11, still above the limit of 8, so the value lands
        // on 8 at once.
        add("stored above, stepped down", SettingSteppers::digits, 12, false, R(8));
        add("stored above, no step up", SettingSteppers::digits, 12, true, R());
        // Here the step itself gives 1, the lower bound, so the value is back inside after one
        // press.
        add("stored below, stepped up", SettingSteppers::digits, 0, true, R(1));
        // A press that leads further away from the bounds gives nothing rather than jumping to the
        // nearest one.
        add("stored below, no step down", SettingSteppers::quoteValidity, -3, false, R());
    }
    void steps() {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(qint64, value);
        QFETCH(bool, up);
        QFETCH(std::optional<qint64>, result);
        // The bounds are put together again from the row's two columns before the call.
        QCOMPARE(SettingSteppers::stepped(value, up, Bounds{low, high}), result);
    }
};

TAMREL_TEST(SettingSteppersTest)

} // namespace SettingSteppersTestFile
#include "SettingSteppersTest.moc"
