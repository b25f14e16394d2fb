#pragma once

class QWidget;
class RunningCopy;

// The main window's answer when a later launch on its data folder asks for it.
namespace ComeForward {

// Each time `copy` is asked, `window` leaves the minimised state and comes to the front, and the
// focus goes to it or to the topmost sheet open over it (with the desktop's token for that, when
// the launch passed one).
void follow(RunningCopy& copy, QWidget& window);

} // namespace ComeForward
