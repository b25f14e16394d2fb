#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <cstddef>
#include <vector>

// Readings and report lines the benchmarks share.
namespace Measure {
// The cores and the load average, printed first: figures taken on a busy machine run slow.
void printMachine();
// A field of /proc/self/status, or of another process's when `pid` is given, in KiB ("VmRSS",
// "VmHWM"); -1 when unreadable.
long statusKiB(const char* field, qint64 pid = 0);
// Heap bytes in use (glibc mallinfo2: chunks in use in every arena plus mmapped chunks). Unlike
// VmRSS it drops as soon as memory is freed, so it shows what is held.
size_t heapBytes();
// Hands freed heap pages back to the system first, so VmRSS shows what is held.
long trimmedRssKiB();

// Wall time and this process's CPU time (all threads) since start(); the CPU time is less swayed
// by other work on the machine.
class Stopwatch {
public:
    Stopwatch() { start(); }
    void start();
    double wallMs() const;
    double cpuMs() const;

private:
    QElapsedTimer m_wall;
    double m_cpuStartMs = 0;
};

double median(std::vector<double> values);
double mib(double bytes);

// Runs this program again with `arguments` and returns what it printed; exits on failure so a
// figure is never made up from a run that broke.
QByteArray runSelf(const QStringList& arguments);
// The number after "key " on a line of `output`; exits when missing.
double valueOf(const QByteArray& output, const char* key);
} // namespace Measure
