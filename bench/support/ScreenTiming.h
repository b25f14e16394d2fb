#pragma once

// Timing a screen catching up with a change of the workspace and repainting, for the benchmarks
// of screens (they link the widget library).
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace ScreenTiming {

inline constexpr double frameMs = 16;

inline double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times `change` followed by the screen catching up and repainting, `rounds` times; the median.
inline double measure(const char* what, QWidget& screen, int rounds, const std::function<void(int)>& change) {
    QList<double> total, catchUp;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        change(round);
        QApplication::processEvents();
        catchUp << ms(timer);
        screen.grab();
        total << ms(timer);
    }
    const double m = median(total);
    std::printf("%-40s median %8.2f ms (catching up %8.2f ms, repaint %6.2f ms), %6.2f frames\n", what, m,
                median(catchUp), m - median(catchUp), m / frameMs);
    return m;
}

} // namespace ScreenTiming
