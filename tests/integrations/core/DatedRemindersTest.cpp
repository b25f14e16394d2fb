/*
 * Checks which recurring invoices and part payments get a reminder for a coming day, how it is
 * worded, and what a start shows of today. The tests take a small in-memory database from
 * studio(), change it where a case needs it, and hand it to Reminders::datedItems or
 * Reminders::dueToday together with the time to count as now. Most expectations rest on one rule:
 * a reminder belongs to 9:00 on the due day, whatever hour the due date itself holds. Expected
 * identifiers are built from the testId numbers that studio() gives out, so changing those numbers
 * breaks the comparisons.
 */
#include "TestSupport.h"

#include "integrations/core/Reminders.h"
#include "model/core/Database.h"

#include <QTest>

namespace DatedRemindersTestFile {

// The florists' retainer, due on `next`, and a project whose part payments are due on `payments`.
Database studio(const QDateTime& next, const QList<QDateTime>& payments = {}) {
    Database db;
    Client florists = Client::create(QStringLiteral("Linden Florists"));
    florists.id = testId(1);
    db.clients.append(florists);
    RecurringInvoice retainer = RecurringInvoice::create();
    retainer.id = testId(2);
    retainer.name = QStringLiteral("Retainer");
    retainer.clientId = testId(1);
    retainer.lines = {InvoiceLine::create(QStringLiteral("Monthly"), 1, 400, 20)};
    retainer.nextDate = next;
    db.recurring.append(retainer);
    Project site = Project::create(QStringLiteral("Website refresh"), testId(1));
    site.id = testId(3);
    site.status = ProjectStatus::inProgress;
    for (qsizetype i = 0; i < payments.size(); ++i) {
        // With no name of its own, the payment is worded as “Payment for Website refresh” in the
        // note.
        ScheduledPayment payment = ScheduledPayment::create(QString(), 250, payments[i]);
        // Payment i gets testId(i + 10), clear of 1 to 3, which the client, retainer and project
        // use. The number shows as decimal digits at the end of the id, so payments[38] ends in
        // 048.
        payment.id = testId(int(i) + 10);
        site.payments.append(payment);
    }
    db.projects.append(site);
    return db;
}

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Q_OBJECT in a .cpp file needs the .moc include at the end.
class DatedRemindersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wordedForTheDay() {
        // The retainer falls due at 14:00 and the payment at 8:00 on the same day, yet the
        // retainer comes first: within a day the kind decides, not the hour.
        const QList<Reminders::Dated> items = Reminders::datedItems(
            studio(localTime(2027, 1, 15, 14), {localTime(2027, 1, 15, 8)}), localTime(2026, 12, 17, 10));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].id,
                 QStringLiteral("dated-recurring-0A1B2C3D-0000-4000-8000-000000000002-20270115"));
        QCOMPARE(items[0].date, localTime(2027, 1, 15, 9));
        QCOMPARE(items[0].note,
                 (Reminders::Note{"Recurring invoice due today",
                                  "“Retainer” for Linden Florists. Open Tamrel Studio to check "
                                  "the draft, then send it.",
                                  "invoices"}));
        QCOMPARE(items[1].id, QStringLiteral("dated-payment-0A1B2C3D-0000-4000-8000-000000000010-20270115"));
        QCOMPARE(items[1].note,
                 (Reminders::Note{
                     "Part payment due today",
                     "Payment for Website refresh (£250.00). Create the invoice, check it, then send it.",
                     "project:0A1B2C3D-0000-4000-8000-000000000003"}));
    }

    void unnamedWithoutClientName() {
        Database db = studio(localTime(2027, 1, 15));
        db.recurring[0].name.clear();
        // Only the client record goes; the retainer keeps its clientId. It still gets a reminder,
        // just without a name, unlike the “no client” row below, where the clientId itself is
        // reset and nothing is made.
        db.clients.clear();
        const QList<Reminders::Dated> items = Reminders::datedItems(db, localTime(2026, 12, 17, 10));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].note.body,
                 QStringLiteral("A recurring invoice. Open Tamrel Studio to check the draft, then send it."));
    }

    void whichGetOne_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<int>("count");
        // Counted from 17 December 2026: 14 days to the 31st, 31 in January and 14 in February
        // make 59. This row and the next hold the limit between 59 and 61 days; day 60 itself
        // isn't pinned down.
        QTest::newRow("due in 59 days") << "" << localTime(2027, 2, 14) << 1;
        QTest::newRow("due in 61 days, not yet") << "" << localTime(2027, 2, 16) << 0;
        // Due at 20:00, still ahead of the 10:00 passed as now, but the reminder's own time of
        // 9:00 is over. The next row is the reverse: due at 1:00 tomorrow, reminded at 9:00.
        QTest::newRow("today, 9:00 has passed") << "" << localTime(2026, 12, 17, 20) << 0;
        QTest::newRow("tomorrow") << "" << localTime(2026, 12, 18, 1) << 1;
        // From here on the date is 5 January, 19 days ahead and well within reach, so a count of 0
        // comes from the change and not from the date.
        QTest::newRow("no client") << "no client" << localTime(2027, 1, 5) << 0;
        QTest::newRow("lines sum to zero") << "free" << localTime(2027, 1, 5) << 0;
        QTest::newRow("inactive") << "inactive" << localTime(2027, 1, 5) << 0;
        QTest::newRow("ended before its next date") << "ended" << localTime(2027, 1, 5) << 0;
        QTest::newRow("payment invoiced") << "invoiced payment" << localTime(2027, 1, 5) << 0;
        QTest::newRow("payment of nothing") << "zero payment" << localTime(2027, 1, 5) << 0;
        QTest::newRow("payment of a completed project") << "completed" << localTime(2027, 1, 5) << 0;
        QTest::newRow("payment past") << "past payment" << localTime(2027, 1, 5) << 0;
    }
    void whichGetOne() {
        QFETCH(QString, change);
        QFETCH(QDateTime, next);
        QFETCH(int, count);
        // Picks the record under test by the wording of the change, so a new payment case must
        // contain “payment” or be added here, or it would alter the retainer instead.
        const bool payment = change.contains(QStringLiteral("payment")) || change == u"completed";
        Database db = studio(next, payment ? QList<QDateTime>{next} : QList<QDateTime>{});
        // The untouched retainer is due on the same date and would add a reminder of its own to
        // the count.
        if (payment)
            db.recurring.clear();
        if (!payment) {
            RecurringInvoice& recurring = db.recurring[0];
            if (change == u"no client")
                recurring.clientId.reset();
            else if (change == u"free")
                recurring.lines[0].unitPrice = 0;
            else if (change == u"inactive")
                recurring.active = false;
            else if (change == u"ended")
                recurring.endDate = localTime(2027, 1, 4);
        } else {
            ScheduledPayment& first = db.projects[0].payments[0];
            if (change == u"invoiced payment")
                first.invoiceId = testId(50);
            else if (change == u"zero payment")
                first.amount = 0;
            else if (change == u"completed")
                db.projects[0].status = ProjectStatus::completed;
            else if (change == u"past payment")
                first.dueDate = localTime(2026, 12, 16);
        }
        QCOMPARE(Reminders::datedItems(db, localTime(2026, 12, 17, 10)).size(), count);
    }

    // The 40 earliest, by date; on the same day recurring invoices come before part payments.
    void fortyEarliest() {
        QList<QDateTime> dues;
        // The last of the 41 falls on 27 January, 41 days ahead, so the cap of 40 has to do the
        // cutting, not the limit on days.
        for (int i = 0; i < 41; ++i)
            dues << localTime(2026, 12, 18, 12).addDays(i);
        const QList<Reminders::Dated> items =
            Reminders::datedItems(studio(localTime(2026, 12, 18), dues), localTime(2026, 12, 17, 10));
        QCOMPARE(items.size(), 40);
        QVERIFY(items[0].id.startsWith(QStringLiteral("dated-recurring-")));
        QVERIFY(items[1].id.startsWith(QStringLiteral("dated-payment-0A1B2C3D-0000-4000-8000-000000000010")));
        // The retainer takes one of the 40 places, leaving 39 for payments 0 to 38. Payment 38 has
        // testId(48) and is due 38 days after 18 December, on 25 January.
        QCOMPARE(items.last().id,
                 QStringLiteral("dated-payment-0A1B2C3D-0000-4000-8000-000000000048-20270125"));
        QCOMPARE(Reminders::datedItems(studio(localTime(2026, 12, 18), dues), localTime(2026, 12, 17, 10)),
                 items);
    }

    // What a start shows of today: only items whose 9:00 has come.
    void dueTodayWhenStarted() {
        const Database db = studio(localTime(2026, 12, 17, 18), {localTime(2026, 12, 18)});
        QVERIFY(Reminders::dueToday(db, localTime(2026, 12, 17, 8, 59)).isEmpty());
        // 9:00 sharp already counts, and the retainer shows although it is due only at 18:00.
        const QList<Reminders::Dated> due = Reminders::dueToday(db, localTime(2026, 12, 17, 9));
        QCOMPARE(textsOf(due, &Reminders::Dated::id),
                 QStringList{"dated-recurring-0A1B2C3D-0000-4000-8000-000000000002-20261217"});
        // Both due dates have come by now, yet one item is expected: the list doesn't pile up from
        // day to day.
        QVERIFY(Reminders::dueToday(db, localTime(2026, 12, 18, 9)).size() == 1);
    }
};

TAMREL_TEST(DatedRemindersTest)

} // namespace DatedRemindersTestFile

#include "DatedRemindersTest.moc"
