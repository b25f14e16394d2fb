#pragma once

#include "model/core/Client.h"
#include "model/core/CurrencyTotals.h"
#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/RecordList.h"
#include "model/core/RecordMemo.h"
#include "model/core/TaskItem.h"
#include "nav/core/SidebarItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// A date on the deadlines card: a project's own due date, or one of its open milestones.
struct DeadlineEntry {
    QDateTime date;                   // as stored
    QString label;                    // "Site due", "Site: Launch"
    QUuid projectId;                  // the project, also of a milestone
    std::optional<QUuid> milestoneId; // none for the project's own date

    friend bool operator==(const DeadlineEntry&, const DeadlineEntry&) = default;
};

// One headline tile of the Overview and the section a click on it selects.
struct DashboardTile {
    QString title;
    QString value;
    std::optional<QString> extra;
    std::optional<QString> subtitle; // only "Owed to you", while something is overdue
    SidebarItem section = SidebarItem::dashboard;

    friend bool operator==(const DashboardTile&, const DashboardTile&) = default;

    // Drawn in red: the tile carries a warning.
    bool alert() const { return subtitle.has_value(); }
};

// Everything the Overview shows, from one pass over the workspace at one instant. The lists share
// their records with the workspace. Days are those of the local calendar, as every day rule here.
struct DashboardFigures {
    static constexpr int taskRows = 8;
    static constexpr int deadlineRows = 10;
    static constexpr int overdueRows = 6;
    static constexpr int waitingRows = 6;
    static constexpr int horizonDays = 21;

    RecordList<Client> unarchivedClients; // workspace order
    int activeClientCount = 0;
    int onboardingClientCount = 0;
    RecordList<Project> openProjects;       // neither completed nor cancelled, workspace order
    RecordList<TaskItem> unfinishedTasks;   // earliest due first, undated last, else workspace order
    QList<DeadlineEntry> deadlines;         // open projects' dates up to the horizon, earliest first
    RecordList<Invoice> owedInvoices;       // Invoice::isOwed, workspace order
    CurrencyTotals owedTotals;              // their balances per currency, the home currency main
    RecordList<Invoice> overdueInvoices;    // the owed ones past their due day, earliest due first
    qint64 waitingCount = 0;                // open client requirements of open projects
    RecordList<Project> waitingProjects;    // open projects with at least one of those
    RecordList<Project> projectsInProgress; // open projects in progress or in review

    // The figures by the lists they read; `instant` is what moves with `now` alone (the deadlines
    // and which owed invoices are overdue).
    enum Part : quint32 {
        clientsPart = 1,
        projectsPart = 2,
        tasksPart = 4,
        invoicesPart = 8,
        instant = 16,
        allParts = 31
    };

    // Never fails: a reference that leads nowhere is shown as it is.
    static DashboardFigures compute(const Database& db, const QDateTime& now);
    // Works out the parts again from `db` at `now`; the other figures stay as they are.
    void recompute(const Database& db, const QDateTime& now, quint32 parts);
    // The parts that read something differing between the two workspaces.
    static quint32 partsChanged(const Database& before, const Database& after);

    // Requirements of the project whose owner is the client and that aren't ticked done.
    static qint64 openClientRequirements(const Project& project);
    // `now` plus three weeks of the local calendar, at the same time of day.
    static QDateTime horizon(const QDateTime& now);
    // Whether the figures read anything that differs between the two workspaces.
    static bool readsChange(const Database& before, const Database& after);

    // The five tiles, in the screen's order.
    QList<DashboardTile> tiles() const;
    // The open tasks the tasks card lists, and its link when some are left out ("See all 9").
    RecordList<TaskItem> shownTasks() const;
    std::optional<QString> seeAllText() const;

private:
    // Each invoice's balance while it is owed, kept so an edit looks again at the edited ones only.
    RecordMemo<Invoice, std::optional<double>> m_owedBalances;
};

// The Overview's greeting by the hour of `now` and the user's first name.
namespace DashboardGreeting {

// "Good morning" before 12, "Good afternoon" before 18, else "Good evening".
QString salutation(int hour);
// The first word of the name, split at spaces only; empty when there is none.
QString firstName(const QString& name);
// "Good morning, Ann", or the salutation alone without a first name (Lookups::me).
QString text(const Database& db, const QDateTime& now);

} // namespace DashboardGreeting
