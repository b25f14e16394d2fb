/*
 * Builds small databases in a fresh data folder and checks what the Lookups queries read back from
 * them: sorted and filtered lists, names for missing clients, contacts within a client, and which
 * team member counts as "me". Records are created first and put in with Store::update, and the
 * queries then read the result through store.db(). Ids are taken from the local copies, so the
 * comparisons rely on update keeping them.
 */
#include "TestSupport.h"

#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace LookupsTestFile {

class LookupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookups() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client beta = Client::create(QStringLiteral("beta"));
        Client upper = Client::create(QStringLiteral("Alpha"));
        Client lower = Client::create(QStringLiteral("alpha"));
        // Aardvark would sort before the other three names, so if archived clients were let
        // through, the first entry of the list would show it.
        Client archived = Client::create(QStringLiteral("Aardvark"));
        archived.archived = true;
        Contact person = Contact::create(QStringLiteral("Ann"));
        beta.contacts = {person};
        const QDateTime day(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        Invoice older = Invoice::create(), sameA = Invoice::create(), sameB = Invoice::create(),
                newer = Invoice::create();
        older.issueDate = day.addDays(-3);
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
        store.update([&](Database& db) {
            db.clients = {beta, upper, lower, archived};
            // The stored order matters: sameA comes before sameB with another invoice between
            // them, so the check below can tell a stable sort from one that shuffles equal dates.
            db.invoices = {older, sameA, sentToGone, sameB, newer};
        });

        QStringList names;
        for (const Client& c : Lookups::activeClients(store.db()))
            names.append(c.name);
        // Alpha and alpha differ in case alone and still have a fixed order, with beta after both.
        QCOMPARE(names, (QStringList{"Alpha", "alpha", "beta"}));

        QList<QUuid> order;
        for (const Invoice& i : Lookups::invoicesFor(store.db(), beta.id))
            order.append(i.id);
        // Newest issue date first, which gives +2 days, the two equal dates in stored order, then
        // -3 days.
        QCOMPARE(order, (QList<QUuid>{newer.id, sameA.id, sameB.id, older.id}));

        QVERIFY(!Lookups::client(store.db(), std::nullopt));
        QCOMPARE(Lookups::client(store.db(), lower.id)->name, QStringLiteral("alpha"));
        QCOMPARE(Lookups::clientName(store.db(), goneId), QStringLiteral("Gone Ltd"));
        QCOMPARE(Lookups::clientName(store.db(), QUuid::createUuid()), QStringLiteral("No client"));
        QCOMPARE(Lookups::clientName(store.db(), std::nullopt), QStringLiteral("No client"));
        QCOMPARE(Lookups::contact(store.db(), person.id, beta.id)->name, QStringLiteral("Ann"));
        // Ann exists, but under beta; a contact is looked up within the given client, so asking
        // with another client's id finds nothing.
        QVERIFY(!Lookups::contact(store.db(), person.id, upper.id));
        QVERIFY(Lookups::projectsFor(store.db(), beta.id).isEmpty());
    }

    void me() {
        FreshDataDir dir;
        Store store{dir.options()};
        // A new store already has a team member and a meId that names them; without both, the
        // dereferences here would fail.
        QCOMPARE(Lookups::me(store.db())->id, *store.db().settings.meId);
        TeamMember a = TeamMember::create(QStringLiteral("A")), b = TeamMember::create(QStringLiteral("B"));
        store.update([&](Database& db) {
            db.team = {a, b};
            db.settings.meId.reset();
        });
        // With meId unset, the first member of the team stands in.
        QCOMPARE(Lookups::me(store.db())->id, a.id);
        store.update([&](Database& db) { db.settings.meId = b.id; });
        QCOMPARE(Lookups::me(store.db())->id, b.id);
        store.update([](Database& db) { db.team.clear(); });
        // With no team left there is nobody to fall back on, so the result is empty.
        QVERIFY(!Lookups::me(store.db()));
    }
};

TAMREL_TEST(LookupsTest)

} // namespace LookupsTestFile
#include "LookupsTest.moc"
