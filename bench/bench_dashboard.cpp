// The Overview's figures on the ten-year workspace with its work added (30,000 tasks, 5,000
// milestones, 6,000 requirements, every project open and due) and every tenth invoice left unpaid,
// loaded from db.json as the program loads it. One drawing computes the figures, the tile texts,
// the rows of the three text cards and the greeting; it is timed 30 times.
//   Goal: one drawing's figures in under 100 ms (median), so the screen can follow every change.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "dashboard/core/DashboardFigures.h"
#include "dashboard/core/DashboardRows.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int rounds = 30;
constexpr double goalMs = 100;

// What one drawing of the screen reads from the figures; the sizes keep the work from being
// optimised away.
qsizetype drawing(const Database& db, const QDateTime& now) {
    const DashboardFigures f = DashboardFigures::compute(db, now);
    qsizetype size = f.tiles().size() + f.shownTasks().size() + f.seeAllText().value_or(QString()).size();
    size += DashboardRows::deadlines(f, now).size() + DashboardRows::overdue(db, f, now).size() +
            DashboardRows::waiting(db, f).size() + DashboardGreeting::text(db, now).size();
    return size;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Measure::printMachine();
    QTemporaryDir dir;
    TenYearWorkspace::useDataFolder(dir.path());
    {
        Store writer{TenYearWorkspace::options()};
        writer.update([](Database& db) {
            TenYearWorkspace::fill(db);
            TenYearWorkspace::addWork(db);
            for (qsizetype i = 0; i < db.invoices.size(); i += 10)
                db.invoices[i].payments.clear();
        });
        writer.saveNow();
        if (writer.lastError()) {
            std::fprintf(stderr, "Couldn't write the workspace: %s\n", qPrintable(*writer.lastError()));
            return 1;
        }
    }
    Store store{TenYearWorkspace::options()};
    const Database& db = store.db();
    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC();
    const DashboardFigures f = DashboardFigures::compute(db, now);
    std::printf("workspace: %lld clients, %lld projects, %lld tasks, %lld invoices\n",
                qlonglong(db.clients.size()), qlonglong(db.projects.size()), qlonglong(db.tasks.size()),
                qlonglong(db.invoices.size()));
    std::printf("figures: %lld open projects, %lld open tasks, %lld deadlines, %lld owed, %lld overdue, "
                "%lld waiting on clients\n",
                qlonglong(f.openProjects.size()), qlonglong(f.unfinishedTasks.size()),
                qlonglong(f.deadlines.size()), qlonglong(f.owedInvoices.size()),
                qlonglong(f.overdueInvoices.size()), qlonglong(f.waitingProjects.size()));

    std::vector<double> wall;
    std::vector<double> cpu;
    qsizetype sink = 0;
    Measure::Stopwatch stopwatch;
    for (int round = 0; round < rounds; ++round) {
        stopwatch.start();
        sink += drawing(db, now);
        wall.push_back(stopwatch.wallMs());
        cpu.push_back(stopwatch.cpuMs());
    }
    const double median = Measure::median(wall);
    std::printf(
        "one drawing's figures: median %.2f ms (CPU %.2f ms), fastest %.2f ms, slowest %.2f ms (%lld)\n",
        median, Measure::median(cpu), *std::min_element(wall.begin(), wall.end()),
        *std::max_element(wall.begin(), wall.end()), qlonglong(sink));
    Goals goals;
    goals.judge("figures of one drawing / 100 ms", median / goalMs, "< 1", median < goalMs);
    return goals.exitStatus();
}
