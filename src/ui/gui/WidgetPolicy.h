#pragma once

#include <QObject>

// What the application does to every widget it shows, as one object on the application: a one-line
// field never holds a line break (OneLineFields), a field without the focus passes the wheel on to
// the page (WheelGuard), tooltips show as typed (PlainToolTips), and every dialog opens inside the
// screen's free area, its title bar and buttons on the screen (SheetSize). The program installs it at
// start and the test frame for every screen test, so the tests drive the widgets users get.
class WidgetPolicy : public QObject {
    Q_OBJECT
public:
    // One for the whole application, made on the first call; later calls do nothing.
    static void install();

private:
    explicit WidgetPolicy(QObject* application);
};
