#include "ui/gui/ModalFront.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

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
    const QList<QWidget*> chain = modalChain(window);
    for (QWidget* modal : chain)
        modal->raise();
    (chain.isEmpty() ? window : chain.last())->activateWindow();
}

bool ModalFront::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The window manager gave the keyboard to the window under an open sheet.
        if (watched == m_window && !modalChain(m_window).isEmpty())
            frontSoon();
        break;
    case QEvent::WindowStateChange:
        if (watched == m_window && !m_window->isMinimized() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) &&
            !modalChain(m_window).isEmpty())
            frontSoon();
        break;
    case QEvent::Hide: {
        // An alert over a sheet that closes while the program has the keyboard: the sheet under
        // it takes it, not whichever window the window manager picks (or, with none, no window).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->isModal() && widget != m_window &&
            standsOver(widget, m_window) && qApp->applicationState() == Qt::ApplicationActive)
            frontSoon();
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
    if (!m_window->isVisible() || m_window->isMinimized())
        return;
    const QList<QWidget*> chain = modalChain(m_window);
    if (chain.isEmpty())
        return;
    for (QWidget* modal : chain)
        modal->raise();
    if (!chain.last()->isActiveWindow())
        chain.last()->activateWindow();
}
