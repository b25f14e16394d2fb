#pragma once

class QWidget;

// With TAMREL_LAUNCH_MARKS set (any value, also empty), writes "LAUNCH: first idle frame" to
// standard error once the window has painted and the event loop first has nothing left to do.
// The launch benchmark reads it; nothing else changes.
namespace LaunchMarks {

void watch(QWidget& window);

} // namespace LaunchMarks
