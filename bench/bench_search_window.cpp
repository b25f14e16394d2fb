// The search palette in the whole window, offscreen at 1280 x 800, on the ten-year workspace with
// its work (30,000 tasks). In a fresh window each round: Ctrl+K, then a client's name typed at once,
// a key every 60 ms from the first frame, as a user does; the window's thread is run a turn at a
// time from the command until the hits of the whole text show and the fade has ended, and its
// longest turn is the longest the window was held. Then the palette is closed and opened again
// (the index made): the longest turn until it has faded in. And in another fresh window, the
// first opening alone, with nothing typed.
//   Goal: longest turn from Ctrl+K through the first keys to the hits <= two frames (33 ms).
//   Goal: longest turn while the palette opens, first time and again <= two frames (33 ms).
//   Goal: the window's thread busy over the whole opening and fade-in <= half the fade (60 ms),
//   so it is free for most of the fade.
// Build with `cmake --build <dir> --target benchmarks`, run bench_search_window [rounds] (3 unless
// given).
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/ScreenTiming.h"
#include "support/TenYearWorkspace.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SearchOverlay.h"
#include "app/gui/Themes.h"
#include "dashboard/core/SearchHitModel.h"
#include "dashboard/gui/SearchPalette.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using ScreenTiming::median;
using ScreenTiming::ms;

namespace {

constexpr double twoFramesMs = 33;
constexpr int keyGapMs = 60;

// The turns of the window's event loop: the events it handled in one go, painting included,
// before it could wait for the next (events less than 50 us apart count as one turn).
struct Turns {
    double longest = 0;
    double busy = 0; // the events' time together
    int count = 0;
    bool verbose = false; // prints each event over half a millisecond

    // Runs the event loop until `done` holds (looked at every 2 ms), at most `capMs`; whether it
    // held.
    bool runUntil(const std::function<bool()>& done, double capMs);
    void runFor(double forMs) {
        runUntil([] { return false; }, forMs);
    }

    // What the application tells of each event it hands out from the loop.
    void handled(qint64 startNs, qint64 endNs) {
        const double took = double(endNs - startNs) / 1e6;
        busy += took;
        if (count > 0 && startNs - m_lastEndNs < 50'000) {
            m_turn += took + double(startNs - m_lastEndNs) / 1e6;
        } else {
            m_turn = took;
            ++count;
        }
        longest = std::max(longest, m_turn);
        m_lastEndNs = endNs;
        if (verbose && took > 0.5)
            std::printf("    event %.2f ms (turn %.2f ms)\n", took, m_turn);
    }

private:
    double m_turn = 0;
    qint64 m_lastEndNs = 0;
};

// Times each event the loop hands out (not those sent inside one) for the Turns being run.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    Turns* turns = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!turns || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const qint64 start = m_clock.nsecsElapsed();
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (turns)
            turns->handled(start, m_clock.nsecsElapsed());
        return result;
    }

private:
    int m_depth = 0;
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

bool Turns::runUntil(const std::function<bool()>& done, double capMs) {
    if (done())
        return true;
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    Turns* outer = app->turns;
    app->turns = this;
    QEventLoop loop;
    bool held = false;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    cap.start(int(capMs));
    loop.exec();
    app->turns = outer;
    return held;
}

SearchOverlay* overlayOf(MainWindow& window) {
    return window.content()->searchOverlay();
}

SearchPalette* paletteOf(MainWindow& window) {
    return overlayOf(window)->searchPalette();
}

// A typed character, posted as the window system delivers it: handled in a turn of its own.
void postKey(QWidget* field, QChar letter) {
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter)));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter)));
}

// Ctrl+K, as its shortcut runs the command: in a turn of the event loop.
void postSearchCommand(MainWindow& window) {
    QAction* search = window.command(QStringLiteral("search"));
    QMetaObject::invokeMethod(search, &QAction::trigger, Qt::QueuedConnection);
}

bool fadedIn(MainWindow& window) {
    return paletteOf(window) && overlayOf(window)->opacity() >= 1.0;
}

void closeSearch(MainWindow& window, Turns& turns) {
    window.nav().setSearching(false);
    turns.runUntil([&] { return !overlayOf(window)->isVisible(); }, 2000);
    turns.runFor(100);
}

