/*
 * Checks which entries the client and project pickers offer for a given selection. Each test fills
 * a store in a fresh data directory, asks PickerOptions for its list and compares the texts in
 * order. The list starts with the entry for no choice, goes on with the selectable records by
 * name, and ends with the selected record if it isn't among those. The store's invoices and quotes
 * matter too, because a record that is gone can still take its name from them.
 */
#include "TestSupport.h"

#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/core/PickerOptions.h"

#include <QTest>

namespace PickerOptionsTestFile {

// Keeps the order of the options, so comparing the result checks sorting as well as content.
QStringList texts(const QList<PickerOptions::Option>& options) {
    QStringList result;
    for (const auto& option : options)
        result << option.text;
    return result;
}

class PickerOptionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clientEntries_data() {
        // The number is an index into the ids array in clientEntries(), so the two must keep the
        // same order.
        QTest::addColumn<int>("selected"); // 0 none, 1 live, 2 archived, 3 binned, 4 frozen, 5 unknown
        QTest::addColumn<QStringList>("entries");
        const QStringList live{"No client", "acme", "Beta"};
        QTest::newRow("nothing selected") << 0 << live;
        QTest::newRow("live client") << 1 << live;
        QTest::newRow("archived") << 2 << (live + QStringList{"Old Co (archived)"});
        QTest::newRow("still in the bin") << 3 << (live + QStringList{"Gone Ltd (deleted)"});
        QTest::newRow("named on a sent invoice") << 4 << (live + QStringList{"Frozen plc (deleted)"});
        QTest::newRow("unknown") << 5 << (live + QStringList{"Client (deleted)"});
    }
    void clientEntries() {
        QFETCH(int, selected);
        QFETCH(QStringList, entries);
        FreshDataDir dir;
        Store store{dir.options()};
        Client beta = Client::create(QStringLiteral("Beta"));
        Client acme = Client::create(QStringLiteral("acme"));
        Client old = Client::create(QStringLiteral("Old Co"));
        old.archived = true;
        Client gone = Client::create(QStringLiteral("Gone Ltd"));
        // No stored client has this id. Its name exists only in the sent invoice's details, which
        // is where "Frozen plc" has to come from.
        const QUuid frozenId = QUuid::createUuid();
        Invoice sent = Invoice::create();
        sent.sentAt = Clock::now();
        sent.sentDetails = SentDetails{};
        sent.sentDetails->clientId = frozenId;
        sent.sentDetails->client = SentDetails::Party{QStringLiteral("Frozen plc"), {}, {}, {}, {}};
        // Beta is stored before acme, while the expected list has acme first. Stored order would
        // fail, and so would a case-sensitive sort, which puts "B" before "a".
        store.update([&](Database& db) {
            db.clients = {beta, acme, old, gone};
            db.invoices = {sent};
        });
        // Comes after the update, which assigns the whole client list and so has to put this
        // client there first.
        Bin::binClient(store, gone.id);
        const std::optional<QUuid> ids[] = {std::nullopt, acme.id,  old.id,
                                            gone.id,      frozenId, QUuid::createUuid()};
        const auto options = PickerOptions::clients(store, ids[selected], QStringLiteral("No client"));
        QCOMPARE(texts(options), entries);
        QCOMPARE(options.first().id, std::nullopt);
        // From 2 on, the selected client is the extra entry at the end and must keep its id, even
        // if nothing is known about it. For 0 and 1 nothing is appended, so the last entry is Beta
        // and not the selection.
        if (selected >= 2)
            QCOMPARE(options.last().id, ids[selected]);
    }

    void projectEntries() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        Project web = Project::create(QStringLiteral("website"), acme.id);
        Project brand = Project::create(QStringLiteral("Brand"), acme.id);
        // This project's client id belongs to nobody else here. Only projects are stored in this
        // test, so filtering by client has to work from the ids they carry.
        Project other = Project::create(QStringLiteral("Apps"), QUuid::createUuid());
        Project loose = Project::create(QStringLiteral("Zine"));
        Project twin = Project::create(QStringLiteral("Brand"), acme.id);
        store.update([&](Database& db) { db.projects = {web, brand, other, loose, twin}; });
        // The number is read back from the store, not from the local copy made before the update.
        // Call it only for projects already stored there, since the lookup's result is
        // dereferenced directly.
        auto numbered = [&](const Project& p) {
            return *Lookups::project(store.db(), p.id)->number + QLatin1Char(' ') + p.name;
        };

        // All projects by name whatever the case; equal names in stored order.
        QCOMPARE(
            texts(PickerOptions::projects(store, std::nullopt, std::nullopt, QStringLiteral("All projects"))),
            QStringList({"All projects", numbered(other), numbered(brand), numbered(twin), numbered(web),
                         numbered(loose)}));
        // One client's projects; another client's selected project comes last without a suffix.
        QCOMPARE(
            texts(PickerOptions::projects(store, other.id, acme.id, QStringLiteral("No project"))),
            QStringList({"No project", numbered(brand), numbered(twin), numbered(web), numbered(other)}));

        // A deleted project: its frozen name on a sent quote, else "Project".
        const QUuid goneId = QUuid::createUuid();
        // Only the frozen details name this project: number "P-0009" and name "Old site" join to
        // "P-0009 Old site", and the suffix marks it as deleted.
        Quote quote = Quote::create();
        quote.sentDetails = SentDetails{};
        quote.sentDetails->projectId = goneId;
        quote.sentDetails->project = SentDetails::Job{QStringLiteral("Old site"), QStringLiteral("P-0009")};
        store.update([&](Database& db) { db.quotes = {quote}; });
        QCOMPARE(texts(PickerOptions::projects(store, goneId, acme.id, QStringLiteral("No project"))).last(),
                 QStringLiteral("P-0009 Old site (deleted)"));
        // No quote mentions this new id, so the entry falls back to the general word and has no
        // number in front.
        QCOMPARE(texts(PickerOptions::projects(store, QUuid::createUuid(), std::nullopt, QString())).last(),
                 QStringLiteral("Project (deleted)"));
    }
};

TAMREL_TEST(PickerOptionsTest)

} // namespace PickerOptionsTestFile
#include "PickerOptionsTest.moc"
