#pragma once

#include <functional>

class QObject;
class QWidget;

// The keys typed right after a command that opens a sheet or a page, before it has the keyboard.
// Left alone they go astray: those Qt has read by the time the command runs are for the window
// under the new sheet, which the sheet blocks, and are dropped; those typed until the window
// manager has mapped and focused the sheet the X server sends there too; on a page they reach
// whatever had the keyboard. On a busy machine or a large workspace, the first word typed.
namespace KeysAhead {

// Holds every key typed in `context`'s window from now on, runs `open` once the keys already read
// are held too (on the next turn of the event loop), and once what it opened has the keyboard
// types them there in the order they were typed, then those typed meanwhile. `open` gives what it
// opened: a sheet, whose field with the keyboard gets them once the sheet is the active window; a
// field of the window, given the keyboard already; or nothing, and the keys go on where they were
// going. Nothing runs if `context` is gone first; a sheet that never gets the keyboard is given
// the keys after five seconds. While one hold is under way, another command's `open` runs at once
// and its keys join the first.
void openHolding(QObject* context, QWidget* window, std::function<QWidget*()> open);

} // namespace KeysAhead
