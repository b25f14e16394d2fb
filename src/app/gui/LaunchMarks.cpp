/*
 * An event filter waits for the window's first paint, then hands over to a connection on the event
 * dispatcher, which writes the line once and deletes the object.
 */
#include "app/gui/LaunchMarks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

// Waits for the window's first paint, then for the first time the loop would sleep.
class FirstIdleFrame : public QObject {
public:
    explicit FirstIdleFrame(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_painted)
            return QObject::eventFilter(watched, event);
        m_painted = true;
        watched->removeEventFilter(this);
        auto* dispatcher = QAbstractEventDispatcher::instance();
        // Connected only now, because the loop may also block before the window has painted.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, dispatcher] {
            // Disconnected first, since deleteLater acts only later and another block would write
            // the line again.
            disconnect(dispatcher, nullptr, this, nullptr);
            std::fputs("LAUNCH: first idle frame\n", stderr);
            std::fflush(stderr);
            deleteLater();
        });
        return false;
    }

private:
    bool m_painted = false;
};

} // namespace

void LaunchMarks::watch(QWidget& window) {
    if (!qEnvironmentVariableIsSet("TAMREL_LAUNCH_MARKS"))
        return;
    new FirstIdleFrame(window);
}
