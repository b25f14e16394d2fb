/*
 * Checks the store's read-side lookups against databases written through update(). One test covers
 * sorted and filtered lists, single records and fallback names; the other follows how the current
 * team member is chosen as the team and the setting change.
 */
#include "TestSupport.h"

#include "store/core/Store.h"

#include <QTest>

class StoreLookupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookups() {
        FreshDataDir dir;
        Store store{QStringList()};
        Client beta = Client::create(QStringLiteral("beta"));
        Client upper = Client::create(QStringLiteral("Alpha"));
        Client lower = Client::create(QStringLiteral("alpha"));
        // This name would sort before the others, so its absence from the result shows that
        // archived clients are filtered out.
        Client archived = Client::create(QStringLiteral("Aardvark"));
        archived.archived = true;
        Contact person = Contact::create(QStringLiteral("Ann"));
        beta.contacts = {person};
        const QDateTime day(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        Invoice older = Invoice::create(), sameA = Invoice::create(), sameB = Invoice::create(), newer = Invoice::create();
        older.issueDate = day.addDays(-3);
        // The shared date sets up a tie: sameA is stored before sameB and must stay ahead of it in
        // the newest-first list.
        sameA.issueDate = sameB.issueDate = day;
        newer.issueDate = day.addDays(2);
        for (Invoice* i : {&older, &sameA, &sameB, &newer})
            i->clientId = beta.id;
        // A client that is gone is still named from what was printed on its sent invoice.
        const QUuid goneId = QUuid::createUuid();
        Invoice sentToGone = Invoice::create();
        sentToGone.sentDetails = SentDetails{};
        sentToGone.sentDetails->clientId = goneId;
        sentToGone.sentDetails->client = SentDetails::Party{QStringLiteral("Gone Ltd"), {}, {}, {}, {}};
        // beta is stored first but expected last among the names, and the invoices are stored
        // oldest first but expected newest first, so neither result can come from storage order
        // alone.
        store.update([&](Database& db) {
            db.clients = {beta, upper, lower, archived};
            db.invoices = {older, sameA, sentToGone, sameB, newer};
        });

        QStringList names;
        for (const Client& c : store.activeClients())
            names.append(c.name);
        QCOMPARE(names, (QStringList{"Alpha", "alpha", "beta"}));

        QList<QUuid> order;
        for (const Invoice& i : store.invoicesFor(beta.id))
            order.append(i.id);
        QCOMPARE(order, (QList<QUuid>{newer.id, sameA.id, sameB.id, older.id}));

        QVERIFY(!store.client(std::nullopt));
        QCOMPARE(store.client(lower.id)->name, QStringLiteral("alpha"));
        QCOMPARE(store.clientName(goneId), QStringLiteral("Gone Ltd"));
        QCOMPARE(store.clientName(QUuid::createUuid()), QStringLiteral("No client"));
        QCOMPARE(store.clientName(std::nullopt), QStringLiteral("No client"));
        QCOMPARE(store.contact(person.id, beta.id)->name, QStringLiteral("Ann"));
        // A contact is looked up within the given client: Ann belongs to beta, so asking under
        // another existing client finds nothing.
        QVERIFY(!store.contact(person.id, upper.id));
        QVERIFY(store.projectsFor(beta.id).isEmpty());
    }

    void me() {
        FreshDataDir dir;
        Store store{QStringList()};
        // A new store already has a team member and a meId pointing at it; both dereferences here
        // rely on that.
        QCOMPARE(store.me()->id, *store.db().settings.meId);
        TeamMember a = TeamMember::create(QStringLiteral("A")), b = TeamMember::create(QStringLiteral("B"));
        store.update([&](Database& db) {
            db.team = {a, b};
            db.settings.meId.reset();
        });
        // With meId unset, the first member of the team stands in.
        QCOMPARE(store.me()->id, a.id);
        store.update([&](Database& db) { db.settings.meId = b.id; });
        QCOMPARE(store.me()->id, b.id);
        // meId still holds b's id here, but with no team left there is no member to return, so the
        // result is null.
        store.update([](Database& db) { db.team.clear(); });
        QVERIFY(!store.me());
    }
};

TAMREL_TEST(StoreLookupsTest)
#include "StoreLookupsTest.moc"
