/*
 * Checks how completed task time gets onto a draft invoice through a button that bills at once or
 * first opens a sheet. An hourly project with a rate is billed directly; one without a rate is
 * asked for it, and one with an agreed price is asked whether to charge as well. The tests set up
 * a project, task and draft in the store, press the button, answer the sheet if there is one, and
 * read the invoice and the project's rate back from the store. The last test builds the sheet on
 * its own to picture it in both themes.
 */
#include "BillingRounding.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "invoicing/gui/InvoiceTimeButton.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/NumberField.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TestMetaTypes.h"
namespace InvoiceTimeButtonTestFile {

// A draft invoice of a project with a done task holding 3 billable hours.
struct Fixture {
    // Members are initialised in the order declared, and the task takes the project's id, so the
    // project must stay first.
    Project project = Project::create(QStringLiteral("Site"));
    TaskItem task = TaskItem::create(QStringLiteral("Logo"), project.id);
    Invoice draft = Invoice::create();

    // The fee goes into the project's budget and means a fixed price or a monthly fee depending on
    // the budget type. Hourly tests pass 0.
    Fixture(Store& store, BudgetType budget, double fee, double rate) {
        project.budgetType = budget;
        project.budget = fee;
        project.hourlyRate = rate;
        task.status = TaskStatus::done;
        TimeEntry entry = TimeEntry::create(3, QStringLiteral("sketches"), true);
        entry.taskId = task.id;
        project.timeEntries = {entry};
        draft.number = QStringLiteral("INV-0007");
        draft.projectId = project.id;
        // The draft starts with one blank line. Billing replaces it, so the count stays at 1 and
        // tests tell the two states apart by price or description.
        draft.lines = {InvoiceLine::create()};
        // The store receives copies, so everything must be filled in before this point. Later
        // changes show up in the store and not in these members, which remain useful for their
        // ids.
        store.update([&](Database& db) {
            db.settings.currencyCode = QStringLiteral("GBP");
            db.settings.defaultVAT = 20;
            db.settings.taxName = QStringLiteral("VAT");
            db.projects.append(project);
            db.tasks.append(task);
            db.invoices.append(draft);
        });
    }
    // Returns a reference into the store's data, so tests call it again after each change instead
    // of keeping it. The draft must still exist, as the lookup isn't checked.
    const Invoice& stored(Store& store) const { return *store.db().invoices.byId(draft.id); }
    double storedRate(Store& store) const { return store.db().projects.byId(project.id)->hourlyRate; }
};

class InvoiceTimeButtonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void aRateChargesAtOnce() {
        FreshDataDir dir;
        Store store{dir.options()};
        Fixture f(store, BudgetType::hourly, 0, 60);
        InvoiceTimeButton button(store, f.draft.id);
        QVERIFY(button.applies());
        QCOMPARE(button.text(), QStringLiteral("Add completed task time (1 task, 3h 00m)"));
        button.press();
        // With a rate of 60 already set there is nothing to ask, so no sheet was made and the line
        // is billed by the time press() returns.
        QVERIFY(!button.sheet());
        QCOMPARE(f.stored(store).lines.size(), 1);
        QCOMPARE(f.stored(store).lines.first().unitPrice, 60.0);
        QVERIFY(!button.applies()); // nothing left to bill
    }

