/*
 * Covers a bin item's JSON form, its required keys, its creation and its expiry. A fixed sample is
 * encoded, edited at one path where a failure is wanted, and decoded, and the reported path must
 * match the edited one. Creation is tested against a fixed clock, and expiry against pairs of
 * local times that are converted to UTC, the form in which the sample holds its deletion time.
 */
#include "JsonEditing.h"
#include "TestSupport.h"

#include "model/core/BinItem.h"
#include "model/core/Clock.h"
#include "model/core/Json.h"

#include <QTest>

namespace BinItemTestFile {

// Ids and time are fixed, so separate calls give equal items and a test can edit one field knowing
// the rest is valid.
BinItem sampleItem() {
    BinItem item;
    item.id = testId(1);
    item.kind = BinKind::invoice;
    item.title = QStringLiteral("INV-0042");
    item.subtitle = QStringLiteral("Acme · £120.00");
    item.deletedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    // The record's own JSON, plus bytes that are not text at all: kept byte for byte.
    item.record =
        QByteArray("{\n  \"id\" : \"00000000-0000-4000-8000-000000000009\"\n}") + QByteArray("\0\xff\x80", 3);
    // The order matters to the equality check, and the second entry is the target of the
    // "links[1]" row.
    item.links = {testId(2), testId(3)};
    return item;
}

class BinItemTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the time fixed by createStampsNow, even when that test fails halfway.
    void cleanup() { Clock::setNow(std::nullopt); }

    void roundTripKeepsTheRecordByteForByte() {
        const BinItem item = sampleItem();
        const QByteArray json = Json::encodeCompact(item);
        // The search text has no space after the colon, so it matches only the compact encoding.
        QVERIFY(json.contains("\"kind\":\"invoice\""));
        // Base64 lets the zero byte and the non-UTF-8 bytes of the record pass through a JSON
        // string unharmed.
        QVERIFY(json.contains("\"record\":\"" + item.record.toBase64() + "\""));
        const BinItem back = Json::decode<BinItem>(json);
        QVERIFY(back == item);
        QCOMPARE(back.record, item.record);
        // Equal items must hash alike, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(back), qHash(item));

        // Only the order of the links differs, and that alone makes the items unequal.
        BinItem other = item;
        other.links = {testId(3), testId(2)};
        QVERIFY(!(other == item));
    }

    void everyKeyIsRequired_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        // An undefined value can't occur in JSON, so it's free to mean "remove the key", while
        // null remains a value that can be written.
        const QJsonValue removed(QJsonValue::Undefined);
        for (const char* key : {"id", "kind", "title", "subtitle", "deletedAt", "record", "links"})
            QTest::newRow(key) << QString::fromLatin1(key) << removed;
        // A missing key and a null are both refused for links; only a real list, even an empty
        // one, will do.
        QTest::newRow("null links") << "links" << QJsonValue(QJsonValue::Null);
        QTest::newRow("kind not stored") << "kind" << QJsonValue("supplier");
        // Kinds are matched by exact case: "invoice" reads, "Invoice" doesn't.
        QTest::newRow("kind in other case") << "kind" << QJsonValue("Invoice");
        QTest::newRow("record not Base64") << "record" << QJsonValue("not base64!");
        QTest::newRow("bad link") << "links[1]" << QJsonValue("xyz");
    }
    void everyKeyIsRequired() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        const QByteArray json =
            JsonEditing::edited(Json::encodeCompact(sampleItem()), path,
                                value.isUndefined() ? std::nullopt : std::optional<QJsonValue>(value));
        // The row's path is both where the damage was done and what the decoder must report,
        // including the index for a list element.
        QCOMPARE(JsonEditing::failurePath<BinItem>(json), path);
    }

    void emptyLinksRead() {
        const QByteArray json = JsonEditing::edited(Json::encodeCompact(sampleItem()), "links", QJsonArray());
        QVERIFY(Json::decode<BinItem>(json).links.isEmpty());
    }

    void kinds() {
        QStringList values;
        for (BinKind kind : allCases<BinKind>())
            values << rawValue(kind);
        // A new kind has to be added here in its declared place. Changing an existing string would
        // cut off items already written with it.
        QCOMPARE(values, (QStringList{"client", "project", "task", "invoice", "quote", "recurring"}));
    }

    void createStampsNow() {
        const QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30), Qt::UTC);
        Clock::setNow(now);
        const BinItem item =
            BinItem::create(BinKind::quote, QStringLiteral("Q-1"), QStringLiteral("x"), "{}");
        QVERIFY(!item.id.isNull());
        // Two items made from the same clock reading still need different ids.
        QVERIFY(item.id != BinItem::create(BinKind::quote, {}, {}, {}).id);
        QCOMPARE(item.deletedAt, now);
        QCOMPARE(item.kind, BinKind::quote);
        QVERIFY(item.links.isEmpty());
    }

    void expiryIsThirtyCalendarDays_data() {
        QTest::addColumn<QDateTime>("deletedAt");
        QTest::addColumn<QDateTime>("expiresAt");
        // From 1 June, 30 days lead to 1 July because June has exactly 30.
        QTest::newRow("plain") << localTime(2024, 6, 1, 9, 15) << localTime(2024, 7, 1, 9, 15);
        // Same clock time, so one hour short of 30 × 24 hours over the spring change.
        QTest::newRow("over the spring change")
            << localTime(2024, 3, 20, 12, 0) << localTime(2024, 4, 19, 12, 0);
        // The early hour is deliberate: where clocks go back in between, adding 720 hours to 00:30
        // would give 23:30 on 8 November, one calendar day short.
        QTest::newRow("over the autumn change")
            << localTime(2024, 10, 10, 0, 30) << localTime(2024, 11, 9, 0, 30);
    }
    void expiryIsThirtyCalendarDays() {
        QFETCH(QDateTime, deletedAt);
        QFETCH(QDateTime, expiresAt);
        BinItem item = sampleItem();
        // Deletion times are held in UTC, while the 30 days run on the local calendar. The second
        // check below shows that the local time of day is kept.
        item.deletedAt = deletedAt.toUTC();
        QCOMPARE(item.expiresAt(), expiresAt.toUTC());
        QCOMPARE(item.expiresAt().toLocalTime().time(), deletedAt.time());
    }
};

TAMREL_TEST(BinItemTest)

} // namespace BinItemTestFile
#include "BinItemTest.moc"
