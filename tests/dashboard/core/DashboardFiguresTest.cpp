/*
 * Checks the dashboard's numbers, lists and greeting against small workspaces built in memory, at
 * one fixed "now" unless a case brings its own time. Most cases take a database from workspace(),
 * add records made by the builder functions, run DashboardFigures::compute and compare counts,
 * tiles and the sorted lists it returns. DashboardRows then turns those figures into display rows,
 * and that is where the caps of six and ten rows show, while the figures keep the full lists. Two
 * further groups check which edits matter to the figures and whether figures updated in place
 * match the values expected after an edit. Expected dates and amounts are worked out from "now"
 * and from the builders' defaults, so changing either shifts results in many cases.
 */
#include "TestSupport.h"

#include "dashboard/core/DashboardFigures.h"
#include "dashboard/core/DashboardRows.h"
#include "model/core/Database.h"

#include <QTest>

namespace DashboardFiguresTestFile {

// "Now" for every case: Sunday 15 June 2025, 10:00 in London (summer time).
const QDateTime now = localTime(2025, 6, 15, 10, 0);

// The archived flag is separate from the status because the two vary independently: clientCounts
// pairs an active status with archived and expects a count of 0.
Client clientOf(const QString& name, ClientStatus status, bool archived = false) {
    Client client = Client::create(name);
    client.status = status;
    client.archived = archived;
    return client;
}

// Without a due date the project gives no deadline of its own, though its milestones still could.
Project projectOf(const QString& name, ProjectStatus status, std::optional<QDateTime> due = std::nullopt) {
    Project project = Project::create(name);
    project.status = status;
    project.dueDate = due;
    return project;
}

// The defaults give an undated, unfinished task, so taskOf(title) alone counts as open; taskCap
// relies on this when it fills the list.
TaskItem taskOf(const QString& title, std::optional<QDateTime> due = std::nullopt,
                TaskStatus status = TaskStatus::todo) {
    TaskItem task = TaskItem::create(title);
    task.dueDate = due;
    task.status = status;
    return task;
}

// One line worth `total`, no tax, sent unless `sent` is false.
Invoice invoiceOf(const QString& number, double total, const QDateTime& due, bool sent = true,
                  const std::optional<QString>& currency = std::nullopt) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    // Quantity 1 at a price of `total` with tax 0, so the amount owed equals `total` until a
    // payment is added.
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, total, 0)};
    // Issued two weeks before it is due. With a due date of 30 June that is 16 June, one day after
    // "now", so a case that needs an invoice issued in the past has to choose an earlier due date.
    invoice.issueDate = due.addDays(-14);
    invoice.dueDate = due;
    // A draft is an invoice whose sentAt stays empty; nothing else here tells the two apart.
    if (sent)
        invoice.sentAt = invoice.issueDate;
    // Left empty, the invoice falls under the home currency, which owedPerCurrency checks against
    // an explicit code.
    invoice.currencyCode = currency;
    return invoice;
}

// The values are given by position, so a change in the order of Requirement's members has to be
// followed here. Each requirement gets a fresh id.
Requirement requirementOf(RequirementOwner owner, bool done) {
    return Requirement{QUuid::createUuid(), QStringLiteral("Copy"), owner, done, std::nullopt};
}

// Not done by default, because a finished milestone gives no deadline.
Milestone milestoneOf(const QString& title, const QDateTime& due, bool done = false) {
    return Milestone{QUuid::createUuid(), title, due, done};
}

// Sets the home currency explicitly, since the expected tile values are written in pounds. Each
// call returns a new database, so cases share no records.
Database workspace() {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    return db;
}

