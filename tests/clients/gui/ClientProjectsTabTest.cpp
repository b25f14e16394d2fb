/*
 * Drives the projects tab of a client page against a real store in a fresh data directory. Each
 * test fills the store, shows the tab at a fixed size and reads the rows back through the tab's
 * own model, so a store update, the model and the list are checked as one chain. Opening a row is
 * observed from outside, in the path of the NavModel given to the tab.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "clients/gui/ClientProjectsTab.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/RowListView.h"

#include <QLabel>
#include <QTest>

namespace ClientProjectsTabTestFile {

class ClientProjectsTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProjectOfTheClientInStoredOrder() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client abc = Client::create("ABC");
        const Client other = Client::create("Other");
        // Due dates run against the stored order on purpose: Late is due in 30 days, Done in 2 and
        // Dropped in 3, so a list sorted by due date would start with Done and fail the comparison
        // below.
        const auto project = [&](const QString& name, const Client& client, ProjectStatus status, int dueIn) {
            Project p = Project::create(name, client.id);
            p.status = status;
            p.dueDate = QDateTime::currentDateTimeUtc().addDays(dueIn);
            return p;
        };
        store.update([&](Database& db) {
            db.clients = {abc, other};
            db.projects = {project("Late", abc, ProjectStatus::inProgress, 30),
                           project("Theirs", other, ProjectStatus::inProgress, 1),
                           project("Done", abc, ProjectStatus::completed, 2),
                           project("Dropped", abc, ProjectStatus::cancelled, 3)};
        });
        NavModel nav;
        ClientProjectsTab tab(store, nav, abc.id);
        tab.resize(800, 400);
        tab.show();
        // The click further down needs a laid-out window, as visualRect gives the row's place in
        // the viewport.
        VERIFY_EXPOSED(&tab);
        QStringList names;
        for (int row = 0; row < tab.model()->rowCount(); ++row)
            names << tab.model()->index(row).data(ProjectListModel::NameRole).toString();
        QCOMPARE(names, QStringList({"Late", "Done", "Dropped"}));
        // The client isn't repeated on its own page.
        QVERIFY(!tab.model()->index(0).data(ProjectListModel::LeadRole).toString().contains("ABC"));
        // A click on a row opens the project.
        const QModelIndex done = tab.model()->index(1);
        QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {}, tab.list()->visualRect(done).center());
        QCOMPARE(nav.path().size(), 1);
        QCOMPARE(nav.path().last().kind, Route::Kind::project);
        // Row 1 of the tab is Done, which is projects[2] in the store because Theirs sits at index
        // 1. A row number used as a store index would open the wrong project.
        QCOMPARE(nav.path().last().id, store.db().projects[2].id);
    }

    void emptyAndFollowingTheWorkspace() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client abc = Client::create("ABC");
        store.update([&](Database& db) { db.clients = {abc}; });
        NavModel nav;
        ClientProjectsTab tab(store, nav, abc.id);
        tab.resize(800, 400);
        tab.show();
        VERIFY_EXPOSED(&tab);
        QVERIFY(tab.list()->emptyState()->isVisible());
        QCOMPARE(qobject_cast<EmptyHint*>(tab.list()->emptyState())->text(),
                 QStringLiteral("No projects for this client yet."));
        // No events are processed between the update and the checks, so the model has to follow
        // the store within the update call itself.
        store.update([&](Database& db) { db.projects.append(Project::create("New", abc.id)); });
        QCOMPARE(tab.model()->rowCount(), 1);
        QVERIFY(tab.list()->emptyState()->isHidden());
        // Undo takes back only the last update, the added project, and the tab has to follow that
        // way too.
        store.undo();
        QCOMPARE(tab.model()->rowCount(), 0);
    }
};

TAMREL_TEST(ClientProjectsTabTest)

} // namespace ClientProjectsTabTestFile
#include "ClientProjectsTabTest.moc"
