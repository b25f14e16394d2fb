/*
 * Checks the draft behind the expense sheet: when it may be saved, the words and prices it shows,
 * and what saving or cancelling does to data and receipt files. The tests of rules and wording
 * need no store: they give the draft a null project id and, where settings matter, a plain
 * Database. The file tests start from Sheet, whose store holds one project with two expenses, the
 * first with a receipt. A receipt is copied to disk before the draft that refers to it is saved,
 * so these tests look at both the store and the folder.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseDraft.h"
#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/Suppliers.h"
#include "store/core/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace ExpenseDraftTestFile {

// dir must stay above store, because members are initialised in declaration order and the store's
// options come from it.
struct Sheet {
    FreshDataDir dir;
    QTemporaryDir outside;
    Store store{dir.options()};
    Project project = Project::create(QStringLiteral("Site"));
    Expense saved = Expense::create();
    Expense second = Expense::create();
    ProjectFile r;

    // The expenses are filled in before setExpenseList and the project before append, since both
    // are handed over by value here. setReceipt then changes the store's expense, not this
    // struct's, so saved is read back at the end; without that, a draft made from it would carry
    // no receipt. The project member isn't refreshed, and the tests use just its id.
    Sheet() {
        saved.cost = 10;
        saved.description = QStringLiteral("Prints");
        second.cost = 5;
        project.setExpenseList({saved, second});
        store.update([&](Database& db) { db.projects.append(project); });
        r = attach(QStringLiteral("r.pdf"));
        ExpenseReceipts::setReceipt(store, r, project.id, saved.id);
        saved = *stored();
    }
    // Writes a one-byte file outside the data folder and copies it in for the project. No expense
    // refers to the copy yet: the caller puts it on a draft or passes it to setReceipt. The result
    // is dereferenced unchecked, so the copy has to succeed.
    ProjectFile attach(const QString& name) {
        const QString path = outside.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("can't write");
        file.write("x");
        file.close();
        return *ExpenseReceipts::copyReceipt(store, path, project.id);
    }
    bool onDisk(const ProjectFile& file) const {
        return QFileInfo::exists(*ExpenseReceipts::filePath(store, project.id, file));
    }
    // Looks the expense up in the store at each call, so it shows what a save wrote, while saved
    // keeps the values from setup.
    std::optional<Expense> stored() const { return Suppliers::expense(store.db(), project.id, saved.id); }
};

class ExpenseDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canSave_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("can");
        // Description and supplier are both filled in, so the cost alone can be what refuses.
        QTest::newRow("cost 0") << 0.0 << QStringLiteral("Prints") << QStringLiteral("Shop") << false;
        QTest::newRow("negative cost") << -1.0 << QStringLiteral("Prints") << QString() << false;
        QTest::newRow("only a supplier") << 12.0 << QString() << QStringLiteral("Shop") << true;
        QTest::newRow("nothing typed") << 12.0 << QString() << QString() << false;
        // The description isn't trimmed: a single space is enough text to save.
        QTest::newRow("a space counts") << 12.0 << QStringLiteral(" ") << QString() << true;
    }
    void canSave() {
        QFETCH(double, cost);
        QFETCH(QString, description);
        QFETCH(QString, supplier);
        QFETCH(bool, can);
        Expense e = Expense::create();
        e.cost = cost;
        e.description = description;
        e.supplier = supplier;
        QCOMPARE(ExpenseDraft(QUuid(), e).canSave(), can);
    }

    void markupSwitchAndPreview() {
        Database db;
        db.settings.defaultVAT = 20;
        db.studio.expenseMarkup = 15;
        Expense e = Expense::create();
        e.cost = 79.99;
        ExpenseDraft draft(QUuid(), e);
        QVERIFY(!draft.ownMarkup());
        // 79.99 with the studio's 15% is 91.9885, shown rounded as £91.99.
        QCOMPARE(draft.chargePreview(db), QStringLiteral("£91.99 + VAT"));
        draft.setOwnMarkup(db, true);
        // Switching on starts from the studio's markup, so the price doesn't jump: 15 here.
        QCOMPARE(draft.expense().markupPercent, std::optional<double>(15));
        draft.expense().markupPercent = 10;
        // The expense's own 10% now wins over the studio's 15%: 79.99 × 1.10 = 87.989, shown as
        // £87.99.
        QCOMPARE(draft.chargePreview(db), QStringLiteral("£87.99 + VAT"));
        draft.setOwnMarkup(db, true); // an own value already there stays
        QCOMPARE(draft.expense().markupPercent, std::optional<double>(10));
        draft.setOwnMarkup(db, false);
        QVERIFY(!draft.expense().markupPercent);
        // A disbursement takes no markup: 42.50 stays 42.50 although the studio's 15% is still
        // set.
        draft.expense().treatment = ExpenseVATTreatment::disbursement;
        draft.expense().cost = 42.50;
        QCOMPARE(draft.chargePreview(db), QStringLiteral("£42.50, no VAT"));
        // With a default VAT of 0 the preview drops the words about VAT altogether.
        db.settings.defaultVAT = 0;
        QCOMPARE(draft.chargePreview(db), QStringLiteral("£42.50"));
    }

    void taxWordsInTheSheet() {
        Database db;
        Expense e = Expense::create();
        ExpenseDraft draft(QUuid(), e);
        QCOMPARE(ExpenseDraft::costTitle(db), QStringLiteral("Cost, £ (the full amount you paid)"));
        QVERIFY(!draft.showsTaxPaid(db));
        QCOMPARE(ExpenseDraft::treatmentTitle(db), QStringLiteral("Charge it"));
        QCOMPARE(ExpenseDraft::treatmentText(db, ExpenseVATTreatment::disbursement),
                 QStringLiteral("At cost (disbursement)"));
        QCOMPARE(draft.footer(db),
                 QStringLiteral("Charged as part of your service. The default markup (0%) is "
                                "set in Settings \u2192 Projects."));
        // Tax already entered on the expense is enough to show its field, even while the settings
        // charge no VAT.
        draft.expense().vatPaid = 3.20;
        QVERIFY(draft.showsTaxPaid(db));

        db.settings.defaultVAT = 20;
        db.studio.expenseMarkup = 10;
        QCOMPARE(ExpenseDraft::costTitle(db), QStringLiteral("Cost, £ (excluding VAT you can reclaim)"));
        QCOMPARE(ExpenseDraft::treatmentTitle(db), QStringLiteral("VAT"));
        QCOMPARE(ExpenseDraft::treatmentText(db, ExpenseVATTreatment::chargeVAT),
                 QStringLiteral("Charge VAT"));
        QCOMPARE(draft.footer(db),
                 QStringLiteral("Charged as part of your service, with VAT at your usual rate. "
                                "The default markup (10%) is set in Settings \u2192 Projects."));
        draft.expense().treatment = ExpenseVATTreatment::disbursement;
        QVERIFY(draft.footer(db).endsWith(QLatin1String("at cost with no VAT and no markup.")));
    }

    void receiptsOfAnAbandonedEditGoToTheTrash() {
        Sheet s;
        Expense fresh = Expense::create();
        fresh.cost = 3;
        fresh.description = QStringLiteral("New");
        ExpenseDraft draft(s.project.id, fresh);
        // New or not is decided by looking in the database, where this expense was never added;
        // the header and the button's title follow from it.
        QVERIFY(draft.isNew(s.store.db()));
        QCOMPARE(draft.header(s.store.db()), QStringLiteral("New expense"));
        QCOMPARE(draft.confirmTitle(s.store.db()), QStringLiteral("Add expense"));
        const ProjectFile a = s.attach(QStringLiteral("a.pdf"));
        draft.expense().receipt = a;
        // This file came with the current edit and no saved expense holds it, so it leaves the
        // folder at once, without waiting for save or cancel.
        draft.removeReceipt(s.store);
        QVERIFY(!s.onDisk(a));
        const ProjectFile b = s.attach(QStringLiteral("b.pdf"));
        draft.expense().receipt = b;
        // Taken after both copies, so the comparison below shows that cancel clears away the file
        // without touching the project.
        const Database before = s.store.db();
        draft.cancel(s.store);
        QVERIFY(!s.onDisk(b));
        QVERIFY(s.store.db().projects.first() == before.projects.first());

        // The saved expense's receipt survives an abandoned edit.
        ExpenseDraft edit(s.project.id, s.saved);
        QCOMPARE(edit.header(s.store.db()), QStringLiteral("Edit expense"));
        QCOMPARE(edit.confirmTitle(s.store.db()), QStringLiteral("Save"));
        // The receipt belongs to the saved expense, so only the draft lets go of it; the file
        // would go on save, and cancel leaves it alone.
        edit.removeReceipt(s.store);
        edit.cancel(s.store);
        QVERIFY(s.onDisk(s.r));
        QCOMPARE(s.stored()->receipt, std::optional<ProjectFile>(s.r));
    }

    void savingReplacesInPlaceAndTrashesTheOldReceipt() {
        Sheet s;
        ExpenseDraft edit(s.project.id, s.saved);
        edit.removeReceipt(s.store);
        const ProjectFile replacement = s.attach(QStringLiteral("s.pdf"));
        edit.expense().receipt = replacement;
        edit.expense().description = QStringLiteral("Proof prints");
        // New description and new receipt must land in one change; the old file goes to the trash
        // as part of this save, not when it was taken off the draft.
        const ActionTrace trace = traceAction(s.store, [&] { edit.save(s.store); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(s.onDisk(replacement));
        QVERIFY(!s.onDisk(s.r));
        const QList<Expense> list = s.store.db().projects.first().expenseList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].description, QStringLiteral("Proof prints")); // kept its place
        QCOMPARE(list[0].invoiceId, s.saved.invoiceId);
        QCOMPARE(list[0].createdAt, s.saved.createdAt);

        Expense fresh = Expense::create();
        fresh.cost = 1;
        fresh.supplier = QStringLiteral("Shop");
        ExpenseDraft(s.project.id, fresh).save(s.store);
        // An id the project doesn't have yet is appended at the end, where an existing one is
        // replaced at its own position.
        QCOMPARE(s.store.db().projects.first().expenseList().last().id, fresh.id);

        // Opened and saved unchanged: nothing written, no empty undo step.
        ExpenseDraft unchanged(s.project.id, s.stored().value());
        // The draft is made from stored(), not from saved, whose description and receipt are out
        // of date after the first save and would count as an edit.
        const ActionTrace untouched = traceAction(s.store, [&] { unchanged.save(s.store); });
        QCOMPARE(untouched.changes, 0);
        QCOMPARE(untouched.undoSteps, 0);

        // A project gone meanwhile: nothing written.
        s.store.update([&](Database& db) { db.projects.clear(); });
        ExpenseDraft(s.project.id, fresh).save(s.store);
        QVERIFY(s.store.db().projects.isEmpty());
    }
};

TAMREL_TEST(ExpenseDraftTest)

} // namespace ExpenseDraftTestFile
#include "ExpenseDraftTest.moc"