// Qt Test runs each private slot as a case. A slot named like another with _data added is not a
// case itself: it fills a table, and its partner runs once per row. QFETCH looks columns up by
// name and type, so a renamed column or a changed type must be altered in both slots.
class DashboardFiguresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEmptyWorkspace() {
        const DashboardFigures f = DashboardFigures::compute(workspace(), now);
        const QList<DashboardTile> tiles = f.tiles();
        // QCOMPARE leaves the slot when it fails, so checking the size first keeps the indexing
        // below within range.
        QCOMPARE(tiles.size(), 5);
        const QStringList values{tiles[0].value, tiles[1].value, tiles[2].value, tiles[3].value,
                                 tiles[4].value};
        // The outer parentheses stop the preprocessor from splitting the braced list at its commas
        // into extra macro arguments. The owed tile shows a formatted zero in the home currency,
        // not a bare 0.
        QCOMPARE(values, (QStringList{"0", "0", "0", "0", "£0.00"}));
        for (const DashboardTile& tile : tiles) {
            QCOMPARE(tile.extra, std::nullopt);
            QCOMPARE(tile.subtitle, std::nullopt);
            QVERIFY(!tile.alert());
        }
        QVERIFY(f.unfinishedTasks.isEmpty());
        QVERIFY(f.deadlines.isEmpty());
        QVERIFY(f.overdueInvoices.isEmpty());
        QCOMPARE(f.waitingCount, 0);
        QVERIFY(f.projectsInProgress.isEmpty());
        QCOMPARE(f.seeAllText(), std::nullopt);
    }

    // Pins the order of the tiles as well as their titles. The other cases pick tiles by position,
    // 0 for active clients up to 4 for money owed, so moving a tile means updating those indexes
    // too.
    void tilesAndTheSectionsTheyOpen() {
        const QList<DashboardTile> tiles = DashboardFigures::compute(workspace(), now).tiles();
        QStringList titles;
        QList<SidebarItem> sections;
        for (const DashboardTile& tile : tiles) {
            titles << tile.title;
            sections << tile.section;
        }
        QCOMPARE(titles,
                 (QStringList{"Active clients", "Onboarding", "Open projects", "Open tasks", "Owed to you"}));
        // The first two tiles open the same section, so a section does not identify a tile.
        QCOMPARE(sections,
                 (QList<SidebarItem>{SidebarItem::clients, SidebarItem::clients, SidebarItem::projects,
                                     SidebarItem::tasks, SidebarItem::finance}));
    }

    // Only unarchived clients count, and only as active or onboarding.
    void clientCounts_data() {
        // The status travels through the table as an int and is cast back to ClientStatus when the
        // client is built.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("onboarding");
        QTest::newRow("active") << int(ClientStatus::active) << false << 1 << 0;
        QTest::newRow("onboarding") << int(ClientStatus::onboarding) << false << 0 << 1;
        QTest::newRow("archived, active") << int(ClientStatus::active) << true << 0 << 0;
        QTest::newRow("archived, onboarding") << int(ClientStatus::onboarding) << true << 0 << 0;
        // Paused and former clients are not archived, yet they appear in neither count, so the two
        // tiles need not add up to all unarchived clients.
        QTest::newRow("paused") << int(ClientStatus::paused) << false << 0 << 0;
        QTest::newRow("former") << int(ClientStatus::former) << false << 0 << 0;
    }
    void clientCounts() {
        QFETCH(int, status);
        QFETCH(bool, archived);
        QFETCH(int, active);
        QFETCH(int, onboarding);
        Database db = workspace();
        db.clients.append(clientOf(QStringLiteral("Acme"), ClientStatus(status), archived));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.activeClientCount, active);
        QCOMPARE(f.onboardingClientCount, onboarding);
        QCOMPARE(f.tiles()[0].value, QString::number(active));
        QCOMPARE(f.tiles()[1].value, QString::number(onboarding));
    }

    // Which projects are open, in progress and give a deadline (each due tomorrow).
    void projectStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("inProgress");
        // Planned and on hold are open without being in progress: the tile shows 1 while the
        // in-progress list stays empty. Review, below, counts as both.
        QTest::newRow("planned") << int(ProjectStatus::planned) << true << false;
        QTest::newRow("in progress") << int(ProjectStatus::inProgress) << true << true;
        QTest::newRow("on hold") << int(ProjectStatus::onHold) << true << false;
        QTest::newRow("review") << int(ProjectStatus::review) << true << true;
        QTest::newRow("completed") << int(ProjectStatus::completed) << false << false;
        QTest::newRow("cancelled") << int(ProjectStatus::cancelled) << false << false;
    }
    void projectStatuses() {
        QFETCH(int, status);
        QFETCH(bool, open);
        QFETCH(bool, inProgress);
        Database db = workspace();
        // Due on the 16th, one day before the milestone, which fixes the order of the two labels
        // expected below.
        Project project = projectOf(QStringLiteral("Site"), ProjectStatus(status), localTime(2025, 6, 16));
        project.milestones = {milestoneOf(QStringLiteral("Launch"), localTime(2025, 6, 17))};
        project.requirements = {requirementOf(RequirementOwner::client, false)};
        db.projects.append(project);
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.openProjects.size(), open ? 1 : 0);
        QCOMPARE(f.tiles()[2].value, open ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(f.projectsInProgress.size(), inProgress ? 1 : 0);
        // Closing a project removes its own due date and its milestone's together, and its open
        // client requirement leaves the waiting count as well.
        QCOMPARE(textsOf(f.deadlines, &DeadlineEntry::label),
                 open ? (QStringList{"Site due", "Site: Launch"}) : QStringList());
        QCOMPARE(f.waitingCount, open ? 1 : 0);
    }

    // Eight rows at most; the link names every open task once there are more. Done tasks count
    // nowhere.
    void taskCap_data() {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("rows");
        QTest::addColumn<std::optional<QString>>("link");
        // Exactly at the cap all eight tasks are visible, so there is no link.
        QTest::newRow("eight") << 8 << 8 << std::optional<QString>();
        // The link names the total of 9, not the single task left out.
        QTest::newRow("nine") << 9 << 8 << std::optional<QString>("See all 9");
        QTest::newRow("one") << 1 << 1 << std::optional<QString>();
    }
    void taskCap() {
        QFETCH(int, open);
        QFETCH(int, rows);
        QFETCH(std::optional<QString>, link);
        Database db = workspace();
        for (int i = 0; i < open; ++i)
            db.tasks.append(taskOf(QStringLiteral("Task %1").arg(i)));
        // This makes the "eight" row hold nine tasks in all. If the finished one were counted, a
        // link saying "See all 9" would appear there and the tile would show 9.
        db.tasks.append(taskOf(QStringLiteral("Finished"), std::nullopt, TaskStatus::done));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.shownTasks().size(), rows);
        QCOMPARE(f.seeAllText(), link);
        // The tile counts all open tasks, so with nine open it reads 9 beside eight rows.
        QCOMPARE(f.tiles()[3].value, QString::number(open));
    }

    // Earliest due first, undated last; equal keys keep the stored order. Whoever the task is
    // for and whatever its project, it is listed.
    void taskOrder() {
        Database db = workspace();
        const TeamMember other = TeamMember::create(QStringLiteral("Bo"));
        db.team.append(TeamMember::create(QStringLiteral("Ann")));
        db.team.append(other);
        // Stored first but due third, so the expected list can only come from sorting. It shares
        // its date with "also 3rd", stored last, and must stay ahead of it; a sort that is not
        // stable could swap them.
        TaskItem third = taskOf(QStringLiteral("due 3rd"), localTime(2025, 6, 3));
        // Assigned to the second member while no meId is set, so the list must not be narrowed to
        // the user's own tasks.
        third.assigneeId = other.id;
        db.tasks.append(third);
        db.tasks.append(taskOf(QStringLiteral("undated A")));
        db.tasks.append(taskOf(QStringLiteral("due 1st"), localTime(2025, 6, 1)));
        // A task in review is still unfinished. With the project id below matching no project, it
        // must neither vanish nor break the lookup.
        TaskItem inReview = taskOf(QStringLiteral("undated B"), std::nullopt, TaskStatus::review);
        inReview.projectId = QUuid::createUuid(); // a project that is gone
        db.tasks.append(inReview);
        db.tasks.append(taskOf(QStringLiteral("also 3rd"), localTime(2025, 6, 3)));
        QCOMPARE(textsOf(DashboardFigures::compute(db, now).unfinishedTasks, &TaskItem::title),
                 (QStringList{"due 1st", "due 3rd", "also 3rd", "undated A", "undated B"}));
    }

    // Five possible deadlines leave two. The horizon is 6 July at 10:00, so the project's own date
    // on 5 July fits and the milestone on 7 July does not. The milestone already done is dropped,
    // and the undated project adds nothing.
    void deadlinesOfAProjectAndItsMilestones() {
        Database db = workspace();
        Project site =
            projectOf(QStringLiteral("Site"), ProjectStatus::inProgress, localTime(2025, 7, 5, 10, 0));
        site.milestones = {milestoneOf(QStringLiteral("Too far"), localTime(2025, 7, 7)),
                           milestoneOf(QStringLiteral("Launch"), localTime(2025, 6, 14, 17, 0)),
                           milestoneOf(QStringLiteral("Signed off"), localTime(2025, 6, 10), true)};
        db.projects.append(site);
        db.projects.append(projectOf(QStringLiteral("Undated"), ProjectStatus::planned));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        // Sorted by date across projects and milestones alike: Launch on 14 June comes before the
        // project's own date on 5 July, although it belongs to that project.
        QCOMPARE(textsOf(f.deadlines, &DeadlineEntry::label), (QStringList{"Site: Launch", "Site due"}));
        // A milestone's entry carries the id of its project, which is why both rows below lead to
        // the same place.
        QCOMPARE(f.deadlines[0].projectId, site.id);

        const QList<DashboardRow> rows = DashboardRows::deadlines(f, now);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].lead, QStringLiteral("14 Jun 2025"));
        QCOMPARE(rows[0].text, QStringLiteral("Site: Launch"));
        // Launch was due the day before "now" and is not done, so it stays listed and is marked
        // past.
        QVERIFY(rows[0].past);
        QCOMPARE(rows[0].route, Route::project(site.id));
        QCOMPARE(rows[1].lead, QStringLiteral("5 Jul 2025"));
        QVERIFY(!rows[1].past);
        QCOMPARE(rows[1].route, Route::project(site.id));
    }

    // The horizon is three calendar weeks on, to the second; nothing is too old to list.
    void theHorizon_data() {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("past");
        QTest::newRow("exactly at the horizon") << localTime(2025, 7, 6, 10, 0) << true << false;
        // The limit itself is included; one second beyond it is already out.
        QTest::newRow("a second later") << localTime(2025, 7, 6, 10, 0, 1) << false << false;
        // Whether a deadline is past goes by calendar day, not by the clock: 09:00 today is an
        // hour behind "now" and not past, while 23:59 yesterday is.
        QTest::newRow("today, an hour ago") << localTime(2025, 6, 15, 9, 0) << true << false;
        QTest::newRow("yesterday, late") << localTime(2025, 6, 14, 23, 59) << true << true;
        QTest::newRow("a year ago") << localTime(2024, 6, 15) << true << true;
    }
    void theHorizon() {
        QFETCH(QDateTime, due);
        QFETCH(bool, listed);
        QFETCH(bool, past);
        Database db = workspace();
        // The same moment stored in UTC, so the result must not depend on the time zone a date is
        // kept in. Taken as bare clock times, 10:00:01 in London is 09:00:01 UTC and would wrongly
        // seem to fall before a 10:00 horizon.
        db.projects.append(projectOf(QStringLiteral("Site"), ProjectStatus::planned, due.toUTC()));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(DashboardFigures::horizon(now), localTime(2025, 7, 6, 10, 0));
        QCOMPARE(f.deadlines.size(), listed ? 1 : 0);
        // The list is empty when the date lies beyond the horizon, so first() may only be called
        // when a row is expected. The past column has no effect in the other rows.
        if (listed)
            QCOMPARE(DashboardRows::deadlines(f, now).first().past, past);
    }

    // Three weeks of calendar days keep the time of day across the clock change in October.
    void theHorizonOverAClockChange() {
        // The clocks go back on 26 October 2025, between the two dates. Adding 21 times 24 hours
        // would end at 08:00 on 10 November; counting days keeps 09:00.
        QCOMPARE(DashboardFigures::horizon(localTime(2025, 10, 20, 9, 0)), localTime(2025, 11, 10, 9, 0));
    }

    void elevenDeadlinesShowTheTenEarliest() {
        Database db = workspace();
        // Added latest first, so the order below has to come from sorting. P1 is due on 16 June
        // and P11 on 26 June, all within the horizon.
        for (int day = 11; day >= 1; --day)
            db.projects.append(projectOf(QStringLiteral("P%1").arg(day), ProjectStatus::planned,
                                         localTime(2025, 6, 15 + day)));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        // The figures keep all eleven; the cap of ten is applied when the rows are made, which
        // leaves out P11.
        QCOMPARE(f.deadlines.size(), 11);
        const QList<DashboardRow> rows = DashboardRows::deadlines(f, now);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first().text, QStringLiteral("P1 due"));
        QCOMPARE(rows.last().text, QStringLiteral("P10 due"));
    }

    // Owed: sent, not void, more than half a cent left. Whatever its dates or payments, a draft
    // is never owed.
    void whatIsOwed_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("owed");
        QTest::addColumn<QString>("value");
        QTest::newRow("paid in full") << 100.0 << 100.0 << true << false << false << "£0.00";
        // A remainder of 0.01 is above the half-cent limit, so it still counts as owed. The limit
        // has to stay below one cent, or this row would drop out.
        QTest::newRow("one cent left") << 100.0 << 99.99 << true << false << true << "£0.01";
        QTest::newRow("unpaid") << 100.0 << 0.0 << true << false << true << "£100.00";
        // Paying 20 too much shows as £0.00, not as a negative amount that would lower the total
        // of other invoices.
        QTest::newRow("overpaid") << 100.0 << 120.0 << true << false << false << "£0.00";
        QTest::newRow("void") << 100.0 << 0.0 << true << true << false << "£0.00";
        QTest::newRow("draft") << 100.0 << 0.0 << false << false << false << "£0.00";
        QTest::newRow("draft, part paid") << 100.0 << 40.0 << false << false << false << "£0.00";
    }
    void whatIsOwed() {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(bool, sent);
        QFETCH(bool, voided);
        QFETCH(bool, owed);
        QFETCH(QString, value);
        Database db = workspace();
        // Due on 30 June, so it can be owed without being overdue. The builder then puts the sent
        // date on 16 June, after "now": having a sent date is what counts, not whether that date
        // has come.
        Invoice invoice = invoiceOf(QStringLiteral("INV-1"), total, localTime(2025, 6, 30), sent);
        invoice.voided = voided;
        // A paid amount of 0 adds no payment record, so the unpaid rows test an empty payment
        // list.
        if (paid > 0)
            invoice.payments = {
                InvoicePayment::create(paid, PaymentMethod::bankTransfer, {}, localTime(2025, 6, 1))};
        db.invoices.append(invoice);
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.owedInvoices.size(), owed ? 1 : 0);
        QCOMPARE(f.tiles()[4].value, value);
    }

    // Sums per currency, never converted: the home one as the value, others on the extra line.
    void owedPerCurrency_data() {
        QTest::addColumn<QList<std::optional<QString>>>("currencies"); // one invoice of 100, 50, 25 … each
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QString>>("extra");
        using C = std::optional<QString>;
        using Codes = QList<C>;
        QTest::newRow("home and euro") << Codes{C("GBP"), C("EUR")} << "£100.00" << C("+ €50.00 EUR");
        // With nothing in the home currency the value stays at £0.00; the euros are not moved up
        // to take its place.
        QTest::newRow("euro only") << Codes{C("EUR")} << "£0.00" << C("+ €100.00 EUR");
        QTest::newRow("no code of its own is home") << Codes{C()} << "£100.00" << C();
        // The amounts halve in turn: 100 USD, 50 for the invoice without a code, 25 EUR. The extra
        // line lists the euro before the dollar, so it follows the code and neither the size nor
        // the stored order.
        QTest::newRow("three currencies by code")
            << Codes{C("USD"), C(), C("EUR")} << "£50.00" << C("+ €25.00 EUR + $100.00 USD");
    }
    void owedPerCurrency() {
        QFETCH(QList<std::optional<QString>>, currencies);
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, extra);
        Database db = workspace();
        double amount = 100;
        for (const std::optional<QString>& code : currencies) {
            db.invoices.append(invoiceOf(QStringLiteral("INV"), amount, localTime(2025, 6, 30), true, code));
            amount /= 2;
        }
        const DashboardTile owed = DashboardFigures::compute(db, now).tiles()[4];
        QCOMPARE(owed.value, value);
        // An absent line is compared as the text "none". No expected line reads that way, so
        // absent matches only absent.
        QCOMPARE(owed.extra.value_or("none"), extra.value_or("none"));
        // All these invoices are due on 30 June, so none is overdue and the tile has no subtitle.
        QCOMPARE(owed.subtitle, std::nullopt);
    }

    // Seven overdue: six rows, the earliest due first; the subtitle counts all seven and turns
    // the tile red. A part-paid one is listed with what is left.
    void overdueInvoices() {
        Database db = workspace();
        // Due at midnight today, ten hours before "now", yet not overdue: an invoice is late only
        // from the day after its due date. Its 10 still counts towards what is owed.
        db.invoices.append(invoiceOf(QStringLiteral("not yet due"), 10, localTime(2025, 6, 15, 0, 0)));
        // Day of June by invoice number, so INV-0 is due on the 10th and INV-4 on the 1st. INV-1
        // and INV-6 share the 3rd to test a tie.
        const int dueDays[] = {10, 3, 12, 8, 1, 5, 3};
        for (int i = 0; i < 7; ++i)
            db.invoices.append(
                invoiceOf(QStringLiteral("INV-%1").arg(i), 100, localTime(2025, 6, dueDays[i])));
        // Index 2 is INV-1, because the invoice not yet due sits at index 0. Its payment of 60
        // leaves 40.
        db.invoices[2].payments = {
            InvoicePayment::create(60, PaymentMethod::bankTransfer, {}, localTime(2025, 6, 12))};
        const DashboardFigures f = DashboardFigures::compute(db, now);
        // The due days sort to 1, 3, 3, 5, 8, 10, 12. The tie on the 3rd keeps the stored order,
        // INV-1 before INV-6.
        QCOMPARE(textsOf(f.overdueInvoices, &Invoice::number),
                 (QStringList{"INV-4", "INV-1", "INV-6", "INV-5", "INV-3", "INV-0", "INV-2"}));
        const DashboardTile owed = f.tiles()[4];
        // Seven times 100, less the 60 paid, plus the 10 that is not yet due.
        QCOMPARE(owed.value, QStringLiteral("£650.00"));
        QCOMPARE(owed.subtitle, QStringLiteral("7 overdue"));
        QVERIFY(owed.alert());

        const QList<DashboardRow> rows = DashboardRows::overdue(db, f, now);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].lead, QStringLiteral("INV-4"));
        // Counted in calendar days from the due date: 1 June to 15 June is 14, and 3 June gives 12
        // for the next row.
        QCOMPARE(rows[0].badge, QStringLiteral("14d late"));
        QCOMPARE(rows[1].lead, QStringLiteral("INV-1"));
        QCOMPARE(rows[1].amount, QStringLiteral("£40.00"));
        QCOMPARE(rows[1].badge, QStringLiteral("12d late"));
        // Only INV-2, due last on the 12th, falls outside the six rows. INV-0 is at index 1 of the
        // stored invoices, again because of the first one added.
        QCOMPARE(rows[5].lead, QStringLiteral("INV-0"));
        QCOMPARE(rows[5].route, Route::invoice(db.invoices[1].id));
    }

    // The client of an overdue invoice: live, known from what was sent, or "No client".
    void overdueClientNames_data() {
        QTest::addColumn<int>(
            "which"); // 0 none, 1 live client, 2 gone but frozen on the invoice, 3 unknown id
        QTest::addColumn<QString>("name");
        QTest::newRow("no client") << 0 << "No client";
        QTest::newRow("live client") << 1 << "Acme";
        QTest::newRow("deleted, named when sent") << 2 << "Old Co";
        QTest::newRow("unknown id") << 3 << "No client";
    }
    void overdueClientNames() {
        QFETCH(int, which);
        QFETCH(QString, name);
        Database db = workspace();
        Invoice invoice =
            invoiceOf(QStringLiteral("INV-1"), 100, localTime(2025, 6, 1), true, QStringLiteral("EUR"));
        const Client acme = clientOf(QStringLiteral("Acme"), ClientStatus::active);
        // Acme is in the workspace for every row, so the "unknown id" and "no client" rows also
        // show that an existing client is not used as a substitute.
        db.clients.append(acme);
        if (which == 1)
            invoice.clientId = acme.id;
        // Rows 2 and 3 both get an id that matches no client. Only the details stored with the
        // invoice tell them apart, and they decide between "Old Co" and "No client".
        if (which >= 2)
            invoice.clientId = QUuid::createUuid();
        if (which == 2) {
            SentDetails details;
            details.clientId = invoice.clientId;
            // The party is created first, since its name is then set through it.
            details.client = SentDetails::Party{};
            details.client->name = QStringLiteral("Old Co");
            invoice.sentDetails = details;
        }
        db.invoices.append(invoice);
        const QList<DashboardRow> rows = DashboardRows::overdue(db, DashboardFigures::compute(db, now), now);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text, name);
        // The amount uses the invoice's own currency, although the workspace's home currency is
        // the pound.
        QCOMPARE(rows[0].amount, QStringLiteral("€100.00"));
    }

    // Only open client requirements of open projects count.
    void waitingOnClients() {
        Database db = workspace();
        const Client acme = clientOf(QStringLiteral("Acme"), ClientStatus::active);
        db.clients.append(acme);
        Project waiting = projectOf(QStringLiteral("Site"), ProjectStatus::onHold);
        waiting.clientId = acme.id;
        // Of these six, three are open and belong to the client; one client item is done and two
        // belong to the team. That gives the "3 items" badge below.
        waiting.requirements = {
            requirementOf(RequirementOwner::client, false), requirementOf(RequirementOwner::team, false),
            requirementOf(RequirementOwner::client, true),  requirementOf(RequirementOwner::client, false),
            requirementOf(RequirementOwner::team, false),   requirementOf(RequirementOwner::client, false)};
        Project teamOnly = projectOf(QStringLiteral("Team only"), ProjectStatus::planned);
        teamOnly.requirements = {requirementOf(RequirementOwner::team, false)};
        Project finished = projectOf(QStringLiteral("Finished"), ProjectStatus::completed);
        finished.requirements = {requirementOf(RequirementOwner::client, false)};
        Project noClient = projectOf(QStringLiteral("Logo"), ProjectStatus::review);
        noClient.requirements = {requirementOf(RequirementOwner::client, false)};
        // The team-only project is stored first and the finished one sits between the two that
        // match, so the lists must skip both and keep the stored order of the rest.
        db.projects = RecordList<Project>({teamOnly, waiting, finished, noClient});
        const DashboardFigures f = DashboardFigures::compute(db, now);
        // Counts requirements, not projects: 3 for Site and 1 for Logo.
        QCOMPARE(f.waitingCount, 4);
        QCOMPARE(textsOf(f.waitingProjects, &Project::name), (QStringList{"Site", "Logo"}));
        const QList<DashboardRow> rows = DashboardRows::waiting(db, f);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].lead, QStringLiteral("Site"));
        QCOMPARE(rows[0].text, QStringLiteral("Acme"));
        QCOMPARE(rows[0].badge, QStringLiteral("3 items"));
        QCOMPARE(rows[0].route, Route::project(waiting.id));
        // Logo has no client id, so the row falls back to the same text as an invoice without a
        // client.
        QCOMPARE(rows[1].text, QStringLiteral("No client"));
        QCOMPARE(rows[1].badge, QStringLiteral("1 item"));
    }

    // The count covers all seven projects while the rows stop at six. They follow the stored
    // order, so P5 is the last row and P6 is left out.
    void sevenWaitingProjectsShowSix() {
        Database db = workspace();
        for (int i = 0; i < 7; ++i) {
            Project project = projectOf(QStringLiteral("P%1").arg(i), ProjectStatus::planned);
            project.requirements = {requirementOf(RequirementOwner::client, false)};
            db.projects.append(project);
        }
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.waitingCount, 7);
        QCOMPARE(DashboardRows::waiting(db, f).size(), 6);
        QCOMPARE(DashboardRows::waiting(db, f).last().lead, QStringLiteral("P5"));
    }

    // This list has no cap, unlike tasks, deadlines and waiting projects. Even numbers are in
    // progress and odd ones in review, and both kinds stay mixed in stored order; the planned
    // project added last must not follow P19.
    void twentyProjectsInProgressAllListed() {
        Database db = workspace();
        for (int i = 0; i < 20; ++i)
            db.projects.append(projectOf(QStringLiteral("P%1").arg(i),
                                         i % 2 ? ProjectStatus::review : ProjectStatus::inProgress));
        db.projects.append(projectOf(QStringLiteral("Planned"), ProjectStatus::planned));
        const DashboardFigures f = DashboardFigures::compute(db, now);
        QCOMPARE(f.projectsInProgress.size(), 20);
        QCOMPARE(f.projectsInProgress.first().name, QStringLiteral("P0"));
        QCOMPARE(f.projectsInProgress.last().name, QStringLiteral("P19"));
    }

    // What the Overview recomputes for: a change to anything its figures read.
    void whichChangesTheFiguresRead_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("reads");
        QTest::newRow("nothing") << 0 << false;
        QTest::newRow("a task") << 1 << true;
        QTest::newRow("the home currency") << 2 << true;
        // The running timer and the suppliers feed none of the figures, so changing them must not
        // cause a recompute.
        QTest::newRow("the running timer") << 3 << false;
        QTest::newRow("a supplier") << 4 << false;
        QTest::newRow("a quote") << 5 << true;
    }
    void whichChangesTheFiguresRead() {
        QFETCH(int, change);
        QFETCH(bool, reads);
        Database before = workspace();
        before.tasks.append(taskOf(QStringLiteral("Task")));
        // A copy, so the "nothing" row compares two equal workspaces and must report no change.
        Database after = before;
        // A new title alone counts as a change: no number moves, but the task list shows the text.
        if (change == 1)
            after.tasks[0].title = QStringLiteral("Renamed");
        if (change == 2)
            after.settings.currencyCode = QStringLiteral("EUR");
        if (change == 3)
            after.timer = RunningTimer{QUuid::createUuid(), std::nullopt, {}, now};
        if (change == 4)
            after.suppliers.append(Supplier{});
        if (change == 5)
            after.quotes.append(Quote{});
        QCOMPARE(DashboardFigures::readsChange(before, after), reads);
    }

    // Figures kept from one workspace and brought up to date by what an edit changed read as
    // figures worked out afresh: the edited invoice, task or client is looked at again.
    void keptFiguresFollowEachEdit_data() {
        // The tiles column holds four values, for active clients, open projects, open tasks and
        // money owed. Onboarding is left out, which is why the comparison at the end skips tile 1.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QStringList>("overdue");
        // The baseline: A owes 100 and B owes 200, giving £300.00. A was due ten days ago and B
        // five, so A comes first. A note changes the invoice record but none of these results.
        QTest::newRow("a note") << 0 << QStringList{"1", "1", "2", "£300.00"} << QStringList{"A", "B"};
        QTest::newRow("a payment in full") << 1 << QStringList{"1", "1", "2", "£200.00"} << QStringList{"B"};
        // C is appended last but was due twenty days ago, so an updated list has to be sorted
        // again, not just extended.
        QTest::newRow("a new overdue invoice")
            << 2 << QStringList{"1", "1", "2", "£350.00"} << QStringList{"C", "A", "B"};
        QTest::newRow("an invoice voided") << 3 << QStringList{"1", "1", "2", "£100.00"} << QStringList{"A"};
        QTest::newRow("a task done") << 4 << QStringList{"1", "1", "1", "£300.00"} << QStringList{"A", "B"};
        // Only the client count falls. The invoices name no client here, and their amounts stay
        // owed.
        QTest::newRow("a client archived") << 5 << QStringList{"0", "1", "2", "£300.00"} << QStringList{"A", "B"};
    }
    void keptFiguresFollowEachEdit() {
        QFETCH(int, edit);
        QFETCH(QStringList, tiles);
        QFETCH(QStringList, overdue);
        Database before = workspace();
        before.clients.append(clientOf(QStringLiteral("Acme"), ClientStatus::active));
        before.projects.append(projectOf(QStringLiteral("Site"), ProjectStatus::inProgress));
        before.tasks.append(taskOf(QStringLiteral("One")));
        before.tasks.append(taskOf(QStringLiteral("Two"), now.addDays(2)));
        before.invoices.append(invoiceOf(QStringLiteral("A"), 100, now.addDays(-10)));
        before.invoices.append(invoiceOf(QStringLiteral("B"), 200, now.addDays(-5)));
        DashboardFigures f = DashboardFigures::compute(before, now);

        // The copy keeps the ids of the records, so each edit below reads as a change to the same
        // record and not as one removed and another added.
        Database after = before;
        if (edit == 0)
            after.invoices[1].notes = QStringLiteral("Call first");
        if (edit == 1)
            after.invoices[0].payments.append(InvoicePayment::create(100, PaymentMethod::bankTransfer, {}, now));
        if (edit == 2)
            after.invoices.append(invoiceOf(QStringLiteral("C"), 50, now.addDays(-20)));
        if (edit == 3)
            after.invoices[1].voided = true;
        if (edit == 4)
            after.tasks[0].status = TaskStatus::done;
        if (edit == 5)
            after.clients[0].archived = true;
        // Updates the figures in place, using only the parts that differ between the two
        // workspaces. The comparison must start from the workspace the figures were computed from;
        // a change it does not report could leave an old value in them.
        f.recompute(after, now, DashboardFigures::partsChanged(before, after));

        const QList<DashboardTile> shown = f.tiles();
        QCOMPARE((QStringList{shown[0].value, shown[2].value, shown[3].value, shown[4].value}), tiles);
        QCOMPARE(textsOf(f.overdueInvoices, &Invoice::number), overdue);
    }

    void greetingByTheHour_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("greeting");
        // Each pair of rows sits on either side of a boundary: afternoon starts at 12:00 exactly
        // and evening at 18:00. Half past midnight is already morning again.
        QTest::newRow("11:59") << localTime(2025, 6, 15, 11, 59) << "Good morning, Ann";
        QTest::newRow("12:00") << localTime(2025, 6, 15, 12, 0) << "Good afternoon, Ann";
        QTest::newRow("17:59") << localTime(2025, 6, 15, 17, 59) << "Good afternoon, Ann";
        QTest::newRow("18:00") << localTime(2025, 6, 15, 18, 0) << "Good evening, Ann";
        QTest::newRow("00:30") << localTime(2025, 6, 15, 0, 30) << "Good morning, Ann";
        QTest::newRow("23:59 in winter") << localTime(2025, 12, 15, 23, 59) << "Good evening, Ann";
    }
    void greetingByTheHour() {
        QFETCH(QDateTime, at);
        QFETCH(QString, greeting);
        Database db = workspace();
        db.team.append(TeamMember::create(QStringLiteral("Ann Lee")));
        // Passed in UTC, so the greeting has to convert to local time before it reads the hour.
        // Noon in London in June is 11:00 UTC, which read directly would still say good morning.
        QCOMPARE(DashboardGreeting::text(db, at.toUTC()), greeting);
    }

    // The first word of the user's own member (Settings.meId, else the first member).
    void greetingByName_data() {
        QTest::addColumn<QStringList>("team");
        QTest::addColumn<int>("me"); // index into team, -1: no meId
        QTest::addColumn<QString>("greeting");
        QTest::newRow("leading space, two words") << QStringList{" Ann Lee"} << -1 << "Good morning, Ann";
        // When no name is left the comma goes too, so the text is just "Good morning". A name of
        // spaces only and an empty team end the same way.
        QTest::newRow("empty name") << QStringList{""} << -1 << "Good morning";
        QTest::newRow("spaces only") << QStringList{"   "} << -1 << "Good morning";
        QTest::newRow("no team") << QStringList{} << -1 << "Good morning";
        QTest::newRow("me is the second") << QStringList{"Ann Lee", "Bo Kim"} << 1 << "Good morning, Bo";
        // A tab does not end the first word: the name is cut at the space after "Ann", and the tab
        // stays in the greeting.
        QTest::newRow("split at spaces only") << QStringList{"Jo\tAnn Lee"} << -1 << "Good morning, Jo\tAnn";
    }
    void greetingByName() {
        QFETCH(QStringList, team);
        QFETCH(int, me);
        QFETCH(QString, greeting);
        Database db = workspace();
        for (const QString& name : team)
            db.team.append(TeamMember::create(name));
        // Set only after the team has been filled, because the id is read from the stored member.
        // With -1 no id is set and the first member is used, which is also what the row without a
        // team needs, since it has no valid index.
        if (me >= 0)
            db.settings.meId = db.team[me].id;
        QCOMPARE(DashboardGreeting::text(db, now), greeting);
    }
};

} // namespace DashboardFiguresTestFile

using DashboardFiguresTestFile::DashboardFiguresTest;
// The using line above lets the macro take the class by its plain name. The .moc file that follows
// is generated by the build and has to be included after the class, because a class with Q_OBJECT
// defined in a .cpp file has no header through which its code could be compiled.
TAMREL_TEST(DashboardFiguresTest)
#include "DashboardFiguresTest.moc"