struct Window {
    explicit Window(Store& store) : window(store) {
        window.resize(1280, 800);
        window.show();
        // The first paint and whatever the screen starts after it.
        Turns settle;
        settle.runFor(1500);
    }
    MainWindow window;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    QTemporaryDir dir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    Measure::printMachine();
    TenYearWorkspace::useDataFolder(dir.path());
    Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC());
    Themes::install();

    Store store{TenYearWorkspace::options()};
    store.update([](Database& db) {
        TenYearWorkspace::fill(db);
        TenYearWorkspace::addWork(db);
    });
    store.checkpoint();
    if (!store.saveNow().ok())
        return 1;
    std::printf("workspace: %lld clients, %lld projects, %lld tasks, %lld invoices\n",
                qlonglong(store.db().clients.size()), qlonglong(store.db().projects.size()),
                qlonglong(store.db().tasks.size()), qlonglong(store.db().invoices.size()));

    const QString query = QStringLiteral("client 12");
    QList<double> typedLongest, toHits, firstOpening, openingAgain, firstOpeningAlone, busyAgain, busyFirst;
    for (int round = 0; round < rounds; ++round) {
        {
            Window fresh(store);
            MainWindow& window = fresh.window;
            Turns typing;
            typing.verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
            QElapsedTimer since;
            since.start();
            postSearchCommand(window);
            if (!typing.runUntil([&] { return paletteOf(window) != nullptr; }, 5000)) {
                std::fprintf(stderr, "The search palette did not open.\n");
                return 1;
            }
            QWidget* field = paletteOf(window)->field();
            Turns opening = typing;
            for (QChar letter : query) {
                typing.runFor(keyGapMs);
                if (letter == query.front())
                    opening = typing;
                postKey(field, letter);
            }
            const bool shown = typing.runUntil(
                [&] {
                    SearchPalette* palette = paletteOf(window);
                    return palette->field()->text() == query && palette->hits()->rowCount() > 0 &&
                           fadedIn(window);
                },
                30000);
            if (!shown) {
                std::fprintf(stderr, "The hits of \"%s\" never showed.\n", qPrintable(query));
                return 1;
            }
            toHits.append(double(since.elapsed()));
            typing.runFor(100);
            typedLongest.append(typing.longest);
            firstOpening.append(opening.longest);
            std::printf("round %d: Ctrl+K and \"%s\" typed: longest turn %.1f ms (%d turns), the hits "
                        "%.0f ms after Ctrl+K; its first %d ms: longest turn %.1f ms\n",
                        round + 1, qPrintable(query), typing.longest, typing.count, toHits.last(), keyGapMs,
                        opening.longest);

            Turns closing;
            closeSearch(window, closing);
            Turns again;
            again.verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
            postSearchCommand(window);
            again.runUntil([&] { return fadedIn(window); }, 5000);
            openingAgain.append(again.longest);
            busyAgain.append(again.busy);
            std::printf("round %d: opened again: longest turn %.1f ms, busy %.1f ms (%d turns)\n", round + 1,
                        again.longest, again.busy, again.count);
            closeSearch(window, closing);
        }
        {
            Window fresh(store);
            MainWindow& window = fresh.window;
            Turns alone;
            alone.verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
            postSearchCommand(window);
            alone.runUntil([&] { return fadedIn(window); }, 5000);
            firstOpeningAlone.append(alone.longest);
            busyFirst.append(alone.busy);
            std::printf(
                "round %d: first opening, nothing typed: longest turn %.1f ms, busy %.1f ms (%d turns)\n",
                round + 1, alone.longest, alone.busy, alone.count);
            // Whatever it started ends before the window goes.
            alone.runFor(1500);
        }
    }

    const double typed = median(typedLongest);
    const double opened = std::max(median(firstOpeningAlone), median(openingAgain));
    const double busy = std::max(median(busyFirst), median(busyAgain));
    std::printf("medians: typing at once %.1f ms, the hits %.0f ms after Ctrl+K; first opening %.1f ms, busy "
                "%.1f ms (with keys following %.1f ms); opening again %.1f ms, busy %.1f ms\n",
                typed, median(toHits), median(firstOpeningAlone), median(busyFirst), median(firstOpening),
                median(openingAgain), median(busyAgain));
    Goals goals;
    goals.judge("longest turn from Ctrl+K through the first keys to the hits / two frames (33 ms)",
                typed / twoFramesMs, "<= 1", typed <= twoFramesMs);
    goals.judge("longest turn while the palette opens, the slower of first and again / two frames (33 ms)",
                opened / twoFramesMs, "<= 1", opened <= twoFramesMs);
    const double busyRatio = busy / SearchOverlay::fadeMs;
    goals.judge("the window's thread busy while the palette opens and fades in, the slower of first and "
                "again / the fade (120 ms)",
                busyRatio, "<= 0.5", busyRatio <= 0.5);
    return goals.exitStatus();
}
