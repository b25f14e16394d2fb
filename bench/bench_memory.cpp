// Memory over a long session: the whole window, offscreen at 1280 x 800, on the ten-year workspace
// (with its tasks and project plans), goes round a cycle of ordinary use again and again: a
// client's page and each of its tabs, a project's page and each of its tabs, every sidebar screen,
// then the search palette with a query typed and closed. After each cycle the live heap (glibc's
// mallinfo2) is read; what the screens keep should level off once every screen has been seen.
// Build with `cmake --build <dir> --target benchmarks`, run bench_memory [cycles] (200 unless
// given); BENCH_VERBOSE prints every cycle's heap, BENCH_NO_TEARDOWN ends without tearing down.
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SearchOverlay.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "dashboard/gui/SearchPalette.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectDetailView.h"
#include "security/core/FakeKeyring.h"
#include "store/core/Store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's warnings are counted, not printed, so the cycles' figures stay readable; the first is
// shown at the end.
int qtWarnings = 0;
QString firstQtWarning;
void countWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (qtWarnings++ == 0)
        firstQtWarning = message;
}

// Lets the event loop run as it does between a user's clicks: posted events, deferred deletes
// and timers due within `ms` (a fade, a delayed refresh), then a paint of the whole window.
void settle(QWidget& window, int ms = 0) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (timer.elapsed() < ms)
            QThread::msleep(5);
    } while (timer.elapsed() < ms);
    window.grab();
}

// The record page shown, or the end of the benchmark: a cycle that missed a page would measure
// less than it says.
template <class Page> Page* shownPage(ContentView& content) {
    Page* page = content.currentPage() ? content.currentPage()->findChild<Page*>() : nullptr;
    if (!page) {
        std::fprintf(stderr, "The record page did not open.\n");
        std::exit(1);
    }
    return page;
}

void showScreen(ContentView& content, SidebarItem item, QWidget& window) {
    content.sidebar()->row(item)->click();
    settle(window);
}

void typeText(QWidget* field, const QString& text, QWidget& window) {
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &release);
        settle(window);
    }
}

// One round of ordinary use.
void useCycle(MainWindow& window, const QUuid& clientId, const QUuid& projectId, int cycle) {
    ContentView& content = *window.content();
    NavModel& nav = window.nav();

    showScreen(content, SidebarItem::clients, window);
    nav.navigate(Route::client(clientId));
    settle(window);
    for (ClientTab tab : ClientTabs::all()) {
        shownPage<ClientDetailView>(content)->tabBar()->button(int(tab))->click();
        settle(window);
    }

    showScreen(content, SidebarItem::projects, window);
    nav.navigate(Route::project(projectId));
    settle(window);
    for (QAbstractButton* segment : shownPage<ProjectDetailView>(content)->segments()) {
        segment->click();
        settle(window);
    }

    for (const SidebarItems::Section& section : SidebarItems::sections())
        for (SidebarItem item : section.items)
            showScreen(content, item, window);

    content.openSearch();
    settle(window);
    SearchPalette* palette = content.searchOverlay() ? content.searchOverlay()->searchPalette() : nullptr;
    if (!palette) {
        std::fprintf(stderr, "The search palette did not open.\n");
        std::exit(1);
    }
    typeText(palette->field(), QStringLiteral("Client %1").arg(cycle % 30 + 1), window);
    nav.setSearching(false);
    // The palette fades out before it goes.
    settle(window, 300);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(countWarning);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each cycle's line as it comes
    const int cycles = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 200;
    const bool verbose = !qEnvironmentVariableIsEmpty("BENCH_VERBOSE");
    QTemporaryDir dir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // Logins are kept in memory: the benchmark never reaches the user's keyring.
    FakeKeyring keyring;
    Keyring::setSystem(&keyring);
    Measure::printMachine();
    TenYearWorkspace::useDataFolder(dir.path());
    Themes::install();

    Store store{TenYearWorkspace::options()};
    store.update([](Database& db) {
        TenYearWorkspace::fill(db);
        TenYearWorkspace::addWork(db);
    });
    store.saveNow();
    std::printf("ten-year workspace with its work: db.json %.1f MB\n",
                double(QFileInfo(store.dbPath()).size()) / 1e6);

    const Database& db = store.db();
    const QUuid clientId = db.clients.first().id;
    QUuid projectId = db.projects.first().id;
    for (const Project& project : db.projects)
        if (project.clientId == clientId) {
            projectId = project.id;
            break;
        }

    MainWindow window(store);
    window.resize(1280, 800);
    window.show();
    settle(window, 500);
    const size_t launched = Measure::heapBytes();
    std::printf("heap after the window's first idle frame: %.1f MiB\n", Measure::mib(double(launched)));

    std::vector<size_t> heap;
    heap.reserve(size_t(cycles));
    QElapsedTimer timer;
    timer.start();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        useCycle(window, clientId, projectId, cycle);
        heap.push_back(Measure::heapBytes());
        if (verbose || cycle < 5 || (cycle + 1) % 20 == 0)
            std::printf("cycle %4d: heap %8.2f MiB (%+8.1f KiB on the cycle before)\n", cycle + 1,
                        Measure::mib(double(heap.back())),
                        cycle > 0 ? (double(heap[size_t(cycle)]) - double(heap[size_t(cycle) - 1])) / 1024
                                  : 0.0);
    }
    std::printf("%d cycles in %.1f s; VmRSS after trimming %ld KiB\n", cycles, double(timer.elapsed()) / 1000,
                Measure::trimmedRssKiB());

    // The Logins tab alone, visited again and again from the client's Details tab.
    const int visits = 50;
    window.nav().navigate(Route::client(clientId));
    settle(window);
    {
        auto* page = shownPage<ClientDetailView>(*window.content());
        const auto visit = [&] {
            page->tabBar()->button(int(ClientTab::logins))->click();
            settle(window);
            page->tabBar()->button(int(ClientTab::details))->click();
            settle(window);
        };
        for (int warm = 0; warm < 5; ++warm)
            visit();
        const size_t before = Measure::heapBytes();
        for (int round = 0; round < visits; ++round)
            visit();
        std::printf("the Logins tab: %+.1f KiB a visit over %d visits\n",
                    (double(Measure::heapBytes()) - double(before)) / 1024 / visits, visits);
    }

    if (qtWarnings > 0)
        std::printf("Qt warnings while cycling: %d, the first: %s\n", qtWarnings, qPrintable(firstQtWarning));

    // Growth over the last half of the cycles (the last 100 of 200), after the first ones have
    // made every screen's one-time caches.
    const size_t half = heap.size() / 2;
    const double lastHalf = double(heap.back()) - double(heap[half - 1]);
    const double firstHalf = double(heap[half - 1]) - double(launched);
    std::printf("heap growth: first %zu cycles %.2f MiB, last %zu cycles %.2f MiB (%.1f KiB a cycle)\n", half,
                Measure::mib(firstHalf), heap.size() - half, Measure::mib(lastHalf),
                lastHalf / 1024 / double(heap.size() - half));
    Measure::goal("heap growth over the last half of the cycles, MiB", Measure::mib(lastHalf), "< 1",
                  Measure::mib(lastHalf) < 1);
    // Under heaptrack, ending here without tearing the window down lists all that is held as
    // "leaked": two runs of different lengths compared (heaptrack_print -d) show what grows.
    if (!qEnvironmentVariableIsEmpty("BENCH_NO_TEARDOWN")) {
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
