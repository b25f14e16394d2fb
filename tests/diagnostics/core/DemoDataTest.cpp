/*
 * Checks the sample studio that DemoData puts into a workspace, both the basic set and the richer
 * one switched on by the DEMO_RICH environment variable. The tests pin the clock, take a workspace
 * holding just its owner, fill it and compare records, links, totals and dates counted from the
 * pinned day. Others send the result through JSON or a real Store, or call enrich directly. Clock
 * and environment variable are process-wide and are read during the fill, so they must be set
 * before it and put back afterwards.
 */
#include "TestSupport.h"

#include "diagnostics/core/DemoData.h"
#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "store/core/Store.h"

#include <QSet>
#include <QTest>

#include <algorithm>

namespace DemoDataTestFile {

// A new workspace as the store starts it: the user's own member, named by meId.
Database freshWorkspace() {
    Database db;
    TeamMember owner = TeamMember::create(QStringLiteral("Sam Owner"), TeamRole::owner);
    db.team = {owner};
    db.settings.meId = owner.id;
    return db;
}

// Returns a reference into db.invoices, so it holds only while that database lives and its list is
// unchanged. A missing number ends the whole test run through qFatal, as there is nothing to refer
// to.
const Invoice& invoiceNumbered(const Database& db, const QString& number) {
    const auto it = std::find_if(db.invoices.cbegin(), db.invoices.cend(),
                                 [&](const Invoice& i) { return i.number == number; });
    if (it == db.invoices.cend())
        qFatal("no invoice %s", qPrintable(number));
    return *it;
}

// Works like invoiceNumbered, with the same limits on the reference. With two tasks of the same
// title the first in the list wins.
const TaskItem& taskTitled(const Database& db, const QString& title) {
    const auto it =
        std::find_if(db.tasks.cbegin(), db.tasks.cend(), [&](const TaskItem& t) { return t.title == title; });
    if (it == db.tasks.cend())
        qFatal("no task %s", qPrintable(title));
    return *it;
}

// A text without a space comes back whole, and an empty one stays empty.
QString firstWord(const QString& text) {
    return text.section(QLatin1Char(' '), 0, 0);
}

// Sets DEMO_RICH (or clears it) for one scope.
class RichSwitch {
public:
    // No value and an empty value are different cases: nullopt removes the variable, while an
    // empty array is handed to qputenv as a value. The switch has to be a named variable, since a
    // temporary would be destroyed, and the variable cleared, before the fill runs.
    explicit RichSwitch(std::optional<QByteArray> value) {
        if (value)
            qputenv("DEMO_RICH", *value);
        else
            qunsetenv("DEMO_RICH");
    }
    // Clears the variable instead of restoring an earlier value. That is enough because init()
    // also starts each test with it cleared.
    ~RichSwitch() { qunsetenv("DEMO_RICH"); }
};

class DemoDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A DEMO_RICH inherited from the shell would turn on the rich set and break the basic counts,
    // for example 6 clients instead of 3.
    void init() { qunsetenv("DEMO_RICH"); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // previousMonth is the month before the local one, as named in the overdue retainer invoice.
    // The January row covers the step back over the year's end. In the last row London is at 00:30
    // on 1 April, so March is expected, where the UTC date would give February.
    void fillsTheSampleStudio_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("previousMonth");
        QTest::newRow("march") << QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC) << "February";
        QTest::newRow("january") << QDateTime(QDate(2026, 1, 5), QTime(16, 40), Qt::UTC) << "December";
        QTest::newRow("first of the month") << QDateTime(QDate(2024, 7, 1), QTime(8, 0), Qt::UTC) << "June";
        // 23:30 UTC is already 1 April in London: the local calendar decides the month.
        QTest::newRow("local day after the utc day")
            << QDateTime(QDate(2024, 3, 31), QTime(23, 30), Qt::UTC) << "March";
    }

    void fillsTheSampleStudio() {
        QFETCH(QDateTime, now);
        QFETCH(QString, previousMonth);
        Clock::setNow(now);
        // Expected dates are counted from the local day, as the row near midnight would be one day
        // off if the UTC date were used.
        const QDate today = localDay(now);
        const QTime timeOfDay = now.toLocalTime().time();

        Database db = freshWorkspace();
        // A copy made before the fill, so the comparison below proves that the basic set leaves
        // the owner unchanged and adds nobody to the team.
        const TeamMember owner = db.team.first();
        DemoData::fill(db);

        // Counts of every kind.
        QCOMPARE(db.team, QList<TeamMember>{owner});
        QCOMPARE(db.settings.meId, std::optional<QUuid>(owner.id));
        QCOMPARE(db.clients.size(), 3);
        QCOMPARE(db.projects.size(), 3);
        QCOMPARE(db.tasks.size(), 6);
        QCOMPARE(db.suppliers.size(), 2);
        for (const Supplier& s : db.suppliers)
            QCOMPARE(s.kind, SupplierKind::subcontractor);
        QCOMPARE(db.invoices.size(), 4);
        QCOMPARE(db.quotes.size(), 3);
        QCOMPARE(db.recurring.size(), 1);
        QCOMPARE(db.projects[0].expenseList().size(), 4);
        QCOMPARE(db.projects[1].expenseList().size(), 1);
        // The third project has no expense list at all, which is a different state from an empty
        // one.
        QVERIFY(!db.projects[2].expenses);
        // The sample invoices run from INV-0000 to INV-0003, so 4 is the next free number. Quotes
        // start at Q-0001, and three of them lead to 4 as well.
        QCOMPARE(db.settings.nextInvoiceNumber, 4);
        QCOMPARE(db.quoteSettings.nextNumber, 4);
        QCOMPARE(db.studio.expenseMarkup, 10.0);
        QVERIFY(!db.settings.setupDone);
        // The store numbers the projects when it publishes the workspace, in list order.
        for (const Project& p : db.projects) {
            QVERIFY(!p.number);
            // Compares the full timestamp and not just the day, so the fill must take its time
            // from the pinned clock.
            QCOMPARE(p.createdAt, now);
        }

        // Shapes of the invented names.
        QCOMPARE(db.settings.accountName, db.settings.businessName + QStringLiteral(" Ltd"));
        QCOMPARE(db.settings.businessName.split(QLatin1Char(' ')).size(), 2);
        QCOMPARE(db.settings.currencyCode, QStringLiteral("GBP"));
        QCOMPARE(db.settings.invoicePrefix, QStringLiteral("INV-"));
        // Names are checked by how they relate and not by their wording: a client called "Foo Bar"
        // would need a project called "Foo website rebuild". Renaming a sample client alone
        // therefore keeps these checks valid.
        QCOMPARE(db.projects[0].name, firstWord(db.clients[0].name) + QStringLiteral(" website rebuild"));
        QCOMPARE(db.projects[1].name, firstWord(db.clients[1].name) + QStringLiteral(" brand identity"));
        QCOMPARE(db.projects[2].name, firstWord(db.clients[2].name) + QStringLiteral(" SEO retainer"));
        QCOMPARE(db.recurring[0].name, db.projects[2].name);
        const QString update = db.projects[0].updates[1].text;
        QCOMPARE(firstWord(update), firstWord(db.clients[0].contacts[0].name));

        // Invoices on the day of the fill.
        struct Expected {
            QString number;
            InvoiceStatus status;
            double total;
            double paid;
        };
        // Listed in the order the fill must append them, since the loop compares by position. The
        // draft's 765 includes 120 of VAT, which leaves 645 net; 20 percent of that would be 129,
        // so not every line carries the full rate.
        const QList<Expected> invoices = {{"INV-0000", InvoiceStatus::paid, 1440, 1440},
                                          {"INV-0001", InvoiceStatus::paid, 3600, 3600},
                                          {"INV-0002", InvoiceStatus::overdue, 540, 0},
                                          {"INV-0003", InvoiceStatus::draft, 765, 0}};
        // Indexing is in range because the count of four was checked above, and a failed QCOMPARE
        // leaves the test function.
        for (qsizetype i = 0; i < invoices.size(); ++i) {
            const Invoice& invoice = db.invoices[i];
            QCOMPARE(invoice.number, invoices[i].number);
            QCOMPARE(invoice.status(), invoices[i].status);
            QCOMPARE(invoice.total(), invoices[i].total);
            QCOMPARE(invoice.paid(), invoices[i].paid);
        }
        const Invoice& overdue = db.invoices[2];
        QCOMPARE(overdue.lines.first().description, QStringLiteral("SEO retainer, ") + previousMonth);
        QCOMPARE(localDay(overdue.dueDate), today.addDays(-5));
        // Both the due date and the number of days late depend on the pinned clock, so this is 5
        // on whichever day the test runs.
        QCOMPARE(overdue.daysOverdue(), 5);
        QCOMPARE(db.invoices[3].vatTotal(), 120.0);

        // Quotes.
        QCOMPARE(db.quotes[0].number, QStringLiteral("Q-0001"));
        QCOMPARE(db.quotes[0].status(), QuoteStatus::accepted);
        QCOMPARE(db.quotes[0].subtotal(), 6000.0);
        // 6000 net plus 20 percent VAT gives 7200. The draft quote follows the same rule, from 900
        // to 1080.
        QCOMPARE(db.quotes[0].total(), 7200.0);
        QCOMPARE(localDay(db.quotes[0].validUntil), today.addDays(4));
        QCOMPARE(db.quotes[1].status(), QuoteStatus::sent);
        QCOMPARE(db.quotes[1].total(), 2880.0);
        QCOMPARE(db.quotes[2].status(), QuoteStatus::draft);
        QCOMPARE(db.quotes[2].subtotal(), 900.0);
        QCOMPARE(db.quotes[2].total(), 1080.0);

        // The deposit and its invoice point at each other; the final payment is unbilled.
        const Project& website = db.projects[0];
        const Invoice& deposit = db.invoices[1];
        QCOMPARE(deposit.projectId, std::optional<QUuid>(website.id));
        QCOMPARE(deposit.scheduledPaymentId, std::optional<QUuid>(website.payments[0].id));
        QCOMPARE(website.payments[0].invoiceId, std::optional<QUuid>(deposit.id));
        QCOMPARE(website.payments[0].label, QStringLiteral("Deposit"));
        QVERIFY(!website.payments[1].invoiceId);
        QCOMPARE(deposit.lines.first().description, website.name + QStringLiteral(": Deposit"));

        // The website project's milestones and requirements.
        QCOMPARE(website.milestones.size(), 4);
        // Days from today, in due order. For 14 March 2025 they give 2 March, 18 March, 1 April
        // and 13 April. Only the first is past and done, and the last falls on the project's own
        // due date.
        const int offsets[] = {-12, 4, 18, 30};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(localDay(website.milestones[i].dueDate), today.addDays(offsets[i]));
            QCOMPARE(website.milestones[i].done, i == 0);
        }
        QCOMPARE(website.requirements.size(), 7);
        QVERIFY(website.requirements[0].done);
        // The requirement refers to its task by id, so the link is checked against the task found
        // by title.
        QCOMPARE(website.requirements.last().taskId,
                 std::optional<QUuid>(taskTitled(db, QStringLiteral("Homepage copy")).id));
        QCOMPARE(localDay(website.startDate), today.addDays(-20));
        QCOMPARE(localDay(*website.dueDate), today.addDays(30));

        // Expenses: three rechargeable ones not yet billed, priced with the studio markup.
        QList<double> charges;
        double spent = 0;
        for (const Expense& e : website.expenseList()) {
            spent += e.cost;
            // Two conditions pick what can still be charged on, and they leave out one of the four
            // expenses. The total spent above counts each expense at cost, whether rechargeable or
            // not.
            if (e.rechargeable && !e.invoiceId)
                charges.append(e.chargeNet(db.studio.expenseMarkup));
        }
        QCOMPARE(charges, QList<double>({87.99, 48.88, 14.99}));
        // Adding doubles can leave a tiny remainder, so the sum is rounded to hundredths before it
        // is compared.
        QCOMPARE(std::round(spent * 100) / 100, 173.88);
        QCOMPARE(website.expenseList()[2].treatment, ExpenseVATTreatment::disbursement);
        QCOMPARE(website.expenseList()[1].supplierId, std::optional<QUuid>(db.suppliers[0].id));
        QCOMPARE(db.projects[1].expenseList()[0].supplierId, std::optional<QUuid>(db.suppliers[1].id));
        QCOMPARE(website.expenseList()[0].supplier, DemoData::stockLibraryName());
        QCOMPARE(DemoData::stockLibraryName().split(QLatin1Char(' ')).size(), 2);

        // Every date keeps the time of day of the run.
        QCOMPARE(localDay(db.invoices[0].issueDate), today.addDays(-100));
        // Days must be subtracted on the local calendar and not as blocks of 24 hours. In the July
        // row, 100 days back is 23 March, before the change to summer time, yet the local time
        // must still read 09:00.
        QCOMPARE(db.invoices[0].issueDate.toLocalTime().time(), timeOfDay);
        QCOMPARE(website.timeEntries[0].date.toLocalTime().time(), timeOfDay);
        QCOMPARE(localDay(db.recurring[0].nextDate), today.addDays(9));

        // The removed sample people are still named where they were stored.
        const QUuid memberId = *db.clients[1].accountManagerId;
        QVERIFY(memberId != owner.id);
        QCOMPARE(taskTitled(db, QStringLiteral("Homepage copy")).assigneeId, std::optional<QUuid>(memberId));
        QCOMPARE(taskTitled(db, QStringLiteral("Monthly SEO report")).assigneeId,
                 std::optional<QUuid>(memberId));
        const std::optional<QUuid> freelancerId = taskTitled(db, QStringLiteral("Moodboard")).assigneeId;
        // The moodboard task belongs to a third person, who must be neither the owner nor the
        // member above.
        QVERIFY(freelancerId && *freelancerId != owner.id && *freelancerId != memberId);
        QCOMPARE(website.timeEntries[1].memberId, std::optional<QUuid>(memberId));
        QCOMPARE(website.updates[1].authorId, std::optional<QUuid>(memberId));
        QCOMPARE(website.updates[2].completedBy, std::optional<QUuid>(memberId));
    }

    void everyRecordHasItsOwnId() {
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC));
        Database db = freshWorkspace();
        DemoData::fill(db);
        // Ids of different kinds go into one list, so a client and a task sharing an id would fail
        // just as two clients would.
        QList<QUuid> ids;
        for (const Client& c : db.clients) {
            ids.append(c.id);
            for (const Contact& contact : c.contacts)
                ids.append(contact.id);
        }
        for (const Project& p : db.projects) {
            ids.append(p.id);
            for (const Requirement& r : p.requirements)
                ids.append(r.id);
            for (const Milestone& m : p.milestones)
                ids.append(m.id);
            for (const TimeEntry& t : p.timeEntries)
                ids.append(t.id);
            for (const Expense& e : p.expenseList())
                ids.append(e.id);
        }
        for (const TaskItem& t : db.tasks)
            ids.append(t.id);
        for (const Invoice& i : db.invoices) {
            ids.append(i.id);
            for (const InvoiceLine& l : i.lines)
                ids.append(l.id);
        }
        for (const Quote& q : db.quotes)
            ids.append(q.id);
        QVERIFY(!ids.contains(QUuid()));
        // A set drops duplicates, so it is smaller than the list as soon as one id occurs twice.
        QCOMPARE(QSet<QUuid>(ids.cbegin(), ids.cend()).size(), ids.size());
    }

    void survivesSavingAndLoading() {
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC));
        // The rich set is used because it has more records and more filled fields to carry through
        // the round trip.
        const RichSwitch rich(QByteArray("1"));
        Database db = freshWorkspace();
        DemoData::fill(db);
        // Compares whole databases, so a field that takes part in the comparison fails here if it
        // is lost or altered in encoding or decoding.
        QCOMPARE(Json::decode<Database>(Json::encode(db)), db);
    }

    // What the store does when it publishes the sample: numbers the projects in list order.
    void storeNumbersTheProjectsInOrder() {
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC));
        FreshDataDir dir;
        Database db = freshWorkspace();
        DemoData::fill(db);
        // The file has to be there before the Store is built, since that is when the sample is
        // read. It is written with the projects still unnumbered.
        dir.write(QStringLiteral("db.json"), Json::encode(db));
        Store store{dir.options()};
        QStringList numbers;
        QStringList names;
        for (const Project& p : store.db().projects) {
            // A project left without a number gives an empty string, which shows up as a plain
            // mismatch in the list comparison.
            numbers.append(p.number.value_or(QString()));
            names.append(p.name);
        }
        QCOMPARE(numbers, QStringList({"P-0001", "P-0002", "P-0003"}));
        QCOMPARE(names, QStringList({db.projects[0].name, db.projects[1].name, db.projects[2].name}));
        QCOMPARE(store.db().invoices.size(), 4);
        QCOMPARE(store.db().settings.nextInvoiceNumber, 4);
    }

    // Only the presence of the variable counts. Even an empty value or "0" turns the rich set on.
    void richSetOnRequest_data() {
        QTest::addColumn<std::optional<QByteArray>>("value");
        QTest::addColumn<bool>("rich");
        QTest::newRow("absent") << std::optional<QByteArray>() << false;
        QTest::newRow("empty") << std::optional<QByteArray>(QByteArray("")) << true;
        QTest::newRow("any value") << std::optional<QByteArray>(QByteArray("0")) << true;
    }

    void richSetOnRequest() {
        QFETCH(std::optional<QByteArray>, value);
        QFETCH(bool, rich);
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC));
        const RichSwitch toggle(value);
        Database db = freshWorkspace();
        DemoData::fill(db);
        // The rich set comes on top of the basic one: 3 more clients, 2 more projects, 10 more
        // tasks and 23 more invoices.
        QCOMPARE(db.clients.size(), rich ? 6 : 3);
        QCOMPARE(db.projects.size(), rich ? 5 : 3);
        QCOMPARE(db.tasks.size(), rich ? 16 : 6);
        QCOMPARE(db.invoices.size(), rich ? 27 : 4);
        QCOMPARE(db.team.size(), 1);
        // Stays at 4 although there may be 27 invoices, because the generated ones have numbers
        // from INV-0101 up, outside the running sequence.
        QCOMPARE(db.settings.nextInvoiceNumber, 4);
    }

    void richSetHistory() {
        const QDateTime now(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC);
        Clock::setNow(now);
        const QDate today = localDay(now);
        const RichSwitch rich{QByteArray("")};
        Database db = freshWorkspace();
        // The id is copied before the fill, because the rich set renames the owner in place. The
        // id has to survive, as meId and other records refer to the owner by it.
        const QUuid me = db.team.first().id;
        DemoData::fill(db);

        QCOMPARE(db.team.size(), 1);
        QCOMPARE(db.team.first().id, me);
        QVERIFY(db.team.first().name != QStringLiteral("Sam Owner"));
        QCOMPARE(db.team.first().role, TeamRole::owner);
        QCOMPARE(db.recurring.size(), 1);

        // Time on the fill's projects, by day before today.
        const auto days = [&](const Project& p, qsizetype from) {
            QList<int> list;
            for (qsizetype i = from; i < p.timeEntries.size(); ++i)
                list.append(int(localDay(p.timeEntries[i].date).daysTo(today)));
            return list;
        };
        const auto hours = [](const Project& p, qsizetype from) {
            double sum = 0;
            for (qsizetype i = from; i < p.timeEntries.size(); ++i)
                sum += p.timeEntries[i].hours;
            return sum;
        };
        const Project& website = db.projects[0];
        // Two entries come from the basic set and 18 from the rich one, which is why the sums and
        // days below start at index 2.
        QCOMPARE(website.timeEntries.size(), 20);
        QCOMPARE(hours(website, 2), 47.25);
        // The gaps at 6 and 7, 13 and 14, 20 and 21 are counted back from today and do not follow
        // the weekend: 14 March 2025 is a Friday, so the entry five days back falls on a Sunday.
        QCOMPARE(days(website, 2),
                 QList<int>({1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 22, 23, 24}));
        const QUuid shoot = taskTitled(db, QStringLiteral("Edit roastery photo shoot")).id;
        QList<int> shootDays;
        // An entry's task is optional, and one without a task does not equal the id, so it is
        // passed over without a separate test.
        for (const TimeEntry& e : website.timeEntries)
            if (e.taskId == shoot)
                shootDays.append(int(localDay(e.date).daysTo(today)));
        QCOMPARE(shootDays, QList<int>({5, 10, 15}));
        QCOMPARE(website.timeEntries[2].note, QStringLiteral("Client call"));
        QCOMPARE(website.requirements.last().text, QStringLiteral("Roastery photos"));
        // The rich set appends its own requirement after the basic seven, so last() is no longer
        // the one for the homepage copy.
        QCOMPARE(website.requirements.last().taskId, std::optional<QUuid>(shoot));
        QVERIFY(website.summary.startsWith(QStringLiteral("A new website for ") +
                                           firstWord(db.clients[0].name) + QStringLiteral("'s three cafés")));

        QCOMPARE(days(db.projects[1], 0), QList<int>({1, 4, 10, 16, 19, 22}));
        QCOMPARE(hours(db.projects[1], 0), 13.5);
        QCOMPARE(db.projects[1].timeEntries[0].note, QStringLiteral("Logo sketches"));
        QCOMPARE(db.projects[1].timeEntries[1].note, QStringLiteral("Colour palette"));
        QCOMPARE(days(db.projects[2], 0), QList<int>({2, 4, 8, 10, 12, 16, 18, 22, 24}));
        QCOMPARE(hours(db.projects[2], 0), 13.5);

        // Covers a task that belongs to no project, where the next two must be tied to the right
        // ones.
        QVERIFY(!taskTitled(db, QStringLiteral("Class timetable page")).projectId);
        QCOMPARE(taskTitled(db, QStringLiteral("Logo refresh concepts")).projectId,
                 std::optional<QUuid>(db.projects[1].id));
        QCOMPARE(taskTitled(db, QStringLiteral("Quarterly SEO review")).projectId,
                 std::optional<QUuid>(db.projects[2].id));
        QCOMPARE(db.projects[3].name, firstWord(db.clients[3].name) + QStringLiteral(" online ordering"));
        QCOMPARE(db.projects[4].name, firstWord(db.clients[4].name) + QStringLiteral(" brand refresh"));
        QCOMPARE(db.projects[4].status, ProjectStatus::review);

        // The generated invoices, after the fill's four: client index, line, unit price, months back.
        struct Row {
            int client; // 0 coffee, 2 dental, 3 bakery, 4 yoga, 5 interiors
            const char* line;
            double price;
            int months;
            int day; // days after that month date
        };
        // Ordered from the newest month to the oldest, with rising days inside a month. The number
        // of invoices per month repeats 2, 3, 1 over eleven months, which makes 23. Client 1 gets
        // none of them.
        const QList<Row> rows = {{3, "Brand design", 450, 1, 0},   {4, "SEO retainer", 2400, 1, 6},
                                 {4, "SEO retainer", 900, 2, 0},   {5, "Photography", 1200, 2, 6},
                                 {2, "Website work", 650, 2, 12},  {5, "Photography", 650, 3, 0},
                                 {2, "Website work", 2400, 4, 0},  {0, "Brand design", 900, 4, 6},
                                 {0, "Brand design", 1200, 5, 0},  {3, "SEO retainer", 650, 5, 6},
                                 {4, "Photography", 450, 5, 12},   {3, "SEO retainer", 450, 6, 0},
                                 {4, "Photography", 900, 7, 0},    {5, "Website work", 1200, 7, 6},
                                 {5, "Website work", 650, 8, 0},   {2, "Brand design", 450, 8, 6},
                                 {0, "SEO retainer", 2400, 8, 12}, {2, "Brand design", 2400, 9, 0},
                                 {0, "SEO retainer", 1200, 10, 0}, {3, "Photography", 650, 10, 6},
                                 {3, "Photography", 450, 11, 0},   {4, "Website work", 2400, 11, 6},
                                 {5, "Brand design", 900, 11, 12}};
        QCOMPARE(db.invoices.size(), 4 + rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Invoice& invoice = db.invoices[4 + i];
            const Row& row = rows[i];
            // Gives INV-0101 to INV-0123. The zero in the pattern is fixed text, which fits
            // because the number has three digits throughout.
            QCOMPARE(invoice.number, QStringLiteral("INV-0%1").arg(101 + i));
            QCOMPARE(invoice.clientId, std::optional<QUuid>(db.clients[row.client].id));
            QCOMPARE(invoice.lines.size(), 1);
            QCOMPARE(invoice.lines[0].description, QString::fromUtf8(row.line));
            QCOMPARE(invoice.lines[0].unitPrice, row.price);
            QCOMPARE(invoice.status(), InvoiceStatus::paid);
            // The full price with 20 percent VAT has been paid, for example 540 on a unit price of
            // 450.
            QCOMPARE(invoice.paid(), row.price * 1.2);
            const QDate issue = today.addMonths(-row.months).addDays(row.day);
            QCOMPARE(localDay(invoice.issueDate), issue);
            QCOMPARE(localDay(invoice.dueDate), issue.addDays(14));
            // Paid ten days after issue and so four days before the due date. Even for the latest
            // invoice this lies before the pinned day.
            QCOMPARE(localDay(invoice.payments[0].date), issue.addDays(10));
            QCOMPARE(invoice.sentAt, std::optional<QDateTime>(invoice.issueDate));
        }
        // The fill's own invoices keep their states.
        QCOMPARE(invoiceNumbered(db, QStringLiteral("INV-0002")).status(), InvoiceStatus::overdue);
        QCOMPARE(invoiceNumbered(db, QStringLiteral("INV-0003")).status(), InvoiceStatus::draft);
    }

    // Calls enrich without a fill before it, so there are no projects to attach anything to.
    // Clients must still be added, but no projects, tasks or invoices.
    void enrichWithoutProjectsAddsOnlyClients() {
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC));
        Database db = freshWorkspace();
        const TeamMember member = TeamMember::create(QStringLiteral("M"), TeamRole::member);
        const TeamMember freelancer = TeamMember::create(QStringLiteral("F"), TeamRole::freelancer);

        Database stranger = db;
        // A fresh random id matches no team member, so enrich must leave the team as it was.
        DemoData::enrich(stranger, QUuid::createUuid(), member, freelancer);
        QCOMPARE(stranger.team, db.team); // no member matches: no renaming

        DemoData::enrich(db, db.settings.meId, member, freelancer);
        QVERIFY(db.team.first().name != QStringLiteral("Sam Owner"));
        QCOMPARE(db.clients.size(), 3);
        // The member passed in becomes the account manager by id, although that person was not
        // added to the team.
        QCOMPARE(db.clients[1].accountManagerId, std::optional<QUuid>(member.id));
        QVERIFY(db.projects.isEmpty() && db.tasks.isEmpty() && db.invoices.isEmpty());
    }
};

TAMREL_TEST(DemoDataTest)

} // namespace DemoDataTestFile
#include "DemoDataTest.moc"
