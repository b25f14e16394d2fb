#include "projects/gui/ProjectColors.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"

QColor ProjectColors::grey() {
    return QColor(0x8E, 0x8E, 0x93);
}
QColor ProjectColors::blue() {
    return QColor(0x0A, 0x84, 0xFF);
}
QColor ProjectColors::orange() {
    return QColor(0xFF, 0x95, 0x00);
}
QColor ProjectColors::purple() {
    return QColor(0xAF, 0x52, 0xDE);
}
QColor ProjectColors::green() {
    return QColor(0x34, 0xC7, 0x59);
}
QColor ProjectColors::red() {
    return QColor(0xFF, 0x3B, 0x30);
}
QColor ProjectColors::teal() {
    return QColor(0x30, 0xB0, 0xC7);
}

QColor ProjectColors::status(ProjectStatus status, const QPalette& palette) {
    switch (status) {
    case ProjectStatus::planned:
        return grey();
    case ProjectStatus::inProgress:
        return blue();
    case ProjectStatus::onHold:
        return orange();
    case ProjectStatus::review:
        return purple();
    case ProjectStatus::completed:
        return green();
    case ProjectStatus::cancelled:
        return Theme::secondary(palette);
    }
    return grey();
}

QColor ProjectColors::priority(Priority priority) {
    return priority == Priority::urgent ? red() : orange();
}

QColor ProjectColors::taskStatus(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo:
        return grey();
    case TaskStatus::inProgress:
        return blue();
    case TaskStatus::review:
        return purple();
    case TaskStatus::done:
        return green();
    }
    return grey();
}

QColor ProjectColors::invoiceStatus(InvoiceStatus status, const QPalette& palette) {
    switch (status) {
    case InvoiceStatus::draft:
        return grey();
    case InvoiceStatus::sent:
        return blue();
    case InvoiceStatus::partial:
        return teal();
    case InvoiceStatus::overdue:
        return red();
    case InvoiceStatus::paid:
        return green();
    case InvoiceStatus::void_:
        return Theme::secondary(palette);
    }
    return grey();
}

QIcon ProjectColors::symbol(const QString& name, const QWidget* widget) {
    return QIcon(Icons::tinted(name, 16, widget->palette().color(QPalette::ButtonText), widget->devicePixelRatioF()));
}
