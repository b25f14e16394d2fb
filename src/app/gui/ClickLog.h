#pragma once

#include <QString>

// Optional diagnostic: with TAMREL_CLICK_LOG naming a file, one line per left or right
// mouse-down in a window of the program: time, button, position in the window (origin bottom
// left) and the window's height.
namespace ClickLog {

// Reads the variable and starts logging; does nothing when it is absent or empty.
void start();

// Starts logging into `path`. A new file is created readable by the user only; an existing
// regular file is appended to, never emptied, since the program may not be the one that made it.
bool startAt(const QString& path);

} // namespace ClickLog
