/*
 * Checks that a list model, given a new list of records, reports to its views just the rows that
 * differ from the list it held. Short letter patterns are turned into record lists, where the
 * second list can share records with the first, copy them, edit them or bring new ones. A small
 * model subclass receives both lists, and a recorder attached between the two calls notes the
 * signals the second one causes. The expected signals depend on identity, equality and order, so
 * the patterns control all three separately.
 */
#include "TestSupport.h"

#include "model/core/RecordListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace RecordListModelTestFile {

// Equality covers both the id and the text. A record with the same id but another text is
// therefore an edited one, while a full copy counts as unchanged.
struct Row {
    QUuid id;
    QString text;
    friend bool operator==(const Row&, const Row&) = default;
};

// Folds case, so b and B have the same id. That is how an upper-case letter can stand for an edit
// of an existing record.
QUuid idOf(QChar letter) {
    return testId(letter.toLower().unicode());
}

class Rows : public RecordListModel<Row> {
public:
    using RecordListModel<Row>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(record(index.row()).text) : QVariant();
    }
    void set(const RecordList<Row>& rows) {
        // Hands over the function that yields a row's key, by which rows of the old and new lists
        // are matched.
        setRecords(rows, [](const Row& row) { return row.id; });
    }
    QString texts() const {
        QString out;
        for (const Row& row : records())
            out += row.text;
        return out;
    }
};

// "abc": a row per letter. Read against `old`: a lower-case letter found there is that very
// record; an upper-case one is that record edited; "~a" is a copy of it (equal, not shared); a
// letter not there is a new record.
RecordList<Row> rows(const QString& pattern, const RecordList<Row>& old = {}) {
    RecordList<Row> out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The tilde applies to the letter after it and must be followed by one. The ++i below
        // steps over the mark, so the pair gives a single row.
        const bool copied = pattern[i] == QLatin1Char('~');
        const QChar letter = pattern[copied ? ++i : i];
        const qsizetype at = old.indexOfId(idOf(letter));
        // With the default empty list each letter ends up here, which is how the starting list of
        // a test is built.
        if (at < 0) {
            out.append(Row{idOf(letter), QString(letter.toLower())});
        } else if (copied) {
            out.append(old.at(at));
        } else if (letter.isUpper()) {
            Row edited = old.at(at);
            edited.text = letter;
            out.append(edited);
        } else {
            RecordList<Row> shared = old;
            // Cuts a copy of the old list down to one row, keeping that record shared. For b in
            // "abc", remove(0, 1) leaves "bc" and remove(1, 1) leaves "b".
            shared.remove(0, at);
            shared.remove(1, shared.size() - 1);
            out.append(shared);
        }
    }
    return out;
}

// Every signal the model sends, as "remove 2-3", "insert 0-0", "change 1-1", "reset".
class Signals {
public:
    // The lambdas hold a pointer to this object, but the connections last as long as the model.
    // The recorder must outlive the last change made to the model and must not be copied.
    explicit Signals(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &model,
            [this](const QModelIndex& from, const QModelIndex& to) { add("change", from.row(), to.row()); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { seen << QStringLiteral("reset"); });
        // Layout changes and moves are recorded although no row expects them, so a model that
        // began to use them would fail here.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
                         [this] { seen << QStringLiteral("layout"); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this] { seen << QStringLiteral("move"); });
    }
    QStringList seen;

private:
    void add(const char* what, int first, int last) {
        seen << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};

class RecordListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tellsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same records, other storage")
            << QStringLiteral("abcde") << QStringLiteral("abcde") << QStringList();
        QTest::newRow("equal copies") << QStringLiteral("abc") << QStringLiteral("~a~b~c") << QStringList();
        QTest::newRow("one gone") << QStringLiteral("abcde") << QStringLiteral("abde")
                                  << QStringList{"remove 2-2"};
        // Runs are removed from the end, so the row numbers of earlier runs stay valid: d and e go
        // as 3-4, then a and b as 0-1.
        QTest::newRow("runs gone, last first")
            << QStringLiteral("abcdef") << QStringLiteral("cf") << QStringList{"remove 3-4", "remove 0-1"};
        QTest::newRow("all gone") << QStringLiteral("abc") << QStringLiteral("") << QStringList{"remove 0-2"};
        QTest::newRow("first") << QStringLiteral("abc") << QStringLiteral("xabc")
                               << QStringList{"insert 0-0"};
        QTest::newRow("a run inside")
            << QStringLiteral("abc") << QStringLiteral("abxyc") << QStringList{"insert 2-3"};
        QTest::newRow("at the end") << QStringLiteral("abc") << QStringLiteral("abcxy")
                                    << QStringList{"insert 3-4"};
        QTest::newRow("into nothing")
            << QStringLiteral("") << QStringLiteral("xyz") << QStringList{"insert 0-2"};
        QTest::newRow("edited") << QStringLiteral("abcde") << QStringLiteral("aBcdE")
                                << QStringList{"change 1-1", "change 4-4"};
        QTest::newRow("edited run") << QStringLiteral("abcde") << QStringLiteral("aBCde")
                                    << QStringList{"change 1-2"};
        // Shows the order of the steps: removals from the back, insertions from the front, then
        // changes. The change is numbered by the final list, where B is row 1.
        QTest::newRow("gone, came and edited")
            << QStringLiteral("abc") << QStringLiteral("xBz")
            << QStringList{"remove 2-2", "remove 0-0", "insert 0-0", "insert 2-2", "change 1-1"};
        // A row that moves goes and comes back; the longest run in order stays.
        QTest::newRow("order changed")
            << QStringLiteral("abcd") << QStringLiteral("abdc") << QStringList{"remove 2-2", "insert 3-3"};
        QTest::newRow("one moved far") << QStringLiteral("abcdef") << QStringLiteral("bcdefa")
                                       << QStringList{"remove 0-0", "insert 5-5"};
        // The moved row comes back already holding its new text, so no separate change is sent for
        // it.
        QTest::newRow("moved and edited")
            << QStringLiteral("abcd") << QStringLiteral("Dabc") << QStringList{"remove 3-3", "insert 0-0"};
        // After a and c go, b and d have swapped places and just one can stay. Here d is kept, and
        // b is removed with the others and inserted after it.
        QTest::newRow("order changed, some gone")
            << QStringLiteral("abcd") << QStringLiteral("db") << QStringList{"remove 0-2", "insert 1-1"};
        QTest::newRow("reversed") << QStringLiteral("abc") << QStringLiteral("cba")
                                  << QStringList{"remove 0-1", "insert 1-2"};
        // Rows that are the same records at either end are kept unread, whatever their keys; new
        // rows that repeat a key among themselves can't be placed, and reset.
        QTest::newRow("a kept key twice")
            << QStringLiteral("ab") << QStringLiteral("abb") << QStringList{"insert 2-2"};
        QTest::newRow("a new key twice")
            << QStringLiteral("abc") << QStringLiteral("abxx") << QStringList{"reset"};
        QTest::newRow("a key twice, then once")
            << QStringLiteral("abb") << QStringLiteral("ab") << QStringList{"remove 2-2"};
    }
    void tellsOnlyWhatChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        Rows model;
        // Attached while the model is still empty, so it also checks the first fill. A breach of
        // the item model rules fails the test through Qt Test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RecordList<Row> old = rows(before);
        model.set(old);
        QCOMPARE(model.texts(), before);
        // Created after the first list is set, so the signals of that fill are not recorded.
        Signals seen(model);
        const RecordList<Row> next = rows(after, old);
        model.set(next);
        QCOMPARE(seen.seen, expected);
        QString texts;
        // The expected text comes from the rows themselves, because the pattern may contain tildes
        // that are not part of any text.
        for (const Row& row : next)
            texts += row.text;
        QCOMPARE(model.texts(), texts);
        QCOMPARE(model.rowCount(), int(next.size()));
        // Even where no signal was sent, as with equal copies, the model must end up holding the
        // records of the new list and not the old ones.
        for (qsizetype i = 0; i < next.size(); ++i)
            QVERIFY(model.records().sharesWith(i, next, i));
    }

    // Rows going and coming all over a long list (a re-sort, every second row gone) are one
    // reset, not a shift of the list per run; a few dozen runs are still told row by row.
    void manyRunsAreAReset_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("reset");
        QTest::newRow("every 2nd gone") << 2 << true;
        QTest::newRow("every 4th gone") << 4 << false;
    }
    void manyRunsAreAReset() {
        QFETCH(int, step);
        QFETCH(bool, reset);
        Rows model;
        RecordList<Row> all;
        // Fresh ids keep the 120 keys distinct, so a reset can't be caused by a repeated key.
        for (int i = 0; i < 120; ++i)
            all.append(Row{QUuid::createUuid(), QString::number(i)});
        model.set(all);
        RecordList<Row> fewer;
        // Drops rows 0, step, 2 * step and so on, each a run of its own: 60 runs for step 2 and 30
        // for step 4. The rows kept are shared, so they count as unchanged.
        for (int i = 0; i < all.size(); ++i)
            if (i % step != 0)
                fewer.appendShared(all, i);
        Signals seen(model);
        model.set(fewer);
        QCOMPARE(seen.seen.contains(QStringLiteral("reset")), reset);
        // A reset has to be the only signal. Otherwise there is one removal per run, 120 / 4 = 30.
        QCOMPARE(seen.seen.size(), reset ? 1 : 120 / step);
        QCOMPARE(model.rowCount(), int(fewer.size()));
    }

    void theSameStorageCostsNothing() {
        Rows model;
        RecordList<Row> list = rows(QStringLiteral("abc"));
        model.set(list);
        // The model keeps the list's own storage, which is what allows the second call with the
        // same list to be recognised as no change.
        QVERIFY(model.records().sharesStorageWith(list));
        Signals seen(model);
        model.set(list);
        QVERIFY(seen.seen.isEmpty());
    }
};

TAMREL_TEST(RecordListModelTest)

} // namespace RecordListModelTestFile
#include "RecordListModelTest.moc"
