#include "AlertScript.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "invoicing/core/Recurring.h"
#include "invoicing/core/RecurringListModel.h"
#include "invoicing/gui/RecurringDetailView.h"
#include "invoicing/gui/RecurringListView.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace RecurringScreensTestFile {

// The page the shell pushes for a template, and its content.
std::unique_ptr<RecordPageView> pageFor(Store& store, NavModel& nav, const QUuid& id) {
    return std::unique_ptr<RecordPageView>(
        qobject_cast<RecordPageView*>(Screens::page(Route::recurring(id), store, nav, nullptr)));
}
RecurringDetailView* detail(const std::unique_ptr<RecordPageView>& page) {
    return qobject_cast<RecurringDetailView*>(page->content());
}

class RecurringScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void anEmptyListStillCreates() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        RecurringListView view(store, nav);
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(view.list()->emptyState());
        AlertScript alerts({QStringLiteral("OK")});
        QCOMPARE(view.createDueInvoices(), QStringLiteral("No recurring invoices are due yet."));
        QCOMPARE(alerts.seen().size(), 1);
        QCOMPARE(alerts.seen().first().text, QStringLiteral("No recurring invoices are due yet."));

        // A new template opens for filling in; pressed at once it is named as stuck.
        view.addTemplate();
        QCOMPARE(nav.path().size(), 1);
        QCOMPARE(nav.path().first().kind, Route::Kind::recurring);
        QCOMPARE(view.model()->rowCount(), 1);
        AlertScript again({QStringLiteral("OK")});
        QCOMPARE(view.createDueInvoices(),
                 QStringLiteral(
                     "No invoices were made. An unnamed one is due but needs a client and a price first."));
    }

    void pauseAndDeleteFromTheMenu() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        RecurringListView view(store, nav);
        view.addTemplate();
        const QUuid id = nav.path().first().id;
        std::unique_ptr<QMenu> menu(view.menuFor(id));
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Pause"));
        menu->actions().first()->trigger();
        QVERIFY(!store.db().recurring.first().active);
        QCOMPARE(view.model()->index(0).data(RecurringListModel::ActiveRole).toBool(), false);
        menu.reset(view.menuFor(id));
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Resume"));
        menu->actions().last()->trigger();
        QVERIFY(store.db().recurring.isEmpty());
        QCOMPARE(store.db().bin.size(), 1);
    }

    void thePageEditsInPlace() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.defaultVAT = 20;
            db.settings.taxName = QStringLiteral("VAT");
        });
        NavModel nav;
        RecurringListView list(store, nav);
        list.addTemplate();
        const QUuid id = nav.path().first().id;
        const auto frame = pageFor(store, nav, id);
        QVERIFY(detail(frame));
        RecurringDetailView& page = *detail(frame);
        QCOMPARE(frame->title(), QStringLiteral("Recurring invoice"));
        QCOMPARE(page.createdSoFar(), QStringList{"None yet."});
        QCOMPARE(page.lineRows(), 1);

        QTest::keyClicks(page.nameField(), QStringLiteral("Hosting"));
        QCOMPARE(frame->title(), QStringLiteral("Hosting"));
        QCOMPARE(store.db().recurring.first().name, QStringLiteral("Hosting"));
        // The same name written back is no edit: no change, no undo step.
        const ActionTrace same =
            traceAction(store, [&] { Q_EMIT page.nameField()->textEdited(QStringLiteral("Hosting")); });
        QCOMPARE(same.changes, 0);
        QCOMPARE(same.undoSteps, 0);

        // The only line removed: no rows, an amount of nothing; a new line takes the default tax.
        page.removeLineButtons().first()->click();
        QCOMPARE(page.lineRows(), 0);
        QVERIFY(page.footerText().startsWith(QStringLiteral("Each invoice: £0.00 including VAT.")));
        store.update([](Database& db) { db.settings.defaultVAT = 5; });
        page.addLineButton()->click();
        QCOMPARE(page.lineRows(), 1);
        QCOMPARE(store.db().recurring.first().lines.first().vatRate, 5.0);

        // Open, the template is being filled in: even ready and due, no run makes a draft of it.
        store.update([&](Database& db) {
            RecurringInvoice* r = db.recurring.editById(id);
            r->clientId = QUuid::createUuid();
            r->lines.first().unitPrice = 100;
        });
        QVERIFY(Recurring::beingEdited().contains(id));
        QCOMPARE(Recurring::generateInvoices(store, Clock::now().addSecs(60)), 0);

        // Deleted from elsewhere, the page shows that it is gone.
        Bin::binRecurring(store, id);
        QVERIFY(frame->showsMissing());
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        Recurring::generateInvoices(store, Clock::now());
        NavModel nav;
        RecurringListView list(store, nav);
        QVERIFY(list.model()->rowCount() > 0);
        Shots::showAndLook(&list, {1000, 500}, QStringLiteral("recurring") + suffix, dark,
                           QStringLiteral("Recurring invoices"));

        const QUuid id = list.model()->index(0).data(RecurringListModel::IdRole).toUuid();
        const auto page = pageFor(store, nav, id);
        Shots::showAndLook(page.get(), {1000, 1100}, QStringLiteral("recurring-page") + suffix, dark,
                           page->title());
    }
};

TAMREL_TEST(RecurringScreensTest)

} // namespace RecurringScreensTestFile
#include "RecurringScreensTest.moc"
