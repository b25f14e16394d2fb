/*
 * Checks how tracked hours turn into invoice lines, and how those lines reach an invoice. Some
 * tests hand TimeLines a Database built in memory and look at the text, hours, price and order of
 * the lines that come back. Others fill a Store in a fresh data directory, bill through
 * InvoiceMakers::invoiceTime, and read the outcome from both the returned invoice and the store.
 * LogoProject supplies the shared project and task; a test changes its copy first and only then
 * calls db() or put(), since both copy the project as it stands.
 */
#include "BillingRounding.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/TimeLines.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"

#include <QTest>

#include "TestMetaTypes.h"
namespace TimeLinesTestFile {

// A project with a done task "Logo", finished on 10 March 2024.
struct LogoProject {
    Project project = Project::create(QStringLiteral("Brand"));
    // Members are initialised in the order they are declared, and this one reads project.id, so
    // project has to stay above it.
    TaskItem logo = TaskItem::create(QStringLiteral("Logo"), project.id);

    LogoProject() {
        project.hourlyRate = 60;
        project.budgetType = BudgetType::hourly;
        logo.status = TaskStatus::done;
        // Task lines are ordered by this date: lineOrder() relies on 10 March coming after its
        // other task's 1 February.
        logo.completedAt = localTime(2024, 3, 10);
    }
    // Only returns the entry. A test that needs it stored must also put it in project.timeEntries.
    // Without a task the entry counts as "Other work"; day is a day of March 2024.
    TimeEntry entry(double hours, const QString& note, bool billable = true, std::optional<QUuid> task = {},
                    int day = 1) {
        TimeEntry e = TimeEntry::create(hours, note, billable, localTime(2024, 3, day));
        e.taskId = task;
        return e;
    }
    // Copies the project and task, so a later change to either, or to this fixture's entries,
    // doesn't reach the returned database.
    Database db() const {
        Database db;
        db.settings.defaultVAT = 20;
        db.projects = {project};
        db.tasks = {logo};
        return db;
    }
    // The same contents as db(), appended to the store's lists in one update. Set
    // project.timeEntries before the call, because the store gets a copy.
    void put(Store& store) const {
        store.update([&](Database& d) {
            d.settings.defaultVAT = 20;
            d.projects.append(project);
            d.tasks.append(logo);
        });
    }
};

// Keeps the order of the lines, so one comparison of the result checks their number, order and
// wording together.
QStringList texts(const QList<InvoiceLine>& lines) {
    QStringList out;
    for (const InvoiceLine& line : lines)
        out << line.description;
    return out;
}

class TimeLinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logoSketches() {
        LogoProject f;
        // The third note equals the first once its space and newline are trimmed, so "sketches" is
        // expected once. The blank note adds hours but no words.
        f.project.timeEntries = {f.entry(1, QStringLiteral("sketches"), true, f.logo.id),
                                 f.entry(1, QString(), true, f.logo.id),
                                 f.entry(0.5, QStringLiteral(" sketches\n"), true, f.logo.id),
                                 f.entry(0, QStringLiteral("nothing"), true, f.logo.id)};
        const Database db = f.db();
        const QList<TimeEntry> done = TimeLines::uninvoicedCompletedTaskTime(db, f.project.id);
        QCOMPARE(done.size(), 3); // the entry of no hours is left out
        const QList<InvoiceLine> lines = TimeLines::timeLines(db, f.project.id, done, true);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].description, QStringLiteral("Logo – sketches (2h 30m)"));
        // 1 + 1 + 0.5 hours: entries of the same task are summed into one line, with or without a
        // note.
        QCOMPARE(lines[0].quantity, 2.5);
        QCOMPARE(lines[0].unitPrice, 60.0);
        // The rate comes from the settings' defaultVAT, which db() sets to 20; the entries carry
        // none.
        QCOMPARE(lines[0].vatRate, 20.0);
        QCOMPARE(lines[0].sources->size(), 3);
    }

    void descriptions_data() {
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("description");
        // QTest stores a plain literal streamed into a row as a QString read from UTF-8, which
        // suits the description column and its dash. Each row has two notes at one hour each,
        // hence 2h 00m throughout.
        QTest::newRow("two notes") << QStringList{"final files", "sketches"}
                                   << "Logo – final files; sketches (2h 00m)";
        // A note that only repeats the task's title adds nothing when no other note stands beside
        // it; in the next row it is kept, because "kerning" does.
        QTest::newRow("the title alone") << QStringList{"Logo", ""} << "Logo (2h 00m)";
        QTest::newRow("the title and another")
            << QStringList{"Logo", "kerning"} << "Logo – Logo; kerning (2h 00m)";
    }
    void descriptions() {
        QFETCH(QStringList, notes);
        QFETCH(QString, description);
        LogoProject f;
        QList<TimeEntry> entries;
        for (const QString& note : notes)
            entries << f.entry(1, note, true, f.logo.id);
        // The project in this database has no entries of its own: the lines are made from the list
        // passed in.
        const QList<InvoiceLine> lines = TimeLines::timeLines(f.db(), f.project.id, entries, true);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].description, description);
    }

    // What billable time costs and says, by budget and by the charge answer.
    void pricing_data() {
        // The fee becomes the project's budget, payments gives it one scheduled payment, and
        // charge is the last argument of timeLines().
        QTest::addColumn<BudgetType>("budget");
        QTest::addColumn<double>("fee");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("billable");
        QTest::addColumn<bool>("charge");
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("price");

        QTest::newRow("charged") << BudgetType::hourly << 0.0 << false << true << true << "Logo (3h 00m)"
                                 << 50.0;
        // The entry's own flag wins over the charge answer: the price is 0 although charge is
        // true.
        QTest::newRow("not billable, even charged")
            << BudgetType::hourly << 0.0 << false << false << true << "Logo (3h 00m) – no charge" << 0.0;
        QTest::newRow("fixed price with a budget") << BudgetType::fixed << 2000.0 << false << true << false
                                                   << "Logo (3h 00m) – included in the agreed price" << 0.0;
        // The budget is 0 here, so the scheduled payment alone is enough for the "included"
        // wording.
        QTest::newRow("retainer with payments") << BudgetType::retainer << 0.0 << true << true << false
                                                << "Logo (3h 00m) – included in the agreed price" << 0.0;
        // A budget of 2000 doesn't make hourly work "included in the agreed price"; the budget
        // type decides that as well.
        QTest::newRow("hourly, not charged")
            << BudgetType::hourly << 2000.0 << false << true << false << "Logo (3h 00m)" << 0.0;
        QTest::newRow("fixed price without budget or payments")
            << BudgetType::fixed << 0.0 << false << true << false << "Logo (3h 00m)" << 0.0;
    }
    void pricing() {
        QFETCH(BudgetType, budget);
        QFETCH(double, fee);
        QFETCH(bool, payments);
        QFETCH(bool, billable);
        QFETCH(bool, charge);
        QFETCH(QString, description);
        QFETCH(double, price);
        LogoProject f;
        // Replaces the 60 set by LogoProject, so the charged row expects 50. All project changes
        // have to come before f.db() below.
        f.project.hourlyRate = 50;
        f.project.budgetType = budget;
        f.project.budget = fee;
        if (payments)
            f.project.payments = {ScheduledPayment::create(QStringLiteral("Month 1"), 500)};
        const QList<InvoiceLine> lines =
            TimeLines::timeLines(f.db(), f.project.id, {f.entry(3, QString(), billable, f.logo.id)}, charge);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].description, description);
        QCOMPARE(lines[0].unitPrice, price);
        // On the charged row this is 3 × 50 = 150; on the others the line must come to nothing.
        QCOMPARE(lines[0].quantity * lines[0].unitPrice, 3 * price);
    }

    // The charge asked about before billing is the invoice's: the lines billing makes, each
    // line's hours rounded, at the rate given; time already billed adds nothing.
    void chargeIsWhatTheInvoiceBills_data() {
        // The columns must be named hours, tasks and charged, with the types that the test
        // fetches.
        BillingRounding::columns();
        BillingRounding::rows();
    }
    void chargeIsWhatTheInvoiceBills() {
        QFETCH(QList<double>, hours);
        QFETCH(QList<int>, tasks);
        QFETCH(QString, charged);
        // Declared before the store so that it is destroyed after it: the directory outlives the
        // Store that uses it.
        FreshDataDir dir;
        Store store{dir.options()};
        QUuid projectId;
        store.update([&](Database& db) { projectId = BillingRounding::put(db, hours, tasks); });
        // A copy taken before billing. The same list is used again after the invoice is made, when
        // the stored entries have changed.
        const QList<TimeEntry> entries = store.db().projects.byId(projectId)->timeEntries;
        QCOMPARE(Fmt::money(TimeLines::charge(store.db(), projectId, entries, 60), "GBP"), charged);
        // Takes neither entries nor a rate, so it must find both through the database and project,
        // and still agree with the charge above.
        QCOMPARE(
            Fmt::money(TimeLines::unbilledCharge(store.db(), *store.db().projects.byId(projectId)), "GBP"),
            charged);

        const auto invoice = InvoiceMakers::invoiceTime(store, projectId, entries, std::nullopt, true);
        QVERIFY(invoice);
        QCOMPARE(Fmt::money(invoice->subtotal(), "GBP"), charged);
        // These copies predate the invoice and can't show that they are billed, so a charge of 0
        // means the database itself was consulted.
        QCOMPARE(TimeLines::charge(store.db(), projectId, entries, 60), 0.0);
        QCOMPARE(TimeLines::unbilledCharge(store.db(), *store.db().projects.byId(projectId)), 0.0);
    }

    // Task lines by finish date, a deleted task's after them, then "Other work" whatever its dates.
    void lineOrder() {
        LogoProject f;
        TaskItem early = TaskItem::create(QStringLiteral("Wireframes"), f.project.id);
        early.status = TaskStatus::done;
        early.completedAt = localTime(2024, 2, 1);
        // No task in the database has this id, so its line falls back to the title "Task".
        const QUuid gone = QUuid::createUuid();
        // The entry days run from 1 to 6 against the expected order: Wireframes was worked on day
        // 5 yet comes first, as its task was finished earliest. Logo's two entries stay apart
        // because one is billable and the other isn't.
        const QList<TimeEntry> entries{
            f.entry(1, QString(), true, std::nullopt, 1), // other work, the earliest entry
            f.entry(1, QString(), true, gone, 2),         // its task was deleted
            f.entry(1, QString(), true, f.logo.id, 3),
            f.entry(1, QString(), false, f.logo.id, 4), // the same task, not billable
            f.entry(1, QString(), true, early.id, 5),
            f.entry(1.0 / 3, QString(), false, std::nullopt, 6),
        };
        Database db = f.db();
        // Appended behind Logo, so the order of the task list can't be what puts Wireframes first.
        db.tasks.append(early);
        const QList<InvoiceLine> lines = TimeLines::timeLines(db, f.project.id, entries, true);
        QCOMPARE(texts(lines),
                 (QStringList{"Wireframes (1h 00m)", "Logo (1h 00m)", "Logo (1h 00m) – no charge",
                              "Task (1h 00m)", "Other work (1h 00m)", "Other work (0h 20m) – no charge"}));
        // A third of an hour is rounded to two decimals for the quantity, while the text gives it
        // as 20 minutes.
        QCOMPARE(lines.last().quantity, 0.33);
    }

    // Billing into an invoice: the named draft, the project's latest draft, or a new invoice; an
    // invoice already sent, paid or void is never changed.
    void theInvoiceThatTakesTheTime_data() {
        QTest::addColumn<QString>("named"); // what `into` names
        QTest::addColumn<bool>("takesIt");
        QTest::newRow("a draft") << "draft" << true;
        QTest::newRow("a sent invoice") << "sent" << false;
        QTest::newRow("a paid invoice") << "paid" << false;
        QTest::newRow("a void invoice") << "void" << false;
    }
    void theInvoiceThatTakesTheTime() {
        QFETCH(QString, named);
        QFETCH(bool, takesIt);
        FreshDataDir dir;
        Store store{dir.options()};
        LogoProject f;
        const TimeEntry entry = f.entry(2, QStringLiteral("sketches"), true, f.logo.id);
        f.project.timeEntries = {entry};
        f.put(store);
        Invoice target = Invoice::create();
        target.number = QStringLiteral("INV-0900");
        target.projectId = f.project.id;
        target.lines = {InvoiceLine::create(QStringLiteral("Retainer"), 1, 100, 20)};
        // Paid and void build on a sent invoice, so those two rows get sentAt here and their own
        // change below.
        if (named != QLatin1String("draft"))
            target.sentAt = localTime(2024, 3, 1);
        // One line of 100 at 20% VAT comes to 120, so this payment settles the invoice in full.
        if (named == QLatin1String("paid"))
            target.payments = {
                InvoicePayment{QUuid::createUuid(), localTime(2024, 3, 2), 120, PaymentMethod::card, {}}};
        if (named == QLatin1String("void"))
            target.voided = true;
        store.update([&](Database& db) { db.invoices.append(target); });

        const auto billed = InvoiceMakers::invoiceTime(store, f.project.id, {entry}, target.id, true);
        QVERIFY(billed);
        QCOMPARE(billed->id == target.id, takesIt);
        const Invoice stored = *store.db().invoices.byId(target.id);
        // The "Retainer" line stays in either case; a draft gains the time line beside it, giving
        // two.
        QCOMPARE(stored.lines.size(), takesIt ? 2 : 1);
        if (!takesIt) {
            QCOMPARE(store.db().invoices.size(), 2); // a new draft took the time
            QCOMPARE(billed->lines.size(), 1);
            QCOMPARE(billed->status(), InvoiceStatus::draft);
        }
        // The entry is stamped with the invoice that really took it, which for a refused target is
        // the new one. That stamp is what makes the repeated billing below return nothing.
        QCOMPARE(store.db().projects.first().timeEntries.first().invoiceId, std::optional<QUuid>(billed->id));

        // Billing the same time again does nothing.
        QVERIFY(!InvoiceMakers::invoiceTime(store, f.project.id, {entry}, std::nullopt, true));
    }

    void withoutIntoTheLatestDraftTakesIt() {
        FreshDataDir dir;
        Store store{dir.options()};
        LogoProject f;
        const TimeEntry a = f.entry(1, QString(), true, f.logo.id);
        const TimeEntry b = f.entry(2, QString(), true, f.logo.id);
        f.project.timeEntries = {a, b};
        f.put(store);
        // sentAt is left unset, which makes these drafts. "Setup" costs 0, so what sets it apart
        // from the blank line is its description, not an amount.
        auto draft = [&](const QString& number, const QDateTime& issued, bool blank) {
            Invoice invoice = Invoice::create();
            invoice.number = number;
            invoice.projectId = f.project.id;
            invoice.issueDate = issued;
            invoice.lines = {blank ? InvoiceLine::create()
                                   : InvoiceLine::create(QStringLiteral("Setup"), 1, 0, 0)};
            return invoice;
        };
        const Invoice older = draft(QStringLiteral("A"), localTime(2024, 3, 1), true);
        const Invoice firstOfTwo = draft(QStringLiteral("B"), localTime(2024, 3, 5), true);
        const Invoice secondOfTwo = draft(QStringLiteral("C"), localTime(2024, 3, 5), false);
        // List order matters: B and C share an issue date, and the earlier one in the list is
        // expected to win the tie.
        store.update([&](Database& db) { db.invoices = {older, firstOfTwo, secondOfTwo}; });
        QCOMPARE(InvoiceMakers::latestDraft(store.db(), f.project.id)->id, firstOfTwo.id);

        // Bills only a, leaving b unbilled for the second call.
        const auto billed = InvoiceMakers::invoiceTime(store, f.project.id, {a}, std::nullopt, true);
        QCOMPARE(billed->id, firstOfTwo.id);
        QCOMPARE(texts(billed->lines), QStringList{"Logo (1h 00m)"}); // the blank line gave way

        // A line with a description stays.
        const auto kept = InvoiceMakers::invoiceTime(store, f.project.id, {b}, secondOfTwo.id, true);
        QCOMPARE(texts(kept->lines), (QStringList{"Setup", "Logo (2h 00m)"}));
    }

    void withoutADraftANewInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Fixes today, from which the due date is counted.
        Clock::setNow(localTime(2024, 4, 1));
        LogoProject f;
        const TimeEntry entry = f.entry(1, QString(), true, f.logo.id);
        f.project.timeEntries = {entry};
        f.put(store);
        store.update([](Database& db) {
            db.settings.paymentTermsDays = 30;
            db.settings.defaultTemplate = InvoiceTemplate::modern;
        });
        const auto billed = InvoiceMakers::invoiceTime(store, f.project.id, {entry}, std::nullopt, true);
        // Reset before the checks, because a failing QCOMPARE leaves the function at once and
        // would carry the fixed clock into later tests.
        Clock::setNow(std::nullopt);
        QCOMPARE(billed->number, QStringLiteral("INV-0001"));
        // Making INV-0001 uses up number 1, so the counter moves on.
        QCOMPARE(store.db().settings.nextInvoiceNumber, 2);
        // 30 days of payment terms from 1 April, a month of 30 days, end on 1 May.
        QCOMPARE(billed->dueDate.toLocalTime().date(), QDate(2024, 5, 1));
        QCOMPARE(billed->template_, InvoiceTemplate::modern);
        QCOMPARE(texts(billed->lines), QStringList{"Logo (1h 00m)"});
    }
};

TAMREL_TEST(TimeLinesTest)

} // namespace TimeLinesTestFile
#include "TimeLinesTest.moc"
