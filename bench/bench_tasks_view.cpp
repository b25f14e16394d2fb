// The Tasks screen on the ten-year workspace's 30,000 tasks, as the grouped list and as the board:
// "Show done" switched, the search typed with done tasks shown, and the screen up to date after
// edits with what they repaint, against frames (16 ms). Build with `cmake --build <dir> --target
// benchmarks`, run bench_tasks_view [rounds] (10 unless given).
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/ScreenTiming.h"
#include "support/TenYearWorkspace.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/gui/TasksView.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using ScreenTiming::frameMs;
using ScreenTiming::measure;
using ScreenTiming::median;
using ScreenTiming::ms;

namespace {
constexpr double twoFramesMs = 33;

struct Reading {
    double shown = 0; // from the action to the screen repainted with its outcome
    double stall = 0; // the longest single turn of the event loop then, and in the 100 ms after
};

// Runs `action` as a user's input, then the event loop, repaints the screen and lets the event loop
// run on for a while, so work left for later turns (batched layout, timers) is held against it too.
Reading timed(QWidget& screen, const std::function<void()>& action) {
    Reading out;
    QElapsedTimer timer;
    timer.start();
    action();
    QApplication::processEvents();
    out.stall = ms(timer);
    screen.grab();
    out.shown = ms(timer);
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 100) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents(QEventLoop::AllEvents);
        out.stall = std::max(out.stall, ms(turn));
    }
    return out;
}

struct Figures {
    QList<double> shown, stall;
    void add(const Reading& reading) {
        shown << reading.shown;
        stall << reading.stall;
    }
    double slowestStall() const {
        return stall.isEmpty() ? 0 : *std::max_element(stall.begin(), stall.end());
    }
};
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Measure::printMachine();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    TenYearWorkspace::useDataFolder(dir.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC());
    Store store{TenYearWorkspace::options()};
    store.update([](Database& db) {
        TenYearWorkspace::fill(db);
        TenYearWorkspace::addWork(db);
    });
    store.checkpoint();
    // Saved now, so the delayed save of the fill never lands inside a measurement.
    store.saveNow();
    const qsizetype count = store.db().tasks.size();

    TasksView view(store);
    view.resize(1180, 720);
    view.show();
    view.setLayout(TaskLayout::list);
    QApplication::processEvents();
    view.repaint();
    std::printf("%lld tasks (a quarter done), window 1180 x 720, offscreen, %d rounds\n", qlonglong(count),
                rounds);

    // "Show done" clicked on and off again.
    Figures on, off;
    for (int round = 0; round < rounds; ++round) {
        on.add(timed(view, [&] { view.showDoneToggle()->click(); }));
        off.add(timed(view, [&] { view.showDoneToggle()->click(); }));
    }
    std::printf("\"Show done\" on                            median %8.2f ms shown, longest turn %8.2f ms\n",
                median(on.shown), on.slowestStall());
    std::printf("\"Show done\" off                           median %8.2f ms shown, longest turn %8.2f ms\n",
                median(off.shown), off.slowestStall());

    // Typing into the search with done tasks shown, a key at a time, then clearing it.
    view.showDoneToggle()->click();
    QApplication::processEvents();
    double slowestKey = 0;
    double keyStall = 0;
    for (const QString& text : {QStringLiteral("Task 123"), QStringLiteral("zebra")}) {
        QList<QList<double>> perKey(text.size() + 1);
        Figures typed;
        for (int round = 0; round < rounds; ++round) {
            for (qsizetype n = 1; n <= text.size(); ++n) {
                const Reading reading = timed(view, [&] { view.searchField()->setText(text.left(n)); });
                perKey[n - 1] << reading.shown;
                typed.add(reading);
            }
            const Reading cleared = timed(view, [&] { view.searchField()->clear(); });
            perKey[text.size()] << cleared.shown;
            typed.add(cleared);
        }
        for (qsizetype n = 0; n < perKey.size(); ++n) {
            slowestKey = std::max(slowestKey, median(perKey[n]));
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  \"%s\" %.2f ms\n",
                            n < text.size() ? qPrintable(text.left(n + 1)) : "(cleared)", median(perKey[n]));
        }
        keyStall = std::max(keyStall, typed.slowestStall());
        std::printf(
            "typing \"%s\" and clearing it, done shown: median %8.2f ms a key, longest turn %8.2f ms\n",
            qPrintable(text), median(typed.shown), typed.slowestStall());
    }
    view.showDoneToggle()->click();
    QApplication::processEvents();

    // Edits, on both layouts: each up to date with what it repainted, the whole screen redrawn beside it.
    ScreenTiming::Timing boardNote, boardRenamed;
    double related = 0;
    for (TaskLayout layout : {TaskLayout::list, TaskLayout::board}) {
        view.setLayout(layout);
        QApplication::processEvents();
        view.repaint();
        // Named after the layout, so the second layout's edits change what the first one's left.
        const QString name = TaskLayouts::rawValue(layout);
        std::printf("%s\n", qPrintable(name));
        const ScreenTiming::Timing note =
            measure("an unrelated edit (an invoice's note)", view, rounds, [&](int round) {
                store.update([&](Database& db) {
                    db.invoices[round].notes = QStringLiteral("Note %1 %2").arg(name).arg(round);
                });
            });
        const ScreenTiming::Timing renamed = measure("a project renamed", view, rounds, [&](int round) {
            store.update([&](Database& db) {
                db.projects[round % 40].name = QStringLiteral("Renamed %1 %2").arg(name).arg(round);
            });
        });
        const ScreenTiming::Timing ticked =
            measure("a task ticked done and back", view, rounds, [&](int round) {
                TaskActions::toggleDone(store, store.db().tasks[round * 7 % count].id);
            });
        const ScreenTiming::Timing added = measure("a task added", view, rounds, [&](int round) {
            store.update([&](Database& db) {
                db.tasks.append(TaskItem::create(QStringLiteral("New %1").arg(round)));
            });
        });
        related = std::max({related, ticked.upToDate, added.upToDate});
        if (layout == TaskLayout::board) {
            boardNote = note;
            boardRenamed = renamed;
        }
    }

    Goals goals;
    const double showDone = std::max(median(on.shown), median(off.shown));
    const double showDoneStall = std::max(on.slowestStall(), off.slowestStall());
    goals.judge("\"Show done\" switched, shown / two frames (33 ms)", showDone / twoFramesMs, "<= 1",
                showDone <= twoFramesMs);
    goals.judge("longest turn after \"Show done\" / two frames (33 ms)", showDoneStall / twoFramesMs, "<= 1",
                showDoneStall <= twoFramesMs);
    goals.judge("slowest search keystroke with done shown / two frames (33 ms)", slowestKey / twoFramesMs,
                "<= 1", slowestKey <= twoFramesMs);
    goals.judge("longest turn after a search keystroke / two frames (33 ms)", keyStall / twoFramesMs, "<= 1",
                keyStall <= twoFramesMs);
    const double board = std::max(boardNote.upToDate, boardRenamed.upToDate);
    goals.judge("board up to date after an unrelated edit or a rename / one frame (16 ms)", board / frameMs,
                "<= 1", board <= frameMs);
    goals.judge("paint events of the board's screen per unrelated edit", boardNote.paints, "0",
                boardNote.paints == 0);
    goals.judge("a task ticked or added, up to date, the slower layout / two frames (33 ms)",
                related / twoFramesMs, "<= 1", related <= twoFramesMs);
    return goals.exitStatus();
}
