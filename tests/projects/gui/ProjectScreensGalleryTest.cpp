/*
 * Opens the projects list and a project's page over one fixed set of clients, projects and tasks,
 * takes a picture of each screen per theme, and checks for texts that the fixture's numbers lead
 * to. Studio fills the store, shownOn() gives the text expected on a tab, and shoot() hands the
 * page to the shared picture helper. The steps in screens() share one store and one page, so their
 * order counts: the finished task added for the estimates box comes after the tab pictures, whose
 * expected texts know nothing of it, and the retainer change is undone before the last picture.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "projects/core/ProjectTab.h"
#include "projects/gui/ProjectDetailView.h"
#include "projects/gui/ProjectsListView.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QTest>

namespace ProjectScreensGalleryTestFile {

// Each call gives a new id, so two requirements with the same text remain separate records. The
// last field, the linked task, starts empty.
Requirement requirement(const QString& text, RequirementOwner owner, bool done = false) {
    return Requirement{QUuid::createUuid(), text, owner, done, std::nullopt};
}

// On 4 March 2026: Kettle & Crumb's café website (P-0001, £4,000 fixed, in progress, due 30 April),
// Nadia its contact, with something on every tab: two links, three requirements (one done), two
// milestones, three tasks (one done), a deposit and a final payment, an expense, a file, a login
// and 5h 30m of time; and a planned logo project for another client.
struct Studio {
    // Members are built in the order they are declared and destroyed in reverse: the store reads
    // its options from a folder that exists and is gone before that folder is. In the same way
    // both clients must stay above the project that takes an id from one of them.
    FreshDataDir dir;
    Store store{dir.options()};
    Client coffee = Client::create(QStringLiteral("Kettle & Crumb Coffee"));
    Client dental = Client::create(QStringLiteral("Harbour Dental"));
    Project website = Project::create(QStringLiteral("Caf\u00e9 website"), coffee.id);

    Studio() {
        // The contact is a local: the client's list keeps a copy of it, and the project refers to
        // it by id alone.
        const Contact nadia =
            Contact::create(QStringLiteral("Nadia Forsythe"), QStringLiteral("nadia@kettle.example"));
        coffee.contacts = {nadia};
        website.contactId = nadia.id;
        website.number = QStringLiteral("P-0001");
        website.status = ProjectStatus::inProgress;
        // The two payments below, 2000 each, add up to exactly this budget. Change one and the
        // schedule no longer covers it.
        website.budget = 4000;
        website.startDate = localTime(2026, 2, 2).toUTC();
        website.dueDate = localTime(2026, 4, 30).toUTC();
        website.summary =
            QStringLiteral("A new website for the three caf\u00e9s, with the menus and opening hours.");
        website.goals = QStringLiteral("Customers find the nearest caf\u00e9 and its menu in two taps.");
        website.services = {QStringLiteral("Design"), QStringLiteral("Development")};
        website.links = {ProjectLink{QUuid::createUuid(), QStringLiteral("Mood board"),
                                     QStringLiteral("https://boards.example/kettle")},
                         ProjectLink{QUuid::createUuid(), QStringLiteral("Staging site"),
                                     QStringLiteral("https://staging.kettleandcrumb.example")}};
        website.requirements = {
            requirement(QStringLiteral("Menus for each caf\u00e9"), RequirementOwner::team, true),
            requirement(QStringLiteral("Photos of the counters"), RequirementOwner::client),
            requirement(QStringLiteral("Opening hours page"), RequirementOwner::team)};
        website.milestones = {Milestone{QUuid::createUuid(), QStringLiteral("Designs signed off"),
                                        localTime(2026, 3, 13).toUTC(), false},
                              Milestone{QUuid::createUuid(), QStringLiteral("Site live"),
                                        localTime(2026, 4, 30).toUTC(), false}};
        website.payments = {
            ScheduledPayment::create(QStringLiteral("Deposit"), 2000, localTime(2026, 2, 2).toUTC()),
            ScheduledPayment::create(QStringLiteral("Final payment"), 2000, localTime(2026, 4, 30).toUTC())};
        Expense photos = Expense::create();
        photos.description = QStringLiteral("Stock photos");
        photos.cost = 120;
        photos.date = localTime(2026, 2, 20).toUTC();
        website.setExpenseList({photos});
        website.files = {
            ProjectFile::create(QStringLiteral("Brand guide.pdf"), QStringLiteral("brand-guide.pdf"), 48000)};
        Credential cms = Credential::create(CredentialKind::login);
        cms.name = QStringLiteral("Site admin");
        cms.url = QStringLiteral("https://kettleandcrumb.example/admin");
        cms.username = QStringLiteral("studio");
        website.logins = QList<Credential>{cms};
        // Both entries are billable and on no invoice, so 3.5 + 2 = 5.5 hours is the logged and
        // the unbilled sum alike, the "5h 30m" that shownOn() expects twice on the Time tab.
        website.timeEntries = {
            TimeEntry::create(3.5, QStringLiteral("Homepage design"), true,
                              localTime(2026, 2, 24, 9).toUTC()),
            TimeEntry::create(2, QStringLiteral("Menu page"), true, localTime(2026, 3, 2, 14).toUTC())};
        Project logo = Project::create(QStringLiteral("Logo refresh"), dental.id);
        logo.number = QStringLiteral("P-0002");
        // Finished but without an estimate, so it doesn't count in the estimates box; the task
        // added in screens() is the one counted there.
        TaskItem done = TaskItem::create(QStringLiteral("Wireframes"), website.id);
        done.status = TaskStatus::done;
        done.completedAt = localTime(2026, 2, 27).toUTC();
        // One update stores all the records together, so the ids that link them are there at once.
        // The website member stays behind as a copy, from which the test takes the id.
        store.update([&](Database& db) {
            db.clients = {coffee, dental};
            db.projects = {website, logo};
            db.tasks = {TaskItem::create(QStringLiteral("Menu page"), website.id),
                        TaskItem::create(QStringLiteral("Opening hours"), website.id), done};
        });
    }
};

// A text the tab shows from the fixture; none for Logins, which shows only blank rows.
QString shownOn(ProjectTab tab) {
    switch (tab) {
    case ProjectTab::brief:
        return QStringLiteral("5h 30m"); // hours logged
    case ProjectTab::requirements:
        // Three requirements less the one done leaves 2; the tasks below come to 2 in the same
        // way.
        return QStringLiteral("Requirements (2)");
    case ProjectTab::milestones:
        // Neither of the two milestones is done, hence 0%.
        return QStringLiteral("Progress is the share of milestones completed: 0%");
    case ProjectTab::tasks:
        return QStringLiteral("Tasks (2)");
    case ProjectTab::payments:
        return QStringLiteral("Split the budget of \u00A34,000.00:");
    case ProjectTab::expenses:
        return QStringLiteral("\u00A3120.00");
    case ProjectTab::files:
        // 48000 bytes read as 48 KB, so a KB is 1000 bytes here.
        return QStringLiteral("1 file \u00B7 48 KB");
    case ProjectTab::logins:
        return {};
    case ProjectTab::time:
        return QStringLiteral("Logged 5h 30m \u00B7 unbilled 5h 30m");
    }
    // Reached only by a value outside the cases above; the empty text makes the caller skip its
    // check.
    return {};
}

// Renders the Projects screen and a project page, each tab, in light and dark for a person to
// look at (Shots::folder()), and checks what that person would see.
class ProjectScreensGalleryTest : public QObject {
    Q_OBJECT

    // The page at `size` once its tab has laid out.
    void shoot(ProjectDetailView& page, const QSize& size, const QString& name, bool dark) {
        Shots::showAndLook(&page, size, name, dark, QStringLiteral("Kettle & Crumb Coffee"));
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // The fixture's dates lie around this moment: the deposit's day, 2 February, has passed and
    // the due date of 30 April is to come.
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    // QTest runs this after each data row, failed ones too, so the fixed time doesn't leak into
    // another test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        // The suffix goes into every picture's name, so each row's pictures carry its theme.
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;
        NavModel nav;
        ProjectsListView list(store, nav);
        Shots::showAndLook(&list, {1180, 720}, QStringLiteral("projects") + suffix, dark,
                           QStringLiteral("Projects"));
        QStringList names;
        // The names are read in row order, so the comparison below checks the order and the number
        // of rows as well as the texts.
        for (int row = 0; row < list.model()->rowCount(); ++row)
            names << list.model()->index(row).data(ProjectListModel::NameRole).toString();
        QCOMPARE(names, QStringList({"Caf\u00e9 website", "Logo refresh"}));

        const QUuid id = studio.website.id;
        ProjectDetailView page(store, nav, id);
        // One page serves all the tabs, so this also goes through switching from tab to tab, not
        // just opening each one.
        for (ProjectTab tab : ProjectTabs::all()) {
            page.setTab(tab);
            // Runs the event loop for a moment, so the new tab is laid out before its picture is
            // taken.
            QTest::qWait(50);
            shoot(page, {1180, 760}, QStringLiteral("project-") + ProjectTabs::label(tab).toLower() + suffix,
                  dark);
            // The picture is taken for every tab, but an empty text skips the check. A failure
            // prints the text that was not found.
            if (const QString text = shownOn(tab); !text.isEmpty())
                QVERIFY2(Shots::findText(&page, text), qPrintable(text));
        }
        // The estimates box of the Time tab, over a finished task with an estimate and no time.
        store.update([&](Database& db) {
            // The page is already open, so it has to pick this task up from the store. Its 2.5
            // hours become the "2h 30m" on the button.
            TaskItem task = TaskItem::create(QStringLiteral("Final artwork export"), id);
            task.status = TaskStatus::done;
            task.estimateHours = 2.5;
            task.completedAt = Clock::now();
            db.tasks.append(task);
        });
        page.setTab(ProjectTab::time);
        QTest::qWait(50);
        shoot(page, {1180, 760}, QStringLiteral("project-time-estimates") + suffix, dark);
        QVERIFY(
            Shots::findText(&page, QStringLiteral("1 completed task has an estimate but no time logged")));
        QVERIFY(Shots::findText(&page, QStringLiteral("Log all estimates as time (2h 30m)")));
        // The retainer box under the monthly fee.
        store.update([&](Database& db) { db.projects.editById(id)->budgetType = BudgetType::retainer; });
        page.setTab(ProjectTab::brief);
        // The brief is taller than the other pictures' 760 pixels. The resize comes before the
        // wait, so the layout settles at the new height.
        page.resize(1180, 1500);
        QTest::qWait(200);
        shoot(page, {1180, 1500}, QStringLiteral("project-brief-retainer") + suffix, dark);
        QVERIFY(Shots::findText(&page, QStringLiteral("Monthly fee")));
        QVERIFY(Shots::findText(&page, QStringLiteral("Set up monthly invoice\u2026")));
        // Takes the retainer back. The check at the end that "Monthly fee" is gone depends on
        // this, and shows that the open page follows an undo.
        store.undo();
        // The whole brief, down to its links.
        page.setTab(ProjectTab::brief);
        QTest::qWait(200);
        shoot(page, {1180, 1500}, QStringLiteral("project-brief-whole") + suffix, dark);
        QVERIFY(Shots::findText(&page, QStringLiteral("Budget")));
        QVERIFY(!Shots::findText(&page, QStringLiteral("Monthly fee")));
    }
};

// A Q_OBJECT class declared in a .cpp needs its generated code included in that same file, after
// the class; that is the .moc line at the end.
TAMREL_TEST(ProjectScreensGalleryTest)

} // namespace ProjectScreensGalleryTestFile
#include "ProjectScreensGalleryTest.moc"
