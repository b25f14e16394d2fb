/*
 * Reads memory and load figures from Linux and glibc, times work, and lets a benchmark run itself
 * as a child process. runSelf and valueOf belong together: the child prints lines of a key and a
 * number, the parent collects them and picks a number out by its key. Both end the program when
 * that fails, while statusKiB reports failure as -1 and leaves the decision to its caller.
 */
#include "Measure.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>

void Measure::printMachine() {
    QFile load(QStringLiteral("/proc/loadavg"));
    // The first number in the file is the one-minute average; "?" is printed when the file can't
    // be opened.
    const QByteArray average = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first() : "?";
    std::printf("machine: %d cores, load average %s\n", QThread::idealThreadCount(), average.constData());
}

long Measure::statusKiB(const char* field, qint64 pid) {
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the name match in full. For "VmRSS:   5120 kB" the rest is trimmed and cut
    // at the space, giving 5120.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

size_t Measure::heapBytes() {
    // mallinfo2 has size_t fields, where the older mallinfo has int ones that wrap on large heaps.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

long Measure::trimmedRssKiB() {
    malloc_trim(0);
    return statusKiB("VmRSS");
}

namespace {
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
} // namespace

void Measure::Stopwatch::start() {
    m_cpuStartMs = processCpuMs();
    m_wall.start();
}

double Measure::Stopwatch::wallMs() const {
    return double(m_wall.nsecsElapsed()) / 1e6;
}

// With several threads busy this can grow faster than wallMs.
double Measure::Stopwatch::cpuMs() const {
    return processCpuMs() - m_cpuStartMs;
}

// Sorts its own copy, so the caller's order stays. No values give 0, and 4, 1, 3, 2 give (2 + 3) /
// 2 = 2.5.
double Measure::median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Measure::mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

QByteArray Measure::runSelf(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // -1 lifts QProcess's default limit of 30 seconds, which a long measurement could pass.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "The measuring run (%s) failed.\n",
                     qPrintable(arguments.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return child.readAllStandardOutput();
}

double Measure::valueOf(const QByteArray& output, const char* key) {
    // The space keeps a key from matching a longer one that starts the same; the first matching
    // line wins.
    const QByteArray prefix = QByteArray(key) + ' ';
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().toDouble();
    std::fprintf(stderr, "The measuring run printed no \"%s\".\n", key);
    std::exit(1);
}
