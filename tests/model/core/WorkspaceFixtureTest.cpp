#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/Json.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
QByteArray fixture() {
    QFile file(fixturePath(QStringLiteral("db.json")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class WorkspaceFixtureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handWrittenWorkspaceRoundTrips() {
        const Database db = Json::decode<Database>(fixture());
        QCOMPARE(db.clients.size(), 2);
        QCOMPARE(db.clients[0].files->first().size, Q_INT64_C(5368709120));
        QVERIFY(!db.clients[0].files->isEmpty() && db.clients[1].files && db.clients[1].files->isEmpty());
        QVERIFY(!db.clients[1].credentials);
        QCOMPARE(db.projects.first().expenseList().size(), 1);
        QVERIFY(db.invoices.first().sentDetails);
        QCOMPARE(db.invoices.first().status(), InvoiceStatus::paid);
        QVERIFY(db.timer && !db.timer->taskId);
        QCOMPARE(db.bin.size(), 1);
        QCOMPARE(Json::decode<Client>(db.bin.first().record).name, QStringLiteral("Larkspur Bakery"));

        const QByteArray written = Json::encode(db);
        QVERIFY(written.contains("\"C0000000-0000-4000-8000-000000000002\"")); // lower case read, upper written
        const Database again = Json::decode<Database>(written);
        QVERIFY(again == db);
        QCOMPARE(Json::encode(again), written);
    }

    // The store reads its file with room for the parser to work in place; the bytes are the file's.
    void readingForDecodingKeepsEveryByte() {
        QFile file(fixturePath(QStringLiteral("db.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = Json::readAllForDecoding(file);
        QCOMPARE(bytes, fixture());
        QVERIFY(bytes.capacity() >= bytes.size() + 64);
        QVERIFY(Json::decode<Database>(bytes) == Json::decode<Database>(fixture()));
    }

    void rootDefaultsEveryKey() {
        const Database empty = Json::decode<Database>("{}");
        QVERIFY(empty == Database());
        const Database nulls = Json::decode<Database>(R"({"timer":null,"projects":null})");
        QVERIFY(!nulls.timer && nulls.projects.isEmpty());
        const auto keys = QJsonDocument::fromJson(Json::encode(Database())).object().keys();
        QCOMPARE(keys.size(), 12);
        QVERIFY(!keys.contains(QStringLiteral("timer")));
        // A running timer without a note fails the whole workspace.
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<Database>(
            R"({"timer":{"projectId":"B0000000-0000-4000-8000-000000000001","start":"2024-03-05T14:07:00Z"}})"));
    }

    void aBadValueDeepInsideNamesItsPath() {
        QByteArray bytes = fixture();
        bytes.replace("\"unitPrice\": 450", "\"unitPrice\": \"450\"");
        try {
            Json::decode<Database>(bytes);
            QFAIL("read a workspace with a bad line");
        } catch (const DecodeError& error) {
            QCOMPARE(error.path, QStringLiteral("invoices[0].lines[1].unitPrice"));
        }
    }
};

TAMREL_TEST(WorkspaceFixtureTest)
#include "WorkspaceFixtureTest.moc"
