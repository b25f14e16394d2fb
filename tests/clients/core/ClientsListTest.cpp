/*
 * Checks the list of clients from the stored data to the rows on screen. ClientsListModel turns
 * the clients of a Store into rows, and ClientsProxy sorts them and hides those that its
 * ClientsFilter doesn't let through. The tests read names through the proxy, so they see the order
 * a user sees, and change the store to check that the rows follow. The filter also works without a
 * model, when it describes an empty list from a Database alone.
 */
#include "TestSupport.h"

#include "clients/core/ClientsListModel.h"
#include "store/core/Store.h"

#include <QTest>

namespace ClientsListTestFile {

Client client(const QString& name, const QString& industry = {}, ClientStatus status = ClientStatus::active,
              bool archived = false, const QList<Contact>& contacts = {}) {
    Client made = Client::create(name);
    made.industry = industry;
    made.status = status;
    made.archived = archived;
    made.contacts = contacts;
    // Each client gets the same address and website, both with "hidden" in them, so a search for
    // that word finds everybody as soon as one of these fields is searched.
    made.address = QStringLiteral("1 Hidden Street");
    made.website = QStringLiteral("hidden.example");
    return made;
}

// Goes by proxy rows and not by model rows, so hidden clients are left out and the names come in
// sorted order.
QStringList names(const ClientsProxy& proxy) {
    QStringList out;
    for (int row = 0; row < proxy.rowCount(); ++row)
        out << proxy.index(row, 0).data().toString();
    return out;
}

class ClientsListTest : public QObject {
    Q_OBJECT

