#pragma once

#include "model/core/Project.h"
#include "model/core/RecordList.h"
#include "model/core/RecordMemo.h"
#include "model/core/TimeEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

struct Database;

// What the Time screen shows of the logged time of all projects: its rows, its three figures
// and the texts of its columns.
namespace TimeLog {

// One row: a copy of an entry and the project that holds it.
struct Row {
    QUuid id; // the entry's id
    QUuid projectId;
    TimeEntry entry;
    friend bool operator==(const Row&, const Row&) = default;
};

// Whether an entry dated `date` falls in a range starting at `start` (nothing: all time).
bool inRange(const QDateTime& date, const std::optional<QDateTime>& start);

// The rows of a range, later dates first; equal dates keep the stored order (projects in order,
// each project's entries in order).
RecordList<Row> rows(const Database& db, const std::optional<QDateTime>& start);

// rows() kept across edits of one workspace: a project that is the same record as last time keeps
// its rows as the same records, so a list model compares them by identity, not field by field.
class RowCache {
public:
    RecordList<Row> rows(const Database& db, const std::optional<QDateTime>& start);

private:
    // A project's entries: every instant, but a row only once one is asked for (a week shows a
    // few hundred of 60,000 entries, and a row is a record of its own to allocate).
    struct ProjectRows {
        QList<qint64> at;      // the entries' instants, in stored order; an unreadable date first
        QList<qsizetype> made; // per entry, its row's place in `rows`, or -1 while none is made
        RecordList<Row> rows;  // the rows made so far, in the order they were made
    };
    struct Keyed {
        qint64 at;
        qsizetype project;
        qsizetype entry;
    };
    // A project's rows; those of entries as they were in `previous` are its records again.
    static ProjectRows make(const Project& project, const ProjectRows* previous);
    // Puts entry `e` of project `p` at the end of `out`, making its row when it has none yet.
    void appendRow(const Database& db, qsizetype p, qsizetype e, RecordList<Row>& out);
    static bool before(const Keyed& a, const Keyed& b);
    RecordList<Project> m_projects; // held, so a record still shared is the one the rows came from
    QList<ProjectRows> m_made;
    std::vector<Keyed> m_sorted; // every row's place, in order
};

struct Figures {
    double total = 0;         // hours of the rows
    double billable = 0;      // hours of the billable rows
    double unbilledValue = 0; // what invoicing every project's unbilled time charges, whatever the range
};
// The figures of the range starting at `start` (nothing: all time).
Figures figures(const Database& db, const std::optional<QDateTime>& start);

// figures() kept across edits: a project that is the same record keeps its part of the sums.
class FigureCache {
public:
    Figures figures(const Database& db, const std::optional<QDateTime>& start);

private:
    RecordMemo<Project, Figures> m_parts;
    std::optional<QDateTime> m_start;
};

// Column texts.
QString projectText(const Database& db, const QUuid& projectId);
QString clientText(const Database& db, const QUuid& projectId);
QString noteText(const Database& db, const TimeEntry& entry);

enum class Billing { invoiced, unbilled, nonBillable };
Billing billing(const TimeEntry& entry);
QString billingText(Billing billing);

} // namespace TimeLog
