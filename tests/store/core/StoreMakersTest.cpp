/*
 * Checks the store operations that create invoices and time entries, and the links they leave
 * between records. Each test seeds a store through update(), calls one or more operations, then
 * reads the result back from the database. Billed time and payments carry the id of their invoice,
 * and much of the checking is about when that link is set, released or restored. The timer tests
 * pin the global Clock and answer the long-timer question from a script, so elapsed time and
 * replies are exact.
 */
#include "TestSupport.h"

#include "store/core/Store.h"

#include <QTest>

namespace {
// Linear search by id, giving -1 when absent. The caller passes the result straight to removeAt(),
// so the project must be in the list.
qsizetype indexOf(const RecordList<Project>& projects, const QUuid& id) {
    for (qsizetype i = 0; i < projects.size(); ++i)
        if (projects[i].id == id)
            return i;
    return -1;
}

// Stands in for the prompt about a long-running timer: it returns whatever answer the test set
// beforehand and ignores the time and hours passed in. The count lets a test prove that no
// question was asked, and askedAbout keeps the project name from the latest one.
struct ScriptedQuestion : LongTimerQuestion {
    LongTimerAnswer answer;
    QString askedAbout;
    int asked = 0;
    LongTimerAnswer ask(const QDateTime&, double, const QString& project) override {
        ++asked;
        askedAbout = project;
        return answer;
    }
};
} // namespace

class StoreMakersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test function and each data row. Clock is global, so a time
    // pinned by one timer test would otherwise carry over into the next test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void newInvoiceGetsABlankLineAndTheDueDate_data() {
        QTest::addColumn<QDate>("issued");
        QTest::addColumn<QDate>("due");
        // Terms are counted in days, not as a calendar month: 30 days from 31 January is 28 days
        // to the end of February plus 2, giving 2 March. In a leap year February takes 29, leaving
        // 1 March.
        QTest::newRow("31 January") << QDate(2023, 1, 31) << QDate(2023, 3, 2);
        QTest::newRow("leap year") << QDate(2024, 1, 31) << QDate(2024, 3, 1);
    }
    void newInvoiceGetsABlankLineAndTheDueDate() {
        QFETCH(QDate, issued);
        QFETCH(QDate, due);
        FreshDataDir dir;
        Store store{QStringList()};
        store.update([](Database& db) {
            db.settings.paymentTermsDays = 30;
            db.settings.defaultVAT = 20;
        });
        // The empty line list makes the store supply one blank line at the default VAT rate. Local
        // noon is converted to UTC, and the due date is turned back to local time before
        // comparing, so the calendar day is judged in one zone.
        const Invoice invoice = store.newInvoice(std::nullopt, std::nullopt, {}, QDateTime(issued, QTime(12, 0)).toUTC());
        QCOMPARE(invoice.lines.size(), 1);
        QCOMPARE(invoice.lines.first().vatRate, 20.0);
        QCOMPARE(invoice.lines.first().quantity, 1.0);
        QVERIFY(invoice.lines.first().description.isEmpty());
        QCOMPARE(invoice.dueDate.toLocalTime().date(), due);
        QCOMPARE(invoice.number, QStringLiteral("INV-0001"));
        QCOMPARE(store.db().invoices.size(), 1);
    }

    void scheduledPaymentLines_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QList<double>>("prices");
        QTest::newRow("no shares") << 1000.0 << QList<double>() << QList<double>() << QStringList{"Website: Deposit"}
                                   << QList<double>{1000};
        // A single share gives the same plain description as no shares; the rate is added to the
        // text when the payment is split over several lines.
        QTest::newRow("one share") << 1000.0 << QList<double>{5} << QList<double>{1} << QStringList{"Website: Deposit"}
                                   << QList<double>{1000};
        QTest::newRow("two rates") << 1000.0 << QList<double>{20, 0} << QList<double>{0.6, 0.4}
                                   << QStringList{"Website: Deposit (20% VAT)", "Website: Deposit (0% VAT)"}
                                   << QList<double>{600, 400};
        // Each line but the last is rounded to 33.33, and the last takes what remains, 100 - 66.66
        // = 33.34, so the lines still add up to the payment.
        QTest::newRow("thirds") << 100.0 << QList<double>{20, 5.5, 0} << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}
                                << QStringList{"Website: Deposit (20% VAT)", "Website: Deposit (5.5% VAT)",
                                               "Website: Deposit (0% VAT)"}
                                << QList<double>{33.33, 33.33, 33.34};
        // The fractions sum to 0.75, but the last line takes the remainder rather than its own
        // share: 100 - 50 = 50, not 25. The full amount is billed even then.
        QTest::newRow("fractions short of one") << 100.0 << QList<double>{20, 0} << QList<double>{0.5, 0.25}
                                                << QStringList{"Website: Deposit (20% VAT)", "Website: Deposit (0% VAT)"}
                                                << QList<double>{50, 50};
    }
    void scheduledPaymentLines() {
        QFETCH(double, amount);
        QFETCH(QList<double>, rates);
        QFETCH(QList<double>, fractions);
        QFETCH(QStringList, descriptions);
        QFETCH(QList<double>, prices);
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Website"));
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), amount);
        // Without rates, taxShares stays unset instead of becoming an empty list; this is the case
        // where the line falls back to the default VAT.
        if (!rates.isEmpty()) {
            QList<TaxShare> shares;
            for (qsizetype i = 0; i < rates.size(); ++i)
                shares.append(TaxShare{rates[i], fractions[i]});
            payment.taxShares = shares;
        }
        project.payments = {payment};
        store.update([&](Database& db) {
            // 17.5 appears in no row, so finding it on a line proves that the rate came from the
            // settings.
            db.settings.defaultVAT = 17.5;
            db.projects.append(project);
        });
        const auto invoice = store.invoiceFromScheduledPayment(project.id, payment.id);
        QVERIFY(invoice);
        QCOMPARE(invoice->lines.size(), descriptions.size());
        for (qsizetype i = 0; i < descriptions.size(); ++i) {
            QCOMPARE(invoice->lines[i].description, descriptions[i]);
            QCOMPARE(invoice->lines[i].unitPrice, prices[i]);
            // Every line of a split payment names that payment as its source.
            QCOMPARE(invoice->lines[i].sources, std::optional<QList<QUuid>>(QList<QUuid>{payment.id}));
        }
        if (rates.isEmpty())
            QCOMPARE(invoice->lines.first().vatRate, 17.5);
        // The link runs both ways: the invoice names the payment and the payment names the
        // invoice. The stored invoice is checked as well as the returned copy.
        QCOMPARE(invoice->scheduledPaymentId, std::optional<QUuid>(payment.id));
        QCOMPARE(store.db().projects.first().payments.first().invoiceId, std::optional<QUuid>(invoice->id));
        QCOMPARE(store.invoice(invoice->id)->scheduledPaymentId, std::optional<QUuid>(payment.id));
    }

    void taxWordCaseInPaymentLines() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("P"));
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Final"), 10);
        // Two shares are needed to bring the rate into the description at all. With the currency
        // set to USD the wording becomes "sales tax" in place of "VAT".
        payment.taxShares = QList<TaxShare>{{10, 0.5}, {0, 0.5}};
        project.payments = {payment};
        store.update([&](Database& db) {
            db.settings.currencyCode = QStringLiteral("USD");
            db.projects.append(project);
        });
        const auto invoice = store.invoiceFromScheduledPayment(project.id, payment.id);
        QCOMPARE(invoice->lines.first().description, QStringLiteral("P: Final (10% sales tax)"));
        QVERIFY(!store.invoiceFromScheduledPayment(project.id, QUuid::createUuid()));
        QCOMPARE(store.db().settings.nextInvoiceNumber, 2); // a missing payment uses no number
    }

    void unbilledTime() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Site"));
        project.hourlyRate = 80;
        TaskItem design = TaskItem::create(QStringLiteral("Design"), project.id);
        design.status = TaskStatus::done;
        design.completedAt = localTime(2024, 3, 1);
        TimeEntry a = TimeEntry::create(1.5, QStringLiteral("Sketches"), true, localTime(2024, 2, 20));
        a.taskId = design.id;
        TimeEntry b = TimeEntry::create(0.25, QStringLiteral("Design"), true, localTime(2024, 2, 21));
        b.taskId = design.id;
        TimeEntry other = TimeEntry::create(2, QString(), true, localTime(2024, 2, 1));
        TimeEntry freeDone = TimeEntry::create(1, QString(), false, localTime(2024, 2, 22));
        freeDone.taskId = design.id;
        TimeEntry freeLoose = TimeEntry::create(3, QString(), false, localTime(2024, 2, 23));
        // Five entries cover the cases: a and b are billable on one task, other is billable
        // without a task, freeDone is unbillable on the finished task, and freeLoose is unbillable
        // without a task.
        project.timeEntries = {a, b, other, freeDone, freeLoose};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.tasks.append(design);
        });

        // Billable time is grouped by task: 1.5 + 0.25 hours make one line of 1.75, shown as 1h
        // 45m, with the entry notes joined by semicolons. The task's unbillable hour gets its own
        // line at price 0, and time without a task comes last even though it has the earliest
        // date.
        const auto invoice = store.invoiceFromUnbilledTime(project.id, true);
        QVERIFY(invoice);
        QCOMPARE(invoice->lines.size(), 3);
        QCOMPARE(invoice->lines[0].description, QStringLiteral("Design – Sketches; Design (1h 45m)"));
        QCOMPARE(invoice->lines[0].quantity, 1.75);
        QCOMPARE(invoice->lines[0].unitPrice, 80.0);
        QCOMPARE(invoice->lines[1].description, QStringLiteral("Design (1h 00m) – no charge"));
        QCOMPARE(invoice->lines[1].unitPrice, 0.0);
        QCOMPARE(invoice->lines[2].description, QStringLiteral("Other work (2h 00m)"));
        const Project stored = store.db().projects.first();
        // Entries on the invoice are linked to it, including the one shown at no charge. freeLoose
        // appears on no line and so stays unlinked.
        for (const TimeEntry& entry : stored.timeEntries)
            QCOMPARE(entry.invoiceId.has_value(), entry.id != freeLoose.id);

        // Nothing billable left: no invoice, no number used.
        const qint64 counter = store.db().settings.nextInvoiceNumber;
        // freeLoose is still unlinked at this point, but unbillable time alone does not produce an
        // invoice.
        QVERIFY(!store.invoiceFromUnbilledTime(project.id, true));
        QCOMPARE(store.db().settings.nextInvoiceNumber, counter);
    }

    void timeIncludedInTheAgreedPrice() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Fixed"));
        // Under a fixed budget, even billable time is listed at price 0 with a note that the
        // agreed price covers it, so the hours are shown without being charged a second time.
        project.budgetType = BudgetType::fixed;
        project.budget = 2000;
        project.timeEntries = {TimeEntry::create(2, QStringLiteral("Build"), true)};
        store.update([&](Database& db) { db.projects.append(project); });
        const auto invoice = store.invoiceFromUnbilledTime(project.id, false);
        QCOMPARE(invoice->lines.size(), 1);
        QCOMPARE(invoice->lines.first().description,
                 QStringLiteral("Other work – Build (2h 00m) – included in the agreed price"));
        QCOMPARE(invoice->lines.first().unitPrice, 0.0);
    }

    void removingLinesReleasesOnlyWhatNoOtherLineBills() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Site"));
        TimeEntry shared = TimeEntry::create(1, QString(), true);
        TimeEntry alone = TimeEntry::create(1, QString(), true);
        project.timeEntries = {shared, alone};
        store.update([&](Database& db) { db.projects.append(project); });
        // Both lines name shared as a source, while alone is named by the first line. That overlap
        // decides what each removal may release.
        InvoiceLine first = InvoiceLine::create(QStringLiteral("a"), 1, 10, 0, QList<QUuid>{shared.id, alone.id});
        InvoiceLine second = InvoiceLine::create(QStringLiteral("b"), 1, 10, 0, QList<QUuid>{shared.id});
        const Invoice invoice = store.newInvoice(std::nullopt, project.id, {first, second});
        // Points both entries at the invoice, the linked state that the removals below start from.
        store.relink(invoice.id, {shared.id, alone.id});

        // alone loses its last line and becomes unbilled again; shared keeps its link because the
        // second line still bills it.
        store.removeLine(first.id, invoice.id);
        const auto entries = store.db().projects.first().timeEntries;
        QCOMPARE(entries[0].invoiceId, std::optional<QUuid>(invoice.id));
        QVERIFY(!entries[1].invoiceId);

        // No line bills shared any more, so it is released too. Removing the last line leaves a
        // blank one in its place, so the invoice is not left without lines.
        store.removeLine(second.id, invoice.id);
        QVERIFY(!store.db().projects.first().timeEntries[0].invoiceId);
        const auto emptied = store.invoice(invoice.id);
        QCOMPARE(emptied->lines.size(), 1);
        QVERIFY(emptied->lines.first().description.isEmpty());
    }

    void voidingUnlinksAndRestoringRelinksWhatIsStillFree() {
        FreshDataDir dir;
        Store store{QStringList()};
        Project project = Project::create(QStringLiteral("Site"));
        TimeEntry a = TimeEntry::create(1, QString(), true);
        TimeEntry b = TimeEntry::create(1, QString(), true);
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 100);
        project.timeEntries = {a, b};
        project.payments = {payment};
        store.update([&](Database& db) { db.projects.append(project); });
        const Invoice invoice = store.newInvoice(std::nullopt, project.id, {});
        // relink() takes ids of time entries and scheduled payments together in one list.
        store.relink(invoice.id, {a.id, b.id, payment.id});

        store.setVoided(invoice.id, true);
        QVERIFY(store.invoice(invoice.id)->voided);
        // Voiding records the three ids it released. Restoring needs that list, since the records
        // themselves no longer point at this invoice.
        QCOMPARE(store.invoice(invoice.id)->freedOnVoid->size(), 3);
        QVERIFY(!store.db().projects.first().timeEntries[0].invoiceId);

        // Billing b on a second invoice while the first is void sets up the conflict: restoring
        // must take back a and the payment but leave b where it is now billed.
        const Invoice other = store.newInvoice(std::nullopt, project.id, {});
        store.relink(other.id, {b.id}); // billed elsewhere meanwhile
        store.setVoided(invoice.id, false);
        const Project stored = store.db().projects.first();
        QCOMPARE(stored.timeEntries[0].invoiceId, std::optional<QUuid>(invoice.id));
        QCOMPARE(stored.timeEntries[1].invoiceId, std::optional<QUuid>(other.id));
        QCOMPARE(stored.payments[0].invoiceId, std::optional<QUuid>(invoice.id));
        QVERIFY(!store.invoice(invoice.id)->voided);
        // The list is dropped once used, so a restored invoice carries no leftover record of the
        // earlier voiding.
        QVERIFY(!store.invoice(invoice.id)->freedOnVoid);

        // Voiding with nothing billed leaves the field absent.
        store.setVoided(other.id, false);
        const Invoice empty = store.newInvoice(std::nullopt, std::nullopt, {});
        store.setVoided(empty.id, true);
        QVERIFY(!store.invoice(empty.id)->freedOnVoid);
    }

    void recurringCatchUp() {
        FreshDataDir dir;
        Store store{QStringList()};
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice monthly = RecurringInvoice::create();
        monthly.clientId = client.id;
        monthly.nextDate = localTime(2024, 1, 15);
        monthly.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 1, 50, 20)};
        monthly.notes = QStringLiteral("Thanks");
        monthly.template_ = InvoiceTemplate::bold;
        // Copies of the monthly schedule that each differ in one respect, here the missing client
        // and below the inactive flag. Each needs a new id to be a separate record.
        RecurringInvoice noClient = monthly;
        noClient.id = QUuid::createUuid();
        noClient.clientId.reset();
        RecurringInvoice inactive = monthly;
        inactive.id = QUuid::createUuid();
        inactive.active = false;
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {monthly, noClient, inactive};
        });

        // The monthly schedule is due on 15 January, 15 February and 15 March, so it catches up
        // with three invoices and moves on to 15 April. The other two schedules add none.
        QCOMPARE(store.generateRecurringInvoices(localTime(2024, 3, 20)), 3);
        const auto& invoices = store.db().invoices;
        QCOMPARE(invoices.size(), 3);
        QCOMPARE(invoices[0].number, QStringLiteral("INV-0001"));
        QCOMPARE(invoices[2].number, QStringLiteral("INV-0003"));
        QCOMPARE(invoices[1].issueDate.toLocalTime().date(), QDate(2024, 2, 15));
        QCOMPARE(invoices[0].recurringId, std::optional<QUuid>(monthly.id));
        QCOMPARE(invoices[0].template_, InvoiceTemplate::bold);
        QCOMPARE(invoices[0].notes, QStringLiteral("Thanks"));
        // Lines are copied with new ids, so a line on an invoice is not confused with the
        // schedule's own line.
        QVERIFY(invoices[0].lines.first().id != monthly.lines.first().id);
        QVERIFY(!invoices[0].taxName);
        QCOMPARE(store.db().recurring[0].nextDate.toLocalTime().date(), QDate(2024, 4, 15));
        // A schedule skipped for lack of a client keeps its next date, so its missed periods are
        // not passed over.
        QCOMPARE(store.db().recurring[1].nextDate, noClient.nextDate);
        // The first run moved the next date past 20 March, so repeating it with the same date
        // creates no duplicates.
        QCOMPARE(store.generateRecurringInvoices(localTime(2024, 3, 20)), 0);
    }

    void recurringEndDateAndCap() {
        FreshDataDir dir;
        Store store{QStringList()};
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice ending = RecurringInvoice::create();
        ending.clientId = client.id;
        ending.lines = {InvoiceLine::create(QStringLiteral("x"), 1, 10, 0)};
        ending.nextDate = localTime(2024, 3, 31);
        // The end date equals the next date, which shows that the end is inclusive: an invoice due
        // on that very day is still made.
        ending.endDate = localTime(2024, 3, 31);
        RecurringInvoice behind = ending;
        behind.id = QUuid::createUuid();
        behind.endDate.reset();
        behind.nextDate = localTime(2020, 1, 1);
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {behind, ending};
        });
        // One run makes at most 36 invoices for a schedule: behind gets January 2020 to December
        // 2022, and ending adds the one for 31 March, giving 37.
        QCOMPARE(store.generateRecurringInvoices(localTime(2024, 4, 1)), 37);
        // The schedule stays active after its last invoice. It is switched off in a later run,
        // when its next date has come due and lies beyond the end date.
        QVERIFY(store.db().recurring[1].active);
        // The capped schedule resumes where it stopped: 12 invoices for 2023 and 5 for 2024 make
        // 17.
        QCOMPARE(store.generateRecurringInvoices(localTime(2024, 5, 1)), 17); // January 2023 to May 2024
        QVERIFY(!store.db().recurring[1].active); // switched off without an invoice
    }

    void timerLogging_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<TimeRounding>("rounding");
        QTest::addColumn<double>("logged"); // -1: nothing logged
        // 20 seconds is about 0.0056 hours and would round to 0.01, so nothing being logged comes
        // from a minimum length, not from rounding.
        QTest::newRow("20 seconds") << 20 << TimeRounding::exact << -1.0;
        QTest::newRow("30 seconds exact") << 30 << TimeRounding::exact << 0.01;
        // The nearest quarter hour to 30 seconds is zero, yet 0.25 is expected: once time is
        // logged, quarter-hour rounding gives at least one quarter.
        QTest::newRow("30 seconds nearest15") << 30 << TimeRounding::nearest15 << 0.25;
        QTest::newRow("30 seconds up15") << 30 << TimeRounding::up15 << 0.25;
        // 4830 / 3600 is 1.3417, and exact mode keeps two decimals, giving 1.34.
        QTest::newRow("1:20:30 exact") << 4830 << TimeRounding::exact << 1.34;
        // 22 minutes is 7 away from 15 and 8 away from 30, so it rounds down to a quarter hour.
        QTest::newRow("22 minutes nearest15") << 1320 << TimeRounding::nearest15 << 0.25;
        // One minute past the quarter is enough to go up to 30 minutes, while exactly 15 minutes
        // in the next row stays at 0.25.
        QTest::newRow("16 minutes up15") << 960 << TimeRounding::up15 << 0.5;
        QTest::newRow("15 minutes up15") << 900 << TimeRounding::up15 << 0.25;
        // Eight hours exactly is still logged without a question; one second more, as in
        // longTimerAsksFirst, brings it up.
        QTest::newRow("exactly 8 hours") << 8 * 3600 << TimeRounding::exact << 8.0;
    }
    void timerLogging() {
        QFETCH(int, seconds);
        QFETCH(TimeRounding, rounding);
        QFETCH(double, logged);
        FreshDataDir dir;
        Store store{QStringList()};
        ScriptedQuestion question;
        store.setLongTimerQuestion(&question);
        Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) {
            db.studio.timeRounding = rounding;
            db.projects.append(project);
        });
        const QDateTime start = localTime(2024, 6, 3, 9);
        // The clock is pinned before the timer starts and moved before it stops, so the elapsed
        // time is exactly the row's seconds.
        Clock::setNow(start);
        store.startTimer(project.id, std::nullopt, QStringLiteral("Build"));
        Clock::setNow(start.addSecs(seconds));
        // Stopping reports success even in the 20-second row, where the timer ends and no entry is
        // written.
        QVERIFY(store.stopTimer());
        QVERIFY(!store.db().timer);
        QCOMPARE(question.asked, 0);
        const auto entries = store.db().projects.first().timeEntries;
        if (logged < 0) {
            QVERIFY(entries.isEmpty());
            return;
        }
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().hours, logged);
        // The entry is dated by when the timer started, not when it stopped.
        QCOMPARE(entries.first().date, start);
        QCOMPARE(entries.first().note, QStringLiteral("Build"));
        QVERIFY(entries.first().billable);
        QCOMPARE(entries.first().memberId, store.db().settings.meId);
    }

    void longTimerAsksFirst() {
        FreshDataDir dir;
        Store store{QStringList()};
        ScriptedQuestion question;
        store.setLongTimerQuestion(&question);
        Project project = Project::create(QStringLiteral("Site"));
        project.budgetType = BudgetType::nonBillable;
        Project other = Project::create(QStringLiteral("Other"));
        store.update([&](Database& db) { db.projects = {project, other}; });
        const QDateTime start = localTime(2024, 6, 3, 8);
        Clock::setNow(start);
        store.startTimer(project.id, std::nullopt, QString());
        // One second over eight hours is the shortest whole-second run that triggers the question.
        Clock::setNow(start.addSecs(8 * 3600 + 1));

        question.answer = {LongTimerAnswer::Kind::keepRunning, 0};
        // Starting a timer while another runs must first settle the running one. The keepRunning
        // answer cancels the new start, so the timer still belongs to the first project.
        store.startTimer(other.id, std::nullopt, QString()); // the old one keeps running
        QCOMPARE(question.asked, 1);
        QCOMPARE(question.askedAbout, QStringLiteral("Site"));
        QCOMPARE(store.db().timer->projectId, project.id);

        // The hours in the answer replace the measured time, so 7.5 is logged although the timer
        // ran for more than eight hours.
        question.answer = {LongTimerAnswer::Kind::log, 7.5};
        QVERIFY(store.stopTimer());
        QCOMPARE(store.db().projects.first().timeEntries.first().hours, 7.5);
        // The entry takes its billable flag from the project, whose budget type is nonBillable.
        QVERIFY(!store.db().projects.first().timeEntries.first().billable);

        store.startTimer(other.id, std::nullopt, QString());
        Clock::setNow(Clock::now().addSecs(9 * 3600));
        // Deletes the project while its timer is running, so the question has no name to show and
        // falls back to "No project". Discarding still ends the timer and counts as a successful
        // stop.
        store.update([&](Database& db) { db.projects.removeAt(indexOf(db.projects, other.id)); });
        question.answer = {LongTimerAnswer::Kind::discard, 0};
        QVERIFY(store.stopTimer());
        QCOMPARE(question.askedAbout, QStringLiteral("No project"));
        QVERIFY(!store.db().timer);
    }
};

TAMREL_TEST(StoreMakersTest)
#include "StoreMakersTest.moc"