    static QList<Client> studio() {
        // The stored order is unsorted on purpose, and "acorn Ltd" comes before "Acorn Ltd", which
        // differs only in case. Dune and Elm House are archived. listFollowsTheWorkspace changes
        // the clients at positions 0 and 1, so moving them here changes what it tests.
        return {client(QStringLiteral("Bramble Co"), QStringLiteral("Retail"), ClientStatus::active, false,
                       {Contact::create(QStringLiteral("Ada Lane"), QStringLiteral("ada@bramble.example"))}),
                client(QStringLiteral("acorn Ltd"), QStringLiteral("Food & drink"), ClientStatus::paused),
                client(QStringLiteral("Cedar"), QStringLiteral("Healthcare"), ClientStatus::onboarding, false,
                       {Contact::create(QStringLiteral("Ben Ito"), QStringLiteral("ben@cedar.example")),
                        Contact::create(QStringLiteral("Cy Moss"), QStringLiteral("cy@elsewhere.example"))}),
                client(QStringLiteral("Dune"), QStringLiteral("Retail"), ClientStatus::former, true),
                client(QStringLiteral("Acorn Ltd"), QStringLiteral("Second of the name")),
                client(QStringLiteral("Elm House"), {}, ClientStatus::active, true)};
    }

private Q_SLOTS:
    void filterAndOrder_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("status"); // -1: all statuses
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("in use, by name without case, equal names in stored order")
            << "" << -1 << false << QStringList{"acorn Ltd", "Acorn Ltd", "Bramble Co", "Cedar"};
        // The archived side shows archived clients alone, not together with those in use.
        QTest::newRow("archived only") << "" << -1 << true << QStringList{"Dune", "Elm House"};
        QTest::newRow("status") << "" << int(ClientStatus::paused) << false << QStringList{"acorn Ltd"};
        QTest::newRow("status on the archived side")
            << "" << int(ClientStatus::former) << true << QStringList{"Dune"};
        // Part of an address is enough to match.
        QTest::newRow("contact e-mail") << "ben@cedar" << -1 << false << QStringList{"Cedar"};
        // All contacts of a client are searched, not just the first.
        QTest::newRow("second contact's name") << "cy moss" << -1 << false << QStringList{"Cedar"};
        // Dune is in retail too, but it is archived and stays hidden on this side.
        QTest::newRow("capitals find the same") << "RETAIL" << -1 << false << QStringList{"Bramble Co"};
        QTest::newRow("industry on the archived side") << "retail" << -1 << true << QStringList{"Dune"};
        QTest::newRow("address and website are not searched") << "hidden" << -1 << false << QStringList{};
        // The space isn't trimmed away. Each client in use has one in some searched field: Cedar
        // has none in its name but matches through its contact "Ben Ito".
        QTest::newRow("one space is a real search")
            << " " << -1 << false << QStringList{"acorn Ltd", "Acorn Ltd", "Bramble Co", "Cedar"};
        // Both acorns match the search, but the first is paused, so only the second passes both
        // conditions.
        QTest::newRow("search and status together")
            << "acorn" << int(ClientStatus::active) << false << QStringList{"Acorn Ltd"};
    }
    void filterAndOrder() {
        QFETCH(QString, search);
        QFETCH(int, status);
        QFETCH(bool, archived);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db.clients = studio(); });
        // Store, model and proxy are declared in this order so that they are destroyed in reverse,
        // the proxy first and the store last.
        ClientsListModel model(store);
        ClientsProxy proxy;
        proxy.setSourceModel(&model);
        ClientsFilter filter;
        filter.search = search;
        // With -1 the filter's status stays unset, which lets every status through.
        if (status >= 0)
            filter.status = ClientStatus(status);
        filter.showArchived = archived;
        proxy.setFilter(filter);
        QTEST(names(proxy), "shown");
    }

    void listFollowsTheWorkspace() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db.clients = studio(); });
        ClientsListModel model(store);
        ClientsProxy proxy;
        proxy.setSourceModel(&model);
        // Position 1 is "acorn Ltd". No filter is set on this proxy, and its default already hides
        // archived clients, so the row has to leave without a call to the proxy.
        store.update([](Database& db) { db.clients[1].archived = true; });
        QCOMPARE(names(proxy), (QStringList{"Acorn Ltd", "Bramble Co", "Cedar"}));
        // Renaming Bramble Co must also move its row: "Zinc" now sorts after Cedar.
        store.update([](Database& db) { db.clients[0].name = QStringLiteral("Zinc"); });
        QCOMPARE(names(proxy), (QStringList{"Acorn Ltd", "Cedar", "Zinc"}));
    }

    void emptyStates_data() {
        QTest::addColumn<QList<Client>>("clients");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("hint");
        const QList<Client> allArchived{client(QStringLiteral("Dune"), {}, ClientStatus::former, true)};
        const QList<Client> inUse{client(QStringLiteral("Cedar"))};
        const QString first = QStringLiteral("Add your first client with the + button.");
        const QString press = QStringLiteral("All your clients are archived. Press Archived to see them.");
        QTest::newRow("empty workspace") << QList<Client>{} << "" << false << "clients" << false << first;
        QTest::newRow("all archived") << allArchived << "" << false << "clients" << false << press;
        // There is no client in use that the search could hide, so the emptiness isn't blamed on
        // the search and `filtered` stays false.
        QTest::newRow("all archived, with a search")
            << allArchived << "x" << false << "clients" << false << press;
        // Here a client in use exists and only the search hides it, so the state counts as
        // filtered.
        QTest::newRow("search finds nothing") << inUse << "zzz" << false << "clients" << true << press;
        // The archived side has its own noun and gives no hint.
        QTest::newRow("no archived clients") << inUse << "" << true << "archived clients" << false << "";
    }
    void emptyStates() {
        QFETCH(QList<Client>, clients);
        QFETCH(QString, search);
        QFETCH(bool, archived);
        Database db;
        db.clients = clients;
        ClientsFilter filter;
        filter.search = search;
        filter.showArchived = archived;
        const ClientsFilter::EmptyState state = filter.emptyState(db);
        QTEST(state.noun, "noun");
        QTEST(state.filtered, "filtered");
        QTEST(state.hint, "hint");
    }

    void rowTexts() {
        FreshDataDir dir;
        Store store{dir.options()};
        // No industry is set, so the subtitle has to come from the contacts. Pat stands first in
        // the list and the other contact has "Primary" only in the name.
        Client noIndustry = client(QStringLiteral("Solo"), {}, ClientStatus::paused, false,
                                   {Contact::create(QStringLiteral("Pat"), {}, ContactRole::billing),
                                    Contact::create(QStringLiteral("Primary Person"))});
        Client noContacts = client(QStringLiteral("Bare"), QStringLiteral("Retail"));
        store.update([&](Database& db) { db.clients = {noIndustry, noContacts}; });
        // The model is read without a proxy, so the rows keep the stored order: 0 is Solo and 1 is
        // Bare.
        ClientsListModel model(store);
        // The first contact in stored order is shown, also when the role is billing.
        QCOMPARE(model.index(0).data(ClientsListModel::SubtitleRole).toString(), QStringLiteral("Pat"));
        QCOMPARE(model.index(0).data(ClientsListModel::StatusRole).toString(), QStringLiteral("Paused"));
        QCOMPARE(model.index(1).data(ClientsListModel::SubtitleRole).toString(), QStringLiteral("Retail"));
        // A client without invoices gets an empty text here, not an amount of zero.
        QCOMPARE(model.index(1).data(ClientsListModel::OutstandingRole).toString(), QString());
    }
};

TAMREL_TEST(ClientsListTest)

} // namespace ClientsListTestFile
#include "ClientsListTest.moc"
