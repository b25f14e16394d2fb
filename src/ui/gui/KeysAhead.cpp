#include "ui/gui/KeysAhead.h"

#include "ui/gui/ModalFront.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Long enough for a window manager on a busy machine; the keys are the sheet's only while it is
// the window coming up.
constexpr int holdLimitMs = 5000;

// What the server sends is 32 bytes long, as a key event is.
static_assert(sizeof(xcb_key_press_event_t) == 32);

const char* const holdName = "keysAhead";

// Holds the keys in two places. Those Qt has read already come to the window as events, which
// are taken there. Those still with the X server are taken from the X connection before Qt reads
// them, and sent back to the program once the keyboard is where they belong, addressed to that
// window: Qt reads an event sent so with the modifiers it carries, as typed, after those before.
class KeyHold : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHold(QObject* context, QWidget* window, std::function<QWidget*()> open)
        : QObject(context), m_window(window), m_open(std::move(open)) {
        setObjectName(QLatin1String(holdName));
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            m_connection = x11->connection();
        if (m_connection)
            qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &KeyHold::check);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, &KeyHold::sendOn);
        // Once the events read with the command's own are delivered, and taken here.
        QMetaObject::invokeMethod(this, &KeyHold::open, Qt::QueuedConnection);
    }
    ~KeyHold() override {
        if (m_connection)
            qApp->removeNativeEventFilter(this);
    }
    KeyHold(const KeyHold&) = delete;
    KeyHold& operator=(const KeyHold&) = delete;

    static KeyHold* under(const QObject* context) {
        return context->findChild<KeyHold*>(QLatin1String(holdName), Qt::FindDirectChildrenOnly);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (m_done || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        if (event->response_type & 0x80) {
            // One sent on, back from the server: Qt reads it. Once the last is back, the keys
            // typed after it come in their order by themselves.
            if (m_sending && m_sent > 0 && --m_sent == 0)
                finish();
            return false;
        }
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!isOurs(key->event))
            return false;
        // Sent on behind those held, never ahead of them.
        if (m_sending)
            send(*key);
        else
            m_held.push_back(*key);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_sending || !event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        if (!m_window || watched != m_window->windowHandle())
            return false;
        m_read.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        return true;
    }

private:
    bool isOurs(xcb_window_t window) const {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [window](const QWindow* w) {
            return w->handle() && xcb_window_t(w->winId()) == window;
        });
    }

    void open() {
        QWidget* opened = m_open();
        if (opened && opened->isWindow()) {
            m_sheet = opened;
            // Closed before it had the keyboard: the keys go where they went.
            connect(opened, &QObject::destroyed, this, &KeyHold::sendOn);
            m_limit.start(holdLimitMs);
            check();
            return;
        }
        // A field has the keyboard already; with nothing opened, the keys go where they went.
        sendOn();
    }

    // The sheet, or an alert over it, has the keyboard.
    void check() {
        if (m_sending || !m_sheet)
            return;
        QWidget* active = QApplication::activeWindow();
        if (active && (active == m_sheet || active == ModalFront::over(m_sheet)))
            sendOn();
    }

    void sendOn() {
        m_limit.stop();
        m_sending = true;
        QWidget* to = m_sheet ? ModalFront::over(m_sheet) : m_window.data();
        if (to && to->windowHandle()) {
            for (const std::unique_ptr<QKeyEvent>& key : m_read)
                QCoreApplication::sendEvent(to->windowHandle(), key.get());
        }
        m_read.clear();
        if (m_connection && to && to->windowHandle()) {
            m_to = xcb_window_t(to->winId());
            for (const xcb_key_press_event_t& key : m_held)
                send(key);
        }
        m_held.clear();
        if (m_sent == 0)
            finish();
    }

    void send(xcb_key_press_event_t key) {
        key.event = m_to;
        // No event mask: the server hands it to the program that made the window, this one.
        xcb_send_event(m_connection, 0, m_to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        xcb_flush(m_connection);
        ++m_sent;
    }

    void finish() {
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    std::function<QWidget*()> m_open;
    QPointer<QWidget> m_sheet;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_to = 0;
    std::vector<std::unique_ptr<QKeyEvent>> m_read; // read by Qt before the command ran
    std::vector<xcb_key_press_event_t> m_held;      // taken from the X server since
    int m_sent = 0;                                 // sent on, not yet back
    bool m_sending = false;
    bool m_done = false;
    QTimer m_limit;
};

} // namespace

void KeysAhead::openHolding(QObject* context, QWidget* window, std::function<QWidget*()> open) {
    if (KeyHold::under(context)) {
        open();
        return;
    }
    new KeyHold(context, window, std::move(open));
}
