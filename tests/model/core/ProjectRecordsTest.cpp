/*
 * Checks how projects and tasks behave as stored JSON records, and the values a project works out
 * from its own fields. Two fixtures, a filled project and a filled task, are encoded, altered as
 * JSON text and decoded again, so that one test can ask which key broke the reading and another
 * which keys may be gone. Absent optional values are followed through a full cycle: missing or
 * null on reading, unset in memory, left out on writing. Further tests cover progress, unbilled
 * hours, the numbered name, open statuses, stored enumeration names and creation defaults. Tests
 * that depend on the current time freeze the shared clock first, and the cleanup slot releases it.
 */
#include "TestSupport.h"

#include "JsonEditing.h"
#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "model/core/Project.h"
#include "model/core/TaskItem.h"

#include <QTest>

namespace ProjectRecordsTestFile {

// One fixed moment in UTC, with no milliseconds, serves the fixtures and the frozen clock, so
// dates can be compared for equality after a trip through JSON.
const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 0), Qt::UTC);

// Passes the date explicitly, so the entry doesn't depend on the clock. An invoiceId of
// std::nullopt means the time is not on an invoice yet.
TimeEntry entry(double hours, bool billable, std::optional<QUuid> invoiceId) {
    TimeEntry e = TimeEntry::create(hours, QStringLiteral("work"), billable, at);
    e.invoiceId = invoiceId;
    return e;
}

// A project with every field set and one element in every list.
Project fullProject() {
    // Ids are fixed and mostly distinct, so a value decoded into the wrong field makes the
    // comparison fail. The repeated ones are testId(3), used for people, and testId(9), used for
    // the invoice of both the payment and the time entry.
    Project p;
    p.id = testId(1);
    p.clientId = testId(2);
    p.name = QStringLiteral("Website");
    p.summary = QStringLiteral("A new site");
    p.goals = QStringLiteral("More orders");
    p.services = {QStringLiteral("Design"), QStringLiteral("Build")};
    p.priority = Priority::urgent;
    p.status = ProjectStatus::onHold;
    p.budgetType = BudgetType::retainer;
    p.budget = 1500.5;
    p.hourlyRate = 85;
    p.estimatedHours = 40.25;
    p.startDate = at;
    p.dueDate = at.addDays(30);
    p.leadId = testId(3);
    p.links = {ProjectLink{testId(4), QStringLiteral("Staging"), QStringLiteral("https://staging.example")}};
    p.requirements = {
        Requirement{testId(5), QStringLiteral("Logo files"), RequirementOwner::team, true, testId(6)}};
    p.milestones = {Milestone{testId(7), QStringLiteral("Beta"), at.addDays(10), true}};
    // The two shares differ in rate and fraction, so swapping them gives a different list. The
    // equality test relies on this.
    p.payments = {ScheduledPayment{testId(8), QStringLiteral("Deposit"), 500, at, testId(9),
                                   QList<TaxShare>{{20, 0.75}, {0, 0.25}}}};
    p.files = {ProjectFile{testId(10), QStringLiteral("Brief.pdf"), QStringLiteral("Brief.pdf"), 2048, at,
                           std::nullopt}};
    p.updates = {ProjectUpdate{testId(11), at, QStringLiteral("Send the copy"), testId(3), true,
                               at.addDays(1), testId(3)}};
    p.timeEntries = {
        TimeEntry{testId(12), at, 1.5, QStringLiteral("Layout"), testId(3), testId(13), true, testId(9)}};
    p.createdAt = at.addSecs(-60);
    p.localFolder = QStringLiteral("/home/me/Work/Website");
    p.number = QStringLiteral("P-0007");
    // The id and both dates are overwritten after create(), so separate calls of fullProject()
    // give equal projects whatever the clock says.
    Expense expense = Expense::create();
    expense.id = testId(14);
    expense.date = at;
    expense.createdAt = at;
    expense.receipt =
        ProjectFile{testId(15), QStringLiteral("r.pdf"), QStringLiteral("receipt-r.pdf"), 10, at, {}};
    expense.markupPercent = 12.5;
    p.expenses = QList<Expense>{expense};
    p.contactId = testId(16);
    p.logins = QList<Credential>{
        Credential{testId(17), CredentialKind::login, QStringLiteral("CMS"), {}, {}, {}, {}}};
    return p;
}

