// The calendar file of a busy studio's ten years (BusyStudio::fill), every task and invoice in it:
// its size, its longest line and its nesting against the caps the calendar store reads within, and
// how long a first sync (writing every event) and a sync that changes nothing (reading it back)
// take on the sync's thread.
//   Goal: the file is under a quarter of the size cap, so a bigger studio still fits.
//   Goal: its longest line is under a tenth of the line cap.
#include "support/BusyStudio.h"
#include "support/Goals.h"
#include "support/Measure.h"

#include "integrations/core/CalendarSync.h"
#include "integrations/core/IcsCalendarStore.h"
#include "invoicing/core/StoreHooks.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("BRINDLEPAD_DATA_DIR", dir.path().toUtf8());
    if (BusyStudio::prepare(dir.path()) < 0)
        return 1;
    StoreOptions options;
    options.folder = dir.path();
    StoreHooks::attach(options);
    Store store{options};
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString path = IcsCalendarStore::pathIn(dir.path());
    CalendarSync sync(std::make_unique<IcsCalendarStore>(path), settings);
    sync.setEnabled(true);
    sync.setTasksSetting(QStringLiteral("Everyone's"));
    sync.setInvoices(true);

    const auto timedSync = [&](const char* what) {
        Measure::Stopwatch watch;
        sync.syncNow(store);
        sync.waitForWork();
        std::printf("%-28s wall %8.1f ms  %s\n", what, watch.wallMs(), qPrintable(sync.status()));
    };
    timedSync("first sync (writes all)");
    timedSync("sync with nothing changed");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = file.readAll();
    qsizetype longest = 0, line = 0;
    int depth = 0, deepest = 0;
    for (const QByteArray& physical : text.split('\n')) {
        const bool folded = physical.startsWith(' ') || physical.startsWith('\t');
        line = folded ? line + physical.size() : physical.size();
        longest = std::max(longest, line);
        if (!folded && physical.startsWith("BEGIN:"))
            deepest = std::max(deepest, ++depth);
        else if (!folded && physical.startsWith("END:"))
            --depth;
    }
    std::printf("calendar file: %lld bytes, %lld events, longest line %lld bytes, nesting %d\n",
                qlonglong(text.size()), qlonglong(text.count("BEGIN:VEVENT")), qlonglong(longest), deepest);
    const double sizeRatio = double(text.size()) / double(IcsCalendarStore::maxFileBytes);
    const double lineRatio = double(longest) / double(IcsCalendarStore::maxLineBytes);
    Goals goals;
    goals.judge("calendar file / size cap", sizeRatio, "< 0.25", sizeRatio < 0.25);
    goals.judge("longest line / line cap", lineRatio, "< 0.10", lineRatio < 0.10);
    return goals.exitStatus();
}
