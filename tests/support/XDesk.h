#pragma once

#include "ToolRun.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <xcb/xcb.h>

// The X desktop the window-manager tests run the program on (a private X server under a window
// manager, or none: window-managers.sh). What the X server says of its windows and its keyboard is
// asked on the program's own X connection, as no program run beside it could fail to run; what a
// taskbar does is sent there in X's own terms; the user's hands are xdotool, which has to run and
// end well (ToolRun).
namespace XDesk {

// On an X server, not offscreen.
bool onX();
// On an X server with a window manager: one says on the root that it manages the screen.
bool managed();

xcb_connection_t* connection();
xcb_window_t root();
xcb_atom_t atom(const QByteArray& name);
// The 32-bit values of the root's property `name` of `type`, or none when the root has no such
// property.
std::optional<QList<quint32>> rootProperty(const QByteArray& name, xcb_atom_t type);

// The windows from the bottom of the stack to the top: as the window manager keeps them, or with
// none, as the X server has them.
QList<WId> stacking();
// True when `upper` stands over every one of `lower` on the screen.
bool inFront(WId upper, const QList<WId>& lower);
bool inFront(const QWidget* upper, const QList<const QWidget*>& lower);

// Where the window `id` stands with its frame: the window manager's frame round it, or with none
// the window itself.
QRect frame(WId id);
// Where the window itself stands.
QRect geometry(WId id);
// Where `window` stands with its frame as the X server has it, or offscreen as Qt has it. Not Qt's
// reading on X: it may keep a frame read while the window manager was still framing the window.
QRect frameOnScreen(const QWidget& window);
// Whether the X server shows the window: a window manager unmaps a minimised window and its sheets.
bool viewable(WId id);

// The window the X server sends the keys to.
WId focus();
// Whether the X server sends the keys to `window` now: a window manager may move the keyboard a
// moment after the window took it, and Qt hears of a loss only a while later.
bool keyboardIn(const QWidget* window);
// True when the keys a user types reach `window`: the X server sends them to it and the program
// has it active.
bool hasKeyboard(const QWidget* window);

// What a taskbar sends the window manager for `window`: bring it forward, or minimise it.
void taskbarActivates(WId window);
void taskbarActivates(const QWidget* window);
void taskbarMinimises(const QWidget* window);

// What the program asked of the X server so far is answered and acted on: a question asked after
// it is answered after it. The user turns to another program only after that, as no hand is
// faster. False when the X server never answered.
[[nodiscard]] bool programSettles(QWidget* window);

// What the user's hands do, through the X server as a mouse and a keyboard would (the keys go
// wherever the X server sends them). A run that failed sent nothing and is run again.
[[nodiscard]] ToolRun hands(const QStringList& arguments);
[[nodiscard]] ToolRun typeKey(const char* key);
// A click of the mouse's first button at `at` on the screen.
[[nodiscard]] ToolRun click(QPoint at);
// A click on `window` near a corner that no part of `covering` lies over.
[[nodiscard]] ToolRun clickBeside(const QWidget* window, const QList<QRect>& covering);

// A window of another program, on an X connection of its own: when it takes the keyboard, the
// program under test hears of it only as the keyboard leaving, with no time of the change.
class OtherProgram {
public:
    struct Opening {
        QRect place{0, 0, 420, 300};
        // Where the user put it: a window manager places it there, not where it likes.
        bool placedByUser = false;
        QByteArray title;   // WM_NAME, when not empty
        QByteArray classes; // WM_CLASS, when not empty: its instance and class names, each ended by a nul
        // Opened at no time the user did something (_NET_WM_USER_TIME 0): a window manager keeps it
        // from taking the keys the user is typing.
        bool atNoUserTime = false;
    };
    explicit OtherProgram(const Opening& opening);
    // Where the user put it.
    static Opening placedAt(QRect place);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    WId id() const { return m_window; }
    // Where it lies on the screen, with room for a window manager's frame.
    QRect area() const;
    // On the screen and, under a window manager, taken in by it: framed and in its stack.
    bool shown() const;
    // The user turns to it: through its taskbar entry, which the window manager answers, or with
    // none, the program takes the keyboard itself from the X server. Not with a click: a window
    // manager may open it under the program's windows, which may cover the screen.
    void takeKeyboard();
    // Once shown, whether the window manager has done with all it heard of the window before (as it
    // opened, giving it the keyboard or not): asked to keep the window's width, which it answers
    // once it reaches the asking. With none, nothing is left to be done.
    bool managerDone();

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    uint16_t m_width = 0;
    std::optional<unsigned> m_asked;
    bool m_answered = false;
};

} // namespace XDesk
