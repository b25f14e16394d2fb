/*
 * Checks how a project's budget is divided into scheduled payments by a preset such as 30/70, and
 * when a footer reports that schedule and budget disagree. Each test builds a project with
 * budgeted(), gives it payments and passes it to the PaymentSplit functions. The amounts, labels
 * and dayOffsets helpers reduce a schedule to plain lists that can be compared with a table row.
 * The clock is pinned to the project's start, so the expected dates hold whenever the tests run.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "projects/core/PaymentSplit.h"

#include <QTest>

namespace PaymentSplitTestFile {

const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

Project budgeted(double budget, std::optional<int> dueDays = std::nullopt) {
    Project p = Project::create("Site");
    p.budget = budget;
    p.startDate = start;
    if (dueDays)
        p.dueDate = start.addDays(*dueDays);
    return p;
}

QList<double> amounts(const QList<ScheduledPayment>& list) {
    QList<double> out;
    for (const ScheduledPayment& p : list)
        out << p.amount;
    return out;
}
QStringList labels(const QList<ScheduledPayment>& list) {
    QStringList out;
    for (const ScheduledPayment& p : list)
        out << p.label;
    return out;
}
// Counts local calendar days, not elapsed hours, so a clock change between start and a due date
// cannot shift an offset. A due date before start gives a negative number.
QList<qint64> dayOffsets(const QList<ScheduledPayment>& list) {
    QList<qint64> out;
    for (const ScheduledPayment& p : list)
        out << start.toLocalTime().date().daysTo(p.dueDate.toLocalTime().date());
    return out;
}

class PaymentSplitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well, so every row begins at the same
    // moment.
    void init() { Clock::setNow(start); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void splits_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<int>("dueDays"); // -1: no due date
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QList<double>>("expectedAmounts");
        QTest::addColumn<QStringList>("expectedLabels");
        QTest::addColumn<QList<qint64>>("expectedDays");
        QTest::newRow("30/70 without due date")
            << 1000.0 << -1 << "30/70" << QList<double>{300, 700} << QStringList{"Deposit", "Final payment"}
            << QList<qint64>{0, 60};
        QTest::newRow("in full ignores the due date") << 1000.0 << 45 << "100" << QList<double>{1000}
                                                      << QStringList{"Payment in full"} << QList<qint64>{0};
        // Half of 1000.01 is 500.005. The first payment rounds up to 500.01 and the last gets
        // 500.00, so the sum still equals the budget.
        QTest::newRow("a half cent goes up first")
            << 1000.01 << -1 << "50/50" << QList<double>{500.01, 500.00}
            << QStringList{"Deposit", "Final payment"} << QList<qint64>{0, 60};
        // A quarter of 100.01 is 25.0025, which rounds to 25.00 three times; the last payment gets
        // the remaining 25.01. Four payments have three gaps, so 90 days puts them 30 days apart.
        QTest::newRow("quarters to the due date")
            << 100.01 << 90 << "25/25/25/25" << QList<double>{25.00, 25.00, 25.00, 25.01}
            << QStringList{"Deposit", "Stage 2", "Stage 3", "Final payment"} << QList<qint64>{0, 30, 60, 90};
        // The due date still sets the last payment, which lands 20 days before the deposit: dates
        // are neither clamped to start nor reordered.
        QTest::newRow("due before the start")
            << 1000.0 << -20 << "50/50" << QList<double>{500, 500} << QStringList{"Deposit", "Final payment"}
            << QList<qint64>{0, -20};
    }
    void splits() {
        QFETCH(double, budget);
        QFETCH(int, dueDays);
        QFETCH(QString, preset);
        QFETCH(QList<double>, expectedAmounts);
        QFETCH(QStringList, expectedLabels);
        QFETCH(QList<qint64>, expectedDays);
        // -1 marks a missing due date, so a row cannot ask for one that is a day before start.
        Project p = budgeted(budget, dueDays == -1 ? std::nullopt : std::optional(dueDays));
        p.payments = {ScheduledPayment::create("Old", 5)}; // not invoiced: replaced silently
        QVERIFY(!PaymentSplit::replacingAsks(p));
        const QList<ScheduledPayment> schedule = PaymentSplit::split(p, preset);
        QCOMPARE(amounts(schedule), expectedAmounts);
        QCOMPARE(labels(schedule), expectedLabels);
        QCOMPARE(dayOffsets(schedule), expectedDays);
        // dayOffsets compares dates only; this also holds the first payment to the exact time.
        QCOMPARE(schedule.first().dueDate, start);
        for (const ScheduledPayment& s : schedule)
            QVERIFY(!s.invoiceId && !s.taxShares);
    }

    void keepsInvoicedPaymentsFirst() {
        Project p = budgeted(1000);
        const ScheduledPayment open = ScheduledPayment::create("Open", 100);
        ScheduledPayment shared = ScheduledPayment::create("Shared", 50);
        // Open comes earlier but has no shares, and Invoiced has a different set, so the checks
        // below show that the new payments take their shares from this one.
        shared.taxShares = QList<TaxShare>{TaxShare{20, 0.5}, TaxShare{5, 0.5}};
        ScheduledPayment invoiced = ScheduledPayment::create("Invoiced", 400);
        invoiced.invoiceId = QUuid::createUuid();
        invoiced.taxShares = QList<TaxShare>{TaxShare{0, 1}};
        p.payments = {open, shared, invoiced};
        QVERIFY(PaymentSplit::replacingAsks(p));
        // The invoiced 400 is kept and moved to the front, and the whole budget of 1000 is split
        // after it, not the 600 that remains.
        const QList<ScheduledPayment> schedule = PaymentSplit::split(p, "50/50");
        QCOMPARE(labels(schedule), (QStringList{"Invoiced", "Deposit", "Final payment"}));
        QCOMPARE(schedule[0].id, invoiced.id);
        QCOMPARE(schedule[1].taxShares, shared.taxShares);
        QCOMPARE(schedule[2].taxShares, shared.taxShares);
        p.payments = schedule;
        // 400 + 500 + 500, which is 400 over the budget, so the footer has to appear.
        QCOMPARE(PaymentSplit::scheduled(p), 1400.0);
        QVERIFY(PaymentSplit::footer(p, "GBP").has_value());
    }

    void footerTolerance_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("scheduledAmount");
        QTest::addColumn<bool>("shown");
        // A difference of 0.005 counts as rounding and shows nothing, while 0.02 is reported. With
        // a budget of 0 there is no footer even though 50 is scheduled.
        QTest::newRow("half a cent") << 100.0 << 100.005 << false;
        QTest::newRow("two cents") << 100.0 << 99.98 << true;
        QTest::newRow("no budget") << 0.0 << 50.0 << false;
    }
    void footerTolerance() {
        QFETCH(double, budget);
        QFETCH(double, scheduledAmount);
        QFETCH(bool, shown);
        Project p = budgeted(budget);
        p.payments = {ScheduledPayment::create("A", scheduledAmount)};
        QCOMPARE(PaymentSplit::footer(p, "GBP").has_value(), shown);
    }

    void footerText() {
        Project p = budgeted(1000);
        p.payments = {ScheduledPayment::create("A", 900)};
        // The gap of 100 is far above the tolerance, so the optional holds a text and can be
        // dereferenced.
        QCOMPARE(*PaymentSplit::footer(p, "GBP"),
                 QString::fromUtf8("Scheduled £900.00 of £1,000.00 budget."));
    }

    void addedPayment() {
        Project p = budgeted(1000);
        p.payments = {ScheduledPayment::create("A"), ScheduledPayment::create("B"),
                      ScheduledPayment::create("C")};
        const ScheduledPayment added = PaymentSplit::added(p);
        // The number is the count of existing payments plus one: three give Payment 4.
        QCOMPARE(added.label, QStringLiteral("Payment 4"));
        QCOMPARE(added.amount, 0.0);
        QCOMPARE(added.dueDate, start);
        QCOMPARE(PaymentSplit::presetTitle("100"), QStringLiteral("In full"));
        QCOMPARE(PaymentSplit::presetTitle("30/70"), QStringLiteral("30/70"));
    }
};

TAMREL_TEST(PaymentSplitTest)

} // namespace PaymentSplitTestFile
#include "PaymentSplitTest.moc"
