/*
 * Checks how a project's data is turned into report rows and how these are split into pages,
 * without drawing anything. The row and period tables carry a function that fills a fixture and
 * its options; the test runs it first and only then asks the fixture for the report data. The
 * paging table works on letters instead: rowsOf turns a pattern into rows and pagesOf turns the
 * resulting pages back, so the two must agree on the letters. The expected page breaks rest on the
 * estimated heights that lineEstimate pins down.
 */
#include "ReportFixture.h"

#include "reports/core/ProjectReportData.h"

#include <QTest>

#include <functional>

// Fills a fixture and the options for one case of a table.
using ReportSetup = std::function<void(ReportFixture&, ReportOptions&)>;
// The tables pass the function through Qt's metatype system. The macro has to stand at global
// scope and ahead of the first use as a column type, so the alias it names is declared out here
// and not in the namespace below.
Q_DECLARE_METATYPE(ReportSetup)

namespace ProjectReportDataTestFile {

using Row = ProjectReportData::Row;
using Kind = ProjectReportData::Row::Kind;
using Setup = ReportSetup;

Row taskRow(const QString& title) {
    Row row = Row::of(Kind::task);
    row.task.title = title;
    return row;
}

// "S" a stats row, "H" a heading, "h" a task header, "t" a one-line task, "o" other, "T" the total,
// "g" a gap, "x" a 700-point text (53 lines), "n" an opening note of 150 characters.
QList<Row> rowsOf(const QString& pattern) {
    // A letter without a case adds no row and gives no error. Tasks are numbered from 1 so their
    // titles differ, and the titles are short enough for one line, which makes each task 20 points
    // high.
    QList<Row> out;
    int n = 0;
    for (QChar c : pattern) {
        switch (c.unicode()) {
        case 'S':
            out << Row::of(Kind::stats);
            break;
        case 'H':
            out << Row::heading(QStringLiteral("Heading"));
            break;
        case 'h':
            out << Row::of(Kind::taskHeader);
            break;
        case 't':
            out << taskRow(QStringLiteral("Task %1").arg(++n));
            break;
        case 'o':
            out << Row::of(Kind::other);
            break;
        case 'T':
            out << Row::of(Kind::total);
            break;
        case 'g':
            out << Row::of(Kind::gap);
            break;
        case 'x':
            // At 6 points plus 13 a line, 53 lines come to 6 + 689 = 695, more than the 680 a
            // later page takes, so this row fits on no page.
            out << Row::paragraph(QStringList(53, QStringLiteral("line")).join(QLatin1Char('\n')));
            break;
        case 'n':
            out << Row::paragraph(QString(150, QLatin1Char('a')));
            break;
        }
    }
    return out;
}

// Pages as the kinds' letters, "|" between pages.
QString pagesOf(const QList<ProjectReportData::Page>& pages) {
    QStringList out;
    for (const auto& page : pages) {
        QString letters;
        for (const Row& row : page) {
            switch (row.kind) {
            case Kind::stats:
                letters += u'S';
                break;
            case Kind::heading:
                letters += u'H';
                break;
            case Kind::taskHeader:
                letters += u'h';
                break;
            case Kind::task:
                letters += u't';
                break;
            case Kind::other:
                letters += u'o';
                break;
            case Kind::total:
                letters += u'T';
                break;
            case Kind::gap:
                letters += u'g';
                break;
            case Kind::text:
                // Text rows are told apart by length alone: exactly 150 characters is the note,
                // any other length reads as x. A new text letter in rowsOf needs a length of its
                // own.
                letters += row.text.size() == 150 ? u'n' : u'x';
                break;
            default:
                letters += u'?';
                break;
            }
        }
        out << letters;
    }
    return out.join(QLatin1Char('|'));
}

class ProjectReportDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected values follow from two rules. Characters per line are the width divided by 5.3,
    // rounded down: 515 / 5.3 = 97.2 gives 97, and 265 / 5.3 gives 50. A text row is then 6 points
    // plus 13 a line (19, 32, 45), a task title row 7 points plus 13 a line (20, 33).
    void lineEstimate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("height"); // as a text row at 515, a task title at 265
        QTest::newRow("empty") << QString() << 515.0 << 1 << 19.0;
        QTest::newRow("a, two line feeds, b") << QStringLiteral("a\n\nb") << 515.0 << 3 << 45.0;
        QTest::newRow("ends in a line feed") << QStringLiteral("a\n") << 515.0 << 2 << 32.0;
        QTest::newRow("97 characters") << QString(97, u'x') << 515.0 << 1 << 19.0;
        QTest::newRow("98 characters") << QString(98, u'x') << 515.0 << 2 << 32.0;
        QTest::newRow("title of 50") << QString(50, u'x') << 265.0 << 1 << 20.0;
        QTest::newRow("title of 51") << QString(51, u'x') << 265.0 << 2 << 33.0;
        // A line feed starts a new line, but the CR LF pair counts as one ordinary character, so
        // these four code units are three characters on one line.
        QTest::newRow("CR LF is one character") << QStringLiteral("a\r\nb") << 515.0 << 1 << 19.0;
        QTest::newRow("97 with CR LF in them")
            << (QString(95, u'x') + QStringLiteral("\r\n")) << 515.0 << 1 << 19.0;
        QTest::newRow("accented letters as one")
            << QString(97, u'e').replace(0, 1, QStringLiteral("e\u0301")) << 515.0 << 1 << 19.0;
        // 2 / 5.3 rounds down to 0, yet a line takes at least one character, so three characters
        // make three lines. The height 0 is a filler: lineEstimate compares heights only at the
        // widths 515 and 265.
        QTest::newRow("width under 5.3") << QStringLiteral("abc") << 2.0 << 3 << 0.0;
    }
    void lineEstimate() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(double, height);
        QCOMPARE(ProjectReportData::lines(text, width), lines);
        if (width == 515)
            QCOMPARE(ProjectReportData::estimatedHeight(Row::paragraph(text)), height);
        if (width == 265)
            QCOMPARE(ProjectReportData::estimatedHeight(taskRow(text)), height);
    }

    void paginate_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("pages");
        // The note (32), gap, stats, heading, header, then tasks 1–19 reach 534; task 20 would make 554.
        QTest::newRow("worked example")
            << QStringLiteral("ngSHh") + QString(20, u't') + QStringLiteral("oT")
            << QStringLiteral("ngSHh") + QString(19, u't') + QStringLiteral("|toT");
        // 27 tasks of 20 points are exactly 540.
        QTest::newRow("exactly the first budget stays") << QString(27, u't') << QString(27, u't');
        QTest::newRow("one point over moves")
            << QString(27, u't') + QStringLiteral("g") << QString(27, u't') + QStringLiteral("|g");
        // 27 × 20 = 540 fills the first page and 34 × 20 = 680 the second; the one task left over
        // gets a third.
        QTest::newRow("later pages take 680")
            << QString(27 + 34 + 1, u't')
            << QString(27, u't') + u'|' + QString(34, u't') + QStringLiteral("|t");
        // 25 tasks (500) leave 40: a heading fits alone but not with the stats after it.
        QTest::newRow("a heading moves with its next row")
            << QString(25, u't') + QStringLiteral("HS") << QString(25, u't') + QStringLiteral("|HS");
        QTest::newRow("a last heading is measured alone")
            << QString(25, u't') + QStringLiteral("H") << QString(25, u't') + QStringLiteral("H");
        // A row higher than a whole page is neither split nor dropped by paginate: it moves to a
        // page of its own, over the budget, and the task after it starts the next one.
        QTest::newRow("a 700-point row alone")
            << QStringLiteral("tx") + QStringLiteral("t") << QStringLiteral("t|x|t");
        QTest::newRow("no rows") << QString() << QString();
    }
    void paginate() {
        QFETCH(QString, rows);
        QFETCH(QString, pages);
        QCOMPARE(pagesOf(ProjectReportData::paginate(rowsOf(rows))), pages);
    }

    void rows_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("rows");
        const QStringList head{QStringLiteral("stats"), QStringLiteral("heading Tasks carried out")};
        QTest::newRow("nothing done, no time")
            << Setup([](ReportFixture&, ReportOptions&) {})
            << head + QStringList{QStringLiteral("text No tasks have been completed yet.")};
        QTest::newRow("other time only") << Setup([](ReportFixture& f, ReportOptions&) { f.log(2); })
                                         << head + QStringList{"taskHeader", "other 2", "total"};
        QTest::newRow("other time only, hours off") << Setup([](ReportFixture& f, ReportOptions& o) {
            f.log(2);
            o.taskHours = false;
        }) << head;
        // 0.004 hours counts as nothing for the other row, while 0.0041 prints. The header and the
        // total don't follow that limit and appear for both.
        QTest::newRow("other time 0.004: no other row")
            << Setup([](ReportFixture& f, ReportOptions&) { f.log(0.004); })
            << head + QStringList{"taskHeader", "total"};
        QTest::newRow("other time 0.0041") << Setup([](ReportFixture& f, ReportOptions&) { f.log(0.0041); })
                                           << head + QStringList{"taskHeader", "other 0.0041", "total"};
        // The note is trimmed before it is tested for emptiness, so white space alone adds neither
        // a text row nor the gap after it.
        QTest::newRow("a blank note prints nothing")
            << Setup([](ReportFixture&, ReportOptions& o) { o.intro = QStringLiteral(" \n\t\r\n "); })
            << head + QStringList{QStringLiteral("text No tasks have been completed yet.")};
        QTest::newRow("a note keeps its inner blank lines")
            << Setup([](ReportFixture&, ReportOptions& o) {
                   o.intro = QStringLiteral("\n\n Hello\n\nthere \n");
               })
            << QStringList{"text Hello\n\nthere", "gap"} + head +
                   QStringList{QStringLiteral("text No tasks have been completed yet.")};
        // Hours go by the task's status, not by the link alone: the 2 hours on Build, still in
        // progress, land in other, while the finished Copy is listed with 0 hours.
        QTest::newRow("time on an open task is other time; done, the task's")
            << Setup([](ReportFixture& f, ReportOptions&) {
                   f.log(1.5, f.task("Design", TaskStatus::done, localTime(2024, 4, 2)));
                   f.log(2, f.task("Build", TaskStatus::inProgress));
                   f.task("Copy", TaskStatus::done, localTime(2024, 4, 3));
               })
            << head + QStringList{"taskHeader", "task Design 1.5", "task Copy 0", "other 2", "total"};
        // B has no completion date and is placed by its creation on 15 April, between A and C. A
        // and A2 share 1 April and stay in the order they were added, so the sort has to be
        // stable.
        QTest::newRow("done by completion, else creation; ties keep order")
            << Setup([](ReportFixture& f, ReportOptions& o) {
                   o.taskHours = false;
                   f.task("C", TaskStatus::done, localTime(2024, 5, 1));
                   f.task("A", TaskStatus::done, localTime(2024, 4, 1));
                   f.task("B", TaskStatus::done, std::nullopt, localTime(2024, 4, 15));
                   f.task("A2", TaskStatus::done, localTime(2024, 4, 1));
               })
            << head + QStringList{"task A 0", "task A2 0", "task B 0", "task C 0"};
        // A requirement counts as done by its own flag or by a linked task that is done. Logo
        // files has the flag off but its task is finished; Texts points to a task in review and
        // Gone to an id no task has, so neither is marked.
        QTest::newRow("requirements: own flag, linked task, deleted task")
            << Setup([](ReportFixture& f, ReportOptions& o) {
                   o.requirements = true;
                   const QUuid done = f.task("Logo", TaskStatus::done, localTime(2024, 4, 1));
                   const QUuid open = f.task("Copy", TaskStatus::review);
                   f.site.requirements = {
                       {QUuid::createUuid(), "Ticked", RequirementOwner::client, true, {}},
                       {QUuid::createUuid(), "Logo files", RequirementOwner::client, false, done},
                       {QUuid::createUuid(), "Texts", RequirementOwner::team, false, open},
                       {QUuid::createUuid(), "Gone", RequirementOwner::team, false, testId(99)}};
               })
            << head + QStringList{"taskHeader",
                                  "task Logo 0",
                                  "total",
                                  "heading Requirements",
                                  "requirement Ticked done",
                                  "requirement Logo files done",
                                  "requirement Texts",
                                  "requirement Gone"};
        // Launch and Beta are due on the same day and keep their order, while Kick-off moves to
        // the front by its date. Open tasks need their option switched on; milestones are listed
        // without touching theirs.
        QTest::newRow("milestones by due date, open tasks with their status")
            << Setup([](ReportFixture& f, ReportOptions& o) {
                   o.openTasks = true;
                   f.task("Build", TaskStatus::inProgress);
                   f.task("Check", TaskStatus::todo);
                   f.site.milestones = {{QUuid::createUuid(), "Launch", localTime(2024, 9, 1), false},
                                        {QUuid::createUuid(), "Kick-off", localTime(2024, 3, 1), true},
                                        {QUuid::createUuid(), "Beta", localTime(2024, 9, 1), false}};
               })
            << head + QStringList{"text No tasks have been completed yet.",
                                  "heading Milestones",
                                  "milestone Kick-off",
                                  "milestone Launch",
                                  "milestone Beta",
                                  "heading Still to do",
                                  "open Build (In progress)",
                                  "open Check (To do)"};
        // Open tasks and requirements are left out although the fixture has both, since their
        // options are off unless set; milestones have to be switched off by hand.
        QTest::newRow("sections switched off") << Setup([](ReportFixture& f, ReportOptions& o) {
            o.milestones = false;
            f.task("Build", TaskStatus::inProgress);
            f.site.milestones = {{QUuid::createUuid(), "Launch", localTime(2024, 9, 1), false}};
            f.site.requirements = {{QUuid::createUuid(), "Copy", RequirementOwner::client, false, {}}};
        }) << head + QStringList{QStringLiteral("text No tasks have been completed yet.")};
    }
    void rows() {
        QFETCH(Setup, setup);
        QFETCH(QStringList, rows);
        ReportFixture f;
        ReportOptions options;
        setup(f, options);
        const ProjectReportData data = f.data(options);
        QCOMPARE(rowTexts(data.rows(f.workspace())), rows);
    }

    // Each logged hour must land exactly once: 1.25 + 2 + 0.5 + 3 = 6.75 in total, 1.25 of it with
    // the finished task and 2 + 0.5 + 3 = 5.5 in other, for the open task, the missing one and the
    // time without a task.
    void hoursAddUp() {
        ReportFixture f;
        f.log(1.25, f.task("Design", TaskStatus::done, localTime(2024, 4, 2)));
        f.log(2, f.task("Build", TaskStatus::todo));
        f.log(0.5, testId(42)); // a task that was deleted
        f.log(3);
        const ProjectReportData data = f.data();
        QCOMPARE(data.totalHours, 6.75);
        QCOMPARE(data.otherHours, 5.5);
        QCOMPARE(data.done.size(), 1);
        QCOMPARE(data.done[0].hours, 1.25);
        QCOMPARE(data.done[0].date, localTime(2024, 4, 2));
        QCOMPARE(data.open.size(), 1);
    }

    // The period starts at the earlier of the project's start, 1 March, and its first logged time.
    // It ends now, unless the project is completed: then at the latest logged time or completion
    // date, with now as the fallback when there is neither.
    void period_data() {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        const QDateTime now = localTime(2024, 6, 30);
        QTest::newRow("no time: from the start to now")
            << false << Setup([](ReportFixture&, ReportOptions&) {}) << localTime(2024, 3, 1) << now;
        QTest::newRow("time before the start date") << false << Setup([](ReportFixture& f, ReportOptions&) {
            f.log(1, std::nullopt, localTime(2024, 2, 10));
        }) << localTime(2024, 2, 10) << now;
        QTest::newRow("completed: ends at its last work")
            << true << Setup([](ReportFixture& f, ReportOptions&) {
                   f.log(1, std::nullopt, localTime(2024, 4, 10));
                   f.task("Open one", TaskStatus::todo, localTime(2024, 5, 3)); // a completion date counts
               })
            << localTime(2024, 3, 1) << localTime(2024, 5, 3);
        QTest::newRow("completed with nothing logged: now")
            << true << Setup([](ReportFixture&, ReportOptions&) {}) << localTime(2024, 3, 1) << now;
    }
    void period() {
        QFETCH(bool, completed);
        QFETCH(Setup, setup);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        ReportFixture f;
        ReportOptions options;
        f.site.status = completed ? ProjectStatus::completed : ProjectStatus::inProgress;
        setup(f, options);
        const ProjectReportData data = f.data(options);
        QCOMPARE(data.from, from);
        QCOMPARE(data.to, to);
        QCOMPARE(data.reportDate, now());
    }

private:
    // The same moment as the local time used in period_data, given in UTC. QDateTime compares
    // instants, so the two are equal.
    static QDateTime now() { return localTime(2024, 6, 30).toUTC(); }
};

} // namespace ProjectReportDataTestFile

using ProjectReportDataTestFile::ProjectReportDataTest;
TAMREL_TEST(ProjectReportDataTest)
#include "ProjectReportDataTest.moc"
