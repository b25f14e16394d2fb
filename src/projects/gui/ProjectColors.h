#pragma once

#include "model/core/Invoice.h"
#include "model/core/Priority.h"
#include "model/core/Project.h"
#include "model/core/TaskItem.h"

#include <QColor>
#include <QIcon>
#include <QWidget>
#include <QPalette>

// The named colours of the project screens' pills and marks.
namespace ProjectColors {

QColor grey();
QColor blue();
QColor orange();
QColor purple();
QColor green();
QColor red();
QColor teal();

// A symbol drawn in the widget's text colour, so it reads in light and dark.
QIcon symbol(const QString& name, const QWidget* widget);

QColor status(ProjectStatus status, const QPalette& palette);
QColor priority(Priority priority); // orange for high, red for urgent
QColor taskStatus(TaskStatus status);
QColor invoiceStatus(InvoiceStatus status, const QPalette& palette);

} // namespace ProjectColors
