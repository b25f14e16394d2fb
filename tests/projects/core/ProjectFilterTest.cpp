/*
 * Checks how the project list is searched, narrowed and sorted, how a status is read from an
 * environment value, and which message an empty list gets. Most list cases run against Fixture, a
 * small workspace whose projects differ in status, client and due date, and compare only the
 * resulting names in order. The due dates are offsets from a fixed moment and matter only relative
 * to each other, so the tests do not pin the clock.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "projects/core/ProjectFilter.h"

#include <QTest>

namespace ProjectFilterTestFile {

const QDateTime now(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

Project project(const QString& name, ProjectStatus status, std::optional<QUuid> clientId = std::nullopt,
                std::optional<QDateTime> due = std::nullopt, std::optional<QString> number = std::nullopt) {
    Project p = Project::create(name, clientId);
    p.status = status;
    p.dueDate = due;
    p.number = number;
    return p;
}

// Acme (live), Gone (in no list but named on nothing) and projects across statuses.
struct Fixture {
    Database db;
    QUuid acme = QUuid::createUuid();
    // Stands for a client that no longer has a record: Campaign refers to this id, but nothing
    // with it is added to db.clients.
    QUuid gone = QUuid::createUuid();
    Fixture() {
        Client client = Client::create(QStringLiteral("Acme Ltd"));
        // The created client gets the id that was drawn beforehand, so the projects below can
        // refer to it and tests can filter by f.acme.
        client.id = acme;
        db.clients.append(client);
        db.projects.append(project("Website", ProjectStatus::inProgress, acme, now.addDays(20), "P-0001"));
        db.projects.append(project("Logo", ProjectStatus::completed, acme, now.addDays(-5), "P-0002"));
        db.projects.append(project("Retainer", ProjectStatus::onHold, std::nullopt, std::nullopt, "P-0003"));
        db.projects.append(project("Campaign", ProjectStatus::cancelled, gone, now.addDays(3), "P-0004"));
        // The leading space in the name is deliberate input: the search rows depend on it, and
        // names() returns it unchanged.
        db.projects.append(project(" Brochure", ProjectStatus::planned, acme, now.addDays(3), "P-0005"));
        db.projects.append(project("Support", ProjectStatus::review, std::nullopt, std::nullopt, "P-0006"));
    }
    // Keeps the order that apply() returns, so comparing the lists checks sorting as well as
    // filtering.
    QStringList names(const ProjectFilter& filter) const {
        QStringList out;
        for (const Project& p : filter.apply(db))
            out << p.name;
        return out;
    }
};

class ProjectFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusFromEnvironment_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("expected");
        // Only the exact stored spelling counts. A different case, the label shown to users or an
        // empty value gives no status, which the table writes as -1.
        QTest::newRow("stored value") << "onHold" << true << int(ProjectStatus::onHold);
        QTest::newRow("every status") << "inProgress" << true << int(ProjectStatus::inProgress);
        QTest::newRow("other case") << "onhold" << true << -1;
        QTest::newRow("label") << "On hold" << true << -1;
        QTest::newRow("empty") << "" << true << -1;
        // The present column separates a variable that is not set from one that is set but empty;
        // both must lead to no status.
        QTest::newRow("absent") << "" << false << -1;
    }
    void statusFromEnvironment() {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(int, expected);
        const auto status =
            ProjectFilter::statusFromEnvironment(present ? std::optional(value) : std::nullopt);
        QCOMPARE(status ? int(*status) : -1, expected);
    }

    void filtersAndOrders_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("status"); // -1: all
        QTest::addColumn<bool>("byClient");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("expected");
        // Due order: Brochure and Campaign share a due date and keep their workspace order
        // (Campaign first); undated ones come last in workspace order.
        QTest::newRow("open only") << "" << -1 << false << true
                                   << QStringList{" Brochure", "Website", "Retainer", "Support"};
        QTest::newRow("everything") << "" << -1 << false << false
                                    << QStringList{"Logo",    "Campaign", " Brochure",
                                                   "Website", "Retainer", "Support"};
        // A chosen status overrides openOnly; otherwise asking for completed projects with
        // openOnly on would leave nothing.
        QTest::newRow("a status ignores open only")
            << "" << int(ProjectStatus::completed) << false << true << QStringList{"Logo"};
        // All three Acme projects in due order: Logo at -5 days, Brochure at +3, Website at +20.
        // With openOnly in the next row, the completed Logo drops out.
        QTest::newRow("client") << "" << -1 << true << false << QStringList{"Logo", " Brochure", "Website"};
        QTest::newRow("client and open") << "" << -1 << true << true << QStringList{" Brochure", "Website"};
        // The search covers the project's name, its number and its client's name, and ignores case
        // in each: "WEB", "p-0003" and "acme" all find their projects.
        QTest::newRow("name, any case") << "WEB" << -1 << false << false << QStringList{"Website"};
        QTest::newRow("number") << "p-0003" << -1 << false << false << QStringList{"Retainer"};
        QTest::newRow("client name") << "acme" << -1 << false << true << QStringList{" Brochure", "Website"};
        // Campaign has a client id but no client record, so it is found under the same words as
        // projects with no client. It comes first because it alone has a due date.
        QTest::newRow("no client, and a gone client with no name")
            << "No client" << -1 << false << false << QStringList{"Campaign", "Retainer", "Support"};
        // Logo would be found if the search were trimmed. The next row shows the other side: a
        // typed space can match a space in the name.
        QTest::newRow("search is not trimmed") << " Logo" << -1 << false << false << QStringList{};
        QTest::newRow("leading space matches as typed")
            << " Bro" << -1 << false << false << QStringList{" Brochure"};
    }
    void filtersAndOrders() {
        QFETCH(QString, search);
        QFETCH(int, status);
        QFETCH(bool, byClient);
        QFETCH(bool, openOnly);
        QFETCH(QStringList, expected);
        Fixture f;
        ProjectFilter filter;
        filter.search = search;
        // Leaving the optional unset means all statuses, which is why -1 is not cast to the enum.
        if (status >= 0)
            filter.status = ProjectStatus(status);
        if (byClient)
            filter.clientId = f.acme;
        filter.openOnly = openOnly;
        QCOMPARE(f.names(filter), expected);
    }

    void sameDayDifferentTimesSortByTime() {
        Database db;
        // Added in the wrong order on purpose: if only the date were compared, the two would tie
        // and Later would stay first.
        db.projects.append(project("Later", ProjectStatus::planned, std::nullopt, now.addSecs(3600)));
        db.projects.append(project("Earlier", ProjectStatus::planned, std::nullopt, now));
        const RecordList<Project> kept = ProjectFilter().apply(db);
        QCOMPARE(kept[0].name, QStringLiteral("Earlier"));
    }

    void emptyStates() {
        Database empty;
        ProjectFilter filter;
        QCOMPARE(filter.emptyState(empty), ProjectFilter::Empty::noneYet);
        filter.search = QStringLiteral("x");
        // With no projects in the workspace the search makes no difference: "none yet" takes
        // precedence over "no match".
        QCOMPARE(filter.emptyState(empty), ProjectFilter::Empty::noneYet);

        Database finished;
        finished.projects.append(project("Done", ProjectStatus::completed));
        ProjectFilter open;
        // A new filter shows open projects only, so a workspace whose single project is completed
        // gets its own message.
        QCOMPARE(open.emptyState(finished), ProjectFilter::Empty::noOpenProjects);
        open.search = QStringLiteral("zzz");
        // Once a search is typed, the answer is "no match", even though openOnly alone would
        // already hide the project.
        QCOMPARE(open.emptyState(finished), ProjectFilter::Empty::noMatching);
        ProjectFilter all;
        all.openOnly = false;
        // A status filter counts as a narrowing just as a search does, so this too ends in "no
        // match".
        all.status = ProjectStatus::onHold;
        QCOMPARE(all.emptyState(finished), ProjectFilter::Empty::noMatching);
        QVERIFY(!all.openOnlyApplies());
    }
};

TAMREL_TEST(ProjectFilterTest)

} // namespace ProjectFilterTestFile
#include "ProjectFilterTest.moc"
