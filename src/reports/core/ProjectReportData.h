#pragma once

#include "model/core/Client.h"
#include "model/core/Milestone.h"
#include "model/core/Project.h"
#include "model/core/Requirement.h"
#include "model/core/Settings.h"
#include "reports/core/ReportOptions.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Database;

// What one project report holds, taken from the workspace once and never changed: the finished
// tasks with their hours, time not booked to them, what is still open, the totals and the period.
// Hours only, never money; nothing is rounded here.
struct ProjectReportData {
    // One finished task.
    struct TaskLine {
        QString title;
        std::optional<QDateTime> date; // completedAt
        double hours = 0;              // every entry logged on the task
    };
    // One unfinished task with its status label.
    struct OpenTask {
        QString title;
        QString status;
    };
    // One row of the report, drawn one under the other.
    struct Row {
        enum class Kind {
            heading,
            text,
            task,
            other,
            milestone,
            requirement,
            open,
            stats,
            taskHeader,
            total,
            gap
        };
        Kind kind = Kind::gap;
        QString text;            // heading, text
        TaskLine task;           // task
        double hours = 0;        // other
        Milestone milestone;     // milestone
        Requirement requirement; // requirement
        bool done = false;       // requirement, as the report sees it
        OpenTask open;           // open

        static Row of(Kind kind) {
            Row row;
            row.kind = kind;
            return row;
        }
        static Row heading(const QString& text) { return withText(Kind::heading, text); }
        static Row paragraph(const QString& text) { return withText(Kind::text, text); }

    private:
        static Row withText(Kind kind, const QString& text) {
            Row row = of(kind);
            row.text = text;
            return row;
        }
    };
    using Page = QList<Row>;

    Project project;
    std::optional<Client> client;
    Settings settings;
    ReportOptions options;
    QList<TaskLine> done;  // by completion date, else creation date; ties keep the stored order
    double otherHours = 0; // entries without a task or on a task that isn't finished
    QList<OpenTask> open;  // in stored order
    double totalHours = 0;
    QDateTime from;
    QDateTime to;
    QDateTime reportDate;

    // The snapshot of `project` in `db`, made now (Clock::now()).
    static ProjectReportData make(const Project& project, const Database& db, const ReportOptions& options);

    // The rows in reading order; `db` is read for the tasks requirements are linked to.
    QList<Row> rows(const Database& db) const;

    // Estimated lines of `text` in a column `width` points wide: 5.3 points a character, every
    // line feed a new line (a CR LF pair is one character, not a line feed); at least 1.
    static int lines(const QString& text, double width);
    // The estimated height of a row in points.
    static double estimatedHeight(const Row& row);
    // The rows cut into pages by estimated heights: 540 points on the first page, 680 on later
    // ones; a heading goes with the row after it; a row too tall for any page gets one of its
    // own. Always at least one page.
    static QList<Page> paginate(const QList<Row>& rows);
};
