/*
 * Opens the log file first and only then puts an event filter on the application object, which
 * sees events before the windows they are meant for. The filter owns the descriptor, writes one
 * line per accepted press and lets the event go on.
 */
#include "app/gui/ClickLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMouseEvent>
#include <QWindow>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class ClickMonitor : public QObject {
public:
    explicit ClickMonitor(int fd) {
        m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFile::AutoCloseHandle);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        // Mouse events reach the window first and its widgets after: count each click once.
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        const double height = window->frameGeometry().height();
        const QPointF at = mouse->position();
        // Qt counts y from the top, so it is turned over: a press at y 100 in a window 800 high is
        // logged as 700.0. The last figure is the frame's height, which can be larger than the 800
        // used here.
        const QByteArray line = QString::asprintf("%.3f %s %.1f %.1f %.1f\n",
                                                  double(QDateTime::currentMSecsSinceEpoch()) / 1000.0,
                                                  mouse->button() == Qt::RightButton ? "right" : "left", at.x(),
                                                  double(window->height()) - at.y(), height)
                                    .toUtf8();
        m_file.write(line);
        // Without the flush a line would sit in the buffer, out of sight of a reader following the
        // log.
        m_file.flush();
        // False passes the click on; true would swallow it.
        return false;
    }

private:
    QFile m_file;
};
} // namespace

void ClickLog::start() {
    const QString path = qEnvironmentVariable("TAMREL_CLICK_LOG");
    if (!path.isEmpty())
        startAt(path);
}

bool ClickLog::startAt(const QString& path) {
    if (!QCoreApplication::instance())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes creation fail with EEXIST when the name is taken, so the mode applies just to a
    // file made here.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) {
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        // Checked on the open descriptor, not the path, so the answer is about the very file that
        // will be written.
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return false;
    // Lives for the rest of the process, as the log does.
    auto* monitor = new ClickMonitor(fd);
    QCoreApplication::instance()->installEventFilter(monitor);
    return true;
}
