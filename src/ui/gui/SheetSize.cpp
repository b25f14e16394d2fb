#include "ui/gui/SheetSize.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const framingName = "sheetFraming";

// One dialog once shown: fitted again as the window manager frames it, until it stands inside the
// free area framed; from then on it is the user's to move. A window manager frames a dialog a
// moment after it shows, some only after a first move, and one that keeps the dialog where it
// asked to be (the position taken as the window's own, not its frame's) moves nothing Qt hears
// of: the frame is told by the X server (SheetSize::framed).
class Framing : public QObject {
public:
    explicit Framing(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {
        setObjectName(QLatin1String(framingName));
        dialog->installEventFilter(this);
    }

    static void follow(QDialog* dialog) {
        if (!dialog->findChild<QObject*>(QLatin1String(framingName), Qt::FindDirectChildrenOnly))
            new Framing(dialog);
    }

    void fitSoon() {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_dialog)
            return false;
        if (event->type() == SheetSize::framed())
            fitSoon();
        if (event->type() == QEvent::Show) {
            // Shown again: looked at afresh.
            m_settled = false;
            m_framedFits = 0;
            m_looks = 0;
        }
        if (!m_settled &&
            (event->type() == QEvent::Show || event->type() == QEvent::Move ||
             event->type() == QEvent::Resize) &&
            m_dialog->isVisible())
            fitSoon();
        return false;
    }

private:
    void fit() {
        const QScreen* screen = m_dialog->screen();
        if (!screen || !m_dialog->isVisible() || m_dialog->isMaximized() || m_dialog->isFullScreen())
            return;
        const QMargins frame = SheetSize::frameOf(*m_dialog);
        // Where the window stands by the X server's notices. A window manager framing the dialog
        // can keep the size it found and pass over a resize asked meanwhile (a busy fluxbox), and
        // Qt then leaves the widget at the size asked, laid out smaller than the window.
        QWindow* window = m_dialog->windowHandle();
        const QRect stands = window ? window->geometry() : m_dialog->geometry();
        const QRect framed = stands.marginsAdded(frame);
        const QRect available = screen->availableGeometry();
        const bool known = !frame.isNull();
        // A window manager can change the frame after framing it (a busy one, fluxbox): looked at
        // again for a second after it shows.
        if (m_looks < 10) {
            ++m_looks;
            QTimer::singleShot(100, this, [this] { fit(); });
        }
        if (available.contains(framed)) {
            if (stands.size() != m_dialog->size())
                m_dialog->resize(stands.size());
            m_settled = known;
            return;
        }
        // A window manager that keeps the dialog where it is isn't fought.
        if (known && ++m_framedFits > 4)
            return;
        const QSize fits = SheetSize::fitting(stands.size(), available, frame, m_dialog->minimumSize());
        const QRect target = SheetSize::placed(framed.topLeft(), fits, frame, available);
        m_dialog->setGeometry(target);
        // The widget, already at the size asked, asks the window manager nothing more.
        if (window && window->geometry() != target)
            window->setGeometry(target);
    }

    QDialog* m_dialog;
    bool m_pending = false;
    bool m_settled = false;
    int m_framedFits = 0;
    int m_looks = 0;
};

xcb_connection_t* xConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The name the window managers give a window's frame by (EWMH).
xcb_atom_t frameExtentsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = [connection] {
        const QByteArray name("_NET_FRAME_EXTENTS");
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t named = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return named;
    }();
    return atom;
}

// Where the top left of `framed` goes for it to lie inside `available`, moved no further than it
// must; its top left inside where it is the larger.
QPoint inside(const QRect& framed, const QRect& available) {
    return {std::clamp(framed.left(), available.left(),
                       std::max(available.left(), available.right() - framed.width() + 1)),
            std::clamp(framed.top(), available.top(),
                       std::max(available.top(), available.bottom() - framed.height() + 1))};
}

