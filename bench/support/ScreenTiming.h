#pragma once

// Timing a screen catching up with a change of the workspace and repainting, for the benchmarks
// of screens (they link the widget library).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// Counts the paint events of a screen's widgets while it lives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& screen) : m_screen(screen) { qApp->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            paints += widget == &m_screen || m_screen.isAncestorOf(widget);
        }
        return false;
    }

private:
    QWidget& m_screen;
};

// Runs the events `change` left, then paints what they marked for repainting, as the window's next
// frame would.
inline void catchUp() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// What a change costs a screen, medians over the rounds: up to date is the change, the screen
// catching up and repainting what it marked (a screen the change doesn't concern paints nothing);
// redrawn is that and the whole screen drawn again after it (grab), as a scroll or a resize would;
// paints is the screen's paint events while it caught up, per round.
struct Timing {
    double upToDate = 0;
    double redrawn = 0;
    double paints = 0;
};

// Times `change` with the screen catching up, `rounds` times.
inline Timing measure(const char* what, QWidget& screen, int rounds, const std::function<void(int)>& change) {
    QList<double> upToDate, redrawn;
    int paints = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            PaintCount count(screen);
            change(round);
            catchUp();
            paints += count.paints;
        }
        upToDate << ms(timer);
        screen.grab();
        redrawn << ms(timer);
    }
    Timing out{median(upToDate), median(redrawn), double(paints) / std::max(1, rounds)};
    std::printf(
        "%-40s up to date %7.2f ms (%5.2f frames, %5.1f paints), and the whole screen redrawn %7.2f ms\n",
        what, out.upToDate, out.upToDate / frameMs, out.paints, out.redrawn);
    return out;
}

} // namespace ScreenTiming
