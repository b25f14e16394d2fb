/*
 * Checks the texts that sum up what needs attention: the summary of a day, the note about
 * recurring drafts, and the phrase joining that their titles use. Each case names its records in a
 * few words, workspace() turns them into a database, and the test compares the title, body and
 * route of the resulting note. The clock is pinned to the same moment that most cases pass as the
 * day, because an invoice's overdue status follows the clock and not the day passed. Names and ids
 * come from a part's place in the list, so reordering the parts of a row changes its expected
 * text.
 */
#include "TestSupport.h"

#include "integrations/core/Reminders.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"

#include <QTest>

namespace ReminderNotesTestFile {

// A test's clock and the days in workspace() must agree: the parts count from 17 December 2026
// written out there, so moving this date means changing those too.
const QDateTime today = localTime(2026, 12, 17, 10);

// A workspace holding one record per named part, record n of the list getting id testId(n + 10).
// Parts: "task <day>" (due at 23:59 on today + day), "task at midnight tomorrow", "done task",
// "overdue <n>", "draft", "needs details", "part payment", "quote <day>", "deadline <day>",
// "milestone <day>", "closed deadline".
Database workspace(const QStringList& parts) {
    Database db;
    Client florists = Client::create(QStringLiteral("Linden Florists"));
    florists.id = testId(1);
    db.clients.append(florists);
    Project site = Project::create(QStringLiteral("Website refresh"), testId(1));
    site.id = testId(2);
    site.status = ProjectStatus::inProgress;
    db.projects.append(site);
    for (qsizetype n = 0; n < parts.size(); ++n) {
        const QUuid id = testId(int(n) + 10);
        const QStringList words = parts[n].split(u' ');
        // A last word that isn't a number gives 0, so “done task” is due today and only its status
        // keeps it out. The day is added to 17 without carrying into another month here, so keep
        // the sum between 1 and 31.
        const int day = words.last().toInt();
        // Fetched anew for each part, since a “deadline” part appends to db.projects, which can
        // move its elements and leave an older reference dangling.
        Project& project = db.projects[0];
        if (words[0] == u"task" || parts[n] == u"done task") {
            TaskItem task = TaskItem::create(QStringLiteral("Task %1").arg(n + 1));
            task.id = id;
            // Midnight is the first moment of tomorrow and 23:59 the last minute of a day, which
            // tests both sides of the day's end.
            task.dueDate = parts[n] == u"task at midnight tomorrow" ? localTime(2026, 12, 18, 0)
                                                                    : localTime(2026, 12, 17 + day, 23, 59);
            if (words[0] == u"done")
                task.status = TaskStatus::done;
            db.tasks.append(task);
        } else if (words[0] == u"overdue") {
            Invoice invoice = Invoice::create();
            invoice.id = id;
            invoice.number = QStringLiteral("INV-%1").arg(n + 1);
            invoice.clientId = testId(1);
            invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 120, 0)};
            // Sent, past its due date and without a recurringId, so it counts as overdue and not
            // as a recurring draft.
            invoice.sentAt = localTime(2026, 11, 1);
            invoice.dueDate = localTime(2026, 12, 17 - day);
            db.invoices.append(invoice);
        } else if (words[0] == u"draft") {
            Invoice invoice = Invoice::create();
            invoice.id = id;
            invoice.number = QStringLiteral("INV-%1").arg(n + 1);
            // The recurringId is what marks the invoice as made from a recurring one. No record in
            // the database has testId(99), and the draft is listed all the same.
            invoice.recurringId = testId(99);
            db.invoices.append(invoice);
        } else if (words[0] == u"needs") {
            // Name, client and lines are left unset and the date has come by 10:00, which gives
            // the summary “An unnamed recurring invoice” needing details.
            RecurringInvoice recurring = RecurringInvoice::create();
            recurring.id = id;
            recurring.nextDate = localTime(2026, 12, 17, 8);
            db.recurring.append(recurring);
        } else if (words[0] == u"part") {
            ScheduledPayment payment =
                ScheduledPayment::create(QStringLiteral("Deposit"), 500, localTime(2026, 12, 17, 9));
            payment.id = id;
            project.payments.append(payment);
        } else if (words[0] == u"quote") {
            Quote quote = Quote::create();
            quote.id = id;
            quote.number = QStringLiteral("Q-%1").arg(n + 1);
            quote.sentAt = localTime(2026, 12, 1);
            quote.validUntil = localTime(2026, 12, 17 + day, 12);
            db.quotes.append(quote);
        } else if (words[0] == u"deadline" || words[0] == u"closed") {
            Project other = Project::create(QStringLiteral("Shop %1").arg(n + 1), testId(1));
            other.id = id;
            // Both kinds have a due date, so for “closed deadline 0”, due today, the cancelled
            // status alone keeps it out of the summary.
            other.status = words[0] == u"closed" ? ProjectStatus::cancelled : ProjectStatus::planned;
            other.dueDate = localTime(2026, 12, 17 + day, 12);
            db.projects.append(other);
        } else if (words[0] == u"milestone") {
            project.milestones.append(
                {id, QStringLiteral("Sketches"), localTime(2026, 12, 17 + day, 12), false});
        }
    }
    return db;
}

class ReminderNotesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each test and each data row, so the pinned time is
    // released even after a failed comparison.
    void init() { Clock::setNow(today); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // An invoice counts as overdue by its status now, also in a summary made for an earlier day.
    void overdueByTheClock() {
        // The invoice is due on 16 December, six days after the day asked for but one day before
        // the pinned clock, so it counts only because the clock decides.
        const std::optional<Reminders::Note> note =
            Reminders::summary(workspace({"overdue 1"}), std::nullopt, localTime(2026, 12, 10, 10));
        QVERIFY(note);
        QCOMPARE(note->title, QStringLiteral("1 overdue invoice"));
    }

    void summary_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("title"); // empty: no summary
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("route");
        QTest::newRow("nothing due") << QStringList{"done task", "task 1", "closed deadline 0"} << ""
                                     << ""
                                     << "";
        // The parts are given in reverse to show that the summary sets its own order of groups.
        // Numbers follow the place in the list: the third part is Task 3, the second INV-2.
        QTest::newRow("groups in table order") << QStringList{"quote 2", "overdue 3", "task 0", "task -2"}
                                               << "2 tasks due, 1 overdue invoice and 1 quote about to expire"
                                               << "Task 3, Task 4, INV-2 (£120.00), Q-1 (until 19 Dec 2026)"
                                               << "dashboard";
        QTest::newRow("one overdue invoice opens it") << QStringList{"overdue 1"} << "1 overdue invoice"
                                                      << "INV-1 (£120.00)"
                                                      << "invoice:0A1B2C3D-0000-4000-8000-000000000010";
        QTest::newRow("two overdue invoices open the list")
            << QStringList{"overdue 1", "overdue 5"} << "2 overdue invoices"
            << "INV-1 (£120.00), INV-2 (£120.00)"
            << "invoices";
        // Midnight tomorrow is left out, so five parts make four tasks. The title counts all four
        // while the body stops at three; the row with four names above shows that this limit is
        // per group, not for the whole body.
        QTest::newRow("tasks name three at most")
            << QStringList{"task 0", "task 0", "task 0", "task 0", "task at midnight tomorrow"}
            << "4 tasks due"
            << "Task 1, Task 2, Task 3"
            << "tasks";
        // “This week” runs from today and not by calendar week: 23 December, six days on, is in
        // and 24 December is out.
        QTest::newRow("one deadline opens its project")
            << QStringList{"deadline 6", "deadline 7"} << "1 deadline this week"
            << "Shop 1 due 23 Dec 2026"
            << "project:0A1B2C3D-0000-4000-8000-000000000010";
        // A deadline already past still counts, and the project's own date is named before the
        // milestone's, although the milestone is earlier.
        QTest::newRow("deadlines past and of milestones")
            << QStringList{"milestone -3", "deadline 2"} << "2 deadlines this week"
            << "Shop 2 due 19 Dec 2026, Website refresh: Sketches 14 Dec 2026"
            << "dashboard";
        QTest::newRow("recurring drafts and details")
            << QStringList{"draft", "needs details"}
            << "1 recurring invoice to check and 1 recurring invoice needing details"
            << "INV-1 for no client, An unnamed recurring invoice"
            << "dashboard";
        // The route holds testId(2), the project, not testId(10), the payment: the note opens the
        // project the payment belongs to.
        QTest::newRow("part payment due today") << QStringList{"part payment"} << "1 part payment to invoice"
                                                << "Deposit for Website refresh (£500.00)"
                                                << "project:0A1B2C3D-0000-4000-8000-000000000002";
        // Valid until 20 December. With “quote 2” above, which is counted, this fixes the limit
        // between two and three days.
        QTest::newRow("quote valid three days on is not yet due") << QStringList{"quote 3"} << ""
                                                                  << ""
                                                                  << "";
    }
    void summary() {
        QFETCH(QStringList, parts);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, route);
        const std::optional<Reminders::Note> note = Reminders::summary(workspace(parts), std::nullopt, today);
        // An empty expected title stands for no note. The comparison leaves the test when it
        // fails, so the lines below read a note only where one was expected.
        QCOMPARE(note.has_value(), !title.isEmpty());
        if (!note)
            return;
        QCOMPARE(note->title, title);
        QCOMPARE(note->body, body);
        QCOMPARE(note->route, route);
    }

    // Sent or voided drafts drop out of the recurring drafts.
    void recurringDrafts() {
        // The first draft stays as made, the next two are sent and voided below, and the overdue
        // invoice never came from a recurring one, so INV-1 alone remains.
        Database db = workspace({"draft", "draft", "draft", "overdue 1"});
        db.invoices[1].sentAt = today;
        db.invoices[2].voided = true;
        QCOMPARE(textsOf(Reminders::recurringDrafts(db), &Invoice::number), QStringList{"INV-1"});
    }

    void draftsNote_data() {
        QTest::addColumn<int>("drafts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("route");
        QTest::newRow("none") << 0 << ""
                              << ""
                              << "";
        // The amount includes the line's 20 percent: 75 + 15 = 90, shown in the draft's own
        // currency. A single draft opens itself.
        QTest::newRow("one") << 1 << "Recurring invoice ready to check"
                             << "INV-1 for Linden Florists ($90.00). Check it, then send it."
                             << "invoice:0A1B2C3D-0000-4000-8000-000000000010";
        // From several drafts the note names the first three without client or amount, and opens
        // the list instead.
        QTest::newRow("four") << 4 << "4 recurring invoices ready to check"
                              << "INV-1, INV-2, INV-3. Check them, then send them."
                              << "invoices";
    }
    void draftsNote() {
        QFETCH(int, drafts);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, route);
        Database db = workspace(QStringList(drafts, QStringLiteral("draft")));
        // The drafts from workspace() have no client, currency or lines set. They are filled in
        // before recurringDrafts picks them, so that the note has a name and an amount to show.
        for (Invoice& draft : db.invoices) {
            draft.clientId = testId(1);
            draft.currencyCode = QStringLiteral("USD");
            draft.lines = {InvoiceLine::create(QStringLiteral("Retainer"), 1, 75, 20)};
        }
        const std::optional<Reminders::Note> note = Reminders::draftsNote(Reminders::recurringDrafts(db), db);
        QCOMPARE(note.has_value(), drafts > 0);
        if (note)
            QCOMPARE(*note, (Reminders::Note{title, body, route}));
    }

    void phrases() {
        // The last two entries are joined by “and” with no comma before it, as in the summary
        // title that lists three groups.
        QCOMPARE(Reminders::list({}), QString());
        QCOMPARE(Reminders::list({"a"}), QStringLiteral("a"));
        QCOMPARE(Reminders::list({"a", "b"}), QStringLiteral("a and b"));
        QCOMPARE(Reminders::list({"a", "b", "c"}), QStringLiteral("a, b and c"));
    }
};

TAMREL_TEST(ReminderNotesTest)

} // namespace ReminderNotesTestFile

#include "ReminderNotesTest.moc"