TaskItem fullTask() {
    // Sets twelve fields. Five of them are optional keys, and the count of seven keys in
    // optionalKeysMayBeMissingOrNull() depends on this split, so a field added here may change
    // that number.
    TaskItem t;
    t.id = testId(20);
    t.title = QStringLiteral("Wireframes");
    t.notes = QStringLiteral("Mobile first");
    t.projectId = testId(1);
    t.assigneeId = testId(3);
    t.status = TaskStatus::done;
    t.priority = Priority::high;
    t.dueDate = at.addDays(3);
    t.estimateHours = 6;
    t.createdAt = at;
    t.completedAt = at.addDays(2);
    t.sortOrder = -1.5;
    return t;
}

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for the
// slot of the same name without it. The two must be renamed together.
class ProjectRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row, also when a failed check has returned
    // early, so a frozen clock can't leak into the next case.
    void cleanup() { Clock::setNow(std::nullopt); }

    void everyFieldSurvivesARoundTrip() {
        const Project project = fullProject();
        const QByteArray json = Json::encode(project);
        const Project back = Json::decode<Project>(json);
        QVERIFY(back == project);
        QCOMPARE(qHash(back), qHash(project));
        // Encoding the decoded project must give the same bytes, which also catches a value that
        // changes its written form without affecting equality.
        QCOMPARE(Json::encode(back), json);

        const TaskItem task = fullTask();
        QVERIFY(Json::decode<TaskItem>(Json::encode(task)) == task);

        // A nested change is seen by equality and hashing.
        Project changed = project;
        (*changed.expenses)[0].cost = 1;
        QVERIFY(!(changed == project));
        // Different values may share a hash in general. This check asks for more on this one pair,
        // so that a hash which leaves out the nested cost is noticed.
        QVERIFY(qHash(changed) != qHash(project));
        // Starts again from the original, so that the changed cost can't be what makes the next
        // comparison differ.
        changed = project;
        // The shares go from 20 then 0 to 0 then 20 with the same contents, so the order of the
        // list counts in equality. QList detaches on writing, which leaves the original project
        // untouched.
        changed.payments[0].taxShares->swapItemsAt(0, 1);
        QVERIFY(!(changed == project));
    }

    // The edit column addresses a value with slashes, as in timeEntries/0/hours, while the path
    // column holds the form the decoder reports, timeEntries[0].hours. Both have to name the same
    // place.
    void unreadableRecordsNameThePath_data() {
        QTest::addColumn<bool>("task");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("replacement"); // JSON text; empty removes the key
        QTest::addColumn<QString>("path");
        const QByteArray remove;
        QTest::newRow("services missing") << false << "services" << remove << "services";
        // "done" is a stored task status but not a project status, so each enumeration accepts
        // just its own names. The QByteArray wrapper is needed because Qt Test turns a bare
        // literal into a QString, which doesn't match the column type.
        QTest::newRow("status not stored") << false << "status" << QByteArray("\"done\"") << "status";
        // Names are matched with their case: "fixed" is the stored form, so "Fixed" is refused.
        QTest::newRow("budget type case") << false << "budgetType" << QByteArray("\"Fixed\"") << "budgetType";
        QTest::newRow("files missing") << false << "files" << remove << "files";
        // A required key refuses null as well as absence. Optional keys treat the two alike.
        QTest::newRow("createdAt null") << false << "createdAt" << QByteArray("null") << "createdAt";
        QTest::newRow("time billable missing")
            << false << "timeEntries/0/billable" << remove << "timeEntries[0].billable";
        // Text that looks like a number is not converted, so hours must be a JSON number.
        QTest::newRow("time hours as text")
            << false << "timeEntries/0/hours" << QByteArray("\"1.5\"") << "timeEntries[0].hours";
        QTest::newRow("milestone done missing")
            << false << "milestones/0/done" << remove << "milestones[0].done";
        QTest::newRow("requirement owner")
            << false << "requirements/0/owner" << QByteArray("\"studio\"") << "requirements[0].owner";
        QTest::newRow("link url missing") << false << "links/0/url" << remove << "links[0].url";
        QTest::newRow("update text missing") << false << "updates/0/text" << remove << "updates[0].text";
        // A list inside a list: the reported path must carry both indexes, payments[0] and
        // taxShares[1].
        QTest::newRow("tax share fraction")
            << false << "payments/0/taxShares/1/fraction" << remove << "payments[0].taxShares[1].fraction";
        QTest::newRow("payment due date") << false << "payments/0/dueDate" << remove << "payments[0].dueDate";
        QTest::newRow("expense vat paid") << false << "expenses/0/vatPaid" << remove << "expenses[0].vatPaid";
        QTest::newRow("receipt name")
            << false << "expenses/0/receipt/name" << remove << "expenses[0].receipt.name";
        QTest::newRow("login username") << false << "logins/0/username" << remove << "logins[0].username";
        QTest::newRow("task status") << true << "status" << QByteArray("\"blocked\"") << "status";
        QTest::newRow("task notes missing") << true << "notes" << remove << "notes";
        QTest::newRow("task estimate missing") << true << "estimateHours" << remove << "estimateHours";
    }
    void unreadableRecordsNameThePath() {
        QFETCH(bool, task);
        QFETCH(QString, edit);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, path);
        // Left unset, this tells edited() to remove the key. That differs from holding a JSON
        // null, which stays in the text as a value.
        std::optional<QJsonValue> value;
        // QJsonDocument::fromJson() has long taken only an array or an object at the top level, so
        // the scalar is wrapped first: "done" becomes ["done"] and element 0 is the string. The
        // text null gives a present null value.
        if (!replacement.isEmpty())
            value = QJsonDocument::fromJson("[" + replacement + "]").array().at(0);
        // The record type is a template argument, so it can't come from the row directly. The task
        // column picks the branch, and with it both the fixture and the type to decode.
        if (task)
            QCOMPARE(JsonEditing::failurePath<TaskItem>(
                         JsonEditing::edited(Json::encode(fullTask()), edit, value)),
                     path);
        else
            QCOMPARE(JsonEditing::failurePath<Project>(
                         JsonEditing::edited(Json::encode(fullProject()), edit, value)),
                     path);
    }

    void optionalKeysMayBeMissingOrNull() {
        QByteArray json = Json::encode(fullProject());
        // Each pass edits the result of the one before, so all the removals pile up in a single
        // document that is decoded once.
        for (const char* key : {"clientId", "dueDate", "leadId", "localFolder", "number", "expenses"})
            json = JsonEditing::edited(json, QLatin1String(key), std::nullopt);
        // Null is mixed in with removal on purpose of coverage: contactId, logins and the
        // payment's invoiceId are present but null, and must read as unset just like the missing
        // ones.
        json = JsonEditing::edited(json, QStringLiteral("contactId"), QJsonValue::Null);
        json = JsonEditing::edited(json, QStringLiteral("logins"), QJsonValue::Null);
        for (const char* key : {"memberId", "taskId", "invoiceId"})
            json = JsonEditing::edited(json, QStringLiteral("timeEntries/0/") + QLatin1String(key),
                                       std::nullopt);
        json = JsonEditing::edited(json, QStringLiteral("payments/0/taxShares"), std::nullopt);
        json = JsonEditing::edited(json, QStringLiteral("payments/0/invoiceId"), QJsonValue::Null);
        json = JsonEditing::edited(json, QStringLiteral("requirements/0/taskId"), std::nullopt);
        for (const char* key : {"authorId", "isInstruction", "completedAt", "completedBy"})
            json = JsonEditing::edited(json, QStringLiteral("updates/0/") + QLatin1String(key), std::nullopt);

        const Project p = Json::decode<Project>(json);
        QVERIFY(!p.clientId && !p.dueDate && !p.leadId && !p.localFolder && !p.number && !p.expenses &&
                !p.contactId && !p.logins);
        QVERIFY(!p.timeEntries[0].memberId && !p.timeEntries[0].taskId && !p.timeEntries[0].invoiceId);
        QVERIFY(!p.payments[0].taxShares && !p.payments[0].invoiceId);
        QVERIFY(!p.requirements[0].taskId);
        QVERIFY(!p.updates[0].authorId && !p.updates[0].isInstruction && !p.updates[0].completedAt &&
                !p.updates[0].completedBy);

        // Writes the project back to show that unset values are left out and not written as null,
        // including those that were read from a null.
        const QJsonObject written = JsonEditing::object(Json::encode(p));
        for (const char* key :
             {"clientId", "dueDate", "leadId", "localFolder", "number", "expenses", "contactId", "logins"})
            QVERIFY2(!written.contains(QLatin1String(key)), key);
        const QJsonObject payment = written[QStringLiteral("payments")][0].toObject();
        QVERIFY(!payment.contains(QStringLiteral("taxShares")) &&
                !payment.contains(QStringLiteral("invoiceId")));
        // QJsonObject::keys() returns sorted keys, hence the alphabetical order here. The exact
        // list proves that the required three are the only keys left in the update.
        QCOMPARE(written[QStringLiteral("updates")][0].toObject().keys(),
                 (QStringList{"date", "id", "text"}));

        QByteArray taskJson = Json::encode(fullTask());
        for (const char* key : {"projectId", "assigneeId", "dueDate", "completedAt", "sortOrder"})
            taskJson = JsonEditing::edited(taskJson, QLatin1String(key), std::nullopt);
        const TaskItem task = Json::decode<TaskItem>(taskJson);
        QVERIFY(!task.projectId && !task.assigneeId && !task.dueDate && !task.completedAt && !task.sortOrder);
        // Twelve keys less the five removed leaves seven: id, title, notes, status, priority,
        // estimateHours and createdAt.
        QCOMPARE(JsonEditing::object(Json::encode(task)).size(), 7);
    }

    void expenseListAbsentAndEmptyStayApart() {
        Clock::setNow(at); // whole seconds, as written
        Project absent = fullProject();
        absent.expenses.reset();
        // Copied from the project without a list, so the two differ in nothing but the state of
        // expenses.
        Project empty = absent;
        empty.expenses = QList<Expense>();
        QVERIFY(!(absent == empty));

        // Read from a file, an empty array stays present and empty until written through the list view.
        Project emptyBack = Json::decode<Project>(Json::encode(empty));
        QVERIFY(emptyBack.expenses && emptyBack.expenses->isEmpty());
        QCOMPARE(JsonEditing::object(Json::encode(emptyBack))[QStringLiteral("expenses")],
                 QJsonValue(QJsonArray()));
        const Project absentBack = Json::decode<Project>(Json::encode(absent));
        QVERIFY(!absentBack.expenses);
        // The list view hides the difference: an unset list and an empty one both read as no
        // expenses. Code that must tell them apart has to look at the field itself.
        QVERIFY(absentBack.expenseList().isEmpty() && emptyBack.expenseList().isEmpty());

        // Writing an empty list through the view clears the field, so the key disappears from the
        // JSON even though the file it came from had an empty array.
        emptyBack.setExpenseList({});
        QVERIFY(!emptyBack.expenses);
        QVERIFY(!JsonEditing::object(Json::encode(emptyBack)).contains(QStringLiteral("expenses")));

        // Starts with no list at all, so setExpenseList() has to create one before it can hold the
        // two expenses. Emptying it again returns the project to the unset state.
        Project written = absent;
        QList<Expense> list = fullProject().expenseList();
        Expense second = Expense::create();
        second.cost = 3;
        list.append(second);
        written.setExpenseList(list);
        QCOMPARE(*written.expenses, list);
        QCOMPARE(Json::decode<Project>(Json::encode(written)).expenseList(), list);
        written.setExpenseList({});
        QVERIFY(!written.expenses);
    }

    void progress_data() {
        QTest::addColumn<ProjectStatus>("status");
        QTest::addColumn<QList<bool>>("milestones");
        QTest::addColumn<double>("progress");
        // Without milestones the status alone decides: completed gives 1, and the other statuses
        // give 0. Looping over the cases gives a new status a row too, with 0 expected.
        for (ProjectStatus status : allCases<ProjectStatus>())
            QTest::addRow("no milestones, %s", qPrintable(rawValue(status)))
                << status << QList<bool>() << (status == ProjectStatus::completed ? 1.0 : 0.0);
        QTest::newRow("one of four, planned")
            << ProjectStatus::planned << QList<bool>{false, true, false, false} << 0.25;
        QTest::newRow("one of four, cancelled")
            << ProjectStatus::cancelled << QList<bool>{false, false, false, true} << 0.25;
        // Once there are milestones the status no longer counts. One done out of two gives 0.5
        // even for a completed project, as one out of four gives 0.25 for a cancelled one.
        QTest::newRow("completed, half done") << ProjectStatus::completed << QList<bool>{true, false} << 0.5;
        QTest::newRow("all done, in progress")
            << ProjectStatus::inProgress << QList<bool>{true, true, true} << 1.0;
    }
    void progress() {
        QFETCH(ProjectStatus, status);
        QFETCH(QList<bool>, milestones);
        QFETCH(double, progress);
        Project p = Project::create();
        p.status = status;
        for (bool done : milestones)
            p.milestones.append(Milestone{QUuid::createUuid(), QStringLiteral("m"), at, done});
        QCOMPARE(p.progress(), progress);
    }

    void unbilledHoursCountBillableFreeTime() {
        Project p = Project::create();
        QCOMPARE(p.unbilledHours(), 0.0);
        // The four entries cover billable or not against invoiced or not. Just the first is both
        // billable and free, so the sum is 2.0 out of 10.5 hours.
        p.timeEntries = {entry(2.0, true, std::nullopt), entry(1.5, true, testId(9)),
                         entry(3.0, false, std::nullopt), entry(4.0, false, testId(9))};
        QCOMPARE(p.unbilledHours(), 2.0);
        // Clearing the invoice makes the 1.5 hours count again: 2.0 + 1.5 = 3.5. The sum therefore
        // follows the entries as they are now.
        p.timeEntries[1].invoiceId.reset(); // freed from its invoice
        QCOMPARE(p.unbilledHours(), 3.5);
    }

    void numberedName_data() {
        // A streamed value must have exactly the type of its column, so the rows spell out
        // std::optional<QString> even where a plain string would convert.
        QTest::addColumn<std::optional<QString>>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("numbered") << std::optional<QString>(QStringLiteral("P-0007")) << "Website"
                                  << "P-0007 Website";
        QTest::newRow("unnumbered") << std::optional<QString>() << "Website"
                                    << "Website";
        // Whether a number is present decides, not whether it has text: an empty one still brings
        // its separating space.
        QTest::newRow("empty number") << std::optional<QString>(QString()) << "Website"
                                      << " Website";
        // The number's trailing space, the separator and the name's leading space all stay, which
        // makes three spaces in a row.
        QTest::newRow("nothing trimmed") << std::optional<QString>(QStringLiteral("P-1 ")) << " Site"
                                         << "P-1   Site";
    }
    void numberedName() {
        QFETCH(std::optional<QString>, number);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        Project p = Project::create(name);
        p.number = number;
        QCOMPARE(p.numberedName(), shown);
    }

    void openStatuses() {
        QStringList open;
        // Completed and cancelled are the two that must not show up. The result also follows the
        // order of allCases().
        for (ProjectStatus status : allCases<ProjectStatus>())
            if (isOpen(status))
                open << rawValue(status);
        QCOMPARE(open, (QStringList{"planned", "inProgress", "onHold", "review"}));
    }

    void storedValuesOfTheEnumerations() {
        // A generic lambda, since each enumeration has its own type of case list. Joining the
        // names lets one comparison check the spelling, the order and the number of cases.
        auto names = [](auto cases) {
            QStringList out;
            for (auto c : cases)
                out << rawValue(c);
            return out.join(QLatin1Char(' '));
        };
        // These names are what the JSON holds, and decoding accepts no others, so renaming one
        // makes records already written with it unreadable.
        QCOMPARE(names(allCases<ProjectStatus>()),
                 QStringLiteral("planned inProgress onHold review completed cancelled"));
        QCOMPARE(names(allCases<Priority>()), QStringLiteral("low medium high urgent"));
        QCOMPARE(names(allCases<BudgetType>()), QStringLiteral("fixed hourly retainer nonBillable"));
        QCOMPARE(names(allCases<TaskStatus>()), QStringLiteral("todo inProgress review done"));
        QCOMPARE(names(allCases<RequirementOwner>()), QStringLiteral("client team"));
    }

    void newRecordsTakeTheirDefaults() {
        // Must come before the create() calls, which take their dates from this clock.
        Clock::setNow(at);
        const Project p = Project::create();
        QVERIFY(!p.id.isNull());
        QCOMPARE(p.startDate, at);
        QCOMPARE(p.createdAt, at);
        QCOMPARE(p.priority, Priority::medium);
        QCOMPARE(p.status, ProjectStatus::planned);
        QCOMPARE(p.budgetType, BudgetType::fixed);
        // Optional lists start unset and not empty, so a new project writes no key for them.
        QVERIFY(!p.number && !p.expenses && !p.logins);
        const TaskItem t = TaskItem::create(QStringLiteral("Call"), p.id);
        QCOMPARE(t.createdAt, at);
        QCOMPARE(t.status, TaskStatus::todo);
        // QCOMPARE wants the same type on both sides, so the plain id is wrapped to match the
        // optional field.
        QCOMPARE(t.projectId, std::optional<QUuid>(p.id));
        QCOMPARE(ScheduledPayment::create().dueDate, at);
        QCOMPARE(TimeEntry::create(1, {}, true).date, at);
        // A default-constructed project has a null id and no valid date. Only create() gives a
        // usable identity and creation time, while the bare constructor suits code that fills in
        // the fields itself, as fullProject() does.
        QVERIFY(Project().id.isNull() && !Project().createdAt.isValid());
    }
};

TAMREL_TEST(ProjectRecordsTest)

} // namespace ProjectRecordsTestFile
#include "ProjectRecordsTest.moc"