// A window manager tells a window it has moved it by a ConfigureNotify of its own making, and Qt
// takes its word for where the window is (the X server's own notices it checks). icewm's, sent as
// it frames a window on a busy machine, can put it a title bar lower than it stands, and Qt would
// place the window's popups and its refits that far off: where the X server has it is written in.
void takeTheServersWord(xcb_connection_t* connection, xcb_configure_notify_event_t& told) {
    const QWidget* widget = QWidget::find(WId(told.window));
    if (!widget || !widget->isWindow())
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, told.window, root, 0, 0), nullptr);
    if (reply && reply->same_screen) {
        told.x = reply->dst_x;
        told.y = reply->dst_y;
    }
    std::free(reply);
}

} // namespace

SheetSize::SheetSize(QObject* application) : QObject(application) {
    application->installEventFilter(this);
    if (xcb_connection_t* connection = xConnection()) {
        m_frameExtents = frameExtentsAtom(connection);
        qApp->installNativeEventFilter(this);
    }
}

SheetSize::~SheetSize() {
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

QMargins SheetSize::frameOf(const QWidget& window) {
    // Asked of the X server each time: Qt reads the frame at the window's last move and keeps it,
    // and a window manager that frames the window after that (icewm) leaves Qt's stale.
    if (xcb_connection_t* connection = xConnection();
        connection && window.windowHandle() && window.windowHandle()->handle()) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                    frameExtentsAtom(connection), XCB_ATOM_CARDINAL, 0, 4),
                                   nullptr);
        const bool told = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16;
        QMargins margins;
        if (told) {
            // Left, right, top, bottom.
            const auto* value = static_cast<const quint32*>(xcb_get_property_value(reply));
            margins = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
        }
        std::free(reply);
        if (told)
            return margins / window.devicePixelRatio();
    }
    // A window manager that doesn't say, or no X: Qt's reading of where the frame is. Half made (a
    // frame window not sized yet round the window) it is no frame yet.
    const QRect inner = window.geometry();
    const QRect frame = window.frameGeometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
}

QRect SheetSize::placed(const QPoint& framePlace, const QSize& size, const QMargins& frame,
                        const QRect& available) {
    return {inside(QRect(framePlace, size.grownBy(frame)), available) + QPoint(frame.left(), frame.top()),
            size};
}

QSize SheetSize::fitting(const QSize& wanted, const QRect& available, const QMargins& frame,
                         const QSize& minimum) {
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    return {std::max(minimum.width(), std::min(wanted.width(), width)),
            std::max(minimum.height(), std::min(wanted.height(), height))};
}

bool SheetSize::eventFilter(QObject* watched, QEvent* event) {
    // A window's show comes after its widget's: the dialog's own (a message box sizes itself
    // there) and Qt's placing of it over its parent are done, and the window manager is yet to
    // see it.
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        const auto* window = static_cast<QWindow*>(watched);
        if (window->handle())
            if (auto* dialog = qobject_cast<QDialog*>(QWidget::find(window->winId())))
                place(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void SheetSize::place(QDialog* dialog) {
    const QScreen* screen = dialog->screen();
    if (!screen || dialog->windowType() == Qt::Popup || dialog->isMaximized() || dialog->isFullScreen())
        return;
    const QMargins own = frameOf(*dialog);
    const QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QMargins frame = own.isNull() && over && over->isVisible() ? frameOf(*over) : own;
    const QRect available = screen->availableGeometry();
    const QSize size = fitting(dialog->size(), available, frame, dialog->minimumSize());
    // Qt places a dialog not framed before by where its frame is to begin, one framed before by the
    // window itself.
    const QRect at =
        placed(dialog->geometry().topLeft() - QPoint(own.left(), own.top()), size, frame, available);
    if (at != dialog->geometry())
        dialog->setGeometry(at);
    Framing::follow(dialog);
}

bool SheetSize::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t window = 0;
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        // Sent by the window manager, not the X server (whose Qt checks).
        if (event->response_type & 0x80)
            takeTheServersWord(xConnection(), *static_cast<xcb_configure_notify_event_t*>(message));
        return false;
    case XCB_REPARENT_NOTIFY:
        window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (m_frameExtents && notify->atom == m_frameExtents)
            window = notify->window;
        break;
    }
    default:
        return false;
    }
    // Told once Qt has read the event too.
    if (window)
        if (QWidget* widget = QWidget::find(WId(window)); widget && widget->isWindow())
            QCoreApplication::postEvent(widget, new QEvent(framed()));
    return false;
}

QEvent::Type SheetSize::framed() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
