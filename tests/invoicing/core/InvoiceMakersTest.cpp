/*
 * Checks the functions that create invoices from scratch, from a scheduled payment or from tracked
 * time, and the one that removes a line. Most tests put a project into a fresh Store, call a
 * maker, then compare both the returned invoice and the stored data, since billed payments and
 * time entries hold a link back to their invoice. Those links have to be set, kept or released
 * together with the invoice lines. The tests around traceAction also require each action to be a
 * single change that one undo reverses entirely.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "store/core/BillingLinks.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace InvoiceMakersTestFile {

// A project with one scheduled payment, in the store.
struct PaymentFixture {
    // These are copies from before any invoice is made. Use their ids to look things up; the
    // invoiceId that a maker sets appears only on the project inside the store.
    Project project = Project::create(QStringLiteral("Website"));
    ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), 500);

    // The payment has to join the project before the append, because the store receives a copy and
    // would not see a later change to this member.
    explicit PaymentFixture(Store& store) {
        project.payments = {payment};
        store.update([&](Database& db) { db.projects.append(project); });
    }
};

class InvoiceMakersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setNow(std::nullopt); }

    // Terms are 30 days, not one month. From 31 January 2023, 28 days reach 28 February and two
    // more reach 2 March; in 2024 the 29th of February takes one of them, giving 1 March.
    void newInvoiceGetsABlankLineAndTheDueDate_data() {
        QTest::addColumn<QDate>("issued");
        QTest::addColumn<QDate>("due");
        QTest::newRow("31 January") << QDate(2023, 1, 31) << QDate(2023, 3, 2);
        QTest::newRow("leap year") << QDate(2024, 1, 31) << QDate(2024, 3, 1);
    }
    void newInvoiceGetsABlankLineAndTheDueDate() {
        QFETCH(QDate, issued);
        QFETCH(QDate, due);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.paymentTermsDays = 30;
            db.settings.defaultVAT = 20;
        });
        // Passing no lines is what triggers the blank line, which takes its tax rate from the
        // default of 20. Issuing at local noon keeps the calendar day the same through the
        // conversion to UTC and back, even if the clocks change in between.
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {},
                                                          QDateTime(issued, QTime(12, 0)).toUTC());
        QCOMPARE(invoice.lines.size(), 1);
        QCOMPARE(invoice.lines.first().vatRate, 20.0);
        QCOMPARE(invoice.lines.first().quantity, 1.0);
        QVERIFY(invoice.lines.first().description.isEmpty());
        QCOMPARE(invoice.dueDate.toLocalTime().date(), due);
        QCOMPARE(invoice.number, QStringLiteral("INV-0001"));
        // The maker has already stored the invoice it returns, so callers must not append it
        // again.
        QCOMPARE(store.db().invoices.size(), 1);
    }

    // The rates and fractions columns are parallel lists: entry i of each forms one tax share.
    // Descriptions and prices then hold one entry per expected invoice line.
    void scheduledPaymentLines_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QList<double>>("prices");
        QTest::newRow("no shares") << 1000.0 << QList<double>() << QList<double>()
                                   << QStringList{"Website: Deposit"} << QList<double>{1000};
        // A single share gives one line for the full amount without a rate in its text; the rate
        // is named only when the payment is split.
        QTest::newRow("one share") << 1000.0 << QList<double>{5} << QList<double>{1}
                                   << QStringList{"Website: Deposit"} << QList<double>{1000};
        QTest::newRow("two rates") << 1000.0 << QList<double>{20, 0} << QList<double>{0.6, 0.4}
                                   << QStringList{"Website: Deposit (20% VAT)", "Website: Deposit (0% VAT)"}
                                   << QList<double>{600, 400};
        // A third of 100 rounds to 33.33. The last line takes what is left, 100 - 66.66 = 33.34,
        // so the lines add up to the payment exactly.
        QTest::newRow("thirds") << 100.0 << QList<double>{20, 5.5, 0}
                                << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}
                                << QStringList{"Website: Deposit (20% VAT)", "Website: Deposit (5.5% VAT)",
                                               "Website: Deposit (0% VAT)"}
                                << QList<double>{33.33, 33.33, 33.34};
        // The last line takes the remainder here as well: 100 - 50 = 50, not the 25 that its
        // fraction of 0.25 would give. The full payment is billed even when the fractions add up
        // to less than one.
        QTest::newRow("fractions short of one")
            << 100.0 << QList<double>{20, 0} << QList<double>{0.5, 0.25}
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
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Website"));
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Deposit"), amount);
        // With no rates, taxShares stays unset instead of becoming an empty list, which is the
        // case the first row is about.
        if (!rates.isEmpty()) {
            QList<TaxShare> shares;
            for (qsizetype i = 0; i < rates.size(); ++i)
                shares.append(TaxShare{rates[i], fractions[i]});
            payment.taxShares = shares;
        }
        project.payments = {payment};
        store.update([&](Database& db) {
            // None of the rows uses this rate for a share, so finding 17.5 on a line proves that
            // it came from the settings.
            db.settings.defaultVAT = 17.5;
            db.projects.append(project);
        });
        const auto made = InvoiceMakers::invoiceFromScheduledPayment(store, project.id, payment.id);
        QVERIFY(made && !made->existing);
        const Invoice* invoice = &made->invoice;
        QCOMPARE(invoice->lines.size(), descriptions.size());
        for (qsizetype i = 0; i < descriptions.size(); ++i) {
            QCOMPARE(invoice->lines[i].description, descriptions[i]);
            // QCOMPARE allows a tiny relative difference between doubles, so a remainder found by
            // subtraction still matches 33.34.
            QCOMPARE(invoice->lines[i].unitPrice, prices[i]);
            // Each line of a split payment names the payment as its source, not just the first
            // one.
            QCOMPARE(invoice->lines[i].sources, std::optional<QList<QUuid>>(QList<QUuid>{payment.id}));
        }
        if (rates.isEmpty())
            QCOMPARE(invoice->lines.first().vatRate, 17.5);
        // The link runs both ways: the invoice names the payment and the stored payment names the
        // invoice. The stored invoice is checked too, so that the link is not only on the returned
        // copy.
        QCOMPARE(invoice->scheduledPaymentId, std::optional<QUuid>(payment.id));
        QCOMPARE(store.db().projects.first().payments.first().invoiceId, std::optional<QUuid>(invoice->id));
        QCOMPARE(Lookups::invoice(store.db(), invoice->id)->scheduledPaymentId,
                 std::optional<QUuid>(payment.id));
    }

    void taxWordCaseInPaymentLines() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("P"));
        ScheduledPayment payment = ScheduledPayment::create(QStringLiteral("Final"), 10);
        // Two shares are needed here, because a payment with one share would not mention the tax
        // at all.
        payment.taxShares = QList<TaxShare>{{10, 0.5}, {0, 0.5}};
        project.payments = {payment};
        store.update([&](Database& db) {
            db.settings.currencyCode = QStringLiteral("USD");
            db.projects.append(project);
        });
        const auto made = InvoiceMakers::invoiceFromScheduledPayment(store, project.id, payment.id);
        QCOMPARE(made->invoice.lines.first().description, QStringLiteral("P: Final (10% sales tax)"));
        QVERIFY(!InvoiceMakers::invoiceFromScheduledPayment(store, project.id, QUuid::createUuid()));
        QCOMPARE(store.db().settings.nextInvoiceNumber, 2); // a missing payment uses no number
    }

    // Entries are grouped into lines by task and by whether they are billable. The expected lines
    // are the task's billable time, its free time, and then billable time without a task; free
    // time without a task is left off.
    void unbilledTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        project.hourlyRate = 80;
        TaskItem design = TaskItem::create(QStringLiteral("Design"), project.id);
        design.status = TaskStatus::done;
        design.completedAt = localTime(2024, 3, 1);
        // Together with the next entry this makes 1.5 + 0.25 = 1.75 hours, shown as 1h 45m, with
        // the two notes joined in date order.
        TimeEntry a = TimeEntry::create(1.5, QStringLiteral("Sketches"), true, localTime(2024, 2, 20));
        a.taskId = design.id;
        TimeEntry b = TimeEntry::create(0.25, QStringLiteral("Design"), true, localTime(2024, 2, 21));
        b.taskId = design.id;
        // Having no task, this entry ends up under "Other work". It is the earliest of all, yet
        // its line comes last, after those of the task.
        TimeEntry other = TimeEntry::create(2, QString(), true, localTime(2024, 2, 1));
        // Free time on the finished task gets a line at price zero, so the client sees it without
        // paying for it.
        TimeEntry freeDone = TimeEntry::create(1, QString(), false, localTime(2024, 2, 22));
        freeDone.taskId = design.id;
        TimeEntry freeLoose = TimeEntry::create(3, QString(), false, localTime(2024, 2, 23));
        project.timeEntries = {a, b, other, freeDone, freeLoose};
        store.update([&](Database& db) {
            db.projects.append(project);
            db.tasks.append(design);
        });

        const auto invoice = InvoiceMakers::invoiceFromUnbilledTime(store, project.id, true);
        QVERIFY(invoice);
        QCOMPARE(invoice->lines.size(), 3);
        QCOMPARE(invoice->lines[0].description, QStringLiteral("Design – Sketches; Design (1h 45m)"));
        QCOMPARE(invoice->lines[0].quantity, 1.75);
        QCOMPARE(invoice->lines[0].unitPrice, 80.0);
        QCOMPARE(invoice->lines[1].description, QStringLiteral("Design (1h 00m) – no charge"));
        QCOMPARE(invoice->lines[1].unitPrice, 0.0);
        QCOMPARE(invoice->lines[2].description, QStringLiteral("Other work (2h 00m)"));
        // Read again from the store, because the local project does not receive the links.
        const Project stored = store.db().projects.first();
        // The free entry on the task is linked as well, although it costs nothing. Only the entry
        // that got no line stays unlinked.
        for (const TimeEntry& entry : stored.timeEntries)
            QCOMPARE(entry.invoiceId.has_value(), entry.id != freeLoose.id);

        // Nothing billable left: no invoice, no number used.
        const qint64 counter = store.db().settings.nextInvoiceNumber;
        // The loose free entry is still unlinked at this point, but free time alone does not
        // justify an invoice.
        QVERIFY(!InvoiceMakers::invoiceFromUnbilledTime(store, project.id, true));
        QCOMPARE(store.db().settings.nextInvoiceNumber, counter);
    }

    void timeIncludedInTheAgreedPrice() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Fixed"));
        // Under a fixed price the hours are listed for information at price zero, although the
        // entry is billable. The wording differs from the "no charge" used for free time.
        project.budgetType = BudgetType::fixed;
        project.budget = 2000;
        project.timeEntries = {TimeEntry::create(2, QStringLiteral("Build"), true)};
        store.update([&](Database& db) { db.projects.append(project); });
        const auto invoice = InvoiceMakers::invoiceFromUnbilledTime(store, project.id, false);
        QCOMPARE(invoice->lines.size(), 1);
        QCOMPARE(invoice->lines.first().description,
                 QStringLiteral("Other work – Build (2h 00m) – included in the agreed price"));
        QCOMPARE(invoice->lines.first().unitPrice, 0.0);
    }

    // The first line bills both entries and the second bills only the shared one. An entry may be
    // released only once no remaining line of the invoice names it.
    void removingLinesReleasesOnlyWhatNoOtherLineBills() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        TimeEntry shared = TimeEntry::create(1, QString(), true);
        TimeEntry alone = TimeEntry::create(1, QString(), true);
        project.timeEntries = {shared, alone};
        store.update([&](Database& db) { db.projects.append(project); });
        InvoiceLine first =
            InvoiceLine::create(QStringLiteral("a"), 1, 10, 0, QList<QUuid>{shared.id, alone.id});
        InvoiceLine second = InvoiceLine::create(QStringLiteral("b"), 1, 10, 0, QList<QUuid>{shared.id});
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {first, second});
        // Points both entries at the invoice, so that the removals below have links to release.
        BillingLinks::relink(store, invoice.id, {shared.id, alone.id});

        // The second line still bills the shared entry, so it keeps its link while the other entry
        // becomes unbilled again.
        InvoiceMakers::removeLine(store, first.id, invoice.id);
        const auto entries = store.db().projects.first().timeEntries;
        QCOMPARE(entries[0].invoiceId, std::optional<QUuid>(invoice.id));
        QVERIFY(!entries[1].invoiceId);

        // Removing the last line frees the shared entry and leaves one blank line behind, so the
        // invoice does not end up without lines.
        InvoiceMakers::removeLine(store, second.id, invoice.id);
        QVERIFY(!store.db().projects.first().timeEntries[0].invoiceId);
        const auto emptied = Lookups::invoice(store.db(), invoice.id);
        QCOMPARE(emptied->lines.size(), 1);
        QVERIFY(emptied->lines.first().description.isEmpty());
    }

    // Creating the invoice and linking the payment must count as one step. If they were separate,
    // a single undo could leave a payment pointing at an invoice that is gone. The final check
    // shows that the invoice is still in the store once the trace is done.
    void aScheduledPaymentInvoiceIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        const PaymentFixture fixture(store);
        // Declared outside the lambda so that the result can still be checked after the trace.
        std::optional<InvoiceMakers::PaymentInvoice> made;
        const ActionTrace trace = traceAction(store, [&] {
            made = InvoiceMakers::invoiceFromScheduledPayment(store, fixture.project.id, fixture.payment.id);
        });
        QVERIFY(made);
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(store.db().invoices.size(), 1);
    }

    // One invoice per payment: asking again opens the one made, not a second.
    void aPaymentWithALiveInvoiceGetsItBack() {
        FreshDataDir dir;
        Store store{dir.options()};
        const PaymentFixture fixture(store);
        const auto first =
            InvoiceMakers::invoiceFromScheduledPayment(store, fixture.project.id, fixture.payment.id);
        QVERIFY(first && !first->existing);
        // Read after the first invoice took its number, so any further number used by the repeated
        // call would show up.
        const qint64 counter = store.db().settings.nextInvoiceNumber;

        const ActionTrace trace = traceAction(store, [&] {
            const auto again =
                InvoiceMakers::invoiceFromScheduledPayment(store, fixture.project.id, fixture.payment.id);
            // A failing check inside the lambda returns from the lambda only. Qt Test still
            // records the failure, and the test goes on to the checks below.
            QVERIFY(again && again->existing);
            QCOMPARE(again->invoice, *Lookups::invoice(store.db(), first->invoice.id));
        });
        // Reopening is a pure lookup: nothing is written, not even the same link again, so it adds
        // nothing to undo.
        QCOMPARE(trace.changes, 0);
        QCOMPARE(store.db().invoices.size(), 1);
        QCOMPARE(store.db().settings.nextInvoiceNumber, counter);
    }

    void aPaymentWhoseInvoiceIsGoneGetsANewOne_data() {
        QTest::addColumn<bool>("binned");
        QTest::newRow("invoice binned") << true;
        // This edit removes the invoice and does not touch the payment, so the maker has to cope
        // with a link whose invoice can no longer be found.
        QTest::newRow("invoice deleted from the data") << false;
    }
    void aPaymentWhoseInvoiceIsGoneGetsANewOne() {
        QFETCH(bool, binned);
        FreshDataDir dir;
        Store store{dir.options()};
        const PaymentFixture fixture(store);
        const auto first =
            InvoiceMakers::invoiceFromScheduledPayment(store, fixture.project.id, fixture.payment.id);
        const QUuid gone = first->invoice.id;
        if (binned)
            Bin::binInvoice(store, gone);
        else
            store.update(
                [&](Database& db) { db.invoices.removeIf([&](const Invoice& i) { return i.id == gone; }); });

        const auto second =
            InvoiceMakers::invoiceFromScheduledPayment(store, fixture.project.id, fixture.payment.id);
        QVERIFY(second && !second->existing);
        // A fresh id shows that the old invoice was not brought back. The payment's link must then
        // move on to the new one, as the last check requires.
        QVERIFY(second->invoice.id != gone);
        QCOMPARE(store.db().invoices.size(), 1);
        QCOMPARE(Lookups::project(store.db(), fixture.project.id)->payments.first().invoiceId,
                 std::optional<QUuid>(second->invoice.id));
    }

    // The text in each row selects a branch in the test body. The three that begin with "into"
    // share one branch, and a text that no condition matches ends up removing a line, so a new row
    // needs its own condition.
    void eachMakerIsOneChange_data() {
        QTest::addColumn<QString>("maker");
        QTest::newRow("new invoice") << "new";
        QTest::newRow("unbilled time") << "unbilled";
        QTest::newRow("time into a draft") << "into draft";
        QTest::newRow("time into the project's latest draft") << "into latest";
        QTest::newRow("time into a new invoice") << "into new";
        QTest::newRow("remove a line") << "remove line";
    }
    void eachMakerIsOneChange() {
        QFETCH(QString, maker);
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry entry = TimeEntry::create(2, QStringLiteral("Build"), true);
        project.timeEntries = {entry};
        const InvoiceLine line = InvoiceLine::create(QStringLiteral("a"), 1, 10, 0, QList<QUuid>{entry.id});
        store.update([&](Database& db) { db.projects.append(project); });
        // Made before the trace starts, so it is not counted in the changes. It also serves as the
        // project's latest draft for the row that names no target.
        const Invoice draft = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {line});
        // Only the removal needs the entry linked to the draft. For the other rows it has to stay
        // unbilled, or the maker for unbilled time would find nothing to invoice.
        if (maker == QLatin1String("remove line"))
            BillingLinks::relink(store, draft.id, {entry.id});

        const ActionTrace trace = traceAction(store, [&] {
            if (maker == QLatin1String("new"))
                InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
            else if (maker == QLatin1String("unbilled"))
                QVERIFY(InvoiceMakers::invoiceFromUnbilledTime(store, project.id, true));
            else if (maker.startsWith(QLatin1String("into"))) {
                // Without a target the project's latest draft takes the time; a target that is
                // gone gives a new invoice.
                const bool intoNew = maker == QLatin1String("into new");
                // Three cases: the draft's own id, a random id that matches no invoice, or no id
                // at all.
                const std::optional<QUuid> into = maker == QLatin1String("into draft")
                                                      ? std::optional(draft.id)
                                                  : intoNew ? std::optional(QUuid::createUuid())
                                                            : std::nullopt;
                const auto billed = InvoiceMakers::invoiceTime(store, project.id, {entry}, into, true);
                QVERIFY(billed);
                // Both the explicit draft and the missing target must end in the same draft; only
                // the unknown id may give a different invoice.
                QCOMPARE(billed->id == draft.id, !intoNew);
            } else
                InvoiceMakers::removeLine(store, line.id, draft.id);
        });
        // Holds for each row, including those that touch an invoice and time entries at once: one
        // change, one undo step, and nothing left over after the undo.
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
    }
};

TAMREL_TEST(InvoiceMakersTest)

} // namespace InvoiceMakersTestFile
#include "InvoiceMakersTest.moc"
