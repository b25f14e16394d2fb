/*
 * Reads a whole workspace from JSON, writes it again and checks that nothing is lost, then checks
 * that decoding straight from a device gives the same result or the same error as decoding the
 * bytes at once. The rows start from the db.json fixture, from a much larger workspace grown out
 * of it, or from damaged copies of either. Pipe stands for a device that cannot seek, fed by its
 * own thread while the test reads.
 */
#include "JsonEditing.h"
#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/Json.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <thread>

#include <unistd.h>

namespace WorkspaceFixtureTestFile {

// Gives empty bytes when the file cannot be opened. Empty input does not decode, so a missing
// fixture shows up as a failing test.
QByteArray fixture() {
    QFile file(fixturePath(QStringLiteral("db.json")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Several megabytes, so reading gives pages back many times before it ends.
QByteArray largeWorkspace() {
    Database db = Json::decode<Database>(fixture());
    // A copy, not a reference: appending to db.clients can move the list's elements, which would
    // leave a reference dangling.
    const Client model = db.clients.first();
    for (int i = 0; i < 12000; ++i) {
        Client client = model;
        client.id = QUuid::createUuid();
        // Adds 0 to 96 accented letters, starting over at every 97th client, so the records differ
        // in length and hold text beyond ASCII. The address adds a line break and quotes, which
        // JSON has to escape.
        client.name = QStringLiteral("Client %1 ").arg(i) + QString(i % 97, QChar(u'é'));
        client.address = QStringLiteral("%1 Long Road\nSecond \"line\"").arg(i);
        db.clients.append(client);
    }
    return Json::encode(db);
}

// A pipe with `bytes` written into it from another thread.
class Pipe {
public:
    explicit Pipe(const QByteArray& bytes) {
        // If no pipe can be made, no thread starts and the reader stays closed, which the test
        // notices through isOpen.
        if (::pipe(m_fds) != 0)
            return;
        // Writing needs its own thread because a pipe holds only a limited amount: several
        // megabytes written before anyone reads would block for good. The bytes are captured by
        // value, so they outlive the caller's argument. Closing the write end afterwards is what
        // lets the reader see the end of the data.
        m_writer = std::thread([this, bytes] {
            qsizetype done = 0;
            while (done < bytes.size()) {
                // write may take fewer bytes than offered, so each turn goes on from what is done
                // so far.
                const ssize_t n = ::write(m_fds[1], bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(m_fds[1]);
        });
        m_reader.open(m_fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    ~Pipe() {
        // The order matters: joining first could wait forever on a writer stuck in a full pipe
        // that nobody reads.
        m_reader.close(); // a writer still blocked then fails and ends
        // A std::thread destroyed while still joinable ends the program. It is not joinable if the
        // pipe failed and no thread was started.
        if (m_writer.joinable())
            m_writer.join();
    }
    QFile& device() { return m_reader; }

private:
    int m_fds[2] = {-1, -1};
    std::thread m_writer;
    QFile m_reader;
};

class WorkspaceFixtureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handWrittenWorkspaceRoundTrips() {
        const Database db = Json::decode<Database>(fixture());
        QCOMPARE(db.clients.size(), 2);
        // 5 GiB, more than 32 bits can hold, so a size narrowed on the way would show here.
        QCOMPARE(db.clients[0].files->first().size, Q_INT64_C(5368709120));
        // A list that is present but empty is kept apart from no list at all.
        QVERIFY(!db.clients[0].files->isEmpty() && db.clients[1].files && db.clients[1].files->isEmpty());
        QVERIFY(!db.clients[1].credentials);
        QCOMPARE(db.projects.first().expenseList().size(), 1);
        QVERIFY(db.invoices.first().sentDetails);
        QCOMPARE(db.invoices.first().status(), InvoiceStatus::paid);
        QVERIFY(db.timer && !db.timer->taskId);
        QCOMPARE(db.bin.size(), 1);
        // A binned record is kept as JSON of its own and is decoded separately, here as a Client.
        QCOMPARE(Json::decode<Client>(db.bin.first().record).name, QStringLiteral("Larkspur Bakery"));

        const QByteArray written = Json::encode(db);
        QVERIFY(
            written.contains("\"C0000000-0000-4000-8000-000000000002\"")); // lower case read, upper written
        const Database again = Json::decode<Database>(written);
        QVERIFY(again == db);
        // The second writing is compared with the first and not with the fixture, whose lower-case
        // ids are written back in upper case.
        QCOMPARE(Json::encode(again), written);
    }

    // The store reads its file with room for the parser to work in place; the bytes are the file's.
    void readingForDecodingKeepsEveryByte() {
        QFile file(fixturePath(QStringLiteral("db.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = Json::readAllForDecoding(file);
        QCOMPARE(bytes, fixture());
        // The spare 64 bytes are capacity only. They do not count in size, so the comparison above
        // still sees just the file's bytes.
        QVERIFY(bytes.capacity() >= bytes.size() + 64);
        QVERIFY(Json::decode<Database>(bytes) == Json::decode<Database>(fixture()));
    }

    // The store reads its file straight from the device, giving pages back as reading passes
    // them: what it reads must be what the bytes say, and a damaged file must still fail.
    void readingFromADevice_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<bool>("readable");
        const QByteArray large = largeWorkspace();
        // Makes sure the large rows stay above 4 MiB, should the fixture's first client ever
        // shrink.
        QVERIFY(large.size() > 4 * 1024 * 1024);
        QTest::newRow("large file") << large << false << true;
        QTest::newRow("large pipe") << large << true << true;
        QTest::newRow("small file") << fixture() << false << true;
        // The damage sits near the end here and in the next two rows, so a reader has gone through
        // nearly all of the file before it can fail.
        QTest::newRow("cut short late") << large.left(large.size() - 300) << false << false;
        QTest::newRow("trailing content") << large + "{}" << false << false;
        // The copy keeps large unchanged, as replace works in place. A raw control character is
        // not valid anywhere in JSON, inside a string or out.
        QTest::newRow("damaged late")
            << QByteArray(large).replace(large.size() - 2000, 1, "\x01") << false << false;
        QTest::newRow("empty file") << QByteArray() << false << false;
        // The white space between tokens is left out as the file is read; in strings it stays,
        // and where it parts two tokens the text must still fail as it would whole.
        QTest::newRow("tabs and CRLF") << QByteArray(fixture()).replace("\n", "\r\n\t") << false << true;
        // In the JSON this is an escaped backslash followed by an escaped quote, so the string
        // goes on. A reader that took that quote for the end would drop the double spaces after
        // it.
        QTest::newRow("spaces in texts")
            << QByteArray(fixture()).replace("\"Larkspur Bakery\"", "\"Larkspur  \\\\\\\"  , : { Bakery \"")
            << false << true;
        // Dropping the space would turn bad input into a valid 450; the next row does the same
        // with true.
        QTest::newRow("number parted by a space")
            << QByteArray(fixture()).replace("\"unitPrice\": 450", "\"unitPrice\": 4 50") << false << false;
        QTest::newRow("literal parted by a line")
            << QByteArray(fixture()).replace(": true", ": tr\nue") << false << false;
        QTest::newRow("only white space") << QByteArray(" \n\t ") << false << false;
    }
    void readingFromADevice() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sequential);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("db.json")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Declared out here because device refers to the QFile inside it until the slot ends.
        std::optional<Pipe> pipe;
        if (sequential)
            pipe.emplace(bytes);
        QIODevice& device = sequential ? pipe->device() : file;
        // Confirms that the row really tests the kind of device it names.
        QVERIFY(device.isOpen() && device.isSequential() == sequential);
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(DecodeError, Json::decode<Database>(bytes));
            // Caught by hand because the message is needed. The inner catch is sure to run, as the
            // check above has shown that these bytes throw.
            try {
                Json::decodeFrom<Database>(device);
                QFAIL("read a damaged file");
            } catch (const DecodeError& fromDevice) {
                // Fails with what reading the bytes whole says.
                try {
                    Json::decode<Database>(bytes);
                } catch (const DecodeError& whole) {
                    QCOMPARE(fromDevice.message(), whole.message());
                }
            }
            return;
        }
        const Database read = Json::decodeFrom<Database>(device);
        const Database expected = Json::decode<Database>(bytes);
        QVERIFY(read == expected);
        QCOMPARE(Json::encode(read), Json::encode(expected));
    }

    void rootDefaultsEveryKey() {
        const Database empty = Json::decode<Database>("{}");
        QVERIFY(empty == Database());
        const Database nulls = Json::decode<Database>(R"({"timer":null,"projects":null})");
        QVERIFY(!nulls.timer && nulls.projects.isEmpty());
        // An unset timer is left out of the written keys, while the other twelve are written even
        // for an empty workspace.
        const auto keys = QJsonDocument::fromJson(Json::encode(Database())).object().keys();
        QCOMPARE(keys.size(), 12);
        QVERIFY(!keys.contains(QStringLiteral("timer")));
        // A running timer without a note fails the whole workspace.
        QVERIFY_THROWS_EXCEPTION(
            DecodeError,
            Json::decode<Database>(
                R"({"timer":{"projectId":"B0000000-0000-4000-8000-000000000001","start":"2024-03-05T14:07:00Z"}})"));
    }

    void aBadValueDeepInsideNamesItsPath() {
        QByteArray bytes = fixture();
        // The number becomes text of the same digits. Indexes in the path count from 0, so
        // lines[1] is the second line of the first invoice.
        bytes.replace("\"unitPrice\": 450", "\"unitPrice\": \"450\"");
        QCOMPARE(JsonEditing::failurePath<Database>(bytes), QStringLiteral("invoices[0].lines[1].unitPrice"));
    }
};

TAMREL_TEST(WorkspaceFixtureTest)

} // namespace WorkspaceFixtureTestFile
#include "WorkspaceFixtureTest.moc"
