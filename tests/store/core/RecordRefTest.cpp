/*
 * Checks RecordRef, a handle that finds a record by its id in one of the database's lists and
 * reads or writes it through the store. The tests seed a list with Store::update, make the handle,
 * then change the store both through it and behind its back. They cover a record that has since
 * gone, two records with one id, and how quick writes are grouped for undo.
 */
#include "TestSupport.h"

#include "store/core/RecordRef.h"
#include "store/core/Store.h"

#include <QTest>

namespace RecordRefTestFile {

class RecordRefTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_dir.emplace(); }
    // Runs after the test's local store has been destroyed, so the folder outlives the store that
    // uses it.
    void cleanup() { m_dir.reset(); }

    void readsAndWritesThroughTheStore() {
        Store store{m_dir->options()};
        Invoice first = Invoice::create();
        first.number = QStringLiteral("INV-1");
        Invoice second = Invoice::create();
        second.number = QStringLiteral("INV-2");
        store.update([&](Database& db) { db.invoices = {first, second}; });

        // Making a handle for an id that is not in the list gives nothing, so callers must test
        // the result before using it.
        QVERIFY(!RecordRef<Invoice>::make(store, &Database::invoices, QUuid::createUuid()));
        auto ref = RecordRef<Invoice>::make(store, &Database::invoices, second.id);
        QVERIFY(ref);
        Invoice edited = ref->get();
        edited.notes = QStringLiteral("Thanks");
        // Set replaces the whole record at the place where its id is found; the first invoice must
        // stay equal to its original.
        ref->set(edited);
        QCOMPARE(store.db().invoices.size(), 2);
        QCOMPARE(store.db().invoices[0], first);
        QCOMPARE(store.db().invoices[1].notes, QStringLiteral("Thanks"));
        // Reading always gives the current record.
        store.update([](Database& db) { db.invoices[1].number = QStringLiteral("INV-9"); });
        QCOMPARE(ref->get().number, QStringLiteral("INV-9"));
    }

    void goneRecordReadsAsItWasAndIgnoresWrites() {
        Store store{m_dir->options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        auto ref = RecordRef<Client>::make(store, &Database::clients, client.id);
        QVERIFY(ref);
        store.update([](Database& db) { db.clients.clear(); });
        // Closes the step made by the updates above, so that the count taken next is steady and an
        // extra step could come only from the write below.
        store.checkpoint();
        const int steps = store.undoStack().size();

        QVERIFY(!ref->exists());
        // The handle keeps the last known copy, so a reader still gets Acme after the record has
        // left the store.
        QCOMPARE(ref->get().name, QStringLiteral("Acme"));
        Client renamed = client;
        renamed.name = QStringLiteral("Other");
        // Writing to a gone record must not add it again, nor leave an undo step for a change that
        // did not happen.
        ref->set(renamed);
        QVERIFY(store.db().clients.isEmpty());
        QVERIFY(!store.canRedo());
        QCOMPARE(store.undoStack().size(), steps);
    }

    void duplicateIdsUseTheFirst() {
        Store store{m_dir->options()};
        TaskItem task = TaskItem::create(QStringLiteral("One"));
        // Copying the task copies its id too, which gives two records that the handle cannot tell
        // apart by id. Reads and edits both go to the one stored first.
        TaskItem twin = task;
        twin.title = QStringLiteral("Two");
        store.update([&](Database& db) { db.tasks = {task, twin}; });
        auto ref = RecordRef<TaskItem>::make(store, &Database::tasks, task.id);
        QCOMPARE(ref->get().title, QStringLiteral("One"));
        ref->edit([](TaskItem& t) { t.title = QStringLiteral("Edited"); });
        QCOMPARE(store.db().tasks[0].title, QStringLiteral("Edited"));
        QCOMPARE(store.db().tasks[1].title, QStringLiteral("Two"));
    }

    void quickWritesUndoAsOneStep() {
        Store store{m_dir->options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        // Separates the seeding from the edits; without it, the undo could take the client away as
        // well.
        store.checkpoint();
        auto ref = RecordRef<Client>::make(store, &Database::clients, client.id);
        for (const char* name : {"Acme L", "Acme Lt", "Acme Ltd"})
            ref->edit([&](Client& c) { c.name = QString::fromLatin1(name); });
        // The three edits follow each other with no checkpoint between them, so one undo goes back
        // to Acme and not to "Acme Lt".
        store.undo();
        QCOMPARE(store.db().clients[0].name, QStringLiteral("Acme"));
    }

private:
    std::optional<FreshDataDir> m_dir;
};

TAMREL_TEST(RecordRefTest)

} // namespace RecordRefTestFile
#include "RecordRefTest.moc"
