#pragma once

#include "support/Goals.h"
#include "support/Measure.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <vector>

// Runs `work` `rounds` times, prints its median processor and wall time and judges the median
// processor time against a goal in milliseconds. Processor time is what is judged: other work on a
// shared machine sways it less than wall time. `work` returns a size, printed so the work can't be
// optimised away.
inline void timedAgainstGoal(Goals& goals, const char* what, int rounds, double goalMs,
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
    std::printf("%-34s cpu %7.2f ms, wall %7.2f ms  [%lld]\n", what, ms, Measure::median(wall),
                qlonglong(size / rounds));
    const QByteArray goal =
        QByteArray(what) + ", median processor time / " + QByteArray::number(goalMs) + " ms";
    goals.judge(goal.constData(), ms / goalMs, "< 1", ms < goalMs);
}
