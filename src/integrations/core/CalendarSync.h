#pragma once

#include "integrations/core/CalendarPlan.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>

class CalendarStore;
class QSettings;
class Store;
struct Database;

// Mirrors the workspace's dates one way into the program's own calendar: one all-day event per
// plan item, matched by the key in its URL. Nothing is read back: events the user adds there
// are removed and edits to ours are undone at the next sync. Reports through `status`.
class CalendarSync : public QObject {
    Q_OBJECT
public:
    static constexpr int syncDelayMs = 3000;
    static constexpr char title[] = "Tamrel Studio";
    static constexpr char urlPrefix[] = "vedoverevuze://calendar/";

    static constexpr char enabledKey[] = "calendarEnabled";
    static constexpr char tasksKey[] = "calendarTasks";
    static constexpr char invoicesKey[] = "calendarInvoices";
    static constexpr char calendarIdKey[] = "calendarId";

    CalendarSync(std::unique_ptr<CalendarStore> calendars, QSettings& settings, QObject* parent = nullptr);
    ~CalendarSync() override;

    // The process's one sync: the iCalendar file in the live store's data folder, user settings.
    static CalendarSync& shared();

    bool enabled() const;
    void setEnabled(bool on);
    QString tasksSetting() const;
    void setTasksSetting(const QString& text);
    bool invoices() const;
    void setInvoices(bool on);
    QString calendarId() const;
    QString status() const { return m_status; }
    CalendarStore& calendars() const { return *m_calendars; }
    // The calendar's colour, given it again at the next sync when it differs: the accent unless told.
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour) { m_colour = colour; }

    // One sync 3 s after the last call, while the calendar is on.
    void scheduleSync(Store& store);
    const QTimer& pendingSync() const { return m_pending; }
    // One whole sync, started now on the sync's own thread (the workspace as it is now); nothing
    // at all while the calendar is off. `synced` tells when it has ended.
    void syncNow(Store& store);
    bool syncing() const { return m_running > 0; }
    // Waits for the syncs and removals started so far and takes in what they found.
    void waitForWork();
    bool requestAccess();
    // Deletes the program's calendar and forgets it.
    void removeCalendar();

Q_SIGNALS:
    void statusChanged();
    void synced();

private:
    // What one sync found.
    struct Outcome {
        enum Result { synced, noAccess, noCalendar } result = synced;
        std::optional<QString> calendarId; // the calendar it used, found or made
        qsizetype dates = 0;
        QString notice; // the store's own sentence about what it had to do, if anything
    };
    // The sync itself, on the sync's thread: nothing here touches the settings or the object.
    static Outcome run(CalendarStore& calendars, const Database& db, const QString& remembered,
                       CalendarTasks tasks, bool invoices, const QColor& colour);
    void finish(const Outcome& outcome, int generation);
    void setStatus(const QString& status);

    std::unique_ptr<CalendarStore> m_calendars;
    QSettings& m_settings;
    QString m_status;
    QColor m_colour;
    QTimer m_pending;
    QPointer<Store> m_store;
    int m_running = 0;
    int m_generation = 0; // moves on with each removal of the calendar
    // One thread, so syncs and removals run one after another in the order they were asked.
    QThreadPool m_worker;
};
