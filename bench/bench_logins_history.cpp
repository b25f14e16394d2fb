// What opening clients' Logins tabs costs with undo history behind, on the ten-year workspace: the
// tab gives its client the login slots it lacks in the workspace and in every snapshot undo and
// redo keep (OwnerLogins::appear). 100 clients' tabs are opened once with 50 undo steps behind
// (each step a note on a different invoice) and once with no history; the heap each adds is
// compared. Snapshots that shared a client's record share its repaired copy, so the history
// should cost next to nothing on top.
//   Goal: 100 tabs with 50 steps behind add less than 300 KiB more than with no history.
// Each measuring run is a process of its own on the same db.json, so neither inherits the other's
// heap.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "security/core/OwnerLogins.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int tabs = 100;
constexpr int steps = 50;

int measure(const QString& folder, int history) {
    TenYearWorkspace::useDataFolder(folder);
    Store store{TenYearWorkspace::options()};
    if (store.lastError() || store.db().clients.size() < tabs) {
        std::fprintf(stderr, "The workspace did not load.\n");
        return 1;
    }
    for (int i = 0; i < history; ++i) {
        store.update([i](Database& db) {
            db.invoices[(i * 89) % db.invoices.size()].notes = QStringLiteral("step %1").arg(i);
        });
        store.checkpoint();
    }
    std::vector<QUuid> clients;
    for (int i = 0; i < tabs; ++i)
        clients.push_back(store.db().clients.at(i).id);

    const size_t before = Measure::heapBytes();
    size_t afterFirst = 0;
    Measure::Stopwatch stopwatch;
    for (const QUuid& client : clients) {
        OwnerLogins::appear(store, LoginOwner::client, client);
        if (afterFirst == 0)
            afterFirst = Measure::heapBytes();
    }
    const double ms = stopwatch.wallMs();
    const size_t after = Measure::heapBytes();

    // Every state undo can go to offers the same slots, or the figure measures less than the tab does.
    const auto slots = [&](const Database& db) {
        return OwnerLogins::stored(db, LoginOwner::client, clients.back()).size();
    };
    if (store.undoStack().size() != history || slots(store.db()) != 8 ||
        (history > 0 && slots(store.undoStack().first()) != 8)) {
        std::fprintf(stderr, "The tabs did not fill the history as they should.\n");
        return 1;
    }
    std::printf("added %.0f\n", double(after) - double(before));
    std::printf("first %.0f\n", double(afterFirst) - double(before));
    std::printf("ms %.3f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--measure-in"))
        return measure(arguments[2], arguments[3].toInt());
    QTemporaryDir dir;
    if (TenYearWorkspace::prepare(dir.path()) < 0)
        return 1;
    const auto run = [&](int history) {
        return Measure::runSelf({QStringLiteral("--measure-in"), dir.path(), QString::number(history)});
    };
    const QByteArray alone = run(0);
    const QByteArray behind = run(steps);
    const double aloneAdded = Measure::valueOf(alone, "added");
    const double behindAdded = Measure::valueOf(behind, "added");
    std::printf("heap bytes in use (glibc mallinfo2) added by %d clients' Logins tabs opened:\n", tabs);
    std::printf("  no history:          %8.1f KiB (the first tab %.2f KiB) in %.1f ms\n", aloneAdded / 1024,
                Measure::valueOf(alone, "first") / 1024, Measure::valueOf(alone, "ms"));
    std::printf("  %d undo steps behind: %8.1f KiB (the first tab %.2f KiB) in %.1f ms\n", steps,
                behindAdded / 1024, Measure::valueOf(behind, "first") / 1024, Measure::valueOf(behind, "ms"));
    const double extra = (behindAdded - aloneAdded) / 1024;
    Goals goals;
    goals.judge("KiB the history adds to 100 Logins tabs opened", extra, "< 300", extra < 300);
    return goals.exitStatus();
}
