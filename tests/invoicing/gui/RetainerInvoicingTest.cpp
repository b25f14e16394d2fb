/*
 * Takes one retainer widget through its whole life on a single store: no client, client set,
 * template made, fee changed, template binned. Nothing here tells the widget to refresh, so each
 * store change has to reach its button, caption and link by the widget's own doing. The steps
 * build on one another and can't be reordered.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/RecurringTemplates.h"
#include "invoicing/gui/RetainerInvoicing.h"
#include "nav/core/NavModel.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"

#include <QPushButton>
#include <QTest>

namespace RetainerInvoicingTestFile {

class RetainerInvoicingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setUpThenLink() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = Client::create(QStringLiteral("Acme"));
        Project project = Project::create(QStringLiteral("Care plan"));
        project.budgetType = BudgetType::retainer;
        project.budget = 250;
        // The project goes in without a clientId although the client is stored too, which is the
        // state the first checks need.
        store.update([&](Database& db) {
            db.clients.append(client);
            db.projects.append(project);
        });
        NavModel nav;
        RetainerInvoicing box(store, nav, project.id);
        // Qt reports a child as not visible until its window has been shown, so the later
        // isVisible() checks depend on this call.
        box.show();
        // No client yet: the button waits and the caption says what is missing.
        QVERIFY(!box.setUpButton()->isEnabled());
        QCOMPARE(box.caption()->text(), RecurringTemplates::retainerCaption(false));
        store.update([&](Database& db) { db.projects.editById(project.id)->clientId = client.id; });
        QVERIFY(box.setUpButton()->isEnabled());
        QCOMPARE(box.caption()->text(), RecurringTemplates::retainerCaption(true));

        box.setUpButton()->click();
        QCOMPARE(store.db().recurring.size(), 1);
        // The click must also navigate: the path holds exactly one route, the new template's.
        QCOMPARE(nav.path(), QList<Route>{Route::recurring(store.db().recurring.first().id)});
        QVERIFY(box.link()->isVisible());
        QVERIFY(!box.setUpButton()->isVisible());
        // The budget of 250 has become the template's price. The text after "next " is left
        // unchecked.
        QVERIFY(box.link()->text().startsWith(QStringLiteral("£250.00 monthly, next ")));

        // The fee changed later leaves the template's price alone; deleting it brings the offer back.
        store.update([&](Database& db) { db.projects.editById(project.id)->budget = 400; });
        QVERIFY(box.link()->text().startsWith(QStringLiteral("£250.00 monthly")));
        Bin::binRecurring(store, store.db().recurring.first().id);
        QVERIFY(box.setUpButton()->isVisible());
    }
};

TAMREL_TEST(RetainerInvoicingTest)

} // namespace RetainerInvoicingTestFile
#include "RetainerInvoicingTest.moc"
