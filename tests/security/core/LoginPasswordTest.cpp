#include "TestSupport.h"

#include "security/core/LoginPassword.h"

#include <QTemporaryDir>
#include <QTest>

namespace LoginPasswordTestFile {

using Result = LoginPassword::Result;

// Runs under pam_wrapper with pam_matrix (see the script beside this file): user "alice" with
// "correct horse" on the service "tamrel-test"; "carol" with "battery staple", whose account is
// open only on another service; "tamrel-locked" closes every account; "tamrel-nodb" points at a
// password file that isn't there.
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
        QTest::addRow("right password, account not open here")
            << "carol"
            << "battery staple" << QByteArray("tamrel-test") << int(Result::refused);
        QTest::addRow("right password, account closed")
            << "alice"
            << "correct horse" << QByteArray("tamrel-locked") << int(Result::refused);
        QTest::addRow("nothing to check against")
            << "alice"
            << "correct horse" << QByteArray("tamrel-nodb") << int(Result::unavailable);
    }
    void checks() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, service);
        QFETCH(int, result);
        QCOMPARE(int(LoginPassword::check(user, password, service)), result);
    }

    // The program's own service once its file is installed; until then "other", which PAM would
    // run for a service without a file anyway.
    void serviceByInstalledFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("service");
        QTest::addRow("installed") << "tamrel-studio" << QByteArray("tamrel-studio");
        QTest::addRow("not installed") << "" << QByteArray("other");
        QTest::addRow("another program's file") << "tamrel-studio-old" << QByteArray("other");
    }
    void serviceByInstalledFile() {
        QFETCH(QString, file);
        QFETCH(QByteArray, service);
        QTemporaryDir pamFolder;
        if (!file.isEmpty())
            writeFile(pamFolder.filePath(file), "auth include common-auth\n");
        QCOMPARE(LoginPassword::serviceIn(pamFolder.path()), service);
    }
};

TAMREL_TEST(LoginPasswordTest)

} // namespace LoginPasswordTestFile
#include "LoginPasswordTest.moc"
