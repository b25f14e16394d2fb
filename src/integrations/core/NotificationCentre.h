#pragma once

#include <QObject>
#include <QString>

// A notification as the user reads it, and the route a click on it opens ("invoice:<ID>",
// "tasks", …; empty for none).
struct ReminderNote {
    QString title;
    QString body;
    QString route;

    friend bool operator==(const ReminderNote&, const ReminderNote&) = default;
};

// Where the reminders engine shows notifications: the desktop's notification service, or a
// recorder in tests. Posting is fire and forget; a click comes back through `activated`.
class NotificationCentre : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows `note` at once. `id` is the program's own name for it ("daily-…", "dated-…").
    virtual void post(const QString& id, const ReminderNote& note) = 0;
    // Asks to show alerts and play sounds; the answer is not used.
    virtual void requestPermission() {}

Q_SIGNALS:
    // The user clicked a notification; `route` is the one it carried (empty when none).
    void activated(const QString& route);
};
