// The recently-deleted screen with a full bin: how long the screen takes to catch up with a change
// and repaint, against one frame (16 ms). Build with `cmake --build <dir> --target benchmarks`, run
// bench_bin_view [items] [rounds] (5,000 items and 30 rounds unless given).
//   Goal: each change up to date within a frame, and with the whole list redrawn after it too.
#include "invoicing/core/StoreHooks.h"
#include "model/core/Clock.h"

#include "model/core/Json.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "store/gui/RecentlyDeletedView.h"
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/ScreenTiming.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using ScreenTiming::frameMs;
using ScreenTiming::measure;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Measure::printMachine();
    const int items = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;
    QTemporaryDir dir;
    qputenv("BRINDLEPAD_DATA_DIR", dir.path().toUtf8());

    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC();
    Clock::setNow(now);
    StoreOptions options;
    options.folder = dir.path();
    StoreHooks::attach(options);
    Store store{options};
    store.update([&](Database& db) {
        for (int c = 0; c < 50; ++c)
            db.clients.append(Client::create(QStringLiteral("Client %1").arg(c)));
        const BinKind kinds[] = {BinKind::task, BinKind::invoice, BinKind::project, BinKind::quote};
        for (int i = 0; i < items; ++i) {
            // Icons of every kind; only the items binned below are restored, so any record will do.
            const TaskItem task = TaskItem::create(QStringLiteral("Deleted task %1").arg(i));
            BinItem item = BinItem::create(kinds[i % 4], task.title,
                                           QStringLiteral("Client %1 \u00B7 \u00A31,250.00").arg(i % 50),
                                           Json::encode(task));
            item.deletedAt = now.addSecs(-qint64(i) * 29 * 86400 / qMax(1, items));
            db.bin.append(item);
        }
    });
    store.checkpoint();

    RecentlyDeletedView view(store);
    view.resize(1100, 720);
    view.show();
    QApplication::processEvents();
    view.repaint();
    std::printf("bin of %d items, window 1100 x 720, offscreen\n", items);

    const ScreenTiming::Timing unrelated =
        measure("an unrelated edit (a client renamed)", view, rounds, [&](int round) {
            store.update([round](Database& db) {
                db.clients[round % 50].name = QStringLiteral("Renamed %1").arg(round);
            });
        });
    QList<QUuid> binned;
    const ScreenTiming::Timing binning = measure("binning one more item", view, rounds, [&](int round) {
        const TaskItem task = TaskItem::create(QStringLiteral("Just deleted %1").arg(round));
        store.update([&](Database& db) { db.tasks.append(task); });
        Bin::binTask(store, task.id);
        binned << store.db().bin.last().id;
    });
    const ScreenTiming::Timing restoring = measure(
        "restoring it", view, rounds, [&](int round) { Bin::restore(store, binned[rounds - 1 - round]); });

    Goals goals;
    const auto withinAFrame = [&](const char* what, double value) {
        goals.judge(what, value / frameMs, "<= 1", value <= frameMs);
    };
    withinAFrame("up to date after an unrelated edit / one frame (16 ms)", unrelated.upToDate);
    withinAFrame("up to date after binning an item / one frame (16 ms)", binning.upToDate);
    withinAFrame("up to date after restoring it / one frame (16 ms)", restoring.upToDate);
    withinAFrame("a change up to date and the whole list redrawn, the slowest / one frame (16 ms)",
                 std::max({unrelated.redrawn, binning.redrawn, restoring.redrawn}));
    return goals.exitStatus();
}
