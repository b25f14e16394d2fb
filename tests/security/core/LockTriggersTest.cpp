/*
 * Checks which D-Bus signals make LockTriggers ask for a lock, and that it copes without a bus.
 * Each data row builds one signal, sends it from a second connection and counts lockRequested with
 * a spy. A sleep notice that does lock follows each signal, so the count is 2 when the row's
 * signal locks and 1 when it doesn't. The listener, the watched session and the spy have to be in
 * place before anything is sent.
 */
#include "TestSupport.h"

#include "security/core/LockTriggers.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace LockTriggersTestFile {

// The session the tests call ours: the path given to watchSession and used by the rows about our
// session.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

// Runs on a private session bus (see the script beside this file) that plays both the system
// bus and the session bus; a second connection sends the signals as logind and the screensavers.
class LockTriggersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here stops the whole class, so no test runs against a missing bus.
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
    }

    void locksOnTheTriggers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        // Whether the row's own signal asks for a lock, leaving out the sleep notice that follows
        // it.
        QTest::addColumn<bool>("locks");
        const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
        const QString managerPath = QStringLiteral("/org/freedesktop/login1");
        const QString session = QStringLiteral("org.freedesktop.login1.Session");
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        // logind sends true before sleep and false after waking, so the argument decides and not
        // the signal's name.
        QTest::addRow("going to sleep")
            << managerPath << manager << "PrepareForSleep" << QVariantList{true} << true;
        QTest::addRow("waking up") << managerPath << manager << "PrepareForSleep" << QVariantList{false}
                                   << false;
        QTest::addRow("our session locked") << sessionPath << session << "Lock" << QVariantList{} << true;
        // Differs from the row above in the object path alone, so a listener that ignored the path
        // would fail here.
        QTest::addRow("another session locked") << QStringLiteral("/org/freedesktop/login1/session/_33")
                                                << session << "Lock" << QVariantList{} << false;
        // The arguments are the interface the properties belong to, the changed values, and the
        // names of properties changed without a value. Active turning false means another session
        // has come to the front.
        QTest::addRow("our session switched away")
            << sessionPath << properties << "PropertiesChanged"
            << QVariantList{session, QVariantMap{{QStringLiteral("Active"), false}}, QStringList()} << true;
        QTest::addRow("our session active again")
            << sessionPath << properties << "PropertiesChanged"
            << QVariantList{session, QVariantMap{{QStringLiteral("Active"), true}}, QStringList()} << false;
        // The value is false here too, so the property's name has to be checked and not just the
        // value.
        QTest::addRow("another property")
            << sessionPath << properties << "PropertiesChanged"
            << QVariantList{session, QVariantMap{{QStringLiteral("IdleHint"), false}}, QStringList()}
            << false;
        QTest::addRow("screensaver on")
            << QStringLiteral("/ScreenSaver") << QStringLiteral("org.freedesktop.ScreenSaver")
            << "ActiveChanged" << QVariantList{true} << true;
        QTest::addRow("screensaver off")
            << QStringLiteral("/ScreenSaver") << QStringLiteral("org.freedesktop.ScreenSaver")
            << "ActiveChanged" << QVariantList{false} << false;
        QTest::addRow("GNOME screensaver on")
            << QStringLiteral("/org/gnome/ScreenSaver") << QStringLiteral("org.gnome.ScreenSaver")
            << "ActiveChanged" << QVariantList{true} << true;
    }
    void locksOnTheTriggers() {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, locks);

        QDBusConnection sender =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sender"));
        QVERIFY(sender.isConnected());
        // Claims logind's name before LockTriggers is built, so signals matched by that sender
        // name come through. No screensaver name is claimed, yet the screensaver rows still have
        // to lock.
        QVERIFY(sender.registerService(QStringLiteral("org.freedesktop.login1")));
        QDBusConnection bus = QDBusConnection::sessionBus();
        LockTriggers triggers(bus, bus);
        triggers.watchSession(sessionPath);
        QSignalSpy locked(&triggers, &LockTriggers::lockRequested);

        QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
        signal.setArguments(arguments);
        QVERIFY(sender.send(signal));
        // A sleep notice sent after it arrives after it, so a signal that should do nothing is
        // seen doing nothing.
        QDBusMessage marker = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        marker << true;
        QVERIFY(sender.send(marker));
        // "going to sleep" gives 2, its own request and the later notice's; "waking up" gives 1,
        // the notice's alone.
        TRY_COMPARE(locked.size(), locks ? 2 : 1);
        // TRY_COMPARE stops as soon as the count fits, so this short wait gives a surplus request
        // time to show up.
        QTest::qWait(20);
        QCOMPARE(locked.size(), locks ? 2 : 1);

        // Gives up the name and the connection, so the next row can open "sender" and claim the
        // name afresh.
        sender.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    }

    // A QDBusConnection made from a name that was not connected is a disconnected one. Building
    // the triggers, watching a session and looking for one must all do without a bus and request
    // no lock.
    void noBusIsNoError() {
        LockTriggers triggers(QDBusConnection(QStringLiteral("never connected")),
                              QDBusConnection(QStringLiteral("never connected")));
        triggers.watchSession(sessionPath);
        triggers.findSession();
        QSignalSpy locked(&triggers, &LockTriggers::lockRequested);
        QTest::qWait(20);
        QCOMPARE(locked.size(), 0);
    }
};

TAMREL_TEST(LockTriggersTest)

} // namespace LockTriggersTestFile
#include "LockTriggersTest.moc"
