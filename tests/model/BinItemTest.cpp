/*
 * Checks how a bin item is stored, refused, created and expired. Most tests start from one sample
 * item: it is encoded, sometimes damaged in a single place, and decoded again, and a failed decode
 * has to name the path of the damage. The expiry test replaces only the sample's deletion time.
 * The create test fixes the shared clock, which is cleared again after each test.
 */
#include "JsonEditing.h"
#include "TestSupport.h"

#include "model/BinItem.h"
#include "model/Clock.h"

#include <QTest>

namespace {

// Pads n with zeros to twelve digits for the last group, so uuid(2) ends in 000000000002. Fixed
// ids make two calls of sampleItem() equal.
QUuid uuid(int n) {
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

BinItem sampleItem() {
    BinItem item;
    item.id = uuid(1);
    item.kind = BinKind::invoice;
    item.title = QStringLiteral("INV-0042");
    item.subtitle = QStringLiteral("Acme · £120.00");
    item.deletedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    // The record's own JSON, plus bytes that are not text at all: kept byte for byte.
    item.record =
        QByteArray("{\n  \"id\" : \"00000000-0000-4000-8000-000000000009\"\n}") + QByteArray("\0\xff\x80", 3);
    // Two different links are needed: one test swaps them, and another damages the entry at index
    // 1.
    item.links = {uuid(2), uuid(3)};
    return item;
}

} // namespace

class BinItemTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and data row, failed ones included, so a fixed
    // time can't leak into the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void roundTripKeepsTheRecordByteForByte() {
        const BinItem item = sampleItem();
        const QByteArray json = Json::encodeCompact(item);
        QVERIFY(json.contains("\"kind\":\"invoice\""));
        // The record holds a zero byte and bytes that aren't valid UTF-8, which a JSON string
        // can't carry as they are, hence Base64.
        QVERIFY(json.contains("\"record\":\"" + item.record.toBase64() + "\""));
        const BinItem back = Json::decode<BinItem>(json);
        QVERIFY(back == item);
        QCOMPARE(back.record, item.record);
        QCOMPARE(qHash(back), qHash(item));

        // Same links in the other order: equality depends on order, not just on membership.
        BinItem other = item;
        other.links = {uuid(3), uuid(2)};
        QVERIFY(!(other == item));
    }

    // Qt Test pairs this with the function of the same name without "_data". The path column
    // serves twice, as the place to edit and as the path the error must report.
    void everyKeyIsRequired_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        const QJsonValue removed(QJsonValue::Undefined);
        for (const char* key : {"id", "kind", "title", "subtitle", "deletedAt", "record", "links"})
            QTest::newRow(key) << QString::fromLatin1(key) << removed;
        // Null is refused although an empty list is accepted, as emptyLinksRead shows.
        QTest::newRow("null links") << "links" << QJsonValue(QJsonValue::Null);
        QTest::newRow("kind not stored") << "kind" << QJsonValue("supplier");
        QTest::newRow("kind in other case") << "kind" << QJsonValue("Invoice");
        QTest::newRow("record not Base64") << "record" << QJsonValue("not base64!");
        // The error has to point at the bad element, not just at the list.
        QTest::newRow("bad link") << "links[1]" << QJsonValue("xyz");
    }
    void everyKeyIsRequired() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        const QByteArray json =
            JsonEditing::edited(Json::encodeCompact(sampleItem()), path,
                                value.isUndefined() ? std::nullopt : std::optional<QJsonValue>(value));
        // QFAIL returns from the function without throwing, so a decode that wrongly succeeds
        // isn't caught below.
        try {
            Json::decode<BinItem>(json);
            QFAIL("read a bin item that should fail");
        } catch (const DecodeError& e) {
            QCOMPARE(e.path, path);
        }
    }

    void emptyLinksRead() {
        const QByteArray json = JsonEditing::edited(Json::encodeCompact(sampleItem()), "links", QJsonArray());
        QVERIFY(Json::decode<BinItem>(json).links.isEmpty());
    }

    void kinds() {
        QStringList values;
        for (BinKind kind : allCases<BinKind>())
            values << rawValue(kind);
        // Pins both spelling and order. These strings are what encoding writes as "kind", so a
        // renamed one would leave stored items unreadable.
        QCOMPARE(values, (QStringList{"client", "project", "task", "invoice", "quote", "recurring"}));
    }

    void createStampsNow() {
        const QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30), Qt::UTC);
        Clock::setNow(now);
        const BinItem item =
            BinItem::create(BinKind::quote, QStringLiteral("Q-1"), QStringLiteral("x"), "{}");
        QVERIFY(!item.id.isNull());
        QVERIFY(item.id != BinItem::create(BinKind::quote, {}, {}, {}).id);
        QCOMPARE(item.deletedAt, now);
        QCOMPARE(item.kind, BinKind::quote);
        QVERIFY(item.links.isEmpty());
    }

    void expiryIsThirtyCalendarDays_data() {
        QTest::addColumn<QDateTime>("deletedAt");
        QTest::addColumn<QDateTime>("expiresAt");
        const auto local = [](int y, int m, int d, int h, int min) {
            return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
        };
        // June has 30 days, so 30 days on from 1 June is 1 July.
        QTest::newRow("plain") << local(2024, 6, 1, 9, 15) << local(2024, 7, 1, 9, 15);
        // Same clock time, so one hour short of 30 × 24 hours over the spring change.
        QTest::newRow("over the spring change") << local(2024, 3, 20, 12, 0) << local(2024, 4, 19, 12, 0);
        // 21 days to 31 October and 9 more give 9 November. Where clocks go back in between, 30 ×
        // 24 hours would end at 23:30 on 8 November, a different day.
        QTest::newRow("over the autumn change") << local(2024, 10, 10, 0, 30) << local(2024, 11, 9, 0, 30);
    }
    void expiryIsThirtyCalendarDays() {
        QFETCH(QDateTime, deletedAt);
        QFETCH(QDateTime, expiresAt);
        BinItem item = sampleItem();
        // The item holds UTC, yet the days must be counted on the local calendar, so the result is
        // compared both as an instant and as a local time of day.
        item.deletedAt = deletedAt.toUTC();
        QCOMPARE(item.expiresAt(), expiresAt.toUTC());
        QCOMPARE(item.expiresAt().toLocalTime().time(), deletedAt.time());
    }
};

TAMREL_TEST(BinItemTest)
#include "BinItemTest.moc"
