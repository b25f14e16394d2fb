/*
 * Pins the exact words that the settings show for time rounding, document fonts and invoice
 * templates.
 */
#include "TestSupport.h"

#include "settings/core/SettingChoices.h"

#include <QTest>

namespace SettingChoicesTestFile {

class SettingChoicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The label functions are called while the rows are built, so each row carries a finished text
    // and labels() only has to compare it. This lets three functions with different enum arguments
    // share one table. A new choice needs a row of its own here to be covered.
    void labels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << SettingChoices::roundingLabel(TimeRounding::exact) << "Exact";
        QTest::newRow("nearest15") << SettingChoices::roundingLabel(TimeRounding::nearest15)
                                   << "Nearest 15 minutes";
        QTest::newRow("up15") << SettingChoices::roundingLabel(TimeRounding::up15)
                              << "Up to the next 15 minutes";
        QTest::newRow("system font") << SettingChoices::fontLabel(DocumentFont::system) << "Sans-serif";
        QTest::newRow("mono font") << SettingChoices::fontLabel(DocumentFont::mono) << "Monospaced";
        QTest::newRow("classic") << SettingChoices::templateLabel(InvoiceTemplate::classic) << "Classic";
        QTest::newRow("minimal") << SettingChoices::templateLabel(InvoiceTemplate::minimal) << "Minimal";
    }
    void labels() {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        QCOMPARE(label, expected);
    }
};

TAMREL_TEST(SettingChoicesTest)

} // namespace SettingChoicesTestFile
#include "SettingChoicesTest.moc"
