/*
 * Checks which project templates are on offer and what a project made from each of them holds. The
 * clock is fixed at one instant before each test and released afterwards, so start, due and
 * milestone dates can be compared exactly. The main test runs from a table with one row per
 * template, whose day counts are measured from that instant. Two further tests call make() twice
 * on one template, to show that ids are fresh and that the time is read at each call.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "projects/core/ProjectTemplate.h"

#include <QSet>
#include <QTest>

namespace ProjectTemplateTestFile {

// Across the start of British summer time, so calendar days and 24-hour steps differ.
const QDateTime at(QDate(2024, 3, 20), QTime(10, 30, 0), Qt::UTC);

// Gives a reference into the list that all() hands out, not a copy, so that list has to outlive
// the loop here.
const ProjectTemplate& named(const QString& name) {
    for (const ProjectTemplate& t : ProjectTemplate::all())
        if (t.name == name)
            return t;
    // qFatal ends the whole test program, so a mistyped name can't run on into a test, and no
    // return is needed after it.
    qFatal("no template named %s", qPrintable(name));
}

class ProjectTemplateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and each data row, also when a
    // check fails, so a clock moved by one test doesn't reach the next.
    void init() { Clock::setNow(at); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void listsTheFourInOrder() {
        QStringList names;
        QSet<QUuid> ids;
        for (const ProjectTemplate& t : ProjectTemplate::all()) {
            names.append(t.name);
            ids.insert(t.id);
        }
        QCOMPARE(names,
                 QStringList({"Website build", "Brand identity", "Marketing campaign", "Monthly retainer"}));
        QCOMPARE(ids.size(), 4);
        QVERIFY(!ids.contains(QUuid()));
        // Compares two separate calls: a template's own id has to stay the same, unlike the ids of
        // the projects it makes.
        QCOMPARE(ProjectTemplate::all().first().id, ProjectTemplate::all().first().id);
    }

    // Values in a row are matched to the columns by position, so both have to change together.
    // owners runs parallel to requirements, and milestoneDays to milestones; the days count from
    // the start date, not from the milestone before.
    void makesTheProject_data() {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<BudgetType>("budgetType");
        QTest::addColumn<int>("dueDays"); // -1: no due date
        QTest::addColumn<QStringList>("requirements");
        QTest::addColumn<QList<RequirementOwner>>("owners");
        QTest::addColumn<QStringList>("milestones");
        QTest::addColumn<QList<int>>("milestoneDays");

        using R = RequirementOwner;
        QTest::newRow("website build")
            << "Website build"
            << "New website" << QStringList{"Design", "Development"} << BudgetType::fixed << 56
            << QStringList{"Logo and brand guidelines", "Page copy", "Photography",
                           "Hosting and domain access", "Sitemap",   "Design mock-ups"}
            << QList<R>{R::client, R::client, R::client, R::client, R::team, R::team}
            << QStringList{"Discovery and sitemap", "Design approved", "Build complete", "Launch"}
            << QList<int>{7, 21, 42, 56};
        QTest::newRow("brand identity")
            << "Brand identity"
            << "Brand identity" << QStringList{"Branding"} << BudgetType::fixed << 35
            << QStringList{"Completed brand questionnaire", "Competitor examples"}
            << QList<R>{R::client, R::client}
            << QStringList{"Research and moodboards", "Initial concepts", "Refinement",
                           "Final files and guidelines"}
            << QList<int>{7, 17, 28, 35};
        QTest::newRow("marketing campaign")
            << "Marketing campaign"
            << "Campaign" << QStringList{"Marketing"} << BudgetType::fixed << 42
            << QStringList{"Campaign goals and budget", "Ad account access", "Creative brief"}
            << QList<R>{R::client, R::client, R::team}
            << QStringList{"Strategy signed off", "Creative ready", "Campaign live", "Results report"}
            << QList<int>{7, 18, 21, 42};
        // No end date and no lists: -1 picks the branch for a missing due date, and the empty
        // lists make the test check for sizes of 0.
        QTest::newRow("monthly retainer")
            << "Monthly retainer"
            << "Monthly retainer" << QStringList{"Support"} << BudgetType::retainer << -1 << QStringList{}
            << QList<R>{} << QStringList{} << QList<int>{};
    }

    void makesTheProject() {
        QFETCH(QString, templateName);
        QFETCH(QString, projectName);
        QFETCH(QStringList, services);
        QFETCH(BudgetType, budgetType);
        QFETCH(int, dueDays);
        QFETCH(QStringList, requirements);
        QFETCH(QList<RequirementOwner>, owners);
        QFETCH(QStringList, milestones);
        QFETCH(QList<int>, milestoneDays);

        const Project p = named(templateName).make();
        QVERIFY(!p.id.isNull());
        QCOMPARE(p.name, projectName);
        QCOMPARE(QStringList(p.services), services);
        QCOMPARE(p.budgetType, budgetType);
        QCOMPARE(p.priority, Priority::medium);
        QCOMPARE(p.status, ProjectStatus::planned);
        QCOMPARE(p.startDate, at);
        QCOMPARE(p.createdAt, at);
        QCOMPARE(p.budget, 0.0);
        QCOMPARE(p.hourlyRate, 0.0);
        QCOMPARE(p.estimatedHours, 0.0);
        QVERIFY(p.summary.isEmpty() && p.goals.isEmpty());
        QVERIFY(!p.clientId && !p.leadId && !p.contactId && !p.number && !p.localFolder && !p.expenses &&
                !p.logins);
        QVERIFY(p.links.isEmpty() && p.payments.isEmpty() && p.files.isEmpty() && p.updates.isEmpty() &&
                p.timeEntries.isEmpty());

        if (dueDays < 0) {
            QVERIFY(!p.dueDate);
        } else {
            // QVERIFY leaves the test when it fails, so the optional is only read below when it
            // holds a date.
            QVERIFY(p.dueDate);
            // For the website build, 20 March plus 56 days is 15 May, past the British clock
            // change on 31 March.
            QCOMPARE(localDay(*p.dueDate), localDay(at).addDays(dueDays));
            // Calendar days keep the local time of day, also across the clock change.
            QCOMPARE(p.dueDate->toLocalTime().time(), at.toLocalTime().time());
            QCOMPARE(p.milestones.last().dueDate, *p.dueDate);
        }

        // Sizes are compared first because a failed QCOMPARE returns, which keeps the loop's index
        // within p.requirements.
        QCOMPARE(p.requirements.size(), requirements.size());
        for (qsizetype i = 0; i < requirements.size(); ++i) {
            QCOMPARE(p.requirements[i].text, requirements[i]);
            QCOMPARE(p.requirements[i].owner, owners[i]);
            QVERIFY(!p.requirements[i].done);
            QVERIFY(!p.requirements[i].taskId);
        }
        QCOMPARE(p.milestones.size(), milestones.size());
        for (qsizetype i = 0; i < milestones.size(); ++i) {
            QCOMPARE(p.milestones[i].title, milestones[i]);
            QCOMPARE(localDay(p.milestones[i].dueDate), localDay(at).addDays(milestoneDays[i]));
            QCOMPARE(p.milestones[i].dueDate.toLocalTime().time(), at.toLocalTime().time());
            QVERIFY(!p.milestones[i].done);
        }
    }

    void everyCallMakesNewIds() {
        const ProjectTemplate& website = named(QStringLiteral("Website build"));
        const Project a = website.make();
        const Project b = website.make();
        QSet<QUuid> ids{a.id, b.id};
        for (const Project& p : {a, b}) {
            for (const Requirement& r : p.requirements)
                ids.insert(r.id);
            for (const Milestone& m : p.milestones)
                ids.insert(m.id);
        }
        // Two projects, each with 6 requirements and 4 milestones: 2 + 2 * 10 = 22. An id used
        // twice would leave the set smaller.
        QCOMPARE(ids.size(), 2 + 2 * (6 + 4));
        QVERIFY(!ids.contains(QUuid()));
    }

    void readsTheClockOnEveryCall() {
        const ProjectTemplate& brand = named(QStringLiteral("Brand identity"));
        const Project first = brand.make();
        const QDateTime later = at.addDays(3);
        // The template was looked up before the clock moves, so the new date can only come from
        // make() itself. With 35 days to run, the due date goes from 24 April to 27 April.
        Clock::setNow(later);
        const Project second = brand.make();
        QCOMPARE(second.startDate, later);
        QCOMPARE(localDay(*second.dueDate), localDay(*first.dueDate).addDays(3));
    }
};

TAMREL_TEST(ProjectTemplateTest)

} // namespace ProjectTemplateTestFile
#include "ProjectTemplateTest.moc"
