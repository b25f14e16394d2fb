/*
 * Runs ShowInFolder against a private D-Bus daemon, where FakeFileManager answers in place of a
 * desktop's file manager and StandInOpener tells which folders were opened instead. initTestCase
 * starts the daemon once and keeps its address for the connections made later, while init and
 * cleanup give each test row its own opener. The tests then compare three outcomes: what the file
 * manager was asked, what was opened, and the error left in the Store. Several checks wait,
 * because answers and opened folders arrive after show() has returned.
 */
#include "StandInOpener.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "ui/gui/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace ShowInFolderTestFile {

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per call, each holding that call's URIs, so a repeated request shows as a second
    // entry.
    QList<QStringList> shown;
    QStringList startupIds;
    // Makes ShowItems answer with an error.
    bool refuse = false;

public Q_SLOTS:
    // The slot's name and argument types are the D-Bus method's own, exported under the interface
    // named above; renaming it would leave callers without an answer.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        // Recorded before any refusal, so a refused request still counts as asked.
        shown << uris;
        startupIds << startupId;
        // Takes the place of the normal reply, and works only inside a call that came over D-Bus,
        // which QDBusContext keeps track of.
        if (refuse)
            sendErrorReply(QDBusError::Failed, QStringLiteral("No window to show it in"));
    }
};

class ShowInFolderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the folder with the configuration and the
    // socket outlasts the process object.
    QProcess m_bus;
    QString m_address;
    std::unique_ptr<StandInOpener> m_opener;

