#pragma once

#include <QObject>

// Date fields, combo boxes and spin boxes change their value under the wheel. One that doesn't
// have the keyboard focus passes the wheel on to the page instead, so scrolling a form past a
// field never changes a project's start date or an invoice's issue date on the way.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Installed on the application by WidgetPolicy.
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
