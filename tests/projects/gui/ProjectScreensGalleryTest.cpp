#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "projects/core/ProjectTab.h"
#include "projects/gui/ProjectDetailView.h"
#include "projects/gui/ProjectsListView.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace ProjectScreensGalleryTestFile {

// Renders the Projects screen and a project page of the sample studio, each tab, in light and dark
// for a person to look at (TAMREL_SHOTS_DIR, else a temporary folder).
class ProjectScreensGalleryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void save(QWidget* widget, const QString& name) {
        QCoreApplication::processEvents();
        const QImage shot = widget->grab().toImage();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariableIsEmpty("TAMREL_SHOTS_DIR")
                                   ? m_dir.path()
                                   : qEnvironmentVariable("TAMREL_SHOTS_DIR");
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;
        ProjectsListView list(store, nav);
        list.resize(1180, 720);
        list.show();
        QVERIFY(list.model()->rowCount() > 0);
        save(&list, QStringLiteral("projects") + suffix);

        const QUuid id = list.model()->index(0).data(ProjectListModel::IdRole).toUuid();
        ProjectDetailView page(store, nav, id);
        page.resize(1180, 760);
        page.show();
        for (ProjectTab tab : ProjectTabs::all()) {
            page.setTab(tab);
            QTest::qWait(50);
            save(&page, QStringLiteral("project-") + ProjectTabs::label(tab).toLower() + suffix);
        }
        // The estimates box of the Time tab, over a finished task with an estimate and no time.
        store.update([&](Database& db) {
            TaskItem task = TaskItem::create(QStringLiteral("Final artwork export"), id);
            task.status = TaskStatus::done;
            task.estimateHours = 2.5;
            task.completedAt = QDateTime::currentDateTimeUtc();
            db.tasks.append(task);
        });
        page.setTab(ProjectTab::time);
        QTest::qWait(50);
        save(&page, QStringLiteral("project-time-estimates") + suffix);
        // The retainer box under the monthly fee.
        store.update([&](Database& db) { db.projects.editById(id)->budgetType = BudgetType::retainer; });
        page.setTab(ProjectTab::brief);
        page.resize(1180, 1500);
        QTest::qWait(200);
        save(&page, QStringLiteral("project-brief-retainer") + suffix);
        store.undo();
        // The whole brief, down to its links.
        page.setTab(ProjectTab::brief);
        page.resize(1180, 1500);
        QTest::qWait(200);
        save(&page, QStringLiteral("project-brief-whole") + suffix);
    }
};

TAMREL_TEST(ProjectScreensGalleryTest)

} // namespace ProjectScreensGalleryTestFile
#include "ProjectScreensGalleryTest.moc"
