/*
 * Checks the money figures of one client and the text that counts its open projects. The tests
 * build invoices or projects in a plain Database, ask ClientFigures::of or
 * ClientRowText::openProjects about the client testId(1), and compare finished texts, so currency
 * signs and rounding are checked along with the sums. The moment taken as today is passed in, so
 * the results don't depend on the day the tests run. The dates in the fixture and in the rows are
 * chosen around that moment and have to move together with it.
 */
#include "TestSupport.h"

#include "clients/core/ClientFigures.h"
#include "model/core/Database.h"

#include <QTest>

namespace ClientFiguresTestFile {

// One invoice of 100 + 20% tax (120 in all) of `client`, in `currency` when given.
Invoice invoice(const QUuid& client, const std::optional<QDateTime>& sent, const QDateTime& due,
                const QList<double>& payments, const std::optional<QString>& currency = std::nullopt,
                double net = 100) {
    Invoice made = Invoice::create();
    // The figures are gathered by this id, so an invoice made for another id must leave them
    // untouched.
    made.clientId = client;
    made.issueDate = localTime(2026, 1, 5);
    made.dueDate = due;
    // Without a date the invoice counts as not sent, and is expected to owe nothing even after its
    // due date.
    made.sentAt = sent;
    // Left empty, the amounts are expected among the pound figures; with a code such as EUR they
    // move to the text for other currencies.
    made.currencyCode = currency;
    InvoiceLine line;
    line.id = QUuid::createUuid();
    line.description = QStringLiteral("Work");
    line.quantity = 1;
    line.unitPrice = net;
    line.vatRate = 20;
    made.lines = {line};
    // Each amount becomes a payment of its own, so {20} leaves 100 of the 120 to pay and an empty
    // list leaves all of it.
    for (double amount : payments) {
        InvoicePayment payment;
        payment.id = QUuid::createUuid();
        payment.amount = amount;
        payment.date = localTime(2026, 3, 1);
        made.payments.append(payment);
    }
    return made;
}

// Qt Test runs a slot once for each row of the slot with the same name and "_data". As Q_OBJECT
// stands in a .cpp file here, the generated .moc has to be included after the class.
class ClientFiguresTest : public QObject {
    Q_OBJECT
    const QDateTime now = localTime(2026, 6, 15, 10);
    const QDateTime sent = localTime(2026, 1, 5);
    // Ten hours and one minute before `now`, but on the day before. Together with dueToday, only
    // two minutes later, it shows that an invoice becomes overdue by the calendar day and not by
    // the time elapsed.
    const QDateTime pastDue = localTime(2026, 6, 14, 23, 59);
    // This time has already passed at 10:00, yet the day it falls on hasn't ended.
    const QDateTime dueToday = localTime(2026, 6, 15, 0, 1);

private Q_SLOTS:
    // The header's figures: "Outstanding" with what is overdue of it, "Paid to date" and this year.
    void figuresPerCurrency_data() {
        QTest::addColumn<QList<Invoice>>("invoices");
        QTest::addColumn<QString>("outstanding");
        // An empty text in this column and in "paidOthers" means that there is no amount in
        // another currency.
        QTest::addColumn<QString>("outstandingOthers");
        QTest::addColumn<QString>("overdue");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("paidOthers");
        QTest::addColumn<bool>("owing");
        // Has to be the id that figuresPerCurrency() asks about, or the rows would all come out as
        // zero.
        const QUuid c = testId(1);
        const QUuid other = testId(2);

        QTest::newRow("no invoices") << QList<Invoice>{} << "£0.00"
                                     << ""
                                     << "£0.00"
                                     << "£0.00"
                                     << "" << false;
        // 120 less the 20 paid leaves 100, and the due date is tomorrow, so nothing of it is
        // overdue.
        QTest::newRow("sent 120, paid 20, due tomorrow")
            << QList<Invoice>{invoice(c, sent, localTime(2026, 6, 16), {20})} << "£100.00"
            << ""
            << "£0.00"
            << "£20.00"
            << "" << true;
        QTest::newRow("due earlier today is not overdue")
            << QList<Invoice>{invoice(c, sent, dueToday, {})} << "£120.00"
            << ""
            << "£0.00"
            << "£0.00"
            << "" << true;
        QTest::newRow("due yesterday is overdue")
            << QList<Invoice>{invoice(c, sent, pastDue, {20})} << "£100.00"
            << ""
            << "£100.00"
            << "£20.00"
            << "" << true;
        // The balance is 120 - 120 = 0, so the past due date no longer matters and the client
        // isn't owing.
        QTest::newRow("paid in full: never overdue, payments kept")
            << QList<Invoice>{invoice(c, sent, pastDue, {120})} << "£0.00"
            << ""
            << "£0.00"
            << "£120.00"
            << "" << false;
        // The balance would be 120 - 150 = -30; it is shown as zero and not as a negative amount,
        // while the payments keep their full 150.
        QTest::newRow("overpaid") << QList<Invoice>{invoice(c, sent, pastDue, {150})} << "£0.00"
                                  << ""
                                  << "£0.00"
                                  << "£150.00"
                                  << "" << false;
        // A net price of 0 makes a total of 0, so there is nothing to collect although no payment
        // exists.
        QTest::newRow("zero invoice past due is never overdue")
            << QList<Invoice>{invoice(c, sent, pastDue, {}, std::nullopt, 0)} << "£0.00"
            << ""
            << "£0.00"
            << "£0.00"
            << "" << false;
        // 120 - 119.99 isn't exactly 0.01 in doubles, so this row fails if the rest is lost in
        // rounding or in a tolerance that is too wide.
        QTest::newRow("one penny left counts")
            << QList<Invoice>{invoice(c, sent, pastDue, {119.99})} << "£0.01"
            << ""
            << "£0.01"
            << "£119.99"
            << "" << true;
        QTest::newRow("not sent: owes nothing, its payment counts")
            << QList<Invoice>{invoice(c, std::nullopt, pastDue, {30})} << "£0.00"
            << ""
            << "£0.00"
            << "£30.00"
            << "" << false;
        // Sent, past due and with 70 still open, so only the flag set below can bring the
        // outstanding amount to zero.
        Invoice voided = invoice(c, sent, pastDue, {50});
        voided.voided = true;
        QTest::newRow("void: owes nothing, its payment counts") << QList<Invoice>{voided} << "£0.00"
                                                                << ""
                                                                << "£0.00"
                                                                << "£50.00"
                                                                << "" << false;
        // The euro invoice is overdue with 120, and the pound invoice, due in July, has 120 - 20 =
        // 100 left. The overdue text then names the euros alone, with no "£0.00" in front.
        QTest::newRow("another currency goes on the extra line")
            << QList<Invoice>{invoice(c, sent, pastDue, {}, QStringLiteral("EUR")),
                              invoice(c, sent, localTime(2026, 7, 1), {20})}
            << "£100.00"
            << "+ €120.00 EUR"
            << "€120.00 EUR"
            << "£20.00"
            << "" << true;
        // Neither invoice is sent, so nothing is owed, but the payments are still summed
        // separately: 5 in pounds and 10 in dollars.
        QTest::newRow("payments per currency")
            << QList<Invoice>{invoice(c, std::nullopt, pastDue, {10}, QStringLiteral("USD")),
                              invoice(c, std::nullopt, pastDue, {5})}
            << "£0.00"
            << ""
            << "£0.00"
            << "£5.00"
            << "+ $10.00 USD" << false;
        // If the client were ignored, this invoice would show 100 overdue and 20 paid.
        QTest::newRow("other clients' invoices don't count")
            << QList<Invoice>{invoice(other, sent, pastDue, {20})} << "£0.00"
            << ""
            << "£0.00"
            << "£0.00"
            << "" << false;
    }
    void figuresPerCurrency() {
        QFETCH(QList<Invoice>, invoices);
        Database db;
        db.invoices = invoices;
        const ClientFigures figures = ClientFigures::of(db, testId(1), now);
        QTEST(figures.outstanding.mainText(), "outstanding");
        // A missing text is compared as an empty one; QString treats null and empty as equal, so
        // it matches the "" of the rows.
        QTEST(figures.outstanding.othersText().value_or(QString()), "outstandingOthers");
        QTEST(figures.overdue.text(), "overdue");
        QTEST(figures.paidToDate.mainText(), "paid");
        QTEST(figures.paidToDate.othersText().value_or(QString()), "paidOthers");
        QTEST(figures.owing, "owing");
        // The count and the text must agree in both directions: some overdue invoice means a text
        // other than zero pounds, and none means exactly that text.
        QCOMPARE(figures.overdueCount > 0, figures.overdue.text() != QStringLiteral("£0.00"));
        // The invoice's own rule, so the header agrees with the status pills of the rows.
        const auto late = std::count_if(invoices.cbegin(), invoices.cend(), [&](const Invoice& invoice) {
            // The client is checked here as well, because the last row holds an overdue invoice of
            // someone else that must not be counted.
            return invoice.clientId == testId(1) && invoice.status(now) == InvoiceStatus::overdue;
        });
        QCOMPARE(figures.overdueCount, int(late));
    }

