/*
 * Checks how tasks are sorted, grouped by date, searched and described, using plain tasks and a
 * Database without a store. The clock is pinned because groups and lateness depend on the current
 * time. Sorting exists in two forms: inScreenOrder sorts from scratch, while a ScreenOrder object
 * remembers its last result and brings it up to date on the next apply. The tests hold both to the
 * same expected titles.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "tasks/core/TaskRules.h"

#include <QTest>

// Lets the enum travel through the test table as a QVariant. The macro has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(TaskRules::DateGroup)

namespace TaskRulesTestFile {

using TaskRules::DateGroup;

// The Tasks screen's order, search and date groups, at a fixed "now" of 10 March 2026, 18:00.
class TaskRulesTest : public QObject {
    Q_OBJECT

    static QDateTime now() { return localTime(2026, 3, 10, 18, 0); }

    static TaskItem task(const QString& title, std::optional<QDateTime> due,
                         Priority priority = Priority::medium) {
        TaskItem t = TaskItem::create(title);
        // Tests give due dates in local time and the task holds them in UTC, so the grouping has
        // to turn them back to find the local day.
        t.dueDate = due ? std::optional(due->toUTC()) : std::nullopt;
        t.priority = priority;
        return t;
    }

    static QStringList titles(const QList<TaskItem>& tasks) {
        QStringList out;
        for (const TaskItem& t : tasks)
            out.append(t.title);
        return out;
    }

private Q_SLOTS:
    void init() { Clock::setNow(now().toUTC()); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void dateGroups_data() {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("done");
        QTest::addColumn<DateGroup>("group");
        QTest::newRow("23:59 yesterday") << localTime(2026, 3, 9, 23, 59) << false << DateGroup::overdue;
        // This moment is 18 hours past, yet the task is not overdue: overdue starts at local
        // midnight, not at the current time.
        QTest::newRow("00:00 today, in the evening")
            << localTime(2026, 3, 10, 0, 0) << false << DateGroup::today;
        QTest::newRow("later today") << localTime(2026, 3, 10, 23, 59) << false << DateGroup::today;
        QTest::newRow("tomorrow") << localTime(2026, 3, 11, 9, 0) << false << DateGroup::nextWeek;
        // The far edge is a moment and not a midnight. On 17 March 17:59 still belongs to the
        // week, while 18:00, exactly seven days on, is already later.
        QTest::newRow("a minute before now + 7 days")
            << localTime(2026, 3, 17, 17, 59) << false << DateGroup::nextWeek;
        QTest::newRow("now + 7 days") << localTime(2026, 3, 17, 18, 0) << false << DateGroup::later;
        // The column holds a plain QDateTime, so an invalid one stands for no date and is turned
        // into an empty optional in the test.
        QTest::newRow("no date") << QDateTime() << false << DateGroup::later;
        // Done is decided before the date is looked at.
        QTest::newRow("done, overdue date") << localTime(2026, 3, 1, 9, 0) << true << DateGroup::done;
    }
    void dateGroups() {
        QFETCH(QDateTime, due);
        QFETCH(bool, done);
        QFETCH(DateGroup, group);
        TaskItem t = task(QStringLiteral("T"), due.isValid() ? std::optional(due) : std::nullopt);
        if (done)
            t.status = TaskStatus::done;
        QCOMPARE(TaskRules::dateGroup(t, Clock::now()), group);
    }

    void headersCountTheirTasks() {
        QCOMPARE(TaskRules::groupHeader(DateGroup::overdue, 3), QStringLiteral("Overdue (3)"));
        QCOMPARE(TaskRules::groupHeader(DateGroup::later, 12), QStringLiteral("Later / no date (12)"));
    }

    void orderIsDueDateThenPriorityThenStoredOrder() {
        const QDateTime day = localTime(2026, 3, 12, 9, 0);
        Database db;
        db.tasks = {task(QStringLiteral("undated low"), std::nullopt, Priority::low),
                    task(QStringLiteral("medium first"), day),
                    task(QStringLiteral("undated urgent"), std::nullopt, Priority::urgent),
                    task(QStringLiteral("urgent"), day, Priority::urgent),
                    task(QStringLiteral("medium second"), day),
                    task(QStringLiteral("earlier"), localTime(2026, 3, 11, 9, 0), Priority::low)};
        // The date outweighs priority, so "earlier" leads although it is low. On the shared day
        // urgent comes first and the two medium tasks keep stored order. Undated tasks come last,
        // sorted by priority among themselves.
        QCOMPARE(titles(TaskRules::filtered(db, std::nullopt, QString())),
                 (QStringList{"earlier", "urgent", "medium first", "medium second", "undated urgent",
                              "undated low"}));
    }

    // Kept across edits, the order moves the edited tasks alone and lands where a fresh sort does.
    void screenOrderFollowsEdits_data() {
        // An edit is a task title and a verb with a colon between them. The empty edit matches no
        // title and leaves the tasks alone.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << QString()
                                 << QStringList{"earlier",       "urgent",         "medium first",
                                                "medium second", "undated urgent", "undated low"};
        QTest::newRow("a date moved earlier")
            << QStringLiteral("undated low:date")
            << QStringList{"undated low",  "earlier",       "urgent",
                           "medium first", "medium second", "undated urgent"};
        // A new title is no part of the sort, so the task stays behind "medium first".
        QTest::newRow("a tie keeps stored order")
            << QStringLiteral("medium second:rename")
            << QStringList{"earlier", "urgent", "medium first", "renamed", "undated urgent", "undated low"};
        // It now ties with "urgent" on date and priority. Being stored after it, it lands second
        // of the two, ahead of "medium first".
        QTest::newRow("priority raised among equal dates")
            << QStringLiteral("medium second:urgent")
            << QStringList{"earlier",      "urgent",         "medium second",
                           "medium first", "undated urgent", "undated low"};
        // Without its date the task ties with "undated low", which is stored first, so it goes to
        // the very end.
        QTest::newRow("date taken away") << QStringLiteral("earlier:undate")
                                         << QStringList{"urgent",         "medium first", "medium second",
                                                        "undated urgent", "undated low",  "earlier"};
        QTest::newRow("a task added")
            << QStringLiteral("new:add")
            << QStringList{"earlier",        "urgent",      "medium first", "medium second",
                           "undated urgent", "undated low", "new"};
    }
    void screenOrderFollowsEdits() {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        const QDateTime day = localTime(2026, 3, 12, 9, 0);
        RecordList<TaskItem> tasks = {
            task(QStringLiteral("undated low"), std::nullopt, Priority::low),
            task(QStringLiteral("medium first"), day),
            task(QStringLiteral("undated urgent"), std::nullopt, Priority::urgent),
            task(QStringLiteral("urgent"), day, Priority::urgent),
            task(QStringLiteral("medium second"), day),
            task(QStringLiteral("earlier"), localTime(2026, 3, 11, 9, 0), Priority::low)};
        TaskRules::ScreenOrder order;
        // The first call gives the object an order to remember. Without it the next call would be
        // a first sort, and following an edit would go untested.
        order.apply(tasks);
        const QString title = edit.section(QLatin1Char(':'), 0, 0);
        const QString what = edit.section(QLatin1Char(':'), 1);
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            // Read through a const view, so that only the task to be edited is reached for
            // writing.
            if (std::as_const(tasks).at(i).title != title)
                continue;
            TaskItem& t = tasks[i];
            if (what == QLatin1String("date"))
                t.dueDate = localTime(2026, 3, 1, 9, 0).toUTC();
            else if (what == QLatin1String("rename"))
                t.title = QStringLiteral("renamed");
            else if (what == QLatin1String("urgent"))
                t.priority = Priority::urgent;
            else if (what == QLatin1String("undate"))
                t.dueDate.reset();
        }
        if (what == QLatin1String("add"))
            tasks.append(task(title, std::nullopt, Priority::low));
        // The same object sees the edited list and has to update what it remembers from the first
        // call.
        const RecordList<TaskItem> kept = order.apply(tasks);
        QCOMPARE(titles(kept.toList()), expected);
        QCOMPARE(titles(TaskRules::inScreenOrder(tasks).toList()), expected);
        // Each returned task must still be found by id in the current list, so no leftover from
        // the earlier order can slip in.
        for (qsizetype i = 0; i < kept.size(); ++i)
            QVERIFY(tasks.indexOfId(kept.at(i).id) >= 0);
    }

    void searchAndProjectFilter() {
        const QUuid project = testId(1);
        Database db;
        TaskItem inTitle = task(QStringLiteral("new logo"), std::nullopt);
        TaskItem inNotes = task(QStringLiteral("Brand"), std::nullopt);
        inNotes.notes = QStringLiteral("The Logo files");
        inNotes.projectId = project;
        TaskItem nowhere = task(QStringLiteral("Invoices"), std::nullopt);
        nowhere.projectId = project;
        db.tasks = {inTitle, inNotes, nowhere};
        // Case is ignored, and both title and notes are searched: "Brand" is found through its
        // notes alone.
        QCOMPARE(titles(TaskRules::filtered(db, std::nullopt, QStringLiteral("LOGO"))),
                 (QStringList{"new logo", "Brand"}));
        // A single space is searched for as it is and not treated as an empty search. "new logo"
        // has one in its title and "Brand" in its notes, while "Invoices" has none and drops out.
        QCOMPARE(titles(TaskRules::filtered(db, std::nullopt, QStringLiteral(" "))),
                 (QStringList{"new logo", "Brand"}));
        // A task without project shows only under all projects.
        QCOMPARE(titles(TaskRules::filtered(db, project, QString())), (QStringList{"Brand", "Invoices"}));
    }

    void rowTexts() {
        Database db;
        Client client = Client::create(QStringLiteral("Acme"));
        Project withClient = Project::create(QStringLiteral("Website"));
        withClient.clientId = client.id;
        Project alone = Project::create(QStringLiteral("Internal tools"));
        Project orphan = Project::create(QStringLiteral("Orphan"));
        orphan.clientId = testId(9); // a client that is gone and never invoiced
        db.clients = {client};
        db.projects = {withClient, alone, orphan};

        TaskItem t = task(QString(), std::nullopt);
        QCOMPARE(TaskRules::titleText(t), QStringLiteral("Untitled task"));
        // The last argument says whether the project is part of the text. A task without a project
        // reads "Internal", or nothing when the project is left out.
        QCOMPARE(TaskRules::subtitle(db, t, true), QStringLiteral("Internal"));
        QCOMPARE(TaskRules::subtitle(db, t, false), QString());
        t.projectId = withClient.id;
        QCOMPARE(TaskRules::subtitle(db, t, true), QStringLiteral("Website \u00B7 Acme"));
        QCOMPARE(TaskRules::subtitle(db, t, false), QStringLiteral("Acme"));
        t.projectId = alone.id;
        QCOMPARE(TaskRules::subtitle(db, t, true), QStringLiteral("Internal tools"));
        // With no client and the project left out, nothing remains to show.
        QCOMPARE(TaskRules::subtitle(db, t, false), QString());
        t.projectId = orphan.id;
        // A client id that leads nowhere is spelled out, unlike a project that has no client at
        // all, which shows its name alone.
        QCOMPARE(TaskRules::subtitle(db, t, true), QStringLiteral("Orphan \u00B7 No client"));
        t.projectId = testId(8);
        // A project id that matches nothing gives "No project", which keeps it apart from a task
        // that never had one and reads "Internal".
        QCOMPARE(TaskRules::subtitle(db, t, true), QStringLiteral("No project"));
        QCOMPARE(TaskRules::projectLine(db, t), QStringLiteral("No project"));
    }

    void lateDueDates() {
        TaskItem yesterday = task(QStringLiteral("T"), localTime(2026, 3, 9, 12, 0));
        QVERIFY(TaskRules::dueLate(yesterday));
        yesterday.status = TaskStatus::done;
        QVERIFY(!TaskRules::dueLate(yesterday));
        // Ten hours before the pinned time but still today, so it is not late. Lateness goes by
        // the local day, as the overdue group does.
        QVERIFY(!TaskRules::dueLate(task(QStringLiteral("T"), localTime(2026, 3, 10, 8, 0))));
    }
};

TAMREL_TEST(TaskRulesTest)

} // namespace TaskRulesTestFile
#include "TaskRulesTest.moc"
