/*
 * Builds the small workspace that report tests share and turns report rows into short texts they
 * can compare. A test changes the client, project and tasks held as members, adds work with task()
 * and log(), then calls workspace() or data(), which first copy those members into the database. A
 * change made after such a call reaches the database at the next one. The clock is fixed while the
 * fixture lives, so results that depend on the present must be worked out before it is destroyed.
 */
#pragma once

#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "reports/core/ProjectReportData.h"

// Studio Nine's project "Site" for Acme Ltd (primary contact Ann Lee, billing contact Bob Hart),
// started 1 March 2024; now is 30 June 2024 at noon. Tasks and time are added by each test.
struct ReportFixture {
    Database db;
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    Project site = Project::create(QStringLiteral("Site"));
    QList<TaskItem> tasks;

    ReportFixture() {
        Clock::setNow(localTime(2024, 6, 30).toUTC());
        acme.contacts = {Contact::create(QStringLiteral("Ann Lee"), QStringLiteral("ann@acme.test")),
                         Contact::create(QStringLiteral("Bob Hart"), QStringLiteral("bob@acme.test"),
                                         ContactRole::billing)};
        site.clientId = acme.id;
        site.startDate = localTime(2024, 3, 1);
        site.status = ProjectStatus::inProgress;
        db.settings.businessName = QStringLiteral("Studio Nine");
        db.settings.email = QStringLiteral("hello@studionine.test");
        db.settings.invoiceFooter = QString();
    }
    // Lifts the fixed time set by the constructor, which would otherwise carry over into later
    // tests of the same process.
    ~ReportFixture() { Clock::setNow(std::nullopt); }

    // A task of the project; done tasks are completed on `completed` (none: no date).
    QUuid task(const QString& title, TaskStatus status = TaskStatus::done,
               std::optional<QDateTime> completed = std::nullopt, QDateTime created = localTime(2024, 3, 2)) {
        TaskItem t = TaskItem::create(title, site.id);
        t.status = status;
        t.completedAt = completed;
        t.createdAt = created;
        tasks << t;
        return t.id;
    }
    // Logs billable time on the project. Hours meant for one task need the id that task()
    // returned; without it the entry names no task.
    void log(double hours, std::optional<QUuid> taskId = std::nullopt,
             QDateTime date = localTime(2024, 4, 1)) {
        TimeEntry entry = TimeEntry::create(hours, QString(), true, date);
        entry.taskId = taskId;
        site.timeEntries << entry;
    }
    // Writes the records into the workspace.
    const Database& workspace() {
        // These three lists are replaced at each call, so records put straight into them are lost,
        // while settings and team members set on db stay.
        db.clients = {acme};
        db.projects = {site};
        db.tasks = tasks;
        return db;
    }
    ProjectReportData data(const ReportOptions& options = {}) {
        return ProjectReportData::make(site, workspace(), options);
    }
};

// A row as a test reads it: "heading Milestones", "task Design 1.5", "requirement Copy done".
inline QString rowText(const ProjectReportData::Row& row) {
    using Kind = ProjectReportData::Row::Kind;
    switch (row.kind) {
    case Kind::heading:
        return QStringLiteral("heading ") + row.text;
    case Kind::text:
        return QStringLiteral("text ") + row.text;
    case Kind::task:
        // Hours come out without trailing zeros: 1.5 gives "1.5" and 2.0 gives "2".
        return QStringLiteral("task %1 %2").arg(row.task.title).arg(row.task.hours);
    case Kind::other:
        return QStringLiteral("other %1").arg(row.hours);
    case Kind::milestone:
        return QStringLiteral("milestone ") + row.milestone.title;
    case Kind::requirement:
        return QStringLiteral("requirement ") + row.requirement.text +
               (row.done ? QStringLiteral(" done") : QString());
    case Kind::open:
        return QStringLiteral("open %1 (%2)").arg(row.open.title, row.open.status);
    case Kind::stats:
        // This kind and the ones below give their name alone, so a comparison shows where such a
        // row stands but not what it holds.
        return QStringLiteral("stats");
    case Kind::taskHeader:
        return QStringLiteral("taskHeader");
    case Kind::total:
        return QStringLiteral("total");
    case Kind::gap:
        return QStringLiteral("gap");
    }
    // The switch has no default label, so a kind without a case ends here as an empty text.
    return {};
}

inline QStringList rowTexts(const QList<ProjectReportData::Row>& rows) {
    QStringList out;
    for (const auto& row : rows)
        out << rowText(row);
    return out;
}
