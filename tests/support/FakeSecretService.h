#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QProcess>
#include <QTest>

// A KeePassXC-like Secret Service (tests/security/core/fake-secret-service.py) in one of its
// states, on the test's private bus while it lives; the calls it took, one a line.
class FakeSecretService {
public:
    static bool runs() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.secrets"));
    }
    // `secret`: what its item holds once open, in the modes that open.
    explicit FakeSecretService(const QString& mode, const QByteArray& secret = {}) {
        QStringList arguments{qEnvironmentVariable("TAMREL_FAKE_SECRET_SERVICE"), mode};
        if (!secret.isEmpty())
            arguments << QString::fromUtf8(secret);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    }
    // A mode of its keyrings holding items of their own: `service` and its items, account to secret
    // (an account "@name" makes the items after it those of the service "name").
    FakeSecretService(const QString& mode, const QString& service,
                      const QList<std::pair<QString, QByteArray>>& items) {
        QStringList arguments{qEnvironmentVariable("TAMREL_FAKE_SECRET_SERVICE"), mode, service};
        for (const auto& [account, secret] : items)
            arguments << account + QLatin1Char('=') + QString::fromUtf8(secret);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    }
    ~FakeSecretService() {
        // It ends by itself only as a keyring that crashed does (a prompt shown withdrawn).
        m_process.waitForFinished(0);
        if (m_process.state() == QProcess::NotRunning && m_process.error() != QProcess::FailedToStart)
            QTest::qFail(qPrintable(QStringLiteral("the fake Secret Service ended by itself: ") +
                                    QString::fromUtf8(m_process.readAllStandardError())),
                         __FILE__, __LINE__);
        m_process.kill();
        m_process.waitForFinished();
        if (!QTest::qWaitFor([] { return !runs(); }, busyMachineMs))
            qWarning("the fake Secret Service kept its name");
    }
    FakeSecretService(const FakeSecretService&) = delete;
    FakeSecretService& operator=(const FakeSecretService&) = delete;

    bool isServing() {
        return QTest::qWaitFor(
                   [&] { return calls().contains("serving") || m_process.state() == QProcess::NotRunning; },
                   busyMachineMs) &&
               runs();
    }
    QByteArray calls() {
        m_calls += m_process.readAllStandardOutput();
        return m_calls;
    }
    // How many times it took `call` ("Prompt", "SearchItems"), a line each.
    int count(const QByteArray& call) {
        int times = 0;
        for (const QByteArray& line : calls().split('\n'))
            times += line == call ? 1 : 0;
        return times;
    }
    // The user opens the database in KeePassXC's own window.
    void openDatabase() {
        QDBusInterface(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                       QStringLiteral("studio.tamrel.FakeSecretService"))
            .call(QStringLiteral("OpenDatabase"));
    }

    // Another entry like the first, holding `secret`, added in KeePassXC's own window (the kept
    // modes).
    void addCopy(const QByteArray& secret) {
        QDBusInterface(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/studio/tamrel/Keyrings"),
                       QStringLiteral("studio.tamrel.FakeSecretService"))
            .call(QStringLiteral("AddCopy"), QString::fromUtf8(secret));
    }

    // The user answers the prompts left open ("Delete entry?", an Access Request) after the program
    // stopped waiting: allows them ("Delete"), or turns them down ("Cancel", "Deny").
    void answerLeftOpen(bool allowed) {
        QDBusInterface(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/studio/tamrel/Keyrings"),
                       QStringLiteral("studio.tamrel.FakeSecretService"))
            .call(QStringLiteral("AnswerLeftOpen"), allowed);
    }

    // The user closes the database in KeePassXC, its collection told as deleted when `tell`, its
    // objects unknown from then on when `unknown` (the "closing" mode).
    void closeDatabase(bool tell, bool unknown) {
        QDBusInterface(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/studio/tamrel/Keyrings"),
                       QStringLiteral("studio.tamrel.FakeSecretService"))
            .call(QStringLiteral("CloseDatabase"), tell, unknown);
    }

private:
    QProcess m_process;
    QByteArray m_calls;
};
