// Launch, load and save back of a busy studio's ten years, against the bare floor measured in the
// same run: the same bytes parsed by simdjson into a DOM and written back by RapidJSON's pretty
// writer through the same atomic file write the store uses (QSaveFile).
//   Goal: constructing a Store on the folder and its first save take at most 1.5 x the floor.
//   Goal: a process that only loads and saves peaks (VmHWM) below 2 x the file size.
// The peak is taken in a second process of this program that does nothing else. A third kind of
// process times the store's steps one by one, to show where the time goes.
#include "support/BusyStudio.h"
#include "support/Goals.h"
#include "support/JsonFloor.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "model/core/Database.h"
#include "model/core/Json.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace {
constexpr int runs = 7;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Times `work` into `ms`, adding to what is there (a hook may run more than once).
template <class Work> auto timed(double& ms, Work&& work) {
    const Measure::Stopwatch stopwatch;
    if constexpr (std::is_void_v<decltype(work())>) {
        work();
        ms += stopwatch.wallMs();
    } else {
        auto result = work();
        ms += stopwatch.wallMs();
        return result;
    }
}

// What the program does from launch to its first save: load the folder, save it back. The hooks
// the store calls while loading mark its stages: the first commit follows the reading and the
// tax-name repair; then upkeep and the daily backup check; then the work after loading.
void storeRun() {
    Measure::Stopwatch stopwatch;
    double firstCommit = -1, afterLoadStart = 0, afterLoadEnd = 0, load = 0, save = 0;
    StoreOptions options = TenYearWorkspace::options();
    if (const auto hook = options.onCommit)
        options.onCommit = [&, hook](const Database& before, Database& db) {
            if (firstCommit < 0)
                firstCommit = stopwatch.wallMs();
            hook(before, db);
        };
    if (const auto hook = options.afterLoad)
        options.afterLoad = [&, hook](Store& store) {
            afterLoadStart = stopwatch.wallMs();
            hook(store);
            afterLoadEnd = stopwatch.wallMs();
        };
    stopwatch.start();
    const auto store = timed(load, [&] { return std::make_unique<Store>(options); });
    // A store that repaired what it read is already writing it on its writer's thread: the save
    // is that write's end; otherwise it is saveNow().
    timed(save, [&] {
        if (!store->savePending())
            store->saveNow();
        while (store->savePending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    if (store->lastError())
        fail(qPrintable(QStringLiteral("The store failed: ") + *store->lastError()));
    if (firstCommit < 0) // the repair found nothing to commit
        firstCommit = afterLoadStart;
    std::printf(
        "load %.3f\nsave %.3f\nread_repair %.3f\nupkeep_backup %.3f\nafter_load %.3f\nload_end %.3f\n", load,
        save, firstCommit, afterLoadStart - firstCommit, afterLoadEnd - afterLoadStart, load - afterLoadEnd);
}

// Takes every byte and keeps none: encoding timed apart from the disk.
class DiscardDevice : public QIODevice {
public:
    DiscardDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// The store's reading and writing step by step, in a process of its own: db.json read into records
// as the store reads it, while the heap is as fresh as a launch's; the same split into read, index
// and decode; then encode and write, each timed alone.
void storeSteps(const QString& folder) {
    double readRecords = 0, read = 0, index = 0, decode = 0, encode = 0, write = 0;
    QFile file(folder + QStringLiteral("/db.json"));
    if (!file.open(QIODevice::ReadOnly))
        fail("The steps could not open db.json.");
    timed(readRecords, [&] { return Json::decodeFrom<Database>(file); });
    if (!file.seek(0))
        fail("The steps could not read db.json again.");
    QByteArray bytes = timed(read, [&] { return Json::readAllForDecoding(file); });
    {
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document;
        timed(index, [&] {
            if (parser.iterate(bytes.constData(), size_t(bytes.size()), size_t(bytes.capacity()))
                    .get(document))
                fail("The steps could not index db.json.");
        });
    }
    const size_t heapBefore = Measure::heapBytes() - size_t(bytes.capacity());
    const Database db = timed(decode, [&] { return Json::decode<Database>(bytes); });
    decode -= index;
    bytes = QByteArray();
    const double held = Measure::mib(double(Measure::heapBytes() - heapBefore));

    DiscardDevice discard;
    timed(encode, [&] { Json::encodeTo(discard, db); });
    const QByteArray encoded = Json::encode(db);
    timed(write, [&] {
        QSaveFile out(folder + QStringLiteral("/steps.json"));
        if (!out.open(QIODevice::WriteOnly) || out.write(encoded) != encoded.size() || !out.commit())
            fail("The steps could not write their file.");
    });
    std::printf(
        "read_records %.3f\nread %.3f\nindex %.3f\ndecode %.3f\nencode %.3f\nwrite %.3f\nheld_mib %.3f\n",
        readRecords, read, index, decode, encode, write, held);
}

// One measured run in a process of its own, as a launch is; it reports its times and its peak.
int measuredRun(const QString& mode, const QString& folder) {
    const long startKiB = Measure::statusKiB("VmHWM");
    TenYearWorkspace::useDataFolder(folder);
    const Measure::Stopwatch stopwatch;
    if (mode == QLatin1String("--store-in")) {
        storeRun();
    } else if (mode == QLatin1String("--steps-in")) {
        storeSteps(folder);
    } else {
        const JsonFloor::Run run =
            JsonFloor::run(folder + QStringLiteral("/db.json"), folder + QStringLiteral("/floor.json"));
        std::printf("read %.3f\nparse %.3f\nwrite %.3f\nsave %.3f\nbytes %lld\n", run.read, run.parse,
                    run.write, run.save, qlonglong(run.bytes));
    }
    std::printf("ms %.3f\ncpu_ms %.3f\n", stopwatch.wallMs(), stopwatch.cpuMs());
    std::printf("start_hwm_kib %ld\nhwm_kib %ld\n", startKiB, Measure::statusKiB("VmHWM"));
    return 0;
}

// The median of one figure over the runs' outputs.
double median(const std::vector<QByteArray>& outputs, const char* key) {
    std::vector<double> values;
    for (const QByteArray& output : outputs)
        values.push_back(Measure::valueOf(output, key));
    return Measure::median(values);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 &&
        QStringList{QStringLiteral("--store-in"), QStringLiteral("--floor-in"), QStringLiteral("--steps-in")}
            .contains(arguments[1]))
        return measuredRun(arguments[1], arguments[2]);

    QTemporaryDir dir;
    const qint64 size = BusyStudio::prepare(dir.path());
    if (size < 0)
        return 1;

    const QStringList storeArguments{QStringLiteral("--store-in"), dir.path()};
    const QStringList floorArguments{QStringLiteral("--floor-in"), dir.path()};
    // The first launch of a day also copies db.json into Backups; later launches that day don't,
    // and those are the ones compared with the floor.
    QDir(dir.filePath(QStringLiteral("Backups"))).removeRecursively();
    const double firstOfDay = Measure::valueOf(Measure::runSelf(storeArguments), "ms");

    const QStringList stepsArguments{QStringLiteral("--steps-in"), dir.path()};
    std::vector<QByteArray> store;
    std::vector<QByteArray> floor;
    std::vector<QByteArray> steps;
    for (int i = 0; i < runs; ++i) { // interleaved, so all see the same machine
        store.push_back(Measure::runSelf(storeArguments));
        floor.push_back(Measure::runSelf(floorArguments));
        if (i % 2 == 0)
            steps.push_back(Measure::runSelf(stepsArguments));
    }
    const double storeMs = median(store, "ms");
    const double floorMs = median(floor, "ms");
    double storePeakKiB = 0;
    for (const QByteArray& output : store)
        storePeakKiB = std::max(storePeakKiB, Measure::valueOf(output, "hwm_kib"));

    std::printf("each run is a process of its own, timed from the start of its work; medians of %d runs, "
                "wall time (and CPU time)\n",
                runs);
    std::printf("  load + save (a Store on the folder, then saveNow): %.1f ms (CPU %.1f ms)\n", storeMs,
                median(store, "cpu_ms"));
    std::printf(
        "  floor (simdjson DOM parse, RapidJSON pretty writer, QSaveFile): %.1f ms (CPU %.1f ms) = read "
        "%.1f + parse %.1f + write %.1f + save %.1f ms; it writes %.0f bytes\n",
        floorMs, median(floor, "cpu_ms"), median(floor, "read"), median(floor, "parse"),
        median(floor, "write"), median(floor, "save"), median(floor, "bytes"));
    std::printf("  the store: load %.1f ms = reading db.json into records and the tax-name repair %.1f + "
                "upkeep and the daily backup check %.1f + the work after loading (numbering, bin, "
                "recurring) %.1f + the rest %.1f\n",
                median(store, "load"), median(store, "read_repair"), median(store, "upkeep_backup"),
                median(store, "after_load"), median(store, "load_end"));
    std::printf(
        "    reading into records, timed alone: %.1f = read %.1f + index (simdjson) %.1f + decode into "
        "records %.1f (the split timed apart)\n",
        median(steps, "read_records"), median(steps, "read"), median(steps, "index"),
        median(steps, "decode"));
    std::printf("  the store: save %.1f ms, writing while it encodes; timed alone: encode %.1f, write %.1f\n",
                median(store, "save"), median(steps, "encode"), median(steps, "write"));
    std::printf("  (the steps timed alone are medians of %zu runs of their own)\n", steps.size());
    std::printf("  first launch of the day (load + save with the daily backup copy), once: %.1f ms\n",
                firstOfDay);

    const double startKiB = median(store, "start_hwm_kib");
    const double floorPeakKiB = median(floor, "hwm_kib");
    const double fileKiB = double(size) / 1024;
    std::printf("peak memory (VmHWM): load + save %.1f MiB (highest of %d), floor %.1f MiB, file %.1f MiB; a "
                "process starts at %.1f MiB; the loaded records hold %.1f MiB of heap\n",
                storePeakKiB / 1024, runs, floorPeakKiB / 1024, fileKiB / 1024, startKiB / 1024,
                median(steps, "held_mib"));
    std::printf(
        "  as multiples of the file: load + save %.2f, floor %.2f; less the process's start: %.2f and "
        "%.2f\n",
        storePeakKiB / fileKiB, floorPeakKiB / fileKiB, (storePeakKiB - startKiB) / fileKiB,
        (floorPeakKiB - startKiB) / fileKiB);

    const double timeRatio = storeMs / floorMs;
    Goals goals;
    goals.judge("load + save / floor (wall)", timeRatio, "<= 1.5", timeRatio <= 1.5);
    std::printf("  by CPU time: %.3f\n", median(store, "cpu_ms") / median(floor, "cpu_ms"));
    const double peakRatio = storePeakKiB / fileKiB;
    goals.judge("peak memory of load + save (VmHWM) / file size", peakRatio, "< 2", peakRatio < 2.0);
    return goals.exitStatus();
}
