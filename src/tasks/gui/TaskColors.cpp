#include "tasks/gui/TaskColors.h"

#include "ui/gui/Theme.h"

namespace TaskColors {

namespace {
const QColor gray(0x8E, 0x8E, 0x93);
const QColor blue(0x0A, 0x84, 0xFF);
const QColor purple(0xAF, 0x52, 0xDE);
const QColor green(0x34, 0xC7, 0x59);
const QColor orange(0xFF, 0x95, 0x00);
const QColor red(0xFF, 0x3B, 0x30);
} // namespace

QColor status(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo:
        return gray;
    case TaskStatus::inProgress:
        return blue;
    case TaskStatus::review:
        return purple;
    case TaskStatus::done:
        break;
    }
    return green;
}

std::optional<QColor> statusPill(TaskStatus s) {
    if (s == TaskStatus::inProgress || s == TaskStatus::review)
        return status(s);
    return std::nullopt;
}

std::optional<QColor> priorityPill(Priority priority) {
    if (priority == Priority::urgent)
        return red;
    if (priority == Priority::high)
        return orange;
    return std::nullopt;
}

QColor late() {
    return red;
}

QColor due(bool isLate, const QPalette& palette) {
    return isLate ? red : Theme::secondary(palette);
}

} // namespace TaskColors