    void paidThisYearStartsOnTheFirstOfJanuary() {
        Database db;
        Invoice paid = invoice(testId(1), sent, pastDue, {});
        // The amounts 1, 2 and 4 give a different sum for each choice of payments, so the total
        // tells which ones were counted. This year gives 2 + 4 = 6: the last minute of 2025 is
        // left out, midnight of 1 January is in, and so is 1 August although it lies after `now`.
        // To date gives 1 + 2 + 4 = 7.
        for (const auto& [amount, date] :
             QList<std::pair<double, QDateTime>>{{1, localTime(2025, 12, 31, 23, 59)},
                                                 {2, localTime(2026, 1, 1, 0, 0)},
                                                 {4, localTime(2026, 8, 1)}}) {
            InvoicePayment payment;
            payment.amount = amount;
            payment.date = date;
            paid.payments.append(payment);
        }
        db.invoices = {paid};
        const ClientFigures figures = ClientFigures::of(db, testId(1), now);
        QCOMPARE(figures.paidThisYear.mainText(), QStringLiteral("£6.00"));
        QCOMPARE(figures.paidToDate.mainText(), QStringLiteral("£7.00"));
    }

    void openProjects_data() {
        QTest::addColumn<QList<ProjectStatus>>("statuses");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<ProjectStatus>{} << "";
        // Completed and cancelled projects aren't open, and with none open there is no text at all
        // rather than a zero.
        QTest::newRow("only finished")
            << QList<ProjectStatus>{ProjectStatus::completed, ProjectStatus::cancelled} << "";
        // A project on hold still counts as open, so one of the two is left, in the singular.
        QTest::newRow("one") << QList<ProjectStatus>{ProjectStatus::onHold, ProjectStatus::completed}
                             << "1 open project";
        QTest::newRow("two") << QList<ProjectStatus>{ProjectStatus::planned, ProjectStatus::review}
                             << "2 open projects";
    }
    void openProjects() {
        QFETCH(QList<ProjectStatus>, statuses);
        Database db;
        for (ProjectStatus status : statuses) {
            Project project = Project::create(QStringLiteral("P"), testId(1));
            project.status = status;
            db.projects.append(project);
        }
        // Each row also holds this project of another client, which must not appear in the text,
        // not even when the list of statuses is empty.
        db.projects.append(Project::create(QStringLiteral("Someone else's"), testId(2)));
        QTEST(ClientRowText::openProjects(db, testId(1)).value_or(QString()), "text");
    }
};

TAMREL_TEST(ClientFiguresTest)

} // namespace ClientFiguresTestFile
#include "ClientFiguresTest.moc"
