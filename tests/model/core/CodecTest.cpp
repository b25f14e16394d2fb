/*
 * Runs QtTest cases that pin how the JSON codec maps bytes to records and back: what it accepts,
 * what it refuses with DecodeError or EncodeError, and the exact text it writes. Most record cases
 * begin with one valid text, change a single detail by byte replacement, decode it into a probe
 * record and check the value or the failure. Dates and UUIDs are also passed straight to their
 * parse and format functions, where an empty expected text means the input must be refused. The
 * last cases apply the same reading and writing to the application's own settings and document
 * records, including values that are stored unchanged but clamped when used.
 */
#include "JsonEditing.h"
#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/JsonCodec.h"
#include "model/core/SentDetails.h"
#include "model/core/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

// The labels double as the JSON text of the enum: secondCase is written as "secondCase", and
// "SecondCase" is refused.
TAMREL_LABELLED(Sample, first, secondCase) // the macro specialises a template, so it stays global

namespace CodecTestFile {

// Puts one member of each kind under test into a single record, so one round trip exercises them
// together. The two optionals may be missing from the text, while a missing or null name is an
// error.
struct Probe {
    QUuid id;
    QString name;
    std::optional<QString> note;
    QDateTime at;
    double amount = 0;
    qint64 size = 0;
    Sample kind = Sample::first;
    QList<int> numbers;
    std::optional<QByteArray> blob;

    // Pairs each JSON key with its member. C++ can't list members by itself, so a new member stays
    // unknown to the codec until it is added here. The order doesn't show in the output, which is
    // sorted by key.
    static auto fields() {
        return std::tuple{
            field("id", &Probe::id),     field("name", &Probe::name),       field("note", &Probe::note),
            field("at", &Probe::at),     field("amount", &Probe::amount),   field("size", &Probe::size),
            field("kind", &Probe::kind), field("numbers", &Probe::numbers), field("blob", &Probe::blob)};
    }
};

// Wraps probes in a list so that error paths have to carry a key, an index and an inner key, as in
// probes[1].name.
struct Holder {
    QList<Probe> probes;
    static auto fields() { return std::tuple{field("probes", &Holder::probes)}; }
};

// The tests alter this text with QByteArray::replace, which changes nothing when its pattern isn't
// found and changes all matches when there are several. Fragments such as "x", 1.5, 5000000000 and
// [1,2] must therefore stay present and unique. The note and blob keys are left out on purpose of
// showing absence, and the size needs more than 32 bits.
const char* validProbe =
    R"({"id":"0a1b2c3d-0000-4000-8000-00000000abcd","name":"x","at":"2024-03-05T14:07:00Z",)"
    R"("amount":1.5,"size":5000000000,"kind":"secondCase","numbers":[1,2]})";

// Puts the given record second, after a valid one. An expected path of probes[1] then proves that
// the index is counted and that the first record was read without complaint.
QByteArray withProbe(const QByteArray& probe) {
    return "{\"probes\":[" + QByteArray(validProbe) + "," + probe + "]}";
}

// QtTest runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. The two names must change together, and so must the column names and the
// QFETCH variables.
class CodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAndWritesEveryKind() {
        const Probe p = Json::decode<Probe>(validProbe);
        QCOMPARE(p.id.toString(QUuid::WithoutBraces), QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd"));
        // 5000000000 is above 2147483647, the largest 32-bit signed value, so any narrowing on the
        // way would show here.
        QCOMPARE(p.size, Q_INT64_C(5000000000));
        QCOMPARE(p.kind, Sample::secondCase);
        QVERIFY(!p.note);
        // The compact form has no spaces or line breaks, which allows a comparison byte for byte.
        // Reading it back then proves equality although key order and UUID case differ from the
        // input.
        const QByteArray out = Json::encodeCompact(p);
        // Sorted keys, upper-case UUID, absent optionals left out.
        QCOMPARE(
            out,
            QByteArray(
                R"({"amount":1.5,"at":"2024-03-05T14:07:00Z","id":"0A1B2C3D-0000-4000-8000-00000000ABCD",)"
                R"("kind":"secondCase","name":"x","numbers":[1,2],"size":5000000000})"));
        QVERIFY(Json::decode<Probe>(out) == p);
    }

