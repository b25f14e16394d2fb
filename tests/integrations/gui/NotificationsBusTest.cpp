/*
 * Checks the desktop notification centre over real D-Bus messages, with a mock daemon answering
 * for the desktop. A test starts the daemon as a child process, waits for its name on the bus and
 * posts a note; then it reads back the Notify call, or has the daemon send signals and watches
 * what reaches the engine. Posting is asynchronous: the posted signal brings the id the server
 * gave, and later clicks are matched by that id. The tests share one session bus, so a daemon has
 * to be gone before the next one starts.
 */
#include "TestSupport.h"

#include "integrations/core/Reminders.h"
#include "integrations/gui/FreedesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace NotificationsBusTestFile {

// Used both as the service name and as the interface name. The mock's control calls go to the same
// path, under the interface named by mock.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString mock = QStringLiteral("org.freedesktop.DBus.Mock");

// python3-dbusmock's notification daemon on the private bus, with the given capabilities.
class MockDaemon {
public:
    // Returns before the daemon is up, so wait for ready() before using it. The capabilities are
    // separated by spaces and go into the JSON unescaped, so they must hold no quotes or
    // backslashes.
    explicit MockDaemon(const QString& capabilities) {
        // Python's error output goes to the test's own, so a missing module can be seen in its
        // log.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                         QStringLiteral("notification_daemon"), QStringLiteral("-p"),
                         QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities)});
    }
    ~MockDaemon() {
        // Gives the process up to 5 s to end and leave the bus. A name still held would make the
        // next daemon's ready() true too early.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Asks the bus and not the process, which can be running without owning the name yet.
    bool ready() const { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service); }

    // From now on the server answers GetCapabilities with an error.
    bool failCapabilities() const {
        // The last argument is Python code that the mock runs at each call, and "as" is the
        // reply's type, a list of strings. True means that the mock took the change.
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, mock, QStringLiteral("AddMethod"));
        call << service << QStringLiteral("GetCapabilities") << QString() << QStringLiteral("as")
             << QStringLiteral("raise dbus.exceptions.DBusException('no', "
                               "name='org.freedesktop.DBus.Error.Failed')");
        return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
    }

    // The arguments of every Notify call so far.
    QList<QVariantList> notifyCalls() const {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, mock, QStringLiteral("GetMethodCalls"));
        call << QStringLiteral("Notify");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        QList<QVariantList> calls;
        // A failed call gives an empty list, which the caller's check of the count then catches.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return calls;
        // The reply is an array of structures, each a time and a list of arguments, and has to be
        // read in just that order. The const is needed: on a non-const QDBusArgument,
        // beginStructure would start writing.
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong time = 0;
            QVariantList args;
            list.beginStructure();
            list >> time >> args;
            list.endStructure();
            calls << args;
        }
        list.endArray();
        return calls;
    }
    void emitSignal(const QString& name, const QString& signature, const QVariantList& args) const {
        // The values must fit the signature: "us" asks for an unsigned number and a string.
        QVariantList wrapped;
        for (const QVariant& arg : args)
            wrapped << QVariant::fromValue(QDBusVariant(arg));
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, mock, QStringLiteral("EmitSignal"));
        call << service << name << signature << QVariant::fromValue(wrapped);
        QDBusConnection::sessionBus().call(call);
    }

private:
    QProcess m_process;
};

class NotificationsBusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and data row. Only the variable's presence counts, not its value. On
    // an ordinary desktop bus another daemon may already hold the service name.
    void init() {
        if (!qEnvironmentVariableIsSet("TAMREL_PRIVATE_BUS"))
            QSKIP("needs a private session bus: run through scripts/with-session-bus.sh");
    }

    // Bodies stay plain text: escaped for a server that reads markup or didn't say whether it
    // does, left as they are only for one that answered it doesn't. The title is never markup.
    void plainTextBodies_data() {
        QTest::addColumn<QString>("capabilities");
        QTest::addColumn<bool>("failedCall");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup") << "body body-markup" << false
                                << "Smith &amp; Jones &lt;b&gt;Ltd&lt;/b&gt; (£5.00)";
        QTest::newRow("no markup") << "body" << false << "Smith & Jones <b>Ltd</b> (£5.00)";
        // The same capability as the row above, but the question fails, so the body is escaped as
        // if the server read markup.
        QTest::newRow("capabilities call failed")
            << "body" << true << "Smith &amp; Jones &lt;b&gt;Ltd&lt;/b&gt; (£5.00)";
    }
    void plainTextBodies() {
        QFETCH(QString, capabilities);
        QFETCH(bool, failedCall);
        QFETCH(QString, body);
        MockDaemon daemon(capabilities);
        QTRY_VERIFY_WITH_TIMEOUT(daemon.ready(), 20000);
        // Done before the centre exists, so whenever it asks for the capabilities, it meets the
        // error.
        if (failedCall)
            QVERIFY(daemon.failCapabilities());
        FreedesktopNotifications centre;
        QSignalSpy posted(&centre, &FreedesktopNotifications::posted);
        centre.post(QStringLiteral("daily-1"),
                    {QStringLiteral("1 task <due>"), QStringLiteral("Smith & Jones <b>Ltd</b> (£5.00)"),
                     QStringLiteral("tasks")});
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, busyMachineMs);
        // A server never gives 0 as an id, so a larger number means that it took the note.
        QVERIFY(posted[0][0].toUInt() > 0);
        const QList<QVariantList> calls = daemon.notifyCalls();
        QCOMPARE(calls.size(), 1);
        const QVariantList& args = calls[0];
        // Positions follow Notify's own order: 0 the program's name, 2 the icon, 3 the title, 4
        // the body, 5 the actions, 6 the hints.
        QCOMPARE(args[0].toString(), QStringLiteral("Tamrel Studio"));
        QCOMPARE(args[2].toString(), QStringLiteral("org.tamrel.TamrelStudio"));
        QCOMPARE(args[3].toString(), QStringLiteral("1 task <due>"));
        QCOMPARE(args[4].toString(), body);
        // Actions come in pairs of key and label. Containers inside variants arrive undecoded as
        // QDBusArgument, hence qdbus_cast here and for the hints.
        QCOMPARE(qdbus_cast<QStringList>(args[5]), (QStringList{"default", "Open"}));
        const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
        QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.tamrel.TamrelStudio"));
    }

    // A click on one of ours reaches the engine as its route; other programs' notifications,
    // other actions and closed ones don't.
    void clickOpensTheRoute() {
        MockDaemon daemon(QStringLiteral("body"));
        QTRY_VERIFY_WITH_TIMEOUT(daemon.ready(), 20000);
        FreedesktopNotifications centre;
        QTemporaryDir settingsDir;
        QSettings settings(settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Reminders reminders(settings, false);
        reminders.installDelegate(&centre);
        QSignalSpy posted(&centre, &FreedesktopNotifications::posted);
        QSignalSpy activated(&centre, &NotificationCentre::activated);
        // Posted through the engine and not the centre, so the note goes out and its click comes
        // back the way they do in the app.
        reminders.post(QStringLiteral("daily-1"), {QStringLiteral("1 overdue invoice"),
                                                   QStringLiteral("INV-1"), QStringLiteral("invoice:ABC")});
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, busyMachineMs);
        const uint ours = posted[0][0].toUInt();

        // First an id that isn't ours, then our id with another action. Signals from one sender
        // arrive in order, so both are handled before the click that counts.
        daemon.emitSignal(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                          {ours + 100, QStringLiteral("default")});
        daemon.emitSignal(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                          {ours, QStringLiteral("snooze")});
        daemon.emitSignal(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                          {ours, QStringLiteral("default")});
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, busyMachineMs);
        QCOMPARE(reminders.pendingRoute(), std::optional<QString>(QStringLiteral("invoice:ABC")));

        // Once closed, the note's id no longer counts, so the click after it must be ignored. The
        // u in 2u keeps the value unsigned, as "uu" asks.
        daemon.emitSignal(QStringLiteral("NotificationClosed"), QStringLiteral("uu"), {ours, 2u});
        daemon.emitSignal(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                          {ours, QStringLiteral("default")});
        // There is no event to wait for when nothing should happen, so the signals get 200 ms to
        // arrive before the count is compared again.
        QTest::qWait(200);
        QCOMPARE(activated.size(), 1);
    }
};

TAMREL_TEST(NotificationsBusTest)

} // namespace NotificationsBusTestFile

#include "NotificationsBusTest.moc"
