#pragma once

// With CURSOR_DEBUG set (any value, also empty), writes lines beginning "CURSOR: " to standard
// error 3 seconds after launch: the text-cursor colour of a probe field and of the focused
// text field of each visible window. Text cursors are drawn in the palette's text colour, so
// they follow the appearance without anything to install.
namespace CursorReport {

void schedule();

} // namespace CursorReport
