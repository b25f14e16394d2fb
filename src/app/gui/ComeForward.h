#pragma once

class QWidget;
class RunningCopy;

// The main window's answer when a later launch on its data folder asks for it.
namespace ComeForward {

// Each time `copy` is asked, `window` leaves the minimised state, comes to the front and takes the
// focus (with the desktop's token for that, when the launch passed one).
void follow(RunningCopy& copy, QWidget& window);

} // namespace ComeForward
