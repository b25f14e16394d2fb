// The program as a user starts it: the real binary launched offscreen on a busy studio's ten years,
// timed from the launch to its first save of db.json (seen from outside, as the file is replaced)
// and to the window's first idle frame (a line the binary writes on stderr when
// TAMREL_LAUNCH_MARKS is set), with the process's peak memory; against the floor measured in the
// same run (simdjson parse and RapidJSON write of the same file, support/JsonFloor).
//   Goal: launch to the first save takes at most 1.5 x the floor.
//   Goal: the process peaks (VmHWM, the program itself included) at most 2 x the size of the file it
//   opened, on the first launch of the day (with its daily backup copy) as on the others.
#include "support/BusyStudio.h"
#include "support/Goals.h"
#include "support/JsonFloor.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "model/core/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef TAMREL_STUDIO_BINARY
#error "TAMREL_STUDIO_BINARY names the program to launch"
#endif

namespace {
constexpr int runs = 5;
constexpr int launchTimeoutMs = 60'000;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The child's processor time so far (user + system, every thread), in clock ticks.
long long childTicks(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

struct Launch {
    double firstSave = -1;  // ms from the launch until db.json was replaced
    double idleFrame = -1;  // ms until the window's first idle frame
    double settled = -1;    // ms until the process stopped using the processor
    long settledHwmKiB = 0; // its peak then
    long lifeHwmKiB = 0;    // its peak over its whole life, the quit's save included
    qint64 fileBytes = 0;   // the size of the db.json it opened
};

// Starts the binary on the folder and watches it until it has saved, painted, gone idle and become
// quiet (background work, such as the search index, done); then quits it as a session's end does.
Launch launch(const QString& folder, const QString& home) {
    const qint64 fileBytes = QFileInfo(folder + QStringLiteral("/db.json")).size();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_MOVED_TO) < 0)
        fail("Could not watch the data folder.");
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        fail("Could not make a pipe.");

