#include "TestSupport.h"

#include "security/core/SecretKeyring.h"

#include <QTest>

namespace SecretKeyringAbsentTestFile {

// Runs on a private bus with no Secret Service: every call is refused, nothing is kept elsewhere.
class SecretKeyringAbsentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
    }

    void refusesEverything() {
        SecretKeyring keyring;
        QCOMPARE(int(keyring.find(QStringLiteral("s"), QStringLiteral("a")).outcome),
                 int(Keyring::Outcome::refused));
        QVERIFY(!keyring.store(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("label"), "data"));
        const Keyring::Found found = keyring.find(QStringLiteral("s"), QStringLiteral("a"));
        QCOMPARE(int(found.outcome), int(Keyring::Outcome::refused));
        QVERIFY(!keyring.remove(QStringLiteral("s"), QStringLiteral("a")));
        // No service to ask: named as missing, not as a refusal someone made.
        QVERIFY(found.missing);
    }
};

TAMREL_TEST(SecretKeyringAbsentTest)

} // namespace SecretKeyringAbsentTestFile
#include "SecretKeyringAbsentTest.moc"