    void noRateAsksForOne() {
        FreshDataDir dir;
        Store store{dir.options()};
        // A rate of 0 counts as no rate, which brings up the sheet.
        Fixture f(store, BudgetType::hourly, 0, 0);
        InvoiceTimeButton button(store, f.draft.id);
        button.press();
        InvoiceTimeSheet* sheet = button.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->section()->header(), QStringLiteral("Set an hourly rate"));
        QVERIFY(!sheet->chargeButton()->isEnabled());
        QCOMPARE(sheet->chargeButton()->text(), QStringLiteral("Save rate and invoice"));
        QVERIFY(sheet->chargeButton()->isDefault());
        // The amount follows the typing: 3 hours at 50 give £150.00. A rate above zero is also
        // what enables the charge button.
        QTest::keyClicks(sheet->rateField(), QStringLiteral("50"));
        QCOMPARE(sheet->amountValue()->text(), QStringLiteral("£150.00"));
        QVERIFY(sheet->chargeButton()->isEnabled());
        // One click does two things: it saves the rate on the project and bills the time at that
        // rate.
        sheet->chargeButton()->click();
        QCOMPARE(f.storedRate(store), 50.0);
        QCOMPARE(f.stored(store).lines.first().unitPrice, 50.0);
        QCOMPARE(f.stored(store).lines.first().description, QStringLiteral("Logo – sketches (3h 00m)"));
    }

    // The total the sheet shows for the rate typed is what the invoice then charges: the lines'
    // hours rounded as billing rounds them, not the unrounded hours times the rate.
    void sheetTotalIsWhatTheInvoiceCharges_data() {
        BillingRounding::columns();
        BillingRounding::rows();
    }
    void sheetTotalIsWhatTheInvoiceCharges() {
        QFETCH(QList<double>, hours);
        QFETCH(QList<int>, tasks);
        QFETCH(QString, charged);
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice draft = Invoice::create();
        draft.number = QStringLiteral("INV-0007");
        draft.lines = {InvoiceLine::create()};
        store.update([&](Database& db) {
            // The project id is known only once the hours are in the database, so the draft gets
            // it here, before it is appended as a copy.
            draft.projectId = BillingRounding::put(db, hours, tasks);
            // Clearing the rate makes the button ask for one. The store is new, so the first
            // project is the one just put in.
            db.projects.first().hourlyRate = 0;
            db.invoices.append(draft);
        });
        InvoiceTimeButton button(store, draft.id);
        button.press();
        InvoiceTimeSheet* sheet = button.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->section()->header(), QStringLiteral("Set an hourly rate"));
        // At 60 an hour, a hundredth of an hour is worth £0.60, so a difference in rounding shows
        // in the amount.
        QTest::keyClicks(sheet->rateField(), QStringLiteral("60"));
        QCOMPARE(sheet->amountValue()->text(), charged);
        sheet->chargeButton()->click();
        // The subtotal leaves out tax, and it must match the same text that the sheet showed
        // before the click.
        QCOMPARE(Fmt::money(store.db().invoices.byId(draft.id)->subtotal(), "GBP"), charged);
    }

    void cancelBillsNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        Fixture f(store, BudgetType::hourly, 0, 0);
        InvoiceTimeButton button(store, f.draft.id);
        button.press();
        QTest::keyClicks(button.sheet()->rateField(), QStringLiteral("50"));
        button.sheet()->cancelButton()->click();
        // Lets the event loop run, so that work queued by the closing sheet is done before the
        // checks.
        QTest::qWait(1);
        QCOMPARE(f.storedRate(store), 0.0);
        QCOMPARE(f.stored(store).lines.size(), 1);
        // The line count would be 1 after billing too. The empty description is what proves that
        // the blank line is still there.
        QVERIFY(f.stored(store).lines.first().description.isEmpty());
        // Asked again, the question starts without an answer.
        button.press();
        QVERIFY(button.sheet());
        QVERIFY(!button.sheet()->answer());
        // Closing the sheet without the Cancel button must bill nothing either.
        button.sheet()->reject();
        QCOMPARE(f.stored(store).lines.size(), 1);
        QVERIFY(f.stored(store).lines.first().description.isEmpty());
    }

    // The row with a rate of 80 goes through the charge button, and the two with 0 go through the
    // free one.
    void anAgreedPriceAsksWhetherToCharge_data() {
        QTest::addColumn<BudgetType>("budget");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("priceLabel");
        QTest::newRow("fixed price") << BudgetType::fixed << 0.0 << "Fixed price";
        QTest::newRow("fixed price with a rate") << BudgetType::fixed << 80.0 << "Fixed price";
        QTest::newRow("retainer") << BudgetType::retainer << 0.0 << "Monthly fee";
    }
    void anAgreedPriceAsksWhetherToCharge() {
        QFETCH(BudgetType, budget);
        QFETCH(double, rate);
        QFETCH(QString, priceLabel);
        FreshDataDir dir;
        Store store{dir.options()};
        Fixture f(store, budget, 2000, rate);
        InvoiceTimeButton button(store, f.draft.id);
        button.press();
        InvoiceTimeSheet* sheet = button.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->section()->header(), QStringLiteral("Charge for this time as well?"));
        // The field starts with the project's own rate, so 80 can be charged straight away, while
        // 0 leaves the charge button disabled.
        QCOMPARE(sheet->rateField()->value(), rate);
        QVERIFY(
            sheet->explanation().contains(budget == BudgetType::retainer ? "monthly fee" : "fixed price"));
        QVERIFY(sheet->freeButton()->isDefault());
        QCOMPARE(sheet->freeButton()->text(), QStringLiteral("List at £0.00"));
        QCOMPARE(sheet->chargeButton()->isEnabled(), rate > 0);
        // Charging closes the question, so this row ends here. The project keeps its 80 and the
        // line is priced at 80.
        if (rate > 0) {
            sheet->chargeButton()->click();
            QCOMPARE(f.storedRate(store), rate);
            QCOMPARE(f.stored(store).lines.first().unitPrice, rate);
            return;
        }
        // Return presses the default button, here the free one. The time is still listed, at a
        // price of 0 and with a note that it is included, and the project's rate stays at 0.
        QTest::keyClick(sheet, Qt::Key_Return);
        QCOMPARE(f.stored(store).lines.first().unitPrice, 0.0);
        QVERIFY(f.stored(store).lines.first().description.endsWith(" – included in the agreed price"));
        QCOMPARE(f.storedRate(store), 0.0);
    }

    void absentUnlessADraftWithTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The rate of 60 matters: a press would bill at once without a sheet, so the press on the
        // sent invoice below is a real check.
        Fixture f(store, BudgetType::hourly, 0, 60);
        InvoiceTimeButton button(store, f.draft.id);
        QVERIFY(button.applies());
        // The same button is asked again after each change, so its answer must follow the store
        // and not the state when it was made.
        store.update([&](Database& db) { db.invoices.editById(f.draft.id)->sentAt = Clock::now(); });
        QVERIFY(!button.applies());
        button.press(); // a sent invoice is never changed
        QCOMPARE(f.stored(store).lines.size(), 1);
        QVERIFY(f.stored(store).lines.first().description.isEmpty());
        // The sent mark is taken off together with the project, so the missing project alone must
        // now keep the button away.
        store.update([&](Database& db) {
            db.invoices.editById(f.draft.id)->sentAt.reset();
            db.invoices.editById(f.draft.id)->projectId.reset();
        });
        QVERIFY(!button.applies());
    }

    void sheetPictures_data() { Shots::themeRows(); }
    void sheetPictures() {
        QFETCH(bool, dark);
        Themes::apply(dark ? AppTheme::dark : AppTheme::light);
        FreshDataDir dir;
        Store store{dir.options()};
        Fixture f(store, BudgetType::fixed, 2000, 0);
        // The sheet is made directly from the fixture's project and entries, with no button
        // involved. The fixed price leads to the question named in the check below.
        InvoiceTimeSheet sheet(store, f.project.id, f.project.timeEntries, true);
        sheet.show();
        VERIFY_EXPOSED(&sheet);
        Shots::look(&sheet, dark ? QStringLiteral("time-sheet-dark") : QStringLiteral("time-sheet-light"),
                    dark, QStringLiteral("Charge for this time as well?"));
    }
};

TAMREL_TEST(InvoiceTimeButtonTest)

} // namespace InvoiceTimeButtonTestFile
#include "InvoiceTimeButtonTest.moc"
