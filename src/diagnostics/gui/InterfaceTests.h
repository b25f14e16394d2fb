#pragma once

#include <QString>
#include <QStringList>

struct LaunchContext;
class QWidget;

// "--click-test" and "--quit-test": the window driven by synthetic clicks and Ctrl+Q, reported
// line by line.
namespace InterfaceTests {

// Six clicks one second apart, from 1.5 s on: a sidebar row, then the first row of the list it
// shows, for Clients, Projects and Invoices; then the run ends.
void startClickTest(const LaunchContext& context);

// "QUIT: sheets open = N", then Ctrl+Q offered to the shortcuts as a key press would be.
void quitCheck(const LaunchContext& context);

// A point written as scripts read it: "(70.0, 674.0)".
QString pointText(double x, double y);
// The class names from `widget` up through its parents, innermost first, six at most.
QStringList classChain(const QWidget* widget);

} // namespace InterfaceTests
