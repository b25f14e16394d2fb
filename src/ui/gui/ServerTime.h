#pragma once

#include <functional>

class QObject;
class QWidget;

// The X server's time of day, fetched before a request that must not be older than the last focus
// change. Qt stamps its focus requests with the time of the last event the program received; once
// another program or the window manager has moved the focus since, the X server ignores such a
// request (with no window manager) and the window manager turns it down, so the keyboard stays
// where it was.
namespace ServerTime {

// Runs `then` on `context`'s thread once the program's X connection holds the server's present
// time, learnt from a change to a property of `window`'s own; nothing runs if `context` is gone by
// then. `then` is told whether, at that time, the keys went to a window of another program's.
// Without X, `then` runs from the event loop, told they didn't.
void refresh(QWidget* window, QObject* context, std::function<void(bool elsewhere)> then);

} // namespace ServerTime