private Q_SLOTS:
    void initTestCase() {
        // A private bus that starts no services, so no real file manager can answer.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // %1 becomes a socket path in the temporary folder. The policy lets a client own any name
        // and send to any other, which registering the fake and calling it both need.
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                       "</policy></busconfig>\n")
                       .arg(m_dir.filePath(QStringLiteral("bus")))
                       .toUtf8());
        // Closing writes out what is buffered, so the daemon reads a complete file.
        file.close();
        // With --nofork the daemon stays the process m_bus holds, so cleanupTestCase can end it;
        // --print-address puts the address on the output read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                     QStringLiteral("--config-file=") + config});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed (scripts/deps.sh installs it)");
        QVERIFY(m_bus.waitForReadyRead(30000)); // its address, once it listens
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // The folder has to exist, since show() reports a missing one instead of opening it. The
        // db.json the tests name in it isn't created here.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
    }
    void cleanupTestCase() {
        // Waiting after the kill keeps the QProcess from being destroyed with its process still
        // running.
        m_bus.kill();
        m_bus.waitForFinished();
    }
    void init() { m_opener = std::make_unique<StandInOpener>(); }
    void cleanup() { m_opener.reset(); }

    void asksForTheFileAsAUri_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("uri");
        QTest::newRow("data file") << "/home/ana/.local/share/VedoveRevuze/db.json"
                                   << "file:///home/ana/.local/share/VedoveRevuze/db.json";
        // A space becomes %20, the é its two UTF-8 bytes %C3%A9, and # becomes %23, as a bare #
        // would start a fragment and cut the name short. The slashes stay.
        QTest::newRow("spaces and accents") << QStringLiteral("/home/ana/Studio Files/Café/brief #2.pdf")
                                            << "file:///home/ana/Studio%20Files/Caf%C3%A9/brief%20%232.pdf";
    }
    void asksForTheFileAsAUri() {
        QFETCH(QString, path);
        QFETCH(QString, uri);
        QCOMPARE(ShowInFolder::itemUris(path), QStringList{uri});
    }

    void showsTheFileOrOpensItsFolder_data() {
        // What show() finds: either value ending in "file manager" registers the fake, "empty" is
        // a bus without one, and "none" is no connection at all.
        QTest::addColumn<QString>("bus");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("folderOpened");
        QTest::addColumn<bool>("folderRefused");
        QTest::newRow("file manager shows it") << "file manager" << true << false << false;
        // Both are expected here: the request reaches the file manager, and its error leads on to
        // opening the folder.
        QTest::newRow("file manager answers with an error")
            << "refusing file manager" << true << true << false;
        QTest::newRow("no file manager on the bus") << "empty" << false << true << false;
        QTest::newRow("no bus") << "none" << false << true << false;
        QTest::newRow("nothing opens the folder either") << "empty" << false << true << true;
    }
    void showsTheFileOrOpensItsFolder() {
        QFETCH(QString, bus);
        QFETCH(bool, asked);
        QFETCH(bool, folderOpened);
        QFETCH(bool, folderRefused);
        m_opener->setStatus(folderRefused ? 1 : 0);
        FreshDataDir data;
        Store store{data.options()};

        // Connection names are shared by the whole process, so the row's tag is put in them to
        // keep one row from meeting another's connection.
        const QString name = QStringLiteral("client-") + QString::fromLatin1(QTest::currentDataTag());
        // For "none" the path is one where nothing listens, so the client comes back unconnected.
        QDBusConnection client =
            bus == QLatin1String("none")
                ? QDBusConnection::connectToBus(
                      QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("nothing")), name)
                : QDBusConnection::connectToBus(m_address, name);
        FakeFileManager fake;
        fake.refuse = bus == QLatin1String("refusing file manager");
        const QString fakeName = QStringLiteral("manager-") + QString::fromLatin1(QTest::currentDataTag());
        // The fake has a connection of its own, so the request crosses the bus as it would between
        // two programs.
        QDBusConnection manager = QDBusConnection::connectToBus(m_address, fakeName);
        if (bus.endsWith(QLatin1String("file manager"))) {
            // The object goes up before the service name, so whoever sees the name finds something
            // there to answer.
            QVERIFY(manager.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(manager.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }

        const QString db = m_dir.filePath(QStringLiteral("data/db.json"));
        ShowInFolder::show(store, db, client);
        if (folderOpened) {
            TRY_COMPARE(m_opener->opened(),
                        QStringList{QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("data"))).toString()});
        } else {
            // Nothing is opened in this case, so the arrival of the request is what there is to
            // wait for.
            TRY_COMPARE(fake.shown.size(), 1);
            QTest::qWait(100); // the answer is in; nothing else opens
            QVERIFY(m_opener->opened().isEmpty());
        }
        // Only when the opener fails too does the user get an error, and it names the folder, not
        // the file.
        if (folderRefused)
            TRY_COMPARE(store.lastError(),
                        std::optional<QString>(QStringLiteral("No file manager could be opened for ") +
                                               m_dir.filePath(QStringLiteral("data")) + u'.'));
        else
            QCOMPARE(store.lastError(), std::nullopt);
        // Compared whole: exactly one request with one URI, or none.
        QCOMPARE(fake.shown, asked ? QList<QStringList>{ShowInFolder::itemUris(db)} : QList<QStringList>{});
        if (asked)
            QCOMPARE(fake.startupIds, QStringList{QString()});

        // In rows where the fake was never registered this merely returns false.
        manager.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::disconnectFromBus(fakeName);
        QDBusConnection::disconnectFromBus(name);
    }

    // A folder that has gone is said to be gone; nothing is asked to open it.
    void aFolderThatHasGoneIsSaidSo() {
        FreshDataDir data;
        Store store{data.options()};
        const QString gone = m_dir.filePath(QStringLiteral("moved"));
        // No connection was ever made under this name, so the object is an unconnected one and no
        // file manager can be reached.
        ShowInFolder::show(store, gone + QStringLiteral("/INV-7.pdf"),
                           QDBusConnection(QStringLiteral("none")));
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral("The folder ") + gone +
                                                           QStringLiteral(" isn't there any more.")));
        // With a name given, the message uses it instead of the path: contract.pdf, not the stored
        // 1F2E-contract.pdf.
        showInFolder(store, gone + QStringLiteral("/1F2E-contract.pdf"), QStringLiteral("contract.pdf"));
        QCOMPARE(store.lastError(),
                 std::optional<QString>(QStringLiteral("The folder of contract.pdf isn't there any more.")));
        // Time for a late opening to show up before the list is taken as empty.
        QTest::qWait(100);
        QVERIFY(m_opener->opened().isEmpty());
    }

    // A viewer xdg-open waited for, ended by the user after it showed the folder (xdg-open then
    // ends with 143), is no refusal.
    void aViewerEndedByTheUserIsNoRefusal() {
        // Unlike status 1 in the table above, which ends in an error, this one must leave
        // lastError() empty.
        m_opener->setStatus(143);
        FreshDataDir data;
        Store store{data.options()};
        ShowInFolder::show(store, m_dir.filePath(QStringLiteral("data/db.json")),
                           QDBusConnection(QStringLiteral("none")));
        TRY_COMPARE(m_opener->opened().size(), 1);
        // The opener's status may come in after the folder is recorded, so checking at once could
        // pass before an error had time to appear.
        QTest::qWait(200);
        QCOMPARE(store.lastError(), std::nullopt);
    }
};

TAMREL_TEST(ShowInFolderTest)

} // namespace ShowInFolderTestFile
#include "ShowInFolderTest.moc"
