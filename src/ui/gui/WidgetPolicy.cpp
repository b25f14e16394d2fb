/*
 * Puts one set of event filters on the application object, where they meet the events of every
 * widget.
 */
#include "ui/gui/WidgetPolicy.h"

#include "ui/gui/OneLineFields.h"
#include "ui/gui/PlainToolTips.h"
#include "ui/gui/SheetSize.h"
#include "ui/gui/WheelGuard.h"

#include <QApplication>

WidgetPolicy::WidgetPolicy(QObject* application) : QObject(application) {
    application->installEventFilter(new WheelGuard(this));
    application->installEventFilter(new PlainToolTips(this));
    application->installEventFilter(new OneLineFields(this));
    new SheetSize(application);
}

void WidgetPolicy::install() {
    static WidgetPolicy* policy = nullptr;
    // Without an application nothing is made, and a later call can still install.
    if (policy || !qApp)
        return;
    policy = new WidgetPolicy(qApp);
}
