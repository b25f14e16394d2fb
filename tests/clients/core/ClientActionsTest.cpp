/*
 * Runs the client actions against a store in a fresh data folder and reads the outcome back
 * through lookups. Several tests wrap an action in a trace, which tells how many changes and undo
 * steps it made, so undo behaviour is checked along with the data. Others fix the clock to control
 * the order of notes and activities. The sorting, contact and mail link helpers are called
 * directly on plain values.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "clients/core/ClientActions.h"
#include "model/core/Clock.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace ClientActionsTestFile {

class ClientActionsTest : public QObject {
    Q_OBJECT

    static QUuid addClient(Store& store, const QString& name = QStringLiteral("Acme")) {
        Client client = Client::create(name);
        store.update([&](Database& db) { db.clients.append(client); });
        return client.id;
    }
    // Gives a copy, which later actions don't update, so the tests call this again after each
    // change. The client must exist, since the lookup's result is dereferenced unchecked.
    static Client clientOf(const Store& store, const QUuid& id) { return *Lookups::client(store.db(), id); }

private Q_SLOTS:
    // The fixed time is shared by the whole process; without this reset it would leak from one
    // test into the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void newClientIsOneStepAndUnarchived() {
        FreshDataDir dir;
        Store store{dir.options()};
        QUuid id;
        // The id leaves the lambda through the capture, and the client is looked up by it once the
        // trace is over.
        const ActionTrace trace = traceAction(store, [&] { id = ClientActions::addClient(store); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        const Client made = clientOf(store, id);
        QCOMPARE(made.name, QStringLiteral("New client"));
        QCOMPARE(made.status, ClientStatus::onboarding);
        QCOMPARE(made.accountManagerId, store.db().settings.meId);
        QVERIFY(!made.archived && !made.files && !made.credentials);
    }

    void newInvoicesTakeTheNextNumbers() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = addClient(store);
        // Set before any invoice is made, because the new invoice's line takes its rate from this
        // setting.
        store.update([](Database& db) { db.settings.defaultVAT = 20; });
        const ActionTrace trace = traceAction(store, [&] { ClientActions::newInvoice(store, id); });
        QCOMPARE(trace.undoSteps, 1);
        ClientActions::newInvoice(store, id);
        const QList<Invoice> invoices = Lookups::invoicesFor(store.db(), id);
        QCOMPARE(invoices.size(), 2);
        // Sorted so that the test doesn't depend on the order the lookup returns. The zero-padded
        // numbers sort correctly as text.
        QStringList numbers{invoices[0].number, invoices[1].number};
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"INV-0001", "INV-0002"}));
        for (const Invoice& invoice : invoices) {
            QVERIFY(!invoice.sentAt && !invoice.projectId);
            QCOMPARE(invoice.lines.size(), 1);
            QCOMPARE(invoice.lines[0].vatRate, 20.0);
        }
        // An id that belongs to no client gives no invoice, reported as an empty optional.
        QCOMPARE(ClientActions::newInvoice(store, QUuid::createUuid()), std::nullopt);
    }

    // The primary contact is the first whose role is primary; it moves with the role, and without
    // one the first contact stands in.
    void newProjectTakesThePrimaryContact() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = addClient(store);
        // With no contacts at all there is nobody to stand in, so the result is empty.
        QCOMPARE(ClientActions::projectContact(clientOf(store, id)), std::nullopt);
        const QUuid first = *ClientActions::addContact(store, id);
        const QUuid second = *ClientActions::addContact(store, id);
        // The role depends on what is already there: the first contact added becomes primary, the
        // next a stakeholder.
        QCOMPARE(clientOf(store, id).contacts[0].role, ContactRole::primary);
        QCOMPARE(clientOf(store, id).contacts[1].role, ContactRole::stakeholder);
        QCOMPARE(ClientActions::projectContact(clientOf(store, id)), std::optional<QUuid>(first));

        // An edit is made on a copy and handed back whole. The second contact is promoted first
        // and the first demoted after, so for a moment both are primary; the end state is billing,
        // then primary.
        Contact moved = clientOf(store, id).contacts[1];
        moved.role = ContactRole::primary;
        ClientActions::editContact(store, id, moved);
        Contact demoted = clientOf(store, id).contacts[0];
        demoted.role = ContactRole::billing;
        ClientActions::editContact(store, id, demoted);
        const QUuid projectId = *ClientActions::newProject(store, id);
        const Project project = *Lookups::project(store.db(), projectId);
        QCOMPARE(project.contactId, std::optional<QUuid>(second));
        QCOMPARE(project.name, QStringLiteral("New project"));
        QVERIFY(project.number.has_value());

        // Removing the primary leaves the others as they are and the project's link alone.
        store.checkpoint();
        // The checkpoint just before makes the removal a step of its own, so the undo below brings
        // back the contact and nothing earlier.
        ClientActions::removeContact(store, id, second);
        QCOMPARE(clientOf(store, id).contacts.size(), 1);
        QCOMPARE(clientOf(store, id).contacts[0].role, ContactRole::billing);
        // Only the billing contact is left, so it stands in although its role isn't primary.
        QCOMPARE(ClientActions::projectContact(clientOf(store, id)), std::optional<QUuid>(first));
        // The project still holds the removed contact's id, so code that follows this link must
        // cope with finding no contact.
        QCOMPARE(Lookups::project(store.db(), projectId)->contactId, std::optional<QUuid>(second));
        store.undo();
        QCOMPARE(clientOf(store, id).contacts.size(), 2);

        // A later contact is a stakeholder even once the primary is gone.
        ClientActions::removeContact(store, id, second);
        ClientActions::addContact(store, id);
        QCOMPARE(clientOf(store, id).contacts.last().role, ContactRole::stakeholder);
        const Client bare = Client::create();
        QCOMPARE(ClientActions::projectContact(bare), std::nullopt);
    }

    void contactForListsProjectsOfAnyClientInOrder() {
        Database db;
        Project a = Project::create(QStringLiteral("A"));
        Project b = Project::create(QStringLiteral("B"), testId(9));
        Project c = Project::create(QStringLiteral("C"));
        a.contactId = testId(1);
        c.contactId = testId(1);
        b.contactId = testId(1);
        // B has a client and the others have none, and one project has no contact. The expected A,
        // B, C is therefore the list's own order with only the unlinked project left out, not
        // grouped by client.
        db.projects = {a, Project::create(QStringLiteral("None")), b, c};
        QStringList names;
        for (const Project& p : ClientActions::projectsOfContact(db, testId(1)))
            names << p.name;
        QCOMPARE(names, (QStringList{"A", "B", "C"}));
    }

    void mailLinks_data() {
        QTest::addColumn<QString>("email");
        // Surrounding blanks are trimmed, but an address with a comma, a question mark or a space
        // inside is refused outright rather than repaired.
        QTest::addColumn<QString>("url"); // empty: no link
        QTest::newRow("address") << "nadia@emberlay.example"
                                 << "mailto:nadia@emberlay.example";
        QTest::newRow("spaces around") << "  ann@x.example\t"
                                       << "mailto:ann@x.example";
        QTest::newRow("second address") << "a@x.example,b@y.example"
                                        << "";
        QTest::newRow("headers smuggled in") << "a@x.example?cc=b@y.example&body=hi"
                                             << "";
        QTest::newRow("space inside") << "a b@x.example"
                                      << "";
        QTest::newRow("no at sign") << "just text"
                                    << "";
        QTest::newRow("only spaces") << "   "
                                     << "";
    }
    void mailLinks() {
        QFETCH(QString, email);
        const auto url = ClientActions::mailUrl(email);
        // A missing link is turned into an empty string, so one text column can describe both
        // outcomes.
        QTEST(url ? url->toString() : QString(), "url");
        if (url)
            QCOMPARE(url->scheme(), QStringLiteral("mailto"));
    }

    void notesNewestFirst() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = addClient(store);
        const QDateTime today = localTime(2026, 6, 15, 9);
        Clock::setNow(today);
        ClientActions::addNote(store, id, QStringLiteral("  first, spaces kept \n"), testId(3));
        ClientActions::addNote(store, id, QStringLiteral("second, same moment"), std::nullopt);
        QVERIFY(!ClientActions::canAddNote(QStringLiteral(" \t\n ")));
        // A note of blanks alone must not be stored: three notes are expected below from four
        // calls.
        ClientActions::addNote(store, id, QStringLiteral(" \n\t"), std::nullopt);
        Clock::setNow(today.addSecs(60));
        ClientActions::addNote(store, id, QStringLiteral("later"), std::nullopt);
        QStringList texts;
        for (const Note& note : ClientActions::sortedNotes(clientOf(store, id).notes))
            texts << note.text;
        // Newest first, but the two notes of the same moment keep the order they were added in.
        // The stored text keeps its outer spaces and line break.
        QCOMPARE(texts, (QStringList{"later", "  first, spaces kept \n", "second, same moment"}));
        // The client's own list stays in the order of adding; only the sorted copy is newest
        // first. So index 0 is the first note, and index 1 below is "second, same moment".
        QCOMPARE(clientOf(store, id).notes[0].projectId, std::optional<QUuid>(testId(3)));
        const QUuid gone = clientOf(store, id).notes[1].id;
        store.checkpoint();
        ClientActions::deleteNote(store, id, gone);
        QCOMPARE(clientOf(store, id).notes.size(), 2);
        store.undo();
        QCOMPARE(clientOf(store, id).notes.size(), 3);
    }

    void activityOrderAndBlankSummaries_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("loggable");
        QTest::newRow("words") << "Called about the launch" << true;
        QTest::newRow("spaces") << "    " << false;
        QTest::newRow("spaces and tabs") << " \t " << false;
        // Differs from notes, where text made only of blanks and line breaks is refused.
        QTest::newRow("a line break counts") << " \n " << true;
        QTest::newRow("empty") << "" << false;
    }
    void activityOrderAndBlankSummaries() {
        QFETCH(QString, summary);
        QFETCH(bool, loggable);
        QCOMPARE(ClientActions::canLog(summary), loggable);
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = addClient(store);
        ClientActions::logActivity(store, id, ActivityKind::email, localTime(2026, 6, 15, 9), summary);
        // Logging applies the same rule as canLog itself, so a blank summary leaves the list empty
        // even when the caller didn't ask first.
        QCOMPARE(clientOf(store, id).activities.size(), loggable ? 1 : 0);
    }

    void activityNewestFirstFutureOnTop() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = addClient(store);
        // Noon on 15 June lies between the entries, which makes the one of 1 July a future one.
        Clock::setNow(localTime(2026, 6, 15, 12));
        const QDateTime today = localTime(2026, 6, 15, 9);
        ClientActions::logActivity(store, id, ActivityKind::call, today, QStringLiteral("today, first"));
        ClientActions::logActivity(store, id, ActivityKind::meeting, localTime(2026, 7, 1, 10),
                                   QStringLiteral("future"));
        ClientActions::logActivity(store, id, ActivityKind::email, today, QStringLiteral("today, second"));
        ClientActions::logActivity(store, id, ActivityKind::other, localTime(2026, 6, 1),
                                   QStringLiteral("past"));
        QStringList summaries;
        for (const Activity& entry : ClientActions::sortedActivities(clientOf(store, id).activities))
            summaries << entry.summary;
        // Sorted by the entry's own time and not by when it was logged: 1 July, the two at 9:00 on
        // 15 June in the order logged, then 1 June.
        QCOMPARE(summaries, (QStringList{"future", "today, first", "today, second", "past"}));
        // The stored list keeps the order of logging, so the meeting is second here though it
        // sorts to the top.
        QCOMPARE(clientOf(store, id).activities[1].kind, ActivityKind::meeting);
        QCOMPARE(ClientActions::kindLabel(ActivityKind::email), QStringLiteral("Email"));
    }

    void actionsOnAGoneClientDoNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid gone = QUuid::createUuid();
        const ActionTrace trace = traceAction(store, [&] {
            ClientActions::setArchived(store, gone, true);
            ClientActions::addContact(store, gone);
            ClientActions::addNote(store, gone, QStringLiteral("x"), std::nullopt);
            ClientActions::newProject(store, gone);
        });
        // One count covers all four calls: a single change from any of them would fail the test.
        QCOMPARE(trace.changes, 0);
    }
};

TAMREL_TEST(ClientActionsTest)

} // namespace ClientActionsTestFile
#include "ClientActionsTest.moc"
