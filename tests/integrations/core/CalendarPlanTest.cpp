/*
 * Checks how CalendarPlan::items() turns a database into a list of calendar dates: which records
 * are listed, in what order, on which day and with what wording. It works on plain Database
 * values, without a store or a calendar. The builders give records fixed ids, so the expected keys
 * can be written out in full. studio() puts records that must be listed next to ones that must
 * not, and the tests compare the whole result or take the listed records away.
 */
#include "TestSupport.h"

#include "integrations/core/CalendarPlan.h"
#include "model/core/Database.h"

#include <QTest>

namespace CalendarPlanTestFile {

// The id is replaced by a fixed one so that other records and the expected keys can refer to it.
Client client(int n, const QString& name) {
    Client c = Client::create(name);
    c.id = testId(n);
    return c;
}

// An invoice that is listed as it stands: sent, not void and with a balance. Callers undo one of
// these to test a single condition. The default client is the one studio() adds.
Invoice sentInvoice(int n, const QString& number, double price, std::optional<QUuid> clientId = testId(1)) {
    Invoice invoice = Invoice::create();
    invoice.id = testId(n);
    invoice.number = number;
    invoice.clientId = clientId;
    invoice.issueDate = localTime(2026, 12, 1);
    // Late in the evening on purpose: the item must stay on the 15th and not move to the next day.
    invoice.dueDate = localTime(2026, 12, 15, 23, 30);
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, price, 0)};
    invoice.sentAt = localTime(2026, 12, 1);
    return invoice;
}

// A florist's open project with a deadline and milestones, a closed one, tasks and invoices.
Database studio() {
    Database db;
    db.clients.append(client(1, QStringLiteral("Linden Florists")));

    Project site = Project::create(QStringLiteral("Website refresh"), testId(1));
    site.id = testId(2);
    site.number = QStringLiteral("P-0004");
    site.status = ProjectStatus::inProgress;
    site.dueDate = localTime(2027, 1, 15, 17);
    // Half past midnight is the other edge of a day: read in UTC, it would fall on the 3rd in a
    // time zone ahead of it. The second milestone is done, so it isn't listed.
    site.milestones = {{testId(3), QStringLiteral("Sketches"), localTime(2027, 1, 4, 0, 30), false},
                       {testId(4), QStringLiteral("Brief"), localTime(2026, 12, 1), true}};
    db.projects.append(site);

    Project closed = Project::create(QStringLiteral("Old shop"), testId(1));
    closed.id = testId(5);
    // The completed status is what keeps this project out; its deadline and its open milestone
    // would be listed otherwise.
    closed.status = ProjectStatus::completed;
    closed.dueDate = localTime(2027, 2, 1);
    closed.milestones = {{testId(6), QStringLiteral("Launch"), localTime(2027, 2, 1), false}};
    db.projects.append(closed);

    TaskItem onSite = TaskItem::create(QStringLiteral("Photos"), testId(2));
    onSite.id = testId(7);
    onSite.dueDate = localTime(2026, 12, 20, 9);
    onSite.assigneeId = testId(99);
    // Its project id belongs to no project in the database, so the notes call it an internal task.
    TaskItem orphan = TaskItem::create(QStringLiteral("Tax return"), testId(42));
    orphan.id = testId(8);
    orphan.dueDate = localTime(2026, 12, 21);
    // These two are left out for different reasons: one is done although it has a date, the other
    // is open but has none.
    TaskItem done = TaskItem::create(QStringLiteral("Done already"));
    done.status = TaskStatus::done;
    done.dueDate = localTime(2026, 12, 19);
    TaskItem undated = TaskItem::create(QStringLiteral("Some day"));
    db.tasks = {onSite, orphan, done, undated};

    Invoice owed = sentInvoice(9, QStringLiteral("INV-0012"), 480);
    // 480 − 80 = 400, the balance expected in the item's notes.
    owed.payments = {InvoicePayment::create(80, PaymentMethod::bankTransfer)};
    Invoice draft = sentInvoice(10, QStringLiteral("INV-0013"), 100);
    draft.sentAt.reset();
    Invoice voided = sentInvoice(11, QStringLiteral("INV-0014"), 100);
    // Still has its sent date, so the void mark alone has to keep it out.
    voided.voided = true;
    db.invoices = {owed, draft, voided};
    return db;
}

// Puts an item on one line as key|title|date|notes. The ISO date includes the time, so the
// comparison also proves that items start at midnight.
QStringList describe(const QList<CalendarItem>& items) {
    QStringList out;
    for (const CalendarItem& item : items)
        out << item.key + u'|' + item.title + u'|' + item.date.toString(Qt::ISODate) + u'|' + item.notes;
    return out;
}

QStringList keys(const QList<CalendarItem>& items) {
    return textsOf(items, &CalendarItem::key);
}

class CalendarPlanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Projects (deadline, then open milestones), then tasks, then invoices, each on its local day.
    void itemsOfAStudio() {
        // The last argument includes the invoices; the third decides about the tasks.
        const QList<CalendarItem> items =
            CalendarPlan::items(studio(), testId(99), CalendarTasks::everyone, true);
        QCOMPARE(
            describe(items),
            (QStringList{
                "project-0A1B2C3D-0000-4000-8000-000000000002|Due: P-0004 Website refresh (Linden Florists)|"
                "2027-01-15T00:00:00|Project deadline in Tamrel Studio.",
                "milestone-0A1B2C3D-0000-4000-8000-000000000003|Website refresh: "
                "Sketches|2027-01-04T00:00:00|"
                "Milestone (Linden Florists) in Tamrel Studio.",
                "task-0A1B2C3D-0000-4000-8000-000000000007|Task: Photos|2026-12-20T00:00:00|Project: Website "
                "refresh",
                "task-0A1B2C3D-0000-4000-8000-000000000008|Task: Tax return|2026-12-21T00:00:00|Internal "
                "task",
                "invoice-0A1B2C3D-0000-4000-8000-000000000009|Invoice INV-0012 due – Linden Florists|"
                "2026-12-15T00:00:00|Balance £400.00.",
            }));
    }

    void tasksSetting_data() {
        // The two tasks are "Photos" and "Tax return", the open ones with a date in studio().
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("tasks");
        QTest::newRow("None") << "None" << 0;
        QTest::newRow("Mine") << "Mine" << 2;
        QTest::newRow("Everyone's") << "Everyone's" << 2;
        QTest::newRow("anything else reads as Mine") << "mine" << 2;
    }
    // Mine lists every open dated task, assigned to someone else or to nobody.
    void tasksSetting() {
        // The user passed below is testId(1), while "Photos" is assigned to testId(99) and "Tax
        // return" to nobody, yet "Mine" still gives both.
        QFETCH(QString, stored);
        QFETCH(int, tasks);
        const QList<CalendarItem> items =
            CalendarPlan::items(studio(), testId(1), CalendarPlan::tasksFromText(stored), true);
        QCOMPARE(keys(items).filter(QStringLiteral("task-")).size(), tasks);
    }

    void invoicesListed_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("listed");
        QTest::newRow("owed") << 120.0 << true << false << true;
        // The edge is half a cent: 0.004 rounds to 0.00, so nothing is owed, while 0.005 rounds to
        // 0.01 and is still listed.
        QTest::newRow("balance 0.004 is paid") << 0.004 << true << false << false;
        QTest::newRow("balance 0.005 rounds to a cent") << 0.005 << true << false << true;
        QTest::newRow("not sent, however late") << 120.0 << false << false << false;
        QTest::newRow("void") << 120.0 << true << true << false;
    }
    void invoicesListed() {
        QFETCH(double, price);
        QFETCH(bool, sent);
        QFETCH(bool, voided);
        QFETCH(bool, listed);
        Database db;
        Invoice invoice = sentInvoice(1, QStringLiteral("INV-1"), price);
        if (!sent)
            invoice.sentAt.reset();
        invoice.voided = voided;
        db.invoices.append(invoice);
        // The invoice is the only record in this database, so the size of the whole plan tells
        // whether it was listed.
        QCOMPARE(CalendarPlan::items(db, std::nullopt, CalendarTasks::mine, true).size(), listed ? 1 : 0);
        // With invoices switched off the plan is empty, whatever the row says.
        QVERIFY(CalendarPlan::items(db, std::nullopt, CalendarTasks::mine, false).isEmpty());
    }

    // Without a known client name nothing is put in parentheses or after the dash.
    void namesWithoutAClient() {
        Database db;
        // A name can be unknown in two ways: this client exists but has an empty name, and
        // testId(77) below belongs to no client at all.
        db.clients.append(client(1, QString()));
        Project site = Project::create(QStringLiteral("Site"), testId(1));
        site.dueDate = localTime(2027, 1, 15);
        site.milestones = {{testId(3), QStringLiteral("Launch"), localTime(2027, 1, 10), false}};
        Project lost = Project::create(QStringLiteral("Lost"), testId(77));
        lost.number = QStringLiteral("P-0009");
        lost.dueDate = localTime(2027, 1, 16);
        db.projects = {site, lost};
        db.invoices.append(sentInvoice(2, QStringLiteral("INV-7"), 50, testId(77)));
        const QList<CalendarItem> items = CalendarPlan::items(db, std::nullopt, CalendarTasks::none, true);
        // The milestone on the 10th comes after its project's deadline on the 15th, so items are
        // grouped by project and not sorted by date. A project without a number is titled by its
        // name alone.
        QCOMPARE(textsOf(items, &CalendarItem::title),
                 (QStringList{"Due: Site", "Site: Launch", "Due: P-0009 Lost", "Invoice INV-7 due – "}));
        QCOMPARE(items[1].notes, QStringLiteral("Milestone in Tamrel Studio."));
    }

    // Closed projects, unsent invoices and done tasks give nothing.
    void nothingToShow() {
        Database db = studio();
        // Takes away what studio() lists. Removing index 0 twice drops "Photos" and then "Tax
        // return", which has moved up. The completed project, the done and the undated task, the
        // draft and the void invoice remain.
        db.projects.removeAt(0);
        db.tasks.removeAt(0);
        db.tasks.removeAt(0);
        db.invoices.removeAt(0);
        QVERIFY(CalendarPlan::items(db, std::nullopt, CalendarTasks::everyone, true).isEmpty());
    }
};

TAMREL_TEST(CalendarPlanTest)

} // namespace CalendarPlanTestFile

#include "CalendarPlanTest.moc"
