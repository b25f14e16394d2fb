#pragma once

#include <QObject>

class QWidget;

// The modal windows open over a window (its sheets and the alerts over them) stay in front of it,
// the topmost with the keyboard, however the window comes forward: the window manager focusing it
// (a switch back from another window), a restore from minimised, a hand-over from a later launch,
// and the close of an alert over a sheet. The window itself takes the keyboard as it first shows
// and as the last sheet over it closes, whatever window of another program opened meanwhile. A
// window manager left to itself focuses the blocked window instead (or that other program's),
// where every key and click does nothing.
class ModalFront : public QObject {
    Q_OBJECT
public:
    // Follows `window` for as long as it lives.
    explicit ModalFront(QWidget* window);

    // What an alert raised from `near` stands over: the topmost modal window open over near's
    // window (a sheet, an alert over it), or `near` itself when none is. An alert parented to
    // the window under an open sheet is stacked under the sheet by some window managers and
    // leaves the keyboard with the blocked window by others.
    static QWidget* over(QWidget* near);
    // `window` out of the minimised state and in front, then the modal windows over it, the
    // topmost with the keyboard.
    static void bringForward(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // From the event loop, once the window manager's own handling of the event is done.
    void frontSoon();
    void front();

    QWidget* m_window;
    bool m_pending = false;
    bool m_shown = false;
    bool m_launching = false; // the window's first show is yet to be answered
    bool m_closed = false;    // a modal window over it closed while the program had the keyboard
};