    const Measure::Stopwatch stopwatch;
    const pid_t pid = fork();
    if (pid < 0)
        fail("Could not start the program.");
    if (pid == 0) {
        dup2(errors[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        // Its settings, keyring and session bus are the benchmark's own, never the user's.
        setenv("BRINDLEPAD_DATA_DIR", QFile::encodeName(folder).constData(), 1);
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")).constData(), 1);
        setenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")).constData(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bench-launch", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TAMREL_LAUNCH_MARKS", "1", 1);
        execl(TAMREL_STUDIO_BINARY, TAMREL_STUDIO_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(errors[1]);

    Launch out;
    out.fileBytes = fileBytes;
    QByteArray printed;
    std::vector<char> events(4096);
    while (out.firstSave < 0 || out.idleFrame < 0) {
        if (stopwatch.wallMs() > launchTimeoutMs) {
            kill(pid, SIGKILL);
            fail("The program neither saved nor went idle within a minute.");
        }
        pollfd fds[2] = {{watch, POLLIN, 0}, {errors[0], POLLIN, 0}};
        if (poll(fds, 2, 100) < 0 && errno != EINTR)
            fail("Could not wait for the program.");
        if (fds[0].revents & POLLIN) {
            const ssize_t size = read(watch, events.data(), events.size());
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                if (event->len > 0 && std::strcmp(event->name, "db.json") == 0 && out.firstSave < 0)
                    out.firstSave = stopwatch.wallMs();
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t size = read(errors[0], buffer, sizeof buffer);
            if (size <= 0) {
                fail("The program ended during its launch.");
            }
            printed.append(buffer, size);
            if (out.idleFrame < 0 && printed.contains("LAUNCH: first idle frame"))
                out.idleFrame = stopwatch.wallMs();
        }
    }

    // Quiet: no processor time used over half a second.
    long long ticks = childTicks(pid);
    for (int still = 0; still < 5 && stopwatch.wallMs() < launchTimeoutMs;) {
        usleep(100'000);
        const long long now = childTicks(pid);
        still = now == ticks ? still + 1 : 0;
        ticks = now;
    }
    out.settled = stopwatch.wallMs() - 500;
    out.settledHwmKiB = Measure::statusKiB("VmHWM", pid);

    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s", printed.constData());
        fail("The program did not quit cleanly.");
    }
    out.lifeHwmKiB = usage.ru_maxrss;
    close(errors[0]);
    close(watch);
    return out;
}

// The floor in a process of its own, as the launch is one.
int floorProcess(const QString& folder) {
    const Measure::Stopwatch stopwatch;
    const JsonFloor::Run run =
        JsonFloor::run(folder + QStringLiteral("/db.json"), folder + QStringLiteral("/floor.json"));
    std::printf("ms %.3f\nparse %.3f\nwrite %.3f\nhwm_kib %ld\n", stopwatch.wallMs(), run.parse, run.write,
                Measure::statusKiB("VmHWM"));
    return 0;
}

double medianOf(const std::vector<Launch>& launches, double Launch::*field) {
    std::vector<double> values;
    for (const Launch& one : launches)
        values.push_back(one.*field);
    return Measure::median(values);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--floor-in"))
        return floorProcess(arguments[2]);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    const QString home = dir.filePath(QStringLiteral("home"));
    if (!QDir().mkpath(folder) || !QDir().mkpath(home))
        return 1;
    const qint64 size = BusyStudio::prepare(folder);
    if (size < 0)
        return 1;

    // The generated workspace lacks the frozen details a send gives an invoice; one launch first
    // writes the file as the program keeps it, so the first launch of the day reads what the rest do.
    launch(folder, home);
    // The first launch of a day also copies db.json into Backups; later launches that day don't,
    // and those are the ones compared with the floor.
    QDir(folder + QStringLiteral("/Backups")).removeRecursively();
    const Launch firstOfDay = launch(folder, home);

    std::vector<Launch> launches;
    std::vector<double> floorMs;
    std::vector<double> floorKiB;
    const QStringList floorArguments{QStringLiteral("--floor-in"), folder};
    for (int i = 0; i < runs; ++i) { // interleaved, so both see the same machine
        launches.push_back(launch(folder, home));
        const QByteArray floor = Measure::runSelf(floorArguments);
        floorMs.push_back(Measure::valueOf(floor, "ms"));
        floorKiB.push_back(Measure::valueOf(floor, "hwm_kib"));
    }
    // The program's own share of the peak: a launch on a workspace with no records (set up, so
    // no first-run sheet is shown that the busy studio's launches don't show).
    const QString emptyFolder = dir.filePath(QStringLiteral("empty"));
    if (!QDir().mkpath(emptyFolder) ||
        TenYearWorkspace::write(emptyFolder, [](Database& db) { db.settings.setupDone = true; }) < 0)
        return 1;
    const Launch bare = launch(emptyFolder, home);

    // Each launch is measured against the file it opened.
    long settledKiB = 0;
    long lifeKiB = 0;
    double peakRatio = 0;
    qint64 readBytes = 0;
    for (const Launch& one : launches) {
        settledKiB = std::max(settledKiB, one.settledHwmKiB);
        lifeKiB = std::max(lifeKiB, one.lifeHwmKiB);
        peakRatio = std::max(peakRatio, double(one.lifeHwmKiB) * 1024 / double(one.fileBytes));
        readBytes = std::max(readBytes, one.fileBytes);
    }

    const double floor = Measure::median(floorMs);
    const double firstSave = medianOf(launches, &Launch::firstSave);
    std::printf("each launch is the binary started offscreen on a copy of the workspace; medians of %d\n",
                runs);
    std::printf("  launch to the first save of db.json: %.1f ms\n", firstSave);
    std::printf("  launch to the window's first idle frame: %.1f ms\n",
                medianOf(launches, &Launch::idleFrame));
    std::printf("  launch until the process is quiet (background work done): %.1f ms\n",
                medianOf(launches, &Launch::settled));
    std::printf("  first launch of the day (with the daily backup copy), once: first save %.1f ms, idle "
                "frame %.1f ms\n",
                firstOfDay.firstSave, firstOfDay.idleFrame);
    std::printf("  floor (simdjson DOM parse, RapidJSON pretty writer, QSaveFile, in a process of its own): "
                "%.1f ms\n",
                floor);
    const double fileKiB = double(readBytes) / 1024;
    std::printf("peak memory (VmHWM), highest of %d: %.1f MiB once quiet, %.1f MiB over the whole life (the "
                "save at quit included); floor %.1f MiB; file %.1f MiB as the launches read it (%.1f MiB as "
                "generated; a launch before them gave sent invoices their frozen details)\n",
                runs, double(settledKiB) / 1024, double(lifeKiB) / 1024, Measure::median(floorKiB) / 1024,
                fileKiB / 1024, double(size) / 1048576);
    const double firstPeakRatio = double(firstOfDay.lifeHwmKiB) * 1024 / double(firstOfDay.fileBytes);
    std::printf("  first launch of the day (with the daily backup copy): peak %.1f MiB = %.2f x the file it "
                "opened\n",
                double(firstOfDay.lifeHwmKiB) / 1024, firstPeakRatio);
    std::printf("  of which the program itself (its peak on a workspace with no records): %.1f MiB = %.2f x "
                "the file; "
                "the rest, the workspace's records and the reading of the file, %.2f x the file\n",
                double(bare.lifeHwmKiB) / 1024, double(bare.lifeHwmKiB) / fileKiB,
                double(lifeKiB - bare.lifeHwmKiB) / fileKiB);

    const double timeRatio = firstSave / floor;
    Goals goals;
    goals.judge("launch to first save / floor (wall)", timeRatio, "<= 1.5", timeRatio <= 1.5);
    goals.judge("peak memory of the launched program (VmHWM over its life) / size of the file it opened",
                peakRatio, "<= 2", peakRatio <= 2.0);
    goals.judge("peak memory of the first launch of the day (VmHWM over its life) / size of the file it "
                "opened",
                firstPeakRatio, "<= 2", firstPeakRatio <= 2.0);
    return goals.exitStatus();
}
