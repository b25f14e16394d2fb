/*
 * Picks the palette's colour for a task's status, priority and due date, with std::nullopt meaning
 * that the value gets no pill.
 */
#include "tasks/gui/TaskColors.h"

#include "ui/gui/Theme.h"

namespace TaskColors {

QColor status(TaskStatus status, const QPalette& palette) {
    switch (status) {
    case TaskStatus::todo:
        return Theme::status(StatusColor::grey, palette);
    case TaskStatus::inProgress:
        return Theme::status(StatusColor::blue, palette);
    case TaskStatus::review:
        return Theme::status(StatusColor::purple, palette);
    // Done leaves the switch for the return after it, so the function returns a colour on every
    // path.
    case TaskStatus::done:
        break;
    }
    return Theme::status(StatusColor::green, palette);
}

// The parameter is called s because one named status would hide the status() function called
// below.
std::optional<QColor> statusPill(TaskStatus s, const QPalette& palette) {
    if (s == TaskStatus::inProgress || s == TaskStatus::review)
        return status(s, palette);
    return std::nullopt;
}

std::optional<QColor> priorityPill(Priority priority, const QPalette& palette) {
    if (priority == Priority::urgent)
        return Theme::status(StatusColor::red, palette);
    if (priority == Priority::high)
        return Theme::status(StatusColor::orange, palette);
    return std::nullopt;
}

QColor due(bool isLate, const QPalette& palette) {
    return isLate ? Theme::status(StatusColor::red, palette) : Theme::secondary(palette);
}

} // namespace TaskColors
