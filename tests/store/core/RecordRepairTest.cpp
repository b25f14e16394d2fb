#include "TestSupport.h"

#include "model/core/Client.h"
#include "model/core/RecordList.h"
#include "store/core/RecordRepair.h"

#include <QTest>

namespace RecordRepairTestFile {

const QUuid ownerId = testId(1);
const QUuid neighbourId = testId(2);

Client client(const QUuid& id, const QString& name) {
    Client record = Client::create(name);
    record.id = id;
    return record;
}

class RecordRepairTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two snapshots whose lists differ (a neighbour edited) but hold the owner's record as one
    // object, and a third that shares the first's whole list: the record is repaired once, and
    // every copy that held it holds the one repaired object after.
    void copiesThatSharedTheRecordShareItsRepair_data() {
        QTest::addColumn<bool>("needsRepair");
        QTest::addRow("repaired") << true;
        QTest::addRow("needs none") << false;
    }
    void copiesThatSharedTheRecordShareItsRepair() {
        QFETCH(bool, needsRepair);
        RecordList<Client> first;
        first << client(ownerId, QStringLiteral("Acme")) << client(neighbourId, QStringLiteral("Neighbour"));
        RecordList<Client> second = first;
        second.editById(neighbourId)->name = QStringLiteral("Neighbour renamed");
        RecordList<Client> third = first;
        QVERIFY(!second.sharesStorageWith(first));
        QVERIFY(second.sharesWith(0, first, 0));
        const RecordList<Client> firstBefore = first;
        const RecordList<Client> secondBefore = second;

        int fixes = 0;
        RecordRepair<Client> repair(ownerId, [&](const Client& owner) -> std::optional<Client> {
            ++fixes;
            if (!needsRepair)
                return std::nullopt;
            Client fixed = owner;
            fixed.website = QStringLiteral("acme.example");
            return fixed;
        });
        repair.apply(first);
        repair.apply(second);
        repair.apply(third);

        QCOMPARE(fixes, 1);
        QCOMPARE(first.byId(ownerId)->website, needsRepair ? QStringLiteral("acme.example") : QString());
        QCOMPARE(first.byId(ownerId), second.byId(ownerId));
        QCOMPARE(first.byId(ownerId), third.byId(ownerId));
        QVERIFY(third.sharesStorageWith(first));
        QVERIFY(second.sharesWith(1, secondBefore, 1)); // the neighbour is left as it was
        QCOMPARE(second.byId(neighbourId)->name, QStringLiteral("Neighbour renamed"));
        // Nothing to repair: each list is the one it was.
        QCOMPARE(first.sharesStorageWith(firstBefore), !needsRepair);
        QCOMPARE(second.sharesStorageWith(secondBefore), !needsRepair);
    }
};

TAMREL_TEST(RecordRepairTest)

} // namespace RecordRepairTestFile
#include "RecordRepairTest.moc"
