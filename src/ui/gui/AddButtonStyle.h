#pragma once

#include <QString>

class QAbstractButton;
class QPainter;
class QRect;

// The filled look of add buttons in forms and lists: white semibold text on the application
// colour, lighter while pressed, grey on faint grey while disabled.
namespace AddButtonStyle {

void apply(QAbstractButton* button);
QString styleSheet();
// The round "+" of add buttons and add menus: the application colour, lighter while pressed.
void paintRound(QPainter& painter, const QRect& rect, bool down, qreal devicePixelRatio);

} // namespace AddButtonStyle
