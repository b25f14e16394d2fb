#pragma once

#include <QIcon>

// What the desktop knows the program by: the name of its launcher entry, which the window
// reports so the shell groups it under that entry, and the icon every window and dialog carries.
namespace AppIdentity {

// The brand mark, built into the program so a run from the build folder has it too; the same
// file is installed into the hicolor theme for the launcher entry.
QIcon icon();

// Called once, right after the application object is made.
void install();

} // namespace AppIdentity
