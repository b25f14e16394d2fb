#pragma once

#include "support/Measure.h"

#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <vector>

// Runs `work` `rounds` times and prints its median processor and wall time against a goal in
// milliseconds; true when the median processor time is under it. Processor time is what is judged:
// other work on a shared machine sways it less than wall time. `work` returns a size, printed so
// the work can't be optimised away.
inline bool timedAgainstGoal(const char* what, int rounds, double goalMs,
                             const std::function<qsizetype()>& work) {
    std::vector<double> wall, cpu;
    qsizetype size = 0;
    for (int i = 0; i < rounds; ++i) {
        Measure::Stopwatch watch;
        size += work();
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.cpuMs());
    }
    const double ms = Measure::median(cpu);
    std::printf("%-34s cpu %7.2f ms, wall %7.2f ms (goal < %.0f ms) %s  [%lld]\n", what, ms,
                Measure::median(wall), goalMs, ms < goalMs ? "ok" : "SLOW", qlonglong(size / rounds));
    return ms < goalMs;
}
