#include "ui/gui/ModalFront.h"

#include "ui/gui/ServerTime.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

bool isOpenModal(const QWidget* widget) {
    return widget && widget->isWindow() && widget->isVisible() && widget->isModal();
}

// True when `widget` is `window` or a window standing over it, through its parents.
bool standsOver(const QWidget* widget, const QWidget* window) {
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (at->window() == window)
            return true;
    return false;
}

// The modal windows from the lowest over `window` to the topmost.
QList<QWidget*> modalChain(QWidget* window) {
    QList<QWidget*> chain;
    QWidget* top = window->window();
    // Qt's newest modal window is the topmost when it is one of this window's.
    QWidget* newest = QApplication::activeModalWidget();
    if (isOpenModal(newest) && newest != top && standsOver(newest, top)) {
        for (QWidget* at = newest; at && at != top;
             at = at->parentWidget() ? at->parentWidget()->window() : nullptr)
            chain.prepend(at);
        return chain;
    }
    for (;;) {
        QWidget* next = nullptr;
        for (QObject* child : top->children())
            if (auto* widget = qobject_cast<QWidget*>(child); isOpenModal(widget))
                next = widget; // the last made is the one above
        if (!next)
            return chain;
        chain.append(next);
        top = next;
    }
}

} // namespace

ModalFront::ModalFront(QWidget* window) : QObject(window), m_window(window) {
    qApp->installEventFilter(this);
}

QWidget* ModalFront::over(QWidget* near) {
    if (!near)
        return nullptr;
    const QList<QWidget*> chain = modalChain(near);
    return chain.isEmpty() ? near : chain.last();
}

void ModalFront::bringForward(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    for (QWidget* modal : modalChain(window))
        modal->raise();
    // With the server's time: the user has worked in another program since the program's last event.
    ServerTime::refresh(window, window, [window](bool) { over(window)->activateWindow(); });
}

bool ModalFront::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate: {
        // The window manager (or, with none, a click) gave the keyboard to a window an open modal
        // one blocks: the window under its sheet, a sheet under its alert. Qt hands it on itself
        // only from outside the chain of modal windows, never from one of them to the next.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && standsOver(widget, m_window) && !modalChain(widget).isEmpty())
            frontSoon();
        break;
    }
    case QEvent::WindowStateChange:
        if (watched == m_window && !m_window->isMinimized() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) &&
            !modalChain(m_window).isEmpty())
            frontSoon();
        break;
    case QEvent::Show:
        // With no window manager nothing gives the first window the keyboard: it takes it itself.
        if (watched == m_window && !m_shown) {
            m_shown = true;
            m_launching = true;
            frontSoon();
        }
        break;
    case QEvent::Hide: {
        // A sheet, or an alert over one, that closes while the program has the keyboard: the
        // window under it takes it, not whichever window the window manager picks (or, with
        // none, no window).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->isModal() && widget != m_window &&
            standsOver(widget, m_window) && qApp->applicationState() == Qt::ApplicationActive) {
            m_closed = true;
            frontSoon();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ModalFront::frontSoon() {
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        front();
    });
}

void ModalFront::front() {
    // With the server's time, as the window manager may have moved the focus since the program's
    // last event; left alone when the user has turned to another program meanwhile.
    ServerTime::refresh(m_window, this, [this](bool elsewhere) {
        // Once the user closed a sheet in the program, the window manager may hand the keyboard to
        // another program's window meanwhile (the file manager a save opened, the next window in
        // its order): that is no turn of the user's, and the keyboard comes back.
        const bool closed = std::exchange(m_closed, false);
        if ((elsewhere && !closed) || !m_window->isVisible() || m_window->isMinimized())
            return;
        const QList<QWidget*> chain = modalChain(m_window);
        // Another of the program's windows the user turned to keeps the keyboard, and a window
        // the window manager gave the keyboard as it showed keeps it.
        const QWidget* active = QApplication::activeWindow();
        const bool launching = std::exchange(m_launching, false);
        if (chain.isEmpty() && active && ((active->isVisible() && !standsOver(active, m_window)) || launching))
            return;
        for (QWidget* modal : chain)
            modal->raise();
        // Asked even when Qt counts the topmost active already: Qt takes its own request for the
        // window manager's answer, which may have kept the keyboard where it was.
        (chain.isEmpty() ? m_window : chain.last())->activateWindow();
    });
}