    void failuresNameThePath_data() {
        // A row value must have exactly its column's type. QtTest turns a plain literal into a
        // QString, which suits the path column, while the probe column needs an explicit
        // QByteArray.
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<QString>("path");
        QTest::newRow("missing key")
            << QByteArray(
                   R"({"id":"0a1b2c3d-0000-4000-8000-00000000abcd","at":"2024-03-05T14:07:00Z","amount":1,"size":1,"kind":"first","numbers":[]})")
            << "probes[1].name";
        QTest::newRow("null required") << QByteArray(validProbe).replace("\"x\"", "null") << "probes[1].name";
        // The number arrives as the string "1.5"; it is refused, not converted.
        QTest::newRow("wrong kind") << QByteArray(validProbe).replace("1.5", "\"1.5\"") << "probes[1].amount";
        QTest::newRow("enum case differs")
            << QByteArray(validProbe).replace("secondCase", "SecondCase") << "probes[1].kind";
        QTest::newRow("date as number")
            << QByteArray(validProbe).replace("\"2024-03-05T14:07:00Z\"", "1700000000") << "probes[1].at";
        // Only the hyphen moves, one place to the right, so the length stays at 36 characters and
        // a check of length alone would miss it.
        QTest::newRow("bad uuid") << QByteArray(validProbe).replace("0a1b2c3d-0000", "0a1b2c3d0-000")
                                  << "probes[1].id";
        // The path goes down to the element: the string "2" is at index 1 of numbers, inside the
        // record at index 1 of probes.
        QTest::newRow("bad list element")
            << QByteArray(validProbe).replace("[1,2]", "[1,\"2\"]") << "probes[1].numbers[1]";
        // The amount already holds 1.5 and is valid there; the same number is refused for size
        // because its member is an integer.
        QTest::newRow("fraction in whole number")
            << QByteArray(validProbe).replace("5000000000", "1.5") << "probes[1].size";
        // The valid text has no blob, so the key is slipped in ahead of numbers. The $ sign isn't
        // in the base64 alphabet.
        QTest::newRow("bad base64")
            << QByteArray(validProbe).replace("\"numbers\"", "\"blob\":\"a$b=\",\"numbers\"")
            << "probes[1].blob";
    }
    void failuresNameThePath() {
        QFETCH(QByteArray, probe);
        QFETCH(QString, path);
        try {
            Json::decode<Holder>(withProbe(probe));
            // Reached only when decode returns normally. An exception of another type isn't caught
            // below and fails the test as well.
            QFAIL("read an invalid record");
        } catch (const DecodeError& e) {
            QCOMPARE(e.path, path);
            // The message must begin with the path, so a reader of the text alone can still find
            // the faulty value.
            QVERIFY(e.message().startsWith(path + QStringLiteral(": ")));
        }
    }

