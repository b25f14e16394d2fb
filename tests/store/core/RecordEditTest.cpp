/*
 * Runs RecordEdit::edit on a stored client and checks that an edit which alters the record is one
 * change and one undo step, while an edit with no effect, or for an id that is not stored, leaves
 * the store alone. Each data row seeds the store first, so that the trace covers nothing but the
 * edit.
 */
#include "StoreTesting.h"

#include "store/core/RecordEdit.h"

#include <QTest>

namespace RecordEditTestFile {

// Editing one record by id: one change when something changed, none otherwise.
class RecordEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Replacing the optional's value removes the folder of the previous row, so no row starts from
    // another's saved data.
    void init() { m_dir.emplace(); }

    void editsOnlyWhatChanges_data() {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("a new name") << "Acme Ltd" << false << true << "Acme Ltd";
        QTest::newRow("the same name") << "Acme" << false << false << "Acme";
        QTest::newRow("the record is gone") << "Acme Ltd" << true << false << "Other";
    }
    void editsOnlyWhatChanges() {
        QFETCH(QString, newName);
        QFETCH(bool, gone);
        QFETCH(bool, written);
        QFETCH(QString, nameAfter);
        Store store{m_dir->options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        const Client other = Client::create(QStringLiteral("Other"));
        // For a gone record another client is stored instead, so an edit that hit the wrong record
        // would show as a changed name.
        store.update([&](Database& db) { db.clients = {gone ? other : acme}; });
        bool result = false;
        // The result is carried out by reference because the traced action itself returns the
        // counts of changes and undo steps.
        const ActionTrace trace = traceAction(store, [&] {
            result = RecordEdit::edit(store, &Database::clients, acme.id, [&](Client& c) { c.name = newName; });
        });
        QCOMPARE(result, written);
        QCOMPARE(trace.changes, written ? 1 : 0);
        QCOMPARE(trace.undoSteps, written ? 1 : 0);
        QCOMPARE(store.db().clients[0].name, nameAfter);
    }

private:
    std::optional<FreshDataDir> m_dir;
};

TAMREL_TEST(RecordEditTest)

} // namespace RecordEditTestFile
#include "RecordEditTest.moc"
