// The program as users run it, with the search index's thread held inside the first record it
// indexes until the process's statics have gone: the index is started as the window first shows,
// and once the thread is held the program is ended as TAMREL_HELD_INDEX_END says ("close": the
// window is closed; "terminate": SIGTERM; "display": the display is lost, reported and ended as Qt
// does). A thread still held when the statics have gone would run on into them: it is let go, so
// a sanitizer sees what it reads, and the process ends with status 3 after saying so.
#include "app/gui/Application.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "dashboard/core/SearchService.h"
#include "store/core/HandedOver.h"

#include <QApplication>
#include <QEvent>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// Never freed: read after the statics have gone.
struct Held {
    std::atomic<bool> inRecord{false};
    QSemaphore letGo;
};
Held& held() {
    static auto* made = new Held;
    return *made;
}

void endProgram() {
    const QByteArray how = qgetenv("TAMREL_HELD_INDEX_END");
    if (how == "terminate") {
        ::raise(SIGTERM);
    } else if (how == "display") {
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        std::exit(1);
    } else {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<MainWindow*>(widget))
                window->close();
    }
}

void holdInRecord() {
    if (held().inRecord.exchange(true))
        return;
    QMetaObject::invokeMethod(qApp, HandedOver([] { endProgram(); }), Qt::QueuedConnection);
    held().letGo.acquire();
}

// Starts the index, held, once the window shows.
class SearchOpener : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* window = qobject_cast<MainWindow*>(watched); window && event->type() == QEvent::Show) {
            qApp->removeEventFilter(this);
            window->content()->searchService().setRecordHook(holdInRecord);
            QTimer::singleShot(0, window, [window] { window->content()->openSearch(); });
        }
        return false;
    }
};

void openSearchWhenShown() {
    qApp->installEventFilter(new SearchOpener);
}

void afterStatics() {
    if (!held().inRecord)
        return;
    std::fputs("HeldIndexStudio: the search index was still being made as the program's statics went\n",
               stderr);
    std::fflush(stderr);
    held().letGo.release();
    SearchService::stopAll(10000);
    ::_exit(3);
}

} // namespace

int main(int argc, char** argv) {
    // Registered before any of the program's statics is made, so it runs once they have all gone.
    std::atexit(afterStatics);
    qAddPreRoutine(openSearchWhenShown);
    return Application::run(argc, argv);
}
