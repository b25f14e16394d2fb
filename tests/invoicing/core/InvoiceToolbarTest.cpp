/*
 * Checks which buttons and menu entries the toolbar offers for an invoice, depending on the
 * invoice's state. A table row names a state, invoiceIn builds an invoice in it, and
 * InvoiceToolbar::of turns that into flags and an ordered menu, which are compared with the row.
 * Lateness depends on today's date, so the clock is pinned before a test runs and released after
 * it. Two smaller tests cover invoices with a project and the wording of the menu entries.
 */
#include "TestSupport.h"

#include "invoicing/core/InvoiceToolbar.h"
#include "model/core/Clock.h"

#include <QTest>

namespace InvoiceToolbarTestFile {

using More = InvoiceToolbar::More;
} // namespace InvoiceToolbarTestFile
// Qt's macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed before it and reopened after. It lets a list of menu entries be a column of
// test data.
Q_DECLARE_METATYPE(QList<InvoiceToolbarTestFile::More>)
namespace InvoiceToolbarTestFile {

// An invoice of £120 due on 1 March 2026, looked at on 20 March, in the state named.
Invoice invoiceIn(const QString& state, bool withProject = false) {
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-0007");
    // One unit at 100 plus 20% tax makes a total of 120, so the payment of 20 below leaves 100
    // owing and the payment of 120 settles the invoice.
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 20)};
    invoice.issueDate = localTime(2026, 2, 15).toUTC();
    // The usual due date lies after the pinned 20 March, so a state is late just where a later
    // branch moves the date back to 1 March.
    invoice.dueDate = localTime(2026, 4, 1).toUTC();
    if (withProject)
        invoice.projectId = testId(3);
    if (state == QLatin1String("draft"))
        return invoice;
    // From here on the invoice counts as sent; "void draft" takes this date away again further
    // down.
    invoice.sentAt = invoice.issueDate;
    if (state == QLatin1String("part paid"))
        invoice.payments = {InvoicePayment::create(20, PaymentMethod::card)};
    if (state == QLatin1String("overdue") || state == QLatin1String("zero total, past due"))
        invoice.dueDate = localTime(2026, 3, 1).toUTC();
    // The date is past due as well, so the zero total alone has to keep this invoice from being
    // overdue.
    if (state == QLatin1String("zero total, past due"))
        invoice.lines = {InvoiceLine::create(QStringLiteral("Free"), 1, 0, 0)};
    if (state == QLatin1String("paid"))
        invoice.payments = {InvoicePayment::create(120, PaymentMethod::card)};
    if (state == QLatin1String("void"))
        invoice.voided = true;
    // Voided without having been sent. The missing sent date is what sets it apart from "void",
    // and it changes which mark entry the menu offers on the invoice.
    if (state == QLatin1String("void draft")) {
        invoice.sentAt.reset();
        invoice.voided = true;
    }
    return invoice;
}

class InvoiceToolbarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 20 March falls between the two due dates used above, 1 March and 1 April.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void perStatus_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<QString>("email"); // empty: no e-mail control
        QTest::addColumn<bool>("payment");
        // The order counts: the lists are compared entry by entry, dividers included.
        QTest::addColumn<QList<More>>("more");
        QTest::newRow("draft") << "draft" << InvoiceStatus::draft << false << "Email invoice" << true
                               << QList<More>{More::markSent, More::markFullyPaid, More::divider,
                                              More::voidInvoice, More::deleteDraft};
        QTest::newRow("sent") << "sent" << InvoiceStatus::sent << true << "Email again" << true
                              << QList<More>{More::markDraft, More::markFullyPaid, More::divider,
                                             More::voidInvoice};
        QTest::newRow("part paid") << "part paid" << InvoiceStatus::partial << true << "Email again" << true
                                   << QList<More>{More::markDraft, More::markFullyPaid, More::divider,
                                                  More::voidInvoice};
        QTest::newRow("overdue") << "overdue" << InvoiceStatus::overdue << true << "Email again" << true
                                 << QList<More>{More::markDraft, More::markFullyPaid, More::divider,
                                                More::voidInvoice};
        QTest::newRow("paid") << "paid" << InvoiceStatus::paid << false << "Email again" << false
                              << QList<More>{More::markDraft, More::divider, More::voidInvoice};
        QTest::newRow("void") << "void" << InvoiceStatus::void_ << false << "" << false
                              << QList<More>{More::markDraft, More::divider, More::restoreInvoice};
        // The menu offers the opposite of the invoice's sent state, void or not: without a sent
        // date it reads markSent, where the row above has markDraft.
        QTest::newRow("void, never sent") << "void draft" << InvoiceStatus::void_ << false << "" << false
                                          << QList<More>{More::markSent, More::divider, More::restoreInvoice};
        // Nothing is owed, so it is neither late nor chased.
        QTest::newRow("zero total, past due")
            << "zero total, past due" << InvoiceStatus::sent << false << "Email again" << false
            << QList<More>{More::markDraft, More::divider, More::voidInvoice};
    }
    void perStatus() {
        QFETCH(QString, state);
        QFETCH(QString, email);
        const InvoiceToolbar bar = InvoiceToolbar::of(invoiceIn(state));
        QTEST(bar.status, "status");
        QTEST(bar.sendReminder, "reminder");
        // An empty title in the table stands for no e-mail control. The title is compared just
        // when the control exists, so its value on a void invoice is left open.
        QCOMPARE(bar.email, !email.isEmpty());
        if (bar.email)
            QCOMPARE(bar.emailTitle, email);
        QTEST(bar.recordPayment, "payment");
        QTEST(bar.more, "more");
        QVERIFY(!bar.emailWithReport);
    }

    void aProjectMakesTheEmailAMenu() {
        QVERIFY(InvoiceToolbar::of(invoiceIn(QStringLiteral("sent"), true)).emailWithReport);
        // A void invoice has no e-mail control even with a project: being void outweighs having a
        // report to attach.
        QVERIFY(!InvoiceToolbar::of(invoiceIn(QStringLiteral("void"), true)).email);
    }

    void titles() {
        QCOMPARE(InvoiceToolbar::title(More::markSent), QStringLiteral("Mark as sent (without emailing)"));
        QCOMPARE(InvoiceToolbar::title(More::markDraft), QStringLiteral("Mark as draft again"));
        QCOMPARE(InvoiceToolbar::title(More::markFullyPaid), QStringLiteral("Mark fully paid today"));
        QCOMPARE(InvoiceToolbar::title(More::voidInvoice), QStringLiteral("Void invoice"));
        QCOMPARE(InvoiceToolbar::title(More::restoreInvoice), QStringLiteral("Restore invoice"));
        QCOMPARE(InvoiceToolbar::title(More::deleteDraft), QStringLiteral("Delete draft"));
    }
};

TAMREL_TEST(InvoiceToolbarTest)

} // namespace InvoiceToolbarTestFile
#include "InvoiceToolbarTest.moc"
