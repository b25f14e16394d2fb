#include "TestSupport.h"

#include "security/core/LoginPassword.h"

#include <QTest>

namespace LoginPasswordTestFile {

using Result = LoginPassword::Result;

// Runs under pam_wrapper with pam_matrix (see the script beside this file): user "alice" with
// "correct horse" on the service "tamrel-test"; "tamrel-nodb" points at a password file that
// isn't there.
class LoginPasswordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("PAM_WRAPPER_SERVICE_DIR"), "run through the script");
    }

    void checks_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<int>("result");
        QTest::addRow("right password")
            << "alice"
            << "correct horse" << QByteArray("tamrel-test") << int(Result::confirmed);
        QTest::addRow("wrong password")
            << "alice"
            << "correct horse!" << QByteArray("tamrel-test") << int(Result::refused);
        QTest::addRow("empty password") << "alice"
                                        << "" << QByteArray("tamrel-test") << int(Result::refused);
        QTest::addRow("another user") << "bob"
                                      << "correct horse" << QByteArray("tamrel-test") << int(Result::refused);
        QTest::addRow("nothing to check against")
            << "alice"
            << "correct horse" << QByteArray("tamrel-nodb") << int(Result::unavailable);
    }
    void checks() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, service);
        QFETCH(int, result);
        QCOMPARE(int(LoginPassword::check(user, password, service.constData())), result);
    }
};

TAMREL_TEST(LoginPasswordTest)

} // namespace LoginPasswordTestFile
#include "LoginPasswordTest.moc"
