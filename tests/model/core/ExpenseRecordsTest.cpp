/*
 * Checks how expenses and suppliers are written to JSON and read back, and how an expense turns
 * into a charge and into labels. fullExpense() and fullSupplier() supply records with their fields
 * filled; the tests encode them, edit the JSON where needed and decode it again. Optional fields
 * may be missing or null, while a missing required field or a value of the wrong kind must fail
 * and name its path. The remaining tests fix the rounding and precedence of markups, the wording
 * of the tax labels and the stored names of the enums. Tests that compare creation dates fix the
 * clock first, and cleanup() releases it.
 */
#include "TestSupport.h"

#include "JsonEditing.h"
#include "model/core/Clock.h"
#include "model/core/Expense.h"
#include "model/core/Json.h"
#include "model/core/Supplier.h"

#include <QTest>

namespace ExpenseRecordsTestFile {

// One fixed UTC instant in whole seconds, so a round trip does not hang on fractions of a second.
const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 0), Qt::UTC);

// Fills the optional fields and picks values unlike those of Expense::create(), such as not
// rechargeable and a disbursement, so a field lost on the way cannot pass as a default. The ids
// are all different and createdAt is a day after date, so swapped fields show up as well.
Expense fullExpense() {
    Expense e;
    e.id = testId(1);
    e.date = at;
    e.supplier = QStringLiteral("Print Co");
    e.supplierId = testId(2);
    e.description = QStringLiteral("Brochures");
    e.category = ExpenseCategory::printing;
    e.cost = 240;
    e.vatPaid = 40;
    e.rechargeable = false;
    e.treatment = ExpenseVATTreatment::disbursement;
    // Zero rather than empty, to prove that an own markup of 0 is not taken for no markup.
    e.markupPercent = 0;
    // The size of 6,000,000,000 bytes does not fit in 32 bits, where the largest unsigned value is
    // 4,294,967,295.
    e.receipt = ProjectFile{testId(3),
                            QStringLiteral("Invoice 7.pdf"),
                            QStringLiteral("receipt-x-Invoice 7.pdf"),
                            Q_INT64_C(6000000000),
                            at,
                            std::nullopt};
    e.invoiceId = testId(4);
    e.memberId = testId(5);
    e.createdAt = at.addDays(1);
    return e;
}

// The values are matched to the members by position, so a change in the order of the members of
// Supplier has to be followed here.
Supplier fullSupplier() {
    return Supplier{testId(6),
                    QStringLiteral("Print Co"),
                    SupplierKind::supplier,
                    QStringLiteral("Jo"),
                    QStringLiteral("jo@print.example"),
                    QStringLiteral("0113"),
                    QStringLiteral("print.example"),
                    QStringLiteral("Net 30"),
                    at};
}

class ExpenseRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setNow(std::nullopt); }

    void everyFieldSurvivesARoundTrip() {
        const Expense expense = fullExpense();
        const Expense back = Json::decode<Expense>(Json::encode(expense));
        QVERIFY(back == expense);
        // Equal records must have equal hashes, or a lookup in a QHash or QSet would miss them.
        QCOMPARE(qHash(back), qHash(expense));
        QCOMPARE(*back.markupPercent, 0.0); // an own markup of 0 stays present
        QCOMPARE(back.receipt->size, Q_INT64_C(6000000000));

        const Supplier supplier = fullSupplier();
        QVERIFY(Json::decode<Supplier>(Json::encode(supplier)) == supplier);
        // One key for each of the nine values in fullSupplier(). A new field makes this fail, as a
        // reminder to extend the helper.
        QCOMPARE(JsonEditing::object(Json::encode(supplier)).size(), 9);
    }

    void aNewExpenseWritesNoOptionalKeys() {
        // With the clock fixed, the dates set by create() can be compared exactly.
        Clock::setNow(at);
        const Expense expense = Expense::create();
        QCOMPARE(expense.date, at);
        QCOMPARE(expense.createdAt, at);
        QCOMPARE(expense.category, ExpenseCategory::other);
        QCOMPARE(expense.treatment, ExpenseVATTreatment::chargeVAT);
        QVERIFY(expense.rechargeable);
        const QJsonObject written = JsonEditing::object(Json::encode(expense));
        // keys() returns the names sorted, so the expected list is alphabetical. The five optional
        // fields must be missing altogether, not written as null.
        QCOMPARE(written.keys(), (QStringList{"category", "cost", "createdAt", "date", "description", "id",
                                              "rechargeable", "supplier", "treatment", "vatPaid"}));
        const Expense back = Json::decode<Expense>(Json::encode(expense));
        // Missing keys are read back as empty optionals, not as zero or an empty id.
        QVERIFY(!back.supplierId && !back.markupPercent && !back.receipt && !back.invoiceId &&
                !back.memberId);
        QVERIFY(back == expense);

        // A supplier made from a name alone starts as a subcontractor, with an id of its own.
        const Supplier supplier = Supplier::create(QStringLiteral("Jo"));
        QCOMPARE(supplier.kind, SupplierKind::subcontractor);
        QCOMPARE(supplier.createdAt, at);
        QVERIFY(!supplier.id.isNull());
    }

    void optionalKeysMayBeNull() {
        // The test above covers missing keys; this one covers keys that are present with a null.
        // Each edit builds on the last, so all five are null at once.
        QByteArray json = Json::encode(fullExpense());
        for (const char* key : {"supplierId", "markupPercent", "receipt", "invoiceId", "memberId"})
            json = JsonEditing::edited(json, QLatin1String(key), QJsonValue::Null);
        const Expense e = Json::decode<Expense>(json);
        QVERIFY(!e.supplierId && !e.markupPercent && !e.receipt && !e.invoiceId && !e.memberId);
    }

    void unreadableRecordsNameThePath_data() {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("replacement"); // JSON text; empty removes the key
        QTest::addColumn<QString>("path");
        const QByteArray remove;
        // These are the same ten keys that a new expense writes, so whatever is always written is
        // also required. Each key is both the edit and the expected path.
        for (const char* key : {"id", "date", "supplier", "description", "category", "cost", "vatPaid",
                                "rechargeable", "treatment", "createdAt"})
            QTest::addRow("expense without %s", key) << false << QString::fromLatin1(key) << remove << key;
        // An unknown category is an error; it does not fall back to "other".
        QTest::newRow("category not stored") << false << "category" << QByteArray("\"food\"") << "category";
        // Stored names are matched with their case: "chargeVAT" is valid, "ChargeVAT" is not.
        QTest::newRow("treatment case") << false << "treatment" << QByteArray("\"ChargeVAT\"") << "treatment";
        // An optional field may be absent or null, but a value of the wrong type is still refused:
        // the text "10" is not converted to a number.
        QTest::newRow("markup as text")
            << false << "markupPercent" << QByteArray("\"10\"") << "markupPercent";
        // The edit walks into nested objects with a slash, whereas the reported path uses a dot.
        QTest::newRow("receipt without size") << false << "receipt/size" << remove << "receipt.size";
        for (const char* key :
             {"id", "name", "kind", "contact", "email", "phone", "website", "notes", "createdAt"})
            QTest::addRow("supplier without %s", key) << true << QString::fromLatin1(key) << remove << key;
        QTest::newRow("supplier kind") << true << "kind" << QByteArray("\"vendor\"") << "kind";
    }
    void unreadableRecordsNameThePath() {
        QFETCH(bool, supplier);
        QFETCH(QString, edit);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, path);
        // Left empty, this tells edited() to remove the key rather than replace its value.
        std::optional<QJsonValue> value;
        // The replacement is a bare JSON value, so it is wrapped into an array to make a document
        // and then taken out again: "food" in quotes is parsed as a list of one string.
        if (!replacement.isEmpty())
            value = QJsonDocument::fromJson("[" + replacement + "]").array().at(0);
        if (supplier)
            QCOMPARE(JsonEditing::failurePath<Supplier>(
                         JsonEditing::edited(Json::encode(fullSupplier()), edit, value)),
                     path);
        else
            QCOMPARE(JsonEditing::failurePath<Expense>(
                         JsonEditing::edited(Json::encode(fullExpense()), edit, value)),
                     path);
    }

    void chargeNet_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<std::optional<double>>("ownMarkup");
        QTest::addColumn<ExpenseVATTreatment>("treatment");
        QTest::addColumn<double>("defaultMarkup");
        QTest::addColumn<double>("charge");
        const auto none = std::optional<double>();
        const auto charge = ExpenseVATTreatment::chargeVAT;
        // 79.99 plus 10% is 87.989, which rounds to 87.99.
        QTest::newRow("default markup") << 79.99 << none << charge << 10.0 << 87.99;
        // The own 15% wins over the default 10%: 42.50 × 1.15 = 48.875, rounded to 48.88. The
        // default would have given 46.75.
        QTest::newRow("own markup, half rounds up")
            << 42.50 << std::optional(15.0) << charge << 10.0 << 48.88;
        // A disbursement is passed on at cost, so neither the own 25% nor the default 10% is
        // added.
        QTest::newRow("disbursement ignores markups")
            << 100.0 << std::optional(25.0) << ExpenseVATTreatment::disbursement << 10.0 << 100.0;
        // Leaving out the markup does not leave out the rounding.
        QTest::newRow("disbursement rounds to cents")
            << 10.005 << none << ExpenseVATTreatment::disbursement << 10.0 << 10.01;
        // An own markup of 0 is a choice, not a gap: falling back to the default would give 46.75.
        QTest::newRow("own markup of 0 overrides") << 42.50 << std::optional(0.0) << charge << 10.0 << 42.5;
        // The mirror image of the positive case: -48.875 becomes -48.88, so a refund matches the
        // charge it reverses.
        QTest::newRow("negative cost rounds away from zero")
            << -42.50 << std::optional(15.0) << charge << 0.0 << -48.88;
        QTest::newRow("no markup at all") << 19.99 << none << charge << 0.0 << 19.99;
    }
    void chargeNet() {
        QFETCH(double, cost);
        QFETCH(std::optional<double>, ownMarkup);
        QFETCH(ExpenseVATTreatment, treatment);
        QFETCH(double, defaultMarkup);
        QFETCH(double, charge);
        Expense e = Expense::create();
        e.cost = cost;
        e.vatPaid = 1000; // never part of the charge
        e.markupPercent = ownMarkup;
        e.treatment = treatment;
        QCOMPARE(e.chargeNet(defaultMarkup), charge);
    }

    void labels_data() {
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("disbursement");
        QTest::newRow("VAT") << "VAT"
                             << "Charge VAT"
                             << "Disbursement, no VAT";
        QTest::newRow("GST") << "GST"
                             << "Charge GST"
                             << "Disbursement, no GST";
        // The name is neither raised nor lowered as a whole: both the capitals and the small
        // letters stay.
        QTest::newRow("slash keeps case") << "GST/hst"
                                          << "Charge GST/hst"
                                          << "Disbursement, no GST/hst";
        // An ordinary word loses its capital because the tax name stands inside the phrase here.
        QTest::newRow("words lower-cased") << "Sales tax"
                                           << "Charge sales tax"
                                           << "Disbursement, no sales tax";
    }
    void labels() {
        QFETCH(QString, tax);
        QFETCH(QString, charge);
        QFETCH(QString, disbursement);
        QCOMPARE(label(ExpenseVATTreatment::chargeVAT, tax), charge);
        QCOMPARE(label(ExpenseVATTreatment::disbursement, tax), disbursement);
    }

    // Both lists follow allCases(), so adding, renaming or reordering a category fails here. A
    // changed stored name would also make existing records unreadable, while a changed label
    // affects only what is shown.
    void categoriesInOrderWithTheirLabels() {
        QStringList stored, shown;
        for (ExpenseCategory c : allCases<ExpenseCategory>()) {
            stored << rawValue(c);
            shown << label(c);
        }
        QCOMPARE(stored, (QStringList{"stock", "printing", "software", "hosting", "travel", "subcontractor",
                                      "materials", "other"}));
        QCOMPARE(shown,
                 (QStringList{"Stock images and fonts", "Printing", "Software and plugins",
                              "Hosting and domains", "Travel", "Subcontractor", "Materials", "Other"}));
        // Joining the two names checks both in one comparison.
        QCOMPARE(rawValue(SupplierKind::supplier) + rawValue(SupplierKind::subcontractor),
                 QStringLiteral("suppliersubcontractor"));
        QCOMPARE(allCases<ExpenseVATTreatment>().size(), 2);
        QCOMPARE(rawValue(ExpenseVATTreatment::chargeVAT), QStringLiteral("chargeVAT"));
    }
};

TAMREL_TEST(ExpenseRecordsTest)

} // namespace ExpenseRecordsTestFile
#include "ExpenseRecordsTest.moc"
