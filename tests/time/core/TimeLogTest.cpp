/*
 * Tests the time log from the choice of a range to the texts in its columns. A range becomes an
 * optional start date, where no value means all time; that start then filters the rows and the
 * hour totals. Rows come from a fresh walk over the projects or from a RowCache, and the cache has
 * to give the same rows as the walk while reusing the records of unchanged entries. The column
 * texts are looked up from ids, with a fallback where a project, client or task is gone.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "time/core/TimeLog.h"
#include "time/core/TimeRange.h"

#include <QTest>

namespace TimeLogTestFile {

// The id is fixed from n and the note is left empty, so tests can name rows by number and see the
// fallback text for a missing note.
TimeEntry entry(int n, const QDateTime& date, double hours, bool billable = true) {
    TimeEntry e = TimeEntry::create(hours, QString(), billable, date);
    e.id = testId(n);
    return e;
}

// Keeps the order of the rows, since most expectations here are about sorting.
QList<QUuid> rowIds(const RecordList<TimeLog::Row>& rows) {
    QList<QUuid> result;
    for (const TimeLog::Row& row : rows)
        result << row.id;
    return result;
}

class TimeLogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Just the exact text "month" picks the month. Other texts, "all" and a capital "Month" among
    // them, fall back to the week, as does a value that is not set.
    void rangeLabelsAndInitialRange_data() {
        QTest::addColumn<QVariant>("environment"); // invalid: not set
        QTest::addColumn<int>("range");
        QTest::newRow("not set") << QVariant() << int(TimeRange::week);
        QTest::newRow("month") << QVariant(QStringLiteral("month")) << int(TimeRange::month);
        QTest::newRow("capital Month") << QVariant(QStringLiteral("Month")) << int(TimeRange::week);
        QTest::newRow("all") << QVariant(QStringLiteral("all")) << int(TimeRange::week);
        QTest::newRow("empty") << QVariant(QString()) << int(TimeRange::week);
    }
    void rangeLabelsAndInitialRange() {
        QFETCH(QVariant, environment);
        QFETCH(int, range);
        // A QVariant holding an empty QString is still valid, so the empty row reaches initial as
        // a set but empty text, not as a missing one.
        const auto value =
            environment.isValid() ? std::optional<QString>(environment.toString()) : std::nullopt;
        QCOMPARE(int(TimeRanges::initial(value)), range);
        // fromRaw matches the full label with its case, unlike initial, which takes the short
        // "month".
        QCOMPARE(TimeRanges::fromRaw(QStringLiteral("This month")), std::optional(TimeRange::month));
        QCOMPARE(TimeRanges::fromRaw(QStringLiteral("this month")), std::nullopt);
        QStringList labels;
        for (TimeRange r : TimeRanges::allCases())
            labels << TimeRanges::label(r);
        QCOMPARE(labels, QStringList({"This week", "This month", "All time"}));
    }

    // Thursday 12 March 2026, 15:00: the week starts on Monday the 9th or Sunday the 8th.
    void rangeStarts_data() {
        // The start goes back from Thursday to the nearest first day of the week: three days to
        // Monday the 9th, four to Sunday the 8th, none when the week starts on Thursday. An
        // invalid date in the last column means no start is expected.
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("week from Monday")
            << int(TimeRange::week) << int(Qt::Monday) << localTime(2026, 3, 9, 0);
        QTest::newRow("week from Sunday")
            << int(TimeRange::week) << int(Qt::Sunday) << localTime(2026, 3, 8, 0);
        QTest::newRow("week from Thursday")
            << int(TimeRange::week) << int(Qt::Thursday) << localTime(2026, 3, 12, 0);
        QTest::newRow("month") << int(TimeRange::month) << int(Qt::Monday) << localTime(2026, 3, 1, 0);
        QTest::newRow("all time") << int(TimeRange::all) << int(Qt::Monday) << QDateTime();
    }
    void rangeStarts() {
        QFETCH(int, range);
        QFETCH(int, firstDay);
        QFETCH(QDateTime, start);
        // The current time is handed over in UTC while the expected starts are local midnights, so
        // the day has to be worked out in local time. QDateTime compares moments, so the result
        // may be in either form.
        const auto got =
            TimeRanges::start(TimeRange(range), localTime(2026, 3, 12, 15).toUTC(), Qt::DayOfWeek(firstDay));
        QCOMPARE(got.has_value(), start.isValid());
        if (got)
            QCOMPARE(*got, start);
    }

    // Entry 2 is one second before the week starts and drops out. Entries 3, 4 and 5 share a date,
    // so they keep the walk order: project A's two, then project B's.
    void rowsOfARangeNewestFirstInWalkOrder() {
        Database db;
        Project a = Project::create(QStringLiteral("A"));
        Project b = Project::create(QStringLiteral("B"));
        const QDateTime weekStart = localTime(2026, 3, 9, 0);
        a.timeEntries = {entry(1, weekStart, 1), entry(2, weekStart.addSecs(-1), 1),
                         entry(3, localTime(2026, 3, 10), 1), entry(4, localTime(2026, 3, 10), 1)};
        b.timeEntries = {entry(5, localTime(2026, 3, 10), 1), entry(6, localTime(2026, 3, 11), 1)};
        db.projects = {a, b};
        // Exactly at the start is in; a second earlier is not; equal dates keep project, then entry order.
        QCOMPARE(rowIds(TimeLog::rows(db, weekStart)),
                 QList<QUuid>({testId(6), testId(3), testId(4), testId(5), testId(1)}));
        // Without a start all six entries are in, and entry 2, the oldest, comes last.
        QCOMPARE(TimeLog::rows(db, std::nullopt).size(), 6);
        QCOMPARE(TimeLog::rows(db, std::nullopt).last().id, testId(2));
        QCOMPARE(TimeLog::rows(db, weekStart).first().projectId, b.id);
    }

    // Kept across edits, the rows are those a fresh walk gives, and entries left as they were
    // stay the very same records (the list model then compares them by identity).
    void rowCacheFollowsEdits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<QUuid>>("expected");
        QTest::addColumn<QDateTime>("firstStart"); // of the rows asked for before the edit; invalid: all
        // Equal dates keep the stored order: project A's entries before project B's.
        const QList<QUuid> unchanged{testId(6), testId(3), testId(4), testId(5), testId(1), testId(2)};
        QTest::newRow("nothing") << QString() << unchanged << QDateTime();
        QTest::newRow("a note") << QStringLiteral("note") << unchanged << QDateTime();
        QTest::newRow("an entry added")
            << QStringLiteral("add")
            << QList<QUuid>{testId(7), testId(6), testId(3), testId(4), testId(5), testId(1), testId(2)}
            << QDateTime();
        QTest::newRow("a date moved")
            << QStringLiteral("date")
            << QList<QUuid>{testId(1), testId(6), testId(3), testId(4), testId(5), testId(2)} << QDateTime();
        QTest::newRow("an entry removed")
            << QStringLiteral("remove") << QList<QUuid>{testId(6), testId(4), testId(5), testId(1), testId(2)}
            << QDateTime();
        // Entries 3, 4 and 5 share a date, so putting project B first moves 5 ahead of 3 and 4.
        // The other rows are placed by date and stay where they were.
        QTest::newRow("projects swapped")
            << QStringLiteral("swap")
            << QList<QUuid>{testId(6), testId(5), testId(3), testId(4), testId(1), testId(2)} << QDateTime();
        QTest::newRow("a project removed")
            << QStringLiteral("drop") << QList<QUuid>{testId(3), testId(4), testId(1), testId(2)}
            << QDateTime();
        // Rows of a range first: only those have records, the others are made when asked for.
        const QDateTime tenth = localTime(2026, 3, 10, 0);
        QTest::newRow("range first, nothing") << QString() << unchanged << tenth;
        QTest::newRow("range first, a note outside") << QStringLiteral("note") << unchanged << tenth;
        QTest::newRow("range first, a note inside") << QStringLiteral("note inside") << unchanged << tenth;
        QTest::newRow("range first, a date moved in")
            << QStringLiteral("date")
            << QList<QUuid>{testId(1), testId(6), testId(3), testId(4), testId(5), testId(2)} << tenth;
        QTest::newRow("range first, an entry removed")
            << QStringLiteral("remove") << QList<QUuid>{testId(6), testId(4), testId(5), testId(1), testId(2)}
            << tenth;
        QTest::newRow("range first, projects swapped")
            << QStringLiteral("swap")
            << QList<QUuid>{testId(6), testId(5), testId(3), testId(4), testId(1), testId(2)} << tenth;
    }
    // Asks the cache for rows, edits a copy of the database, then asks the same cache again. The
    // second answer has to match a fresh walk in content and order, and has to share a record with
    // the first answer exactly where an entry's row did not change.
    void rowCacheFollowsEdits() {
        QFETCH(QString, edit);
        QFETCH(QList<QUuid>, expected);
        QFETCH(QDateTime, firstStart);
        Database db;
        Project a = Project::create(QStringLiteral("A"));
        Project b = Project::create(QStringLiteral("B"));
        a.timeEntries = {entry(1, localTime(2026, 3, 9, 9), 1), entry(2, localTime(2026, 3, 8, 9), 1),
                         entry(3, localTime(2026, 3, 10, 9), 1), entry(4, localTime(2026, 3, 10, 9), 1)};
        b.timeEntries = {entry(5, localTime(2026, 3, 10, 9), 1), entry(6, localTime(2026, 3, 11, 9), 1)};
        db.projects = {a, b};
        // One cache serves all the requests of a row, as its memory of the earlier ones is what is
        // being tested.
        TimeLog::RowCache cache;
        const RecordList<TimeLog::Row> before =
            cache.rows(db, firstStart.isValid() ? std::optional(firstStart) : std::nullopt);
        // The edit goes into a copy, so db keeps the state that the first rows were made from.
        Database next = db;
        // Index 1 is entry 2 from the 8th, outside the range that starts on the 10th; index 2 is
        // entry 3, inside it. The date edit moves entry 1 from the 9th to the 12th, which takes it
        // to the top and into the range.
        if (edit == QLatin1String("note"))
            next.projects[0].timeEntries[1].note = QStringLiteral("changed");
        else if (edit == QLatin1String("note inside"))
            next.projects[0].timeEntries[2].note = QStringLiteral("changed");
        else if (edit == QLatin1String("add"))
            next.projects[0].timeEntries.append(entry(7, localTime(2026, 3, 12, 9), 1));
        else if (edit == QLatin1String("date"))
            next.projects[0].timeEntries[0].date = localTime(2026, 3, 12, 9).toUTC();
        else if (edit == QLatin1String("remove"))
            next.projects[0].timeEntries.removeAt(2);
        else if (edit == QLatin1String("swap"))
            next.projects = {b, a};
        else if (edit == QLatin1String("drop"))
            next.projects.removeAt(1);
        // Asks for all time even when the first request was for a range, so the cache has to add
        // the rows it had not made yet.
        const RecordList<TimeLog::Row> after = cache.rows(next, std::nullopt);
        QCOMPARE(rowIds(after), expected);
        QCOMPARE(after.toList(), TimeLog::rows(next, std::nullopt).toList());
        // An entry as it was is the same record as before.
        for (qsizetype i = 0; i < after.size(); ++i) {
            // The index is -1 for a row the first answer did not have, such as the added entry 7
            // or one outside the first range. The check for was >= 0 has to come first in both
            // conditions below, or -1 would be used as a position.
            const qsizetype was = before.indexOfId(after.at(i).id);
            const bool same = was >= 0 && before.at(was) == after.at(i);
            // Works in both directions: an equal row must be the same record, and a changed one,
            // such as entry 3 with a new note, must not share with the old.
            QCOMPARE(was >= 0 && before.sharesWith(was, after, i), same);
        }
        // Going back to the narrower range after the request for all rows must not leave extra
        // rows in the answer.
        if (firstStart.isValid())
            QCOMPARE(cache.rows(next, firstStart).toList(), TimeLog::rows(next, firstStart).toList());
    }

    // Total and billable hours follow the range, while the unbilled value does not. Invoiced time
    // still counts as billable hours but adds nothing to the unbilled value.
    void figures() {
        Database db;
        // An empty database gives zero hours and zero value rather than failing.
        QCOMPARE(Fmt::hours(TimeLog::figures(db, std::nullopt).total), QStringLiteral("0h 00m"));
        QCOMPARE(TimeLog::figures(db, std::nullopt).unbilledValue, 0.0);

        Project a = Project::create(QStringLiteral("A"));
        a.hourlyRate = 80;
        TimeEntry invoiced = entry(3, localTime(2026, 3, 10), 4);
        invoiced.invoiceId = testId(200);
        a.timeEntries = {entry(1, localTime(2026, 3, 10), 1.5), entry(2, localTime(2026, 3, 10), 2, false),
                         invoiced, entry(4, localTime(2026, 1, 2), 1)};
        Project free = Project::create(QStringLiteral("Free"));
        free.timeEntries = {entry(5, localTime(2026, 3, 10), 10)}; // a rate of 0 adds nothing
        db.projects = {a, free};
        // Entry 4 from January is out of the month. The total is 1.5 + 2 + 4 + 10 = 17.5, and
        // without the 2 non-billable hours it is 15.5.
        const auto month = TimeLog::figures(db, localTime(2026, 3, 1, 0));
        QCOMPARE(month.total, 17.5);
        QCOMPARE(month.billable, 15.5);
        // Unbilled value ignores the range: 1.5 h + 1 h at 80.
        QCOMPARE(month.unbilledValue, 200.0);
        QCOMPARE(TimeLog::figures(db, std::nullopt).unbilledValue, 200.0);
    }

    // Covers each lookup with its fallback. A project that is gone and a project whose client is
    // gone both read as "No client".
    void columnTexts() {
        Database db;
        Client client = Client::create(QStringLiteral("Acme"));
        Project a = Project::create(QStringLiteral("Site"), client.id);
        Project orphan = Project::create(QStringLiteral("Orphan"), testId(404));
        TaskItem task = TaskItem::create(QStringLiteral("Logo"), a.id);
        db.clients = {client};
        db.projects = {a, orphan};
        db.tasks = {task};
        QCOMPARE(TimeLog::projectText(db, a.id), QStringLiteral("Site"));
        QCOMPARE(TimeLog::projectText(db, testId(9)), QStringLiteral("No project"));
        QCOMPARE(TimeLog::clientText(db, a.id), QStringLiteral("Acme"));
        QCOMPARE(TimeLog::clientText(db, orphan.id), QStringLiteral("No client"));
        QCOMPARE(TimeLog::clientText(db, testId(9)), QStringLiteral("No client"));

        // Half an hour before local midnight, so in a zone behind UTC the UTC date is already the
        // 5th. The day check further down passes the UTC form and still expects the 4th, which
        // holds just when the day is taken in local time.
        TimeEntry e = entry(1, localTime(2026, 3, 4, 23, 30), 1);
        e.taskId = task.id;
        // With no note of its own the entry shows the title of its task; a typed note wins over
        // it, and with neither a note nor a known task the text is empty.
        QCOMPARE(TimeLog::noteText(db, e), QStringLiteral("Logo"));
        e.note = QStringLiteral("Typed");
        QCOMPARE(TimeLog::noteText(db, e), QStringLiteral("Typed"));
        e.note.clear();
        e.taskId = testId(77);
        QCOMPARE(TimeLog::noteText(db, e), QString());
        QCOMPARE(Fmt::day(e.date.toUTC()), QStringLiteral("4 Mar 2026"));

        QCOMPARE(TimeLog::billingText(TimeLog::billing(e)), QStringLiteral("Unbilled"));
        e.billable = false;
        QCOMPARE(TimeLog::billingText(TimeLog::billing(e)), QStringLiteral("Non-billable"));
        // The entry is still marked non-billable here, so the invoice link has to be looked at
        // before the flag. billing gets the entry alone, without the database, so the link counts
        // even though no such invoice is in db.
        e.invoiceId = testId(200);
        QCOMPARE(TimeLog::billingText(TimeLog::billing(e)), QStringLiteral("Invoiced"));
    }
};

TAMREL_TEST(TimeLogTest)

} // namespace TimeLogTestFile
#include "TimeLogTest.moc"
