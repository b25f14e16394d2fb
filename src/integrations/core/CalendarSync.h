#pragma once

#include "integrations/core/CalendarPlan.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class CalendarStore;
class QSettings;
class Store;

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

    // One sync 3 s after the last call, while the calendar is on.
    void scheduleSync(Store& store);
    const QTimer& pendingSync() const { return m_pending; }
    // One whole sync now; nothing at all while the calendar is off.
    void syncNow(Store& store);
    bool requestAccess();
    // Deletes the program's calendar and forgets it.
    void removeCalendar();

Q_SIGNALS:
    void statusChanged();

private:
    std::optional<QString> calendar();
    void setStatus(const QString& status);

    std::unique_ptr<CalendarStore> m_calendars;
    QSettings& m_settings;
    QString m_status;
    QTimer m_pending;
    QPointer<Store> m_store;
};
