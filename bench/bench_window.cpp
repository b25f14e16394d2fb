// The whole window, offscreen at 1280 x 800, on a busy studio's ten years: each sidebar screen and
// the heaviest project, client, invoice and quote pages are opened one after another (the time to
// open), then each is shown again and timed up to date after one unrelated edit (an invoice's
// note) with every other one opened before; then related edits (a payment, a task ticked, time
// logged), and the longest time the window's thread is held while an autosave runs. Build with
// `cmake --build <dir> --target benchmarks`, run bench_window [rounds] (5 unless given).
#include "support/BusyStudio.h"
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/ScreenTiming.h"
#include "support/TenYearWorkspace.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "invoicing/core/StoreHooks.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using ScreenTiming::median;
using ScreenTiming::ms;

namespace {

struct Worst {
    double open = 0;
    double unrelated = 0;
};

// One unrelated edit: the note of an invoice no screen measured here shows.
void editNote(Store& store, int round) {
    store.update([round](Database& db) {
        db.invoices[db.invoices.size() - 1].notes = QStringLiteral("Note %1").arg(round);
    });
}

// Runs the window's thread until no save is pending; the longest single turn of the event loop
// is the longest the thread was held (a save on it holds it for the whole write).
double longestHoldWhileSaving(Store& store) {
    double longest = 0;
    QElapsedTimer limit;
    limit.start();
    while (store.savePending() && limit.elapsed() < 30000) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longest = std::max(longest, ms(turn));
        QThread::usleep(200);
    }
    return longest;
}

// Times `open` plus the first paint.
void measureOpen(const char* name, MainWindow& window, const std::function<void()>& open, Worst& worst) {
    QElapsedTimer timer;
    timer.start();
    open();
    QApplication::processEvents();
    window.grab();
    const double opened = ms(timer);
    std::printf("%-28s open %8.1f ms\n", name, opened);
    worst.open = std::max(worst.open, opened);
}

// Shows the screen again, then times `rounds` unrelated edits with it catching up.
void measureUnrelated(const char* name, MainWindow& window, Store& store, int rounds,
                      const std::function<void()>& open, Worst& worst) {
    open();
    QApplication::processEvents();
    window.grab();
    QList<double> catchUp, total;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        editNote(store, round);
        QApplication::processEvents();
        catchUp << ms(timer);
        window.grab();
        total << ms(timer);
    }
    const double upToDate = median(catchUp);
    std::printf("%-28s unrelated edit: up to date %7.2f ms, with repaint %7.2f ms\n", name, upToDate,
                median(total));
    worst.unrelated = std::max(worst.unrelated, upToDate);
}

// A related edit on the shown page, timed up to date.
double measureRelated(Store& store, int rounds, const std::function<void(Database&, int)>& edit) {
    QList<double> catchUp;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        store.update([&](Database& db) { edit(db, round); });
        QApplication::processEvents();
        catchUp << ms(timer);
    }
    return median(catchUp);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir dir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    Measure::printMachine();
    TenYearWorkspace::useDataFolder(dir.path());
    Themes::install();

    Store store{TenYearWorkspace::options()};
    store.update(BusyStudio::fill);
    store.saveNow();
    std::printf("busy studio: %s; db.json %.1f MB\n", BusyStudio::sizes(),
                double(QFileInfo(store.dbPath()).size()) / 1e6);

    MainWindow window(store);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    ContentView* content = window.content();
    NavModel& nav = window.nav();
    Worst worst;

    // Every screen and page is opened first: one opened before must cost nothing on an edit while
    // another is shown.
    struct Shown {
        QString name;
        std::function<void()> open;
    };
    QList<Shown> shown;
    for (const SidebarItems::Section& section : SidebarItems::sections())
        for (SidebarItem item : section.items)
            shown.append({SidebarItems::title(item), [&, item] { content->sidebar()->row(item)->click(); }});

    // The heaviest record of each kind: most time, expenses and files; most projects and
    // invoices; most lines.
    const Database& db = store.db();
    const Project* heaviest = &db.projects.first();
    for (const Project& project : db.projects)
        if (project.timeEntries.size() + project.expenseList().size() >
            heaviest->timeEntries.size() + heaviest->expenseList().size())
            heaviest = &project;
    const QUuid projectId = heaviest->id;
    const QUuid clientId = db.clients.first().id;
    const QUuid invoiceId = db.invoices.first().id;
    const QUuid quoteId = db.quotes.first().id;
    const struct {
        const char* name;
        Route route;
    } pages[] = {{"project page", Route::project(projectId)},
                 {"client page", Route::client(clientId)},
                 {"invoice page", Route::invoice(invoiceId)},
                 {"quote page", Route::quote(quoteId)}};
    for (const auto& page : pages)
        shown.append({QString::fromLatin1(page.name), [&, route = page.route] {
                           content->sidebar()->row(SidebarItem::dashboard)->click();
                           QApplication::processEvents();
                           nav.navigate(route);
                       }});

    for (const Shown& screen : shown)
        measureOpen(qPrintable(screen.name), window, screen.open, worst);
    for (const Shown& screen : shown)
        measureUnrelated(qPrintable(screen.name), window, store, rounds, screen.open, worst);

    // Related edits: a payment on the shown invoice and with Finance shown, a task ticked on the
    // Tasks screen, time logged on Time.
    const double payment = measureRelated(store, rounds, [&](Database& db, int round) {
        db.invoices.editById(invoiceId)->payments.append(
            InvoicePayment::create(1 + round, PaymentMethod::bankTransfer, {}, Clock::now()));
    });
    content->sidebar()->row(SidebarItem::finance)->click();
    QApplication::processEvents();
    const double financePayment = measureRelated(store, rounds, [&](Database& db, int round) {
        db.invoices.editById(invoiceId)->payments.append(
            InvoicePayment::create(1 + round, PaymentMethod::bankTransfer, {}, Clock::now()));
    });
    content->sidebar()->row(SidebarItem::tasks)->click();
    QApplication::processEvents();
    const double tick = measureRelated(store, rounds, [&](Database& db, int round) {
        TaskItem& task = db.tasks[round];
        task.status = task.status == TaskStatus::done ? TaskStatus::todo : TaskStatus::done;
    });
    content->sidebar()->row(SidebarItem::time)->click();
    QApplication::processEvents();
    const double logged = measureRelated(store, rounds, [&](Database& db, int round) {
        db.projects[round].timeEntries.append(TimeEntry::create(1, QStringLiteral("Logged"), true));
    });
    std::printf("related edits: a payment on the invoice page %.2f ms, a payment with Finance shown %.2f ms, "
                "a task ticked on Tasks %.2f ms, time logged on Time %.2f ms\n",
                payment, financePayment, tick, logged);

    // The edit's own catching up and repaint first; then only the delayed save is left to run.
    editNote(store, rounds);
    QApplication::processEvents();
    window.grab();
    const double hold = longestHoldWhileSaving(store);
    std::printf("longest hold of the window's thread while an autosave ran: %.2f ms\n", hold);

    Goals goals;
    goals.judge("longest autosave hold, ms", hold, "<= 16", hold <= 16);
    goals.judge("slowest screen up to date after an unrelated edit, ms", worst.unrelated, "<= 16",
                worst.unrelated <= 16);
    const double related = std::max({payment, financePayment, tick, logged});
    goals.judge("slowest related edit up to date, ms", related, "<= 33", related <= 33);
    goals.judge("slowest screen open, ms", worst.open, "<= 100", worst.open <= 100);
    return goals.exitStatus();
}