    // Faults of the text itself are refused whole, wherever they are; none reads as a record.
    void invalidDocumentsAreRefused_data() {
        QTest::addColumn<QByteArray>("json");
        // This text is valid as it stands, with two good records, so each row built from it fails
        // only for the damage it adds.
        const QByteArray whole = withProbe(validProbe);
        QTest::newRow("trailing object") << whole + "{}";
        QTest::newRow("trailing word") << whole + " x";
        // The three bytes removed are the closing brace of the second record, the bracket of the
        // list and the outer brace. Both records' values are complete, and the text must still be
        // refused.
        QTest::newRow("cut short") << whole.left(whole.size() - 3);
        QTest::newRow("bad literal in a known key")
            << withProbe(QByteArray(validProbe).replace("\"x\"", "nul"));
        // A bare number is well-formed JSON, but a record can only be read from an object.
        QTest::newRow("not an object") << QByteArray("42");
        QTest::newRow("empty") << QByteArray();
        // The byte 0xFF can't occur in UTF-8 at any position.
        QTest::newRow("bad UTF-8") << withProbe(QByteArray(validProbe).replace("\"x\"", "\"\xff\""));
    }
    void invalidDocumentsAreRefused() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<Holder>(json));
    }

    // Escapes in texts and keys read as what they stand for; plain text reads as it stands.
    void escapesInTextsAndKeys() {
        const QByteArray json =
            QByteArray(validProbe)
                .replace("\"name\":\"x\"", "\"na\\u006de\":\"a\\\"b\\u00e9 \\\\ \xc3\xa9\"");
        QCOMPARE(Json::decode<Probe>(json).name, QStringLiteral("a\"b\u00e9 \\ \u00e9"));
    }

    // A document's repeated short texts are read once and shared; every text still reads as written,
    // past the point where no more texts are kept for sharing.
    void repeatedTextsAreSharedAndReadExactly() {
        const auto probe = [](const QByteArray& nameJson) {
            return QByteArray(validProbe).replace("\"name\":\"x\"", "\"name\":" + nameJson);
        };
        QList<QByteArray> probes;
        QStringList expected;
        // Appends to both lists at once, so index i in the decoded holder always belongs to
        // expected[i]. The index checks at the end depend on the order of the calls below.
        const auto add = [&](const QByteArray& json, const QString& text) {
            probes.append(probe(json));
            expected.append(text);
        };
        const QString umlaut = QStringLiteral("\u00dcmlaut & Co");
        const QString quoted = QStringLiteral("a\"b");
        add("\"\xc3\x9cmlaut & Co\"", umlaut);
        add("\"a\\\"b\"", quoted);
        add("\"\xc3\x9cMLAUT & CO\"", QStringLiteral("\u00dcMLAUT & CO"));
        add("\"\\u00dcmlaut & Co\"", umlaut); // the same text, escaped
        // A null QString compares equal to an empty one, so this row accepts either.
        add("\"\"", QString());
        // Two equal texts of 80 characters are checked for content only; whether they share memory
        // isn't asserted.
        const QString longText = QString(80, QLatin1Char('w'));
        add("\"" + longText.toLatin1() + "\"", longText);
        add("\"" + longText.toLatin1() + "\"", longText);
        // These 70000 distinct texts fill whatever is kept for sharing. The texts added after the
        // loop show that early ones are still found and that late ones still read correctly.
        for (int i = 0; i < 70'000; ++i)
            add("\"n" + QByteArray::number(i) + "\"", QStringLiteral("n%1").arg(i));
        add("\"n69999\"", QStringLiteral("n69999"));
        add("\"\xc3\x9cmlaut & Co\"", umlaut);
        add("\"a\\\"b\"", quoted);

        const Holder holder = Json::decode<Holder>("{\"probes\":[" + probes.join(',') + "]}");
        QCOMPARE(holder.probes.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(holder.probes[i].name, expected[i]);
        // Two QStrings with the same data pointer use one buffer, which equal content alone
        // wouldn't prove. constData() doesn't detach, so looking at the strings doesn't separate
        // them.
        const auto shared = [&](qsizetype a, qsizetype b) {
            return holder.probes[a].name.constData() == holder.probes[b].name.constData();
        };
        // Indexes 0 to 3 are the first four texts added: the umlaut text, the quoted one, the
        // capitals and the escaped umlaut. The last two entries repeat the umlaut text and the
        // quoted one. Index 2 differs from 0 only in case and must keep its own buffer.
        const qsizetype last = holder.probes.size() - 1;
        QVERIFY(shared(0, 3));
        QVERIFY(shared(0, last - 1));
        QVERIFY(shared(1, last));
        QVERIFY(!shared(0, 2));
    }

    // The first of a key given twice counts, wherever the keys stand.
    void keysInAnyOrderFirstOfTwinsCounts() {
        const QByteArray twice =
            QByteArray(validProbe).replace("\"name\":\"x\"", "\"name\":\"x\",\"name\":\"y\"");
        QCOMPARE(Json::decode<Probe>(twice).name, QStringLiteral("x"));
        // The written text is sorted, starting with amount and at, while the valid text starts
        // with id and name. Reading both to equal records shows that key order has no effect.
        const Probe p = Json::decode<Probe>(validProbe);
        QCOMPARE(Json::decode<Probe>(Json::encodeCompact(p)), p);
    }

    void optionalNullAndUnknownKeys() {
        // An explicit null counts as absent for an optional, although the same null is refused for
        // name. The unknown key has an object as its value, so the reader has to step over nested
        // content; it isn't kept for writing.
        QByteArray json = QByteArray(validProbe).replace("\"x\"", "\"x\",\"note\":null,\"extra\":{\"a\":1}");
        const Probe p = Json::decode<Probe>(json);
        QVERIFY(!p.note);
        QVERIFY(!Json::encodeCompact(p).contains("extra"));
    }

    void datesAreWholeSecondsInUtc_data() {
        QTest::addColumn<QByteArray>("text");
        // An empty value marks a text that parseDate must refuse.
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("2024-03-05T14:07:00Z") << QByteArray("2024-03-05T14:07:00Z");
        QTest::newRow("fraction dropped")
            << QByteArray("2024-03-05T14:07:00.987Z") << QByteArray("2024-03-05T14:07:00Z");
        QTest::newRow("offset") << QByteArray("2024-03-05T15:07:00+01:00")
                                << QByteArray("2024-03-05T14:07:00Z");
        QTest::newRow("not a day") << QByteArray("2024-02-30T00:00:00Z") << QByteArray();
        QTest::newRow("no zone") << QByteArray("2024-03-05T14:07:00") << QByteArray();
        QTest::newRow("date only") << QByteArray("2024-03-05") << QByteArray();
        QTest::newRow("lower-case t and z")
            << QByteArray("2024-03-05t14:07:00z") << QByteArray("2024-03-05T14:07:00Z");
        QTest::newRow("leap day") << QByteArray("2024-02-29T12:00:00Z") << QByteArray("2024-02-29T12:00:00Z");
        // A year divisible by 100 is a leap year only when 400 divides it too, so 2000 has a 29
        // February and 1900 doesn't.
        QTest::newRow("leap day of a 400th year")
            << QByteArray("2000-02-29T12:00:00Z") << QByteArray("2000-02-29T12:00:00Z");
        QTest::newRow("no leap day in 1900") << QByteArray("1900-02-29T12:00:00Z") << QByteArray();
        QTest::newRow("no leap day in 2023") << QByteArray("2023-02-29T12:00:00Z") << QByteArray();
        QTest::newRow("31 April") << QByteArray("2024-04-31T12:00:00Z") << QByteArray();
        QTest::newRow("31 December") << QByteArray("2024-12-31T12:00:00Z")
                                     << QByteArray("2024-12-31T12:00:00Z");
        QTest::newRow("month 0") << QByteArray("2024-00-10T12:00:00Z") << QByteArray();
        QTest::newRow("month 13") << QByteArray("2024-13-10T12:00:00Z") << QByteArray();
        QTest::newRow("day 0") << QByteArray("2024-03-00T12:00:00Z") << QByteArray();
        QTest::newRow("hour 24") << QByteArray("2024-03-05T24:00:00Z") << QByteArray();
        QTest::newRow("minute 60") << QByteArray("2024-03-05T14:60:00Z") << QByteArray();
        QTest::newRow("second 60") << QByteArray("2024-03-05T14:07:60Z") << QByteArray();
        QTest::newRow("year 0") << QByteArray("0000-01-01T00:00:00Z") << QByteArray();
        QTest::newRow("first day") << QByteArray("0001-01-01T00:00:00Z")
                                   << QByteArray("0001-01-01T00:00:00Z");
        QTest::newRow("last second") << QByteArray("9999-12-31T23:59:59Z")
                                     << QByteArray("9999-12-31T23:59:59Z");
        QTest::newRow("offset into the year before")
            << QByteArray("2024-01-01T00:30:00+01:00") << QByteArray("2023-12-31T23:30:00Z");
        // Subtracting an offset of -02:30 adds two and a half hours: 23:00 on 28 February becomes
        // 01:30 on the 29th, which exists in 2024.
        QTest::newRow("offset west into the next day")
            << QByteArray("2024-02-28T23:00:00-02:30") << QByteArray("2024-02-29T01:30:00Z");
        // The offset's digits aren't range-checked. 99 hours and 99 minutes make 100:39; four days
        // back from 5 March 14:07 is 1 March 14:07, and 4:39 less gives 09:28.
        QTest::newRow("offset past 24 hours")
            << QByteArray("2024-03-05T14:07:00+99:99") << QByteArray("2024-03-01T09:28:00Z");
        // Year 0 can't be written in the input, but an offset may lead before year 1. QDate has no
        // year 0, so the year before 1 is -1, written as -001 with the sign counted in the four
        // places.
        QTest::newRow("offset before the first day")
            << QByteArray("0001-01-01T00:00:00+01:00") << QByteArray("-001-12-31T23:00:00Z");
        QTest::newRow("fraction without digits") << QByteArray("2024-03-05T14:07:00.Z") << QByteArray();
        // Ten digits of fraction are accepted and dropped; 59.9999999999 stays at second 59 and
        // doesn't round up into the next minute.
        QTest::newRow("long fraction")
            << QByteArray("2024-03-05T14:07:59.9999999999Z") << QByteArray("2024-03-05T14:07:59Z");
        QTest::newRow("offset without colon") << QByteArray("2024-03-05T14:07:00+0100") << QByteArray();
        QTest::newRow("text after the zone") << QByteArray("2024-03-05T14:07:00Z ") << QByteArray();
        // The plus sign stands where a digit belongs, with the length unchanged. A general number
        // parser could read +3 as 3, so the digits must be checked one by one.
        QTest::newRow("signed digits") << QByteArray("2024-+3-05T14:07:00Z") << QByteArray();
        QTest::newRow("space for T") << QByteArray("2024-03-05 14:07:00Z") << QByteArray();
    }
    void datesAreWholeSecondsInUtc() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto date = Json::parseDate(std::string_view(text.constData(), size_t(text.size())));
        // Acceptance is compared before the value is used, so a refused date never reaches
        // formatDate.
        QCOMPARE(date.has_value(), !written.isEmpty());
        if (date)
            QCOMPARE(Json::formatDate(*date), written);
    }

    void writingAFractionTruncatesToTheSecond() {
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 0, 999), Qt::UTC);
        QCOMPARE(Json::formatDate(at), QByteArray("2024-03-05T14:07:00Z"));
        // This moment is -500 ms from the epoch. Dividing by 1000 toward zero would give second 0
        // and print 1970-01-01T00:00:00Z; rounding down gives -1, the second it belongs to.
        const QDateTime before(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC);
        QCOMPARE(Json::formatDate(before), QByteArray("1969-12-31T23:59:59Z"));
    }

    void datesWrittenOnEitherSideOfFourDigitYears_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("epoch") << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)
                               << QByteArray("1970-01-01T00:00:00Z");
        QTest::newRow("first day") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)
                                   << QByteArray("0001-01-01T00:00:00Z");
        // The 999 ms must not carry over, as that would produce a five-digit year.
        QTest::newRow("last second of 9999")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
            << QByteArray("9999-12-31T23:59:59Z");
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)
                                    << QByteArray("10000-01-01T00:00:00Z");
        QTest::newRow("before year 1")
            << QDateTime(QDate(-1, 12, 31), QTime(23, 0), Qt::UTC) << QByteArray("-001-12-31T23:00:00Z");
        // QTimeZone(3600) is one hour east of UTC, so half past midnight on 1 January is still
        // 23:30 of the previous year.
        QTest::newRow("from an offset") << QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone(3600))
                                        << QByteArray("2023-12-31T23:30:00Z");
    }
    void datesWrittenOnEitherSideOfFourDigitYears() {
        QFETCH(QDateTime, date);
        QFETCH(QByteArray, written);
        QCOMPARE(Json::formatDate(date), written);
    }

    void uuidTexts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("upper") << QByteArray("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")
                               << QByteArray("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        QTest::newRow("lower") << QByteArray("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")
                               << QByteArray("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
        // Covers the sixteen hex digits with both letter cases mixed, and shows that writing
        // brings them to upper case.
        QTest::newRow("mixed, every hex digit") << QByteArray("01234567-89aB-cDeF-fEdC-Ba9876543210")
                                                << QByteArray("01234567-89AB-CDEF-FEDC-BA9876543210");
        QTest::newRow("nil") << QByteArray("00000000-0000-0000-0000-000000000000")
                             << QByteArray("00000000-0000-0000-0000-000000000000");
        // QUuid::toString adds braces by default, and that form is refused here, so text for this
        // codec must be made without them.
        QTest::newRow("braces") << QByteArray("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}") << QByteArray();
        QTest::newRow("short") << QByteArray("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4") << QByteArray();
        QTest::newRow("no hyphens") << QByteArray("0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d") << QByteArray();
        QTest::newRow("hyphen moved") << QByteArray("0a1b2c3-d4e5f-4a6b-8c7d-9e0f1a2b3c4d") << QByteArray();
        // The last three rows use the neighbours of the valid ranges in ASCII: g follows f, the
        // colon follows 9 and @ comes just before A. A range check that is off by one would let
        // one of them through.
        QTest::newRow("g") << QByteArray("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g") << QByteArray();
        QTest::newRow("colon") << QByteArray("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4:") << QByteArray();
        QTest::newRow("at sign") << QByteArray("@a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d") << QByteArray();
    }
    void uuidTexts() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto id = Json::parseUuid(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(id.has_value(), !written.isEmpty());
        if (id) {
            QCOMPARE(Json::formatUuid(*id), written);
            // Compares with Qt's own text of the value. Without this, parseUuid and formatUuid
            // could both mix up the bytes in matching ways and still agree with each other.
            QCOMPARE(id->toString(QUuid::WithoutBraces).toUpper().toLatin1(), written);
        }
    }

    // Short ASCII texts take a path of their own, and a text longer than the writer's buffer
    // makes it grow: each is written whole, escaped, and read back the same.
    void textsAreWrittenWholeAndEscaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QStringLiteral("Design work") << QByteArray("\"Design work\"");
        QTest::newRow("slash, tilde and DEL") << QStringLiteral("a/b~\x7F") << QByteArray("\"a/b~\x7F\"");
        // The next rows lie on either side of 256 characters. The third has 256 characters but 257
        // bytes, because its final letter takes two bytes in UTF-8, and nothing before that letter
        // reveals that the text isn't plain ASCII.
        QTest::newRow("256 plain") << QString(256, QLatin1Char('x')) << "\"" + QByteArray(256, 'x') + "\"";
        QTest::newRow("257 plain") << QString(257, QLatin1Char('x')) << "\"" + QByteArray(257, 'x') + "\"";
        QTest::newRow("256 ending in e acute")
            << QString(255, QLatin1Char('x')) + QChar(0xE9) << "\"" + QByteArray(255, 'x') + "\xC3\xA9\"";
        QTest::newRow("escapes") << QStringLiteral("a\"b\nc\\d\x01/\x7F")
                                 << QByteArray("\"a\\\"b\\nc\\\\d\\u0001/\x7F\"");
        // Puts the characters that need special handling after 20000 plain ones, so they are
        // written when the buffer has already grown.
        QTest::newRow("past the buffer") << QString(20000, QLatin1Char('x')) + QStringLiteral("\"\u00E9\n")
                                         << "\"" + QByteArray(20000, 'x') + "\\\"\xC3\xA9\\n\"";
        // Each line break becomes two bytes, so 3000 characters need 6000 bytes between the
        // quotes; room reckoned by character count would fall short.
        QTest::newRow("past the buffer, escapes only")
            << QString(3000, QLatin1Char('\n')) << "\"" + QByteArray("\\n").repeated(3000) + "\"";
    }
    void textsAreWrittenWholeAndEscaped() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        Probe p = Json::decode<Probe>(validProbe);
        p.name = text;
        const QByteArray encoded = Json::encode(p);
        // encode, unlike encodeCompact, puts a space after the colon and one key on each line. The
        // comma is certain because numbers and size sort after name.
        QVERIFY(encoded.contains("\"name\": " + written + ",\n"));
        QCOMPARE(Json::decode<Probe>(encoded).name, text);
    }

    void numbersThatAreNotFiniteCannotBeWritten() {
        // JSON has no notation for NaN or the infinities, so writing must fail instead of leaving
        // a text that can't be read back.
        for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
            Probe p = Json::decode<Probe>(validProbe);
            p.amount = bad;
            QVERIFY_THROWS_EXCEPTION(EncodeError, Json::encode(p));
        }
    }

    void equalityFollowsTheRecordRules() {
        const Probe a = Json::decode<Probe>(validProbe);
        Probe b = a;
        // Here the letter is an e followed by the combining accent U+0301, and below it is the
        // single character U+00E9. QString's own comparison tells them apart; record equality must
        // not.
        b.name = QString::fromUtf8("Cafe\xCC\x81"); // decomposed é
        Probe c = a;
        c.name = QString::fromUtf8("Caf\xC3\xA9"); // composed é
        QVERIFY(b == c);
        // Equal records need equal hashes, or a QHash or QSet would hold both as different keys.
        QCOMPARE(qHash(b), qHash(c));
        Probe z1 = a, z2 = a;
        z1.amount = 0.0;
        // Zero and minus zero compare equal but differ in their bits, so a hash taken from the raw
        // bytes would break the rule just checked.
        z2.amount = -0.0;
        QVERIFY(z1 == z2);
        QCOMPARE(qHash(z1), qHash(z2));
        Probe n = a;
        // NaN isn't equal to itself, so a record holding one doesn't equal its own copy, nor even
        // itself.
        n.amount = std::nan("");
        QVERIFY(!(n == n));
        Probe reordered = a;
        reordered.numbers = {2, 1};
        QVERIFY(!(reordered == a));
        Probe withNote = a;
        withNote.note = QString();
        QVERIFY(!(withNote == a)); // present-but-empty differs from absent
    }

    void settingsDefaultsAndStrictReading() {
        const QByteArray written = Json::encode(Settings());
        const auto keys = QJsonDocument::fromJson(written).object().keys();
        // The count covers the keys that default settings write, without the five optionals below.
        // A member that is always written changes it.
        QCOMPARE(keys.size(), 28);
        for (const char* absent : {"setupDone", "meId", "logo", "taxName", "firstStepsHidden"})
            QVERIFY(!keys.contains(QLatin1String(absent)));
        QVERIFY(Json::decode<Settings>(written) == Settings());

        Settings withLogo;
        // The length is passed because the first byte is zero, and a constructor that looks for
        // the terminator would make an empty array.
        withLogo.logo = QByteArray("\x00\xff\x10png", 6);
        withLogo.meId = QUuid::createUuid();
        QVERIFY(Json::decode<Settings>(Json::encode(withLogo)) == withLogo);

        QJsonObject object = QJsonDocument::fromJson(written).object();
        object.remove(QStringLiteral("reminderEmailBody"));
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<Settings>(QJsonDocument(object).toJson()));
        // Starts again from the full text, so the removed key is back and the unknown font is the
        // only fault left.
        object = QJsonDocument::fromJson(written).object();
        object[QStringLiteral("font")] = QStringLiteral("comic");
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<Settings>(QJsonDocument(object).toJson()));
    }

    void quoteSettingsDefaultEveryKey() {
        // Missing keys take their defaults here, whereas Settings refuses a missing
        // reminderEmailBody. The leniency covers absence only: the string "30" for a number still
        // throws.
        const QuoteSettings onlyPrefix = Json::decode<QuoteSettings>(R"({"prefix":"EST-"})");
        QCOMPARE(onlyPrefix.prefix, QStringLiteral("EST-"));
        QCOMPARE(onlyPrefix.nextNumber, 1);
        QCOMPARE(onlyPrefix.validDays, 30);
        QVERIFY(Json::decode<QuoteSettings>("{}") == QuoteSettings());
        QVERIFY(QuoteSettings().emailBody.contains(QStringLiteral("It's valid until {valid_until}.")));
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<QuoteSettings>(R"({"validDays":"30"})"));
    }

    // Any whole number a file holds reads and writes back as it was; rules read it clamped.
    void wholeNumbersOfAnySize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("used");
        const qint64 beyond = Q_INT64_C(5000000000);
        QTest::newRow("terms") << "settings.paymentTermsDays" << qint64(45) << 45;
        QTest::newRow("terms beyond 32 bits")
            << "settings.paymentTermsDays" << beyond << Settings::maxTermsDays;
        QTest::newRow("terms below 32 bits") << "settings.paymentTermsDays" << -beyond << 0;
        // Cut to 32 bits this value would be -1 and clamp to 0 instead of the maximum. A double
        // can't hold it exactly either, so the comparison with the stored value also shows a
        // detour through floating point.
        QTest::newRow("largest terms")
            << "settings.paymentTermsDays" << std::numeric_limits<qint64>::max() << Settings::maxTermsDays;
        QTest::newRow("padding") << "settings.numberPadding" << qint64(3) << 3;
        QTest::newRow("negative padding") << "settings.numberPadding" << qint64(-2) << 0;
        QTest::newRow("padding beyond 32 bits")
            << "settings.numberPadding" << beyond << Settings::maxNumberPadding;
        QTest::newRow("valid days") << "quoteSettings.validDays" << qint64(60) << 60;
        QTest::newRow("valid days beyond 32 bits")
            << "quoteSettings.validDays" << beyond << Settings::maxTermsDays;
    }
    void wholeNumbersOfAnySize() {
        QFETCH(QString, path);
        QFETCH(qint64, stored);
        QFETCH(int, used);
        // Starts from an empty database's own text and replaces one number, so the other keys are
        // valid.
        const QByteArray json =
            JsonEditing::edited(Json::encodeCompact(Database()), path, QJsonValue(stored));
        const Database db = Json::decode<Database>(json);
        // Takes the part after the last dot, so settings.numberPadding gives numberPadding. A key
        // not named in the branches below is checked as validDays, so rows for another key need a
        // branch of their own.
        const QString key = path.section(QLatin1Char('.'), -1);
        if (key == QStringLiteral("paymentTermsDays")) {
            QCOMPARE(db.settings.paymentTermsDays, stored);
            QCOMPARE(db.settings.paymentTerms(), used);
        } else if (key == QStringLiteral("numberPadding")) {
            QCOMPARE(db.settings.numberPadding, stored);
            QCOMPARE(db.settings.padding(), used);
        } else {
            QCOMPARE(db.quoteSettings.validDays, stored);
            QCOMPARE(db.quoteSettings.validity(), used);
        }
        // The closing comma or brace makes the match cover the whole number: 45 can't match the
        // start of 450, and a fraction or exponent after the digits fails too.
        const QRegularExpression written(QStringLiteral("\"%1\":%2[,}]").arg(key).arg(stored));
        QVERIFY(QString::fromUtf8(Json::encodeCompact(db)).contains(written));
    }

    void chargesTax_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("vatNumber");
        QTest::addColumn<bool>("charges");
        QTest::newRow("defaults") << 0.0 << "" << false;
        // Spaces and tabs alone count as no number, but the line break in the next row counts as
        // content. A trim that removes all whitespace would change that result.
        QTest::newRow("blank number") << 0.0 << " \t " << false;
        QTest::newRow("line break counts") << 0.0 << "\n" << true;
        QTest::newRow("visible number") << 0.0 << " GB1 " << true;
        QTest::newRow("rate") << 20.0 << "" << true;
        // Only a rate above zero charges tax by itself; a negative one behaves like none.
        QTest::newRow("negative rate") << -5.0 << "" << false;
    }
    void chargesTax() {
        QFETCH(double, rate);
        QFETCH(QString, vatNumber);
        QFETCH(bool, charges);
        Settings s;
        s.defaultVAT = rate;
        s.vatNumber = vatNumber;
        QCOMPARE(s.chargesTax(), charges);
    }

    void sentDetailsNeedEveryText() {
        SentDetails details;
        // The party has a name and otherwise empty values, and the job's second value is absent;
        // both must survive the round trip.
        details.client = SentDetails::Party{QStringLiteral("Acme"), {}, {}, {}, {}};
        details.project = SentDetails::Job{QStringLiteral("Site"), std::nullopt};
        const QByteArray json = Json::encode(details);
        QVERIFY(Json::decode<SentDetails>(json) == details);
        QJsonObject object = QJsonDocument::fromJson(json).object();
        // The footer was never set, yet its key is written and has to be there on reading: leaving
        // it out is an error, not an empty text.
        object.remove(QStringLiteral("footer"));
        QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<SentDetails>(QJsonDocument(object).toJson()));
    }
};

TAMREL_TEST(CodecTest)

} // namespace CodecTestFile
#include "CodecTest.moc"
