// Undo memory and speed on the ten-year workspace: 50 undo steps of single-record edits, each an
// `update` of one field of one invoice or one project followed by `checkpoint()`.
//   Goal: the 50 steps add less than 10 % to the memory the loaded workspace holds.
//   Goal: one change with its snapshot takes well under 1 ms (median of the 50).
// The measuring runs in a second process of this program, so the generator's memory is not in it.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "store/core/Store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int steps = 50;

// Step i edits one field of one record: an invoice's notes on even steps, a project's summary on
// odd ones, each time a different record.
void edit(Database& db, int i) {
    if (i % 2 == 0)
        db.invoices[(i * 97) % db.invoices.size()].notes = QStringLiteral("change %1").arg(i);
    else
        db.projects[(i * 37) % db.projects.size()].summary = QStringLiteral("change %1").arg(i);
}

int measure(const QString& folder) {
    TenYearWorkspace::useDataFolder(folder);
    const size_t heapBefore = Measure::heapBytes();
    const long rssBefore = Measure::trimmedRssKiB();

    Store store{TenYearWorkspace::options()};
    if (store.lastError()) {
        std::fprintf(stderr, "The workspace did not load: %s\n", qPrintable(*store.lastError()));
        return 1;
    }
    const size_t heapLoaded = Measure::heapBytes();
    const long rssLoaded = Measure::trimmedRssKiB();

    std::vector<double> times;
    std::vector<double> cpuTimes;
    Measure::Stopwatch stopwatch;
    for (int i = 0; i < steps; ++i) {
        stopwatch.start();
        store.update([i](Database& db) { edit(db, i); });
        store.checkpoint();
        times.push_back(stopwatch.wallMs());
        cpuTimes.push_back(stopwatch.cpuMs());
    }
    const size_t heapAfter = Measure::heapBytes();
    const long rssAfter = Measure::trimmedRssKiB();
    if (store.undoStack().size() != steps) {
        std::fprintf(stderr, "Expected %d undo steps, the store holds %lld.\n", steps,
                     qlonglong(store.undoStack().size()));
        return 1;
    }

    const double workspace = double(heapLoaded) - double(heapBefore);
    const double added = double(heapAfter) - double(heapLoaded);
    std::printf("memory: heap bytes in use (glibc mallinfo2); VmRSS after malloc_trim beside it\n");
    std::printf("  before load:           heap %8.1f MiB   VmRSS %7.1f MiB\n", Measure::mib(heapBefore),
                rssBefore / 1024.0);
    std::printf("  workspace loaded:      heap %8.1f MiB   VmRSS %7.1f MiB   (workspace holds %.1f MiB)\n",
                Measure::mib(heapLoaded), rssLoaded / 1024.0, Measure::mib(workspace));
    std::printf("  after %d undo steps:   heap %8.1f MiB   VmRSS %7.1f MiB   (added %.1f MiB heap, %.1f MiB "
                "VmRSS)\n",
                steps, Measure::mib(heapAfter), rssAfter / 1024.0, Measure::mib(added),
                (rssAfter - rssLoaded) / 1024.0);
    std::printf(
        "one change with its snapshot: median %.3f ms (CPU %.3f ms), fastest %.3f ms, slowest %.3f ms "
        "(%d steps)\n",
        Measure::median(times), Measure::median(cpuTimes), *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), steps);
    // Read by the first process, which judges the goals.
    std::printf("memory_ratio %.6f\nchange_ms %.6f\n", added / workspace, Measure::median(times));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--measure-in"))
        return measure(arguments[2]);

    QTemporaryDir dir;
    const qint64 size = TenYearWorkspace::prepare(dir.path());
    if (size < 0)
        return 1;
    const QByteArray output = Measure::runSelf({QStringLiteral("--measure-in"), dir.path()});
    std::fputs(output.constData(), stdout);
    const double memoryRatio = Measure::valueOf(output, "memory_ratio");
    const double timeRatio = Measure::valueOf(output, "change_ms") / 1.0;
    Goals goals;
    goals.judge("memory added by 50 undo steps / loaded workspace (heap)", memoryRatio, "< 0.10",
                memoryRatio < 0.10);
    goals.judge("median change with snapshot / 1 ms", timeRatio, "< 1", timeRatio < 1.0);
    return goals.exitStatus();
}
