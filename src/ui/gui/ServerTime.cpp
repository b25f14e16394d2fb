#include "ui/gui/ServerTime.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Hears the X server's answers to the property changes and hands each its waiting calls. Qt reads
// the same event after this filter and takes its time as the program's, so a call queued from here
// finds Qt's time current.
class ServerTimeListener : public QAbstractNativeEventFilter {
public:
    static ServerTimeListener* shared(xcb_connection_t* connection) {
        static ServerTimeListener* listener = new ServerTimeListener(connection);
        return listener;
    }

    // False when the X server gave no name for the property.
    bool ready() const {
        return m_atom != XCB_ATOM_NONE;
    }

    void ask(xcb_window_t window, QObject* context, std::function<void(bool)> then) {
        std::erase_if(m_waiting, [this](const Waiting& waiting) {
            if (waiting.context)
                return false;
            xcb_discard_reply(m_connection, waiting.focus.sequence);
            return true;
        });
        // Asked first, its answer is read before the property's event.
        const xcb_get_input_focus_cookie_t focus = xcb_get_input_focus(m_connection);
        m_waiting.push_back({window, focus, context, std::move(then)});
        // Nothing appended: the property holds nothing, and the server still says when it changed.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, m_atom, XCB_ATOM_INTEGER, 32, 0,
                            nullptr);
        xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (m_waiting.empty() || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom != m_atom)
            return false;
        std::vector<Waiting> answered;
        std::erase_if(m_waiting, [&](Waiting& waiting) {
            if (waiting.window != notify->window)
                return false;
            answered.push_back(std::move(waiting));
            return true;
        });
        for (Waiting& waiting : answered) {
            xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(m_connection, waiting.focus, nullptr);
            const bool elsewhere = focus && elsewhereThan(focus->focus);
            std::free(focus);
            if (waiting.context)
                QMetaObject::invokeMethod(
                    waiting.context, [then = std::move(waiting.then), elsewhere] { then(elsewhere); },
                    Qt::QueuedConnection);
        }
        // Qt's own handling of the event is what brings its time up to date.
        return false;
    }

private:
    struct Waiting {
        xcb_window_t window;
        xcb_get_input_focus_cookie_t focus;
        QPointer<QObject> context;
        std::function<void(bool)> then;
    };

    // A window of another program's has the keys: not none, not the screen's root, none of ours.
    bool elsewhereThan(xcb_window_t focus) const {
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return false;
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screen.rem;
             xcb_screen_next(&screen))
            if (screen.data->root == focus)
                return false;
        const QWindowList windows = QGuiApplication::allWindows();
        return std::none_of(windows.begin(), windows.end(),
                            [focus](const QWindow* window) { return window->handle() && window->winId() == focus; });
    }

    explicit ServerTimeListener(xcb_connection_t* connection) : m_connection(connection) {
        const QByteArray name("_TAMREL_STUDIO_SERVER_TIME");
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        qApp->installNativeEventFilter(this);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    std::vector<Waiting> m_waiting;
};

} // namespace

void ServerTime::refresh(QWidget* window, QObject* context, std::function<void(bool elsewhere)> then) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers for X with no connection.
    ServerTimeListener* listener =
        x11 && x11->connection() ? ServerTimeListener::shared(x11->connection()) : nullptr;
    if (!listener || !listener->ready() || !window || !window->window()->windowHandle()) {
        QMetaObject::invokeMethod(context, [then = std::move(then)] { then(false); }, Qt::QueuedConnection);
        return;
    }
    listener->ask(xcb_window_t(window->window()->winId()), context, std::move(then));
}
