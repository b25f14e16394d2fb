/*
 * Turns project states and priorities into theme colours. The functions given a palette resolve
 * against that palette, so a painter passes the one it draws with; those without arguments return
 * the colour current at the call, and a stored result keeps it.
 */
#include "projects/gui/ProjectColors.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"

QColor ProjectColors::grey() {
    return StatusColors::current(StatusColor::grey);
}
QColor ProjectColors::orange() {
    return StatusColors::current(StatusColor::orange);
}
QColor ProjectColors::red() {
    return StatusColors::current(StatusColor::red);
}

QColor ProjectColors::status(ProjectStatus status, const QPalette& palette) {
    switch (status) {
    case ProjectStatus::planned:
        return Theme::status(StatusColor::grey, palette);
    case ProjectStatus::inProgress:
        return Theme::status(StatusColor::blue, palette);
    case ProjectStatus::onHold:
        return Theme::status(StatusColor::orange, palette);
    case ProjectStatus::review:
        return Theme::status(StatusColor::purple, palette);
    case ProjectStatus::completed:
        return Theme::status(StatusColor::green, palette);
    // Cancelled shares the secondary text colour with any value outside the listed cases.
    case ProjectStatus::cancelled:
        break;
    }
    return Theme::secondary(palette);
}

// Every priority but urgent comes out orange, so whether one deserves a mark at all is for the
// caller to decide.
QColor ProjectColors::priority(Priority priority, const QPalette& palette) {
    return Theme::status(priority == Priority::urgent ? StatusColor::red : StatusColor::orange, palette);
}

QIcon ProjectColors::symbol(const QString& name) {
    return ThemedIcon::make(name,
                            [](const QPalette& palette) { return palette.color(QPalette::ButtonText); });
}
