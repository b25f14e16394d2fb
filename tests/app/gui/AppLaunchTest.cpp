/*
 * Follows the start-up path on a fresh data folder: AppLaunch::storeOptions() sets up a Store and,
 * in the first-launch tests, AppLaunch::loaded() then finishes the launch. The tests check what is
 * opened or saved, and that the program's own changes don't become undo steps.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Json.h"

#include "app/gui/AppLaunch.h"
#include "store/core/Store.h"

#include <QStandardPaths>
#include <QTest>

namespace AppLaunchTestFile {

class AppLaunchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDataFolder() {
        {
            // The block destroys `dir` before the variable is read below.
            FreshDataDir dir;
            QCOMPARE(AppLaunch::dataFolder(), dir.path());
        }
        const QByteArray previous = qgetenv("BRINDLEPAD_DATA_DIR");
        // Set but empty must count as no folder given, which leads to the standard location.
        qputenv("BRINDLEPAD_DATA_DIR", "");
        QCOMPARE(AppLaunch::dataFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/VedoveRevuze"));
        // If the variable wasn't set before, it stays behind empty, which dataFolder() takes as
        // the default.
        qputenv("BRINDLEPAD_DATA_DIR", previous);
    }

    void firstLaunchOpensTheSetup() {
        FreshDataDir dir;
        const QStringList arguments{QStringLiteral("tamrel-studio")};
        Store store{AppLaunch::storeOptions(arguments)};
        AppLaunch::loaded(store, arguments);
        QCOMPARE(store.folder(), dir.path());
        QVERIFY(store.showSetup());
        QVERIFY(!store.canUndo());
    }

    void firstLaunchWithDemoSavesTheSampleStudio() {
        FreshDataDir dir;
        const QStringList arguments{QStringLiteral("tamrel-studio"), QStringLiteral("--demo")};
        Store store{AppLaunch::storeOptions(arguments)};
        AppLaunch::loaded(store, arguments);
        QVERIFY(!store.showSetup());
        QVERIFY(!store.canUndo());
        // The test asks for no save, so the sample must be on the disk once loaded() returns.
        const Database saved = storedWorkspace(dir);
        QVERIFY(!saved.clients.isEmpty());
        QCOMPARE(saved.invoices.size(), store.db().invoices.size());
        for (const Project& project : saved.projects)
            QVERIFY(project.number && !project.number->isEmpty());
    }

    // What a client received is frozen on load and on every save, without an undo step.
    void sentDocumentsKeepTheirDetails() {
        FreshDataDir dir;
        const QStringList arguments{QStringLiteral("tamrel-studio")};
        Client client = Client::create(QStringLiteral("Petalwick Flowers"));
        Invoice sent = Invoice::create();
        sent.clientId = client.id;
        sent.sentAt = Clock::now();
        Database stored;
        stored.clients = {client};
        stored.invoices = {sent};
        // Written before the Store is made, with a sending date but no sentDetails, so that
        // loading has something to fill in.
        dir.write(QStringLiteral("db.json"), Json::encode(stored));

        Store store{AppLaunch::storeOptions(arguments)};
        QVERIFY(store.db().invoices[0].sentDetails);
        QVERIFY(!store.canUndo());

        Invoice later = Invoice::create();
        later.clientId = client.id;
        store.update([&](Database& db) { db.invoices.append(later); });
        // undo() returns to this point. The invoice is added before it and marked sent after it,
        // so after the undo invoices[1] still exists but is unsent.
        store.checkpoint();
        store.update([&](Database& db) { db.invoices[1].sentAt = Clock::now(); });
        QVERIFY(store.saveNow().ok());
        // Read back from the file, which shows that the details were filled in by the save itself.
        QVERIFY(storedWorkspace(dir).invoices[1].sentDetails);
        store.undo();
        QVERIFY2(!store.db().invoices[1].sentAt, "one undo takes back the sending, not the upkeep");
    }
};

TAMREL_TEST(AppLaunchTest)

} // namespace AppLaunchTestFile
#include "AppLaunchTest.moc"
