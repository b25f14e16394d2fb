#pragma once

#include <QString>

class QAbstractButton;

// The filled look of add buttons in forms and lists: white semibold text on the application
// colour, lighter while pressed and lighter still while disabled.
namespace AddButtonStyle {

void apply(QAbstractButton* button);
QString styleSheet();

} // namespace AddButtonStyle
