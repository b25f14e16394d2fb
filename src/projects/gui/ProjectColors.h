#pragma once

#include "model/core/Priority.h"
#include "model/core/Project.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QWidget>

// The named colours of the project screens' pills and marks, from the theme's status colours.
namespace ProjectColors {

// Marks drawn once, in the application's palette as it is now.
QColor grey();
QColor orange();
QColor red();

// A symbol drawn in the button text colour of the theme shown when it is painted, so it reads in
// light and dark and follows a theme switch.
QIcon symbol(const QString& name);

QColor status(ProjectStatus status, const QPalette& palette);
QColor priority(Priority priority, const QPalette& palette); // orange for high, red for urgent

} // namespace ProjectColors
