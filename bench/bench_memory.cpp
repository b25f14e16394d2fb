// Memory over a long session: the whole window at 1280 x 800 on a real X server (a private Xvfb
// the benchmark starts), on the ten-year workspace (with its tasks and project plans), goes round
// a cycle of ordinary use again and again: a client's page and each of its tabs, one of its
// invoices' pages, a project's page and each of its tabs (the theme switched there every fifth
// cycle), every sidebar screen, then the search palette with a query typed and closed. After each
// cycle the live heap (glibc's mallinfo2) is read; what the screens keep should level off once
// every screen has been seen, so the heap's slope over cycles 50 to 150 should be near zero.
// Build with `cmake --build <dir> --target bench_memory`, run bench_memory [cycles] (160 unless
// given). With QT_QPA_PLATFORM set it uses that platform as it is (offscreen: no X server; xcb:
// the display in DISPLAY, e.g. under `xvfb-run -a`). BENCH_VERBOSE prints every cycle's heap,
// BENCH_NO_TEARDOWN ends without tearing down.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "FakeKeyring.h"
#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SearchOverlay.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/ThemeButton.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "dashboard/gui/SearchPalette.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectDetailView.h"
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

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    QWidget* current = content.currentPage();
    // An invoice's page is the page itself; a client's or a project's sits in a record page.
    Page* page = qobject_cast<Page*>(current);
    if (!page && current)
        page = current->findChild<Page*>();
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

// A private X server for the run, so the window is drawn as on a desktop (the xcb platform, an
// active window, the platform theme) rather than offscreen. Its display number comes back
// through -displayfd; 0 when Xvfb could not start.
pid_t startXvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        // Nor does it outlive the benchmark, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1920x1200x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    QByteArray display;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        display.append(c);
    close(fds[0]);
    if (pid <= 0 || display.isEmpty()) {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        return 0;
    }
    qputenv("DISPLAY", ":" + display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    std::printf("X server: Xvfb on :%s\n", display.constData());
    return pid;
}

// Least-squares slope of `values[first - 1 .. last - 1]` against the cycle number.
double slope(const std::vector<size_t>& values, int first, int last) {
    const int n = last - first + 1;
    double meanX = 0, meanY = 0;
    for (int cycle = first; cycle <= last; ++cycle) {
        meanX += cycle;
        meanY += double(values[size_t(cycle - 1)]);
    }
    meanX /= n;
    meanY /= n;
    double covariance = 0, variance = 0;
    for (int cycle = first; cycle <= last; ++cycle) {
        covariance += (cycle - meanX) * (double(values[size_t(cycle - 1)]) - meanY);
        variance += (cycle - meanX) * (cycle - meanX);
    }
    return variance > 0 ? covariance / variance : 0;
}

// One round of ordinary use.
void useCycle(MainWindow& window, const QUuid& clientId, const QUuid& invoiceId, const QUuid& projectId,
              int cycle) {
    ContentView& content = *window.content();
    NavModel& nav = window.nav();

    showScreen(content, SidebarItem::clients, window);
    nav.navigate(Route::client(clientId));
    settle(window);
    for (ClientTab tab : ClientTabs::all()) {
        shownPage<ClientDetailView>(content)->tabBar()->button(int(tab))->click();
        settle(window);
    }

    showScreen(content, SidebarItem::invoices, window);
    nav.navigate(Route::invoice(invoiceId));
    settle(window);
    shownPage<InvoiceDetailView>(content);

    showScreen(content, SidebarItem::projects, window);
    nav.navigate(Route::project(projectId));
    settle(window);
    for (QAbstractButton* segment : shownPage<ProjectDetailView>(content)->segments()) {
        segment->click();
        settle(window);
    }
    if (cycle % 5 == 4) {
        // The sidebar's theme button, light to dark and back every other time.
        window.findChild<ThemeButton*>()->click();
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
    pid_t xvfb = 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        xvfb = startXvfb();
        if (!xvfb) {
            std::fprintf(stderr,
                         "Xvfb did not start; set QT_QPA_PLATFORM (offscreen, or xcb with a DISPLAY).\n");
            return 1;
        }
    }
    struct StopServer {
        pid_t pid;
        ~StopServer() {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    } stopServer{xvfb};
    QApplication app(argc, argv);
    qInstallMessageHandler(countWarning);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each cycle's line as it comes
    const int cycles = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 160;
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
    // The stored theme, as the program applies it at start.
    Appearance::shared().apply();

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
    QUuid invoiceId = db.invoices.first().id;
    for (const Invoice& invoice : db.invoices)
        if (invoice.clientId == clientId) {
            invoiceId = invoice.id;
            break;
        }

    MainWindow window(store);
    window.resize(1280, 800);
    window.show();
    window.activateWindow();
    settle(window, 500);
    const size_t launched = Measure::heapBytes();
    std::printf("heap after the window's first idle frame: %.1f MiB\n", Measure::mib(double(launched)));

    std::vector<size_t> heap;
    heap.reserve(size_t(cycles));
    long residentAt150 = -1;
    QElapsedTimer timer;
    timer.start();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        useCycle(window, clientId, invoiceId, projectId, cycle);
        heap.push_back(Measure::heapBytes());
        if (cycle + 1 == 150)
            residentAt150 = Measure::statusKiB("VmRSS");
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

    // Growth over the last half of the cycles, after the first ones have made every screen's
    // one-time caches.
    const size_t half = heap.size() / 2;
    const double lastHalf = double(heap.back()) - double(heap[half - 1]);
    const double firstHalf = double(heap[half - 1]) - double(launched);
    std::printf("heap growth: first %zu cycles %.2f MiB, last %zu cycles %.2f MiB (%.1f KiB a cycle)\n", half,
                Measure::mib(firstHalf), heap.size() - half, Measure::mib(lastHalf),
                lastHalf / 1024 / double(heap.size() - half));
    if (residentAt150 >= 0)
        std::printf("VmRSS at cycle 150: %.1f MiB\n", double(residentAt150) / 1024);
    // The slope over cycles 50 to 150 (or the second half of a shorter run): a steady climb shows
    // as a slope whatever the noise of single cycles.
    const int last = std::min(cycles, 150);
    const int first = cycles >= 150 ? 50 : cycles / 2 + 1;
    const double perCycleKiB = slope(heap, first, last) / 1024;
    std::printf("heap slope over cycles %d-%d: %+.2f KiB a cycle\n", first, last, perCycleKiB);
    Goals goals;
    goals.judge("heap slope over cycles 50-150, KiB a cycle", perCycleKiB, "< 4", perCycleKiB < 4);
    // Under heaptrack, ending here without tearing the window down lists all that is held as
    // "leaked": two runs of different lengths compared (heaptrack_print -d) show what grows.
    if (!qEnvironmentVariableIsEmpty("BENCH_NO_TEARDOWN")) {
        std::fflush(stdout);
        std::_Exit(goals.exitStatus());
    }
    return goals.exitStatus();
}
