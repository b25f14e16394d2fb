/*
 * Checks which keychain service name comes back when one environment variable is set, empty or
 * absent. The variable belongs to the whole process, so cleanup() removes it after every row and
 * nothing carries over to the next.
 */
#include "TestSupport.h"

#include "security/core/Vault.h"

#include <QTest>

namespace VaultServiceTestFile {

class VaultServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void followsTheEnvironment_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("service");
        QTest::addRow("set") << true << QByteArray("org.example.test") << QStringLiteral("org.example.test");
        // An empty value still counts as present: the expected name is empty, not the default that
        // the absent row gets.
        QTest::addRow("present but empty") << true << QByteArray() << QString();
        QTest::addRow("absent") << false << QByteArray() << QStringLiteral("studio.tamrel.vault");
    }
    void followsTheEnvironment() {
        QFETCH(bool, present);
        QFETCH(QByteArray, value);
        QFETCH(QString, service);
        if (present)
            qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", value);
        else
            qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
        QCOMPARE(Vault::service(), service);
    }
};

TAMREL_TEST(VaultServiceTest)

} // namespace VaultServiceTestFile
#include "VaultServiceTest.moc"
