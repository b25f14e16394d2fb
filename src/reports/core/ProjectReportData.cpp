/*
 * Gathers what a project report shows, turns it into a flat list of rows and splits that list into
 * pages by estimated height. make() copies the project, client, settings and options and works out
 * the hours and dates; rows() then lays the sections out in reading order, leaving out those that
 * are switched off or empty. paginate() adds up estimatedHeight() row by row, which relies on
 * lines() for wrapped text. No font is consulted here, so the heights are approximations. rows()
 * looks linked tasks up in the database again, so it should be given the one make() read.
 */
#include "reports/core/ProjectReportData.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "projects/core/ProjectWords.h"
#include "store/core/Lookups.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

using Row = ProjectReportData::Row;
using Kind = ProjectReportData::Row::Kind;

// How much estimated height a page takes before a new one starts, in the same units as
// estimatedHeight(). The first page holds less than the later ones.
constexpr double firstPageBudget = 540;
constexpr double laterPageBudget = 680;

} // namespace

ProjectReportData ProjectReportData::make(const Project& project, const Database& db,
                                          const ReportOptions& options) {
    ProjectReportData d;
    d.reportDate = Clock::now();
    d.project = project;
    d.client = Lookups::client(db, project.clientId);
    d.settings = db.settings;
    d.options = options;

    // Hours are summed per task up front, so each finished task finds its total with one lookup.
    // Entries without a task count only towards totalHours.
    QHash<QUuid, double> hoursByTask;
    for (const TimeEntry& entry : project.timeEntries) {
        d.totalHours += entry.hours;
        if (entry.taskId)
            hoursByTask[*entry.taskId] += entry.hours;
    }

    QList<TaskItem> finished;
    QDateTime latest;
    // The project's start date seeds only the earliest date. Work logged before it moves the
    // period's start back: a start on 10 March with an entry on 3 March gives 3 March. The latest
    // date comes from activity alone.
    QDateTime earliest = project.startDate;
    auto consider = [&](const QDateTime& date) {
        if (!earliest.isValid() || date < earliest)
            earliest = date;
        if (!latest.isValid() || date > latest)
            latest = date;
    };
    for (const TimeEntry& entry : project.timeEntries)
        consider(entry.date);
    for (const TaskItem& task : Lookups::tasksFor(db, project.id)) {
        if (task.completedAt)
            consider(*task.completedAt);
        if (task.status == TaskStatus::done)
            finished << task;
        else
            d.open << OpenTask{task.title, ProjectWords::taskStatus(task.status)};
    }
    // Oldest completion first. A done task without a completion date is placed by its creation
    // date, and equal dates keep the lookup's order.
    std::stable_sort(finished.begin(), finished.end(), [](const TaskItem& a, const TaskItem& b) {
        return a.completedAt.value_or(a.createdAt) < b.completedAt.value_or(b.createdAt);
    });

    QSet<QUuid> doneIds;
    for (const TaskItem& task : std::as_const(finished)) {
        const double hours = hoursByTask.value(task.id);
        d.done << TaskLine{task.title, task.completedAt, hours};
        doneIds.insert(task.id);
    }
    // Time on no task, or on one that isn't done, is gathered here so that the finished tasks'
    // hours and this sum add up to totalHours. With 5 h on a done task, 2 h on an open one and 1 h
    // on none, this is 3 of 8.
    for (const TimeEntry& entry : project.timeEntries)
        if (!entry.taskId || !doneIds.contains(*entry.taskId))
            d.otherHours += entry.hours;

    d.from = earliest;
    // A completed project's period ends with its last activity. One still running, or completed
    // without any dated activity, ends at the report's date.
    d.to = project.status == ProjectStatus::completed && latest.isValid() ? latest : d.reportDate;
    return d;
}

QList<Row> ProjectReportData::rows(const Database& db) const {
    QList<Row> out;
    const QString intro = options.intro.trimmed();
    if (!intro.isEmpty())
        out << Row::paragraph(intro) << Row::of(Kind::gap);
    out << Row::of(Kind::stats) << Row::heading(QStringLiteral("Tasks carried out"));
    // Hours outside the finished tasks are enough for the table: with taskHours on and nothing
    // done, 3 h still give the header, the other row and the total.
    if (!done.isEmpty() || otherHours != 0) {
        if (options.taskHours)
            out << Row::of(Kind::taskHeader);
        for (const TaskLine& line : done) {
            Row row = Row::of(Kind::task);
            row.task = line;
            out << row;
        }
        if (options.taskHours) {
            // Up to 0.004 h, about 14 seconds, gets no row of its own; the total row follows
            // either way.
            if (otherHours > 0.004) {
                Row row = Row::of(Kind::other);
                row.hours = otherHours;
                out << row;
            }
            out << Row::of(Kind::total);
        }
    } else {
        out << Row::paragraph(QStringLiteral("No tasks have been completed yet."));
    }
    if (options.milestones && !project.milestones.isEmpty()) {
        out << Row::heading(QStringLiteral("Milestones"));
        QList<Milestone> milestones = project.milestones;
        std::stable_sort(milestones.begin(), milestones.end(),
                         [](const Milestone& a, const Milestone& b) { return a.dueDate < b.dueDate; });
        for (const Milestone& milestone : std::as_const(milestones)) {
            Row row = Row::of(Kind::milestone);
            row.milestone = milestone;
            out << row;
        }
    }
    if (options.requirements && !project.requirements.isEmpty()) {
        out << Row::heading(QStringLiteral("Requirements"));
        for (const Requirement& requirement : project.requirements) {
            Row row = Row::of(Kind::requirement);
            row.requirement = requirement;
            row.done = requirement.done;
            // A requirement counts as met by its own tick or by its linked task being done. A link
            // to a task that can't be found leaves it unmet.
            if (!row.done && requirement.taskId)
                if (const auto task = Lookups::task(db, requirement.taskId))
                    row.done = task->status == TaskStatus::done;
            out << row;
        }
    }
    if (options.openTasks && !open.isEmpty()) {
        out << Row::heading(QStringLiteral("Still to do"));
        for (const OpenTask& task : open) {
            Row row = Row::of(Kind::open);
            row.open = task;
            out << row;
        }
    }
    return out;
}

// Estimates how many lines a text wraps to, assuming 5.3 units of width per character: a width of
// 515 holds 97. At least one character per line is assumed, which keeps the division valid for a
// very narrow width.
int ProjectReportData::lines(const QString& text, double width) {
    const qint64 perLine = std::max<qint64>(1, qint64(width / 5.3));
    qint64 total = 0;
    qint64 count = 0;
    auto endPiece = [&] {
        // Rounds up, so 100 characters at 97 per line take (100 + 96) / 97 = 2 lines. An empty
        // piece still takes one, which keeps blank lines in the height.
        total += std::max<qint64>(1, (count + perLine - 1) / perLine);
        count = 0;
    };
    // Counts graphemes, not UTF-16 units, so an emoji or a letter with combining accents is one
    // character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        if (end - start == 1 && text.at(start) == u'\n')
            endPiece();
        else
            ++count;
        start = end;
    }
    // The last piece has no line feed to close it. Empty text therefore gives one line.
    endPiece();
    return int(total);
}

// Only paragraphs and task titles grow with their text, each at its own column width: a paragraph
// of 100 characters is 13 × 2 + 6 = 32. The other kinds have a fixed height whatever they hold.
double ProjectReportData::estimatedHeight(const Row& row) {
    switch (row.kind) {
    case Kind::heading:
        return 30;
    case Kind::text:
        return 13.0 * lines(row.text, 515) + 6;
    case Kind::task:
        return 13.0 * std::max(1, lines(row.task.title, 265)) + 7;
    case Kind::other:
    case Kind::taskHeader:
    case Kind::total:
        return 20;
    case Kind::milestone:
    case Kind::requirement:
    case Kind::open:
        return 17;
    case Kind::stats:
        return 64;
    case Kind::gap:
        return 8;
    }
    return 0;
}

QList<ProjectReportData::Page> ProjectReportData::paginate(const QList<Row>& rows) {
    // Starts with one empty page, so an empty list of rows still gives a page.
    QList<Page> pages(1);
    double running = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double own = estimatedHeight(rows[i]);
        double measured = own;
        // A heading is tested together with the row after it, so it isn't left alone at the foot
        // of a page. At 505 on the first page, a heading of 30 would fit in 540, but with a
        // milestone of 17 it reaches 552 and both move on.
        if (rows[i].kind == Kind::heading && i + 1 < rows.size())
            measured += estimatedHeight(rows[i + 1]);
        const double budget = pages.size() == 1 ? firstPageBudget : laterPageBudget;
        // A row taller than the whole budget stays on the empty page it meets; without the second
        // test a blank page would come before it.
        if (running + measured > budget && !pages.last().isEmpty()) {
            pages.append(Page());
            running = 0;
        }
        pages.last().append(rows[i]);
        // Only the row's own height is added, as the row after a heading is counted on its own
        // turn.
        running += own;
    }
    return pages;
}
