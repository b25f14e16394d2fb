#pragma once

#include "integrations/core/CalendarStore.h"

#include <QHash>

struct icalcomponent_impl;

// The program's calendar as one iCalendar file, which the user adds once to a calendar app. The
// calendar's identifier is the file's path and its title the file's calendar name; only the file
// at `path()` is ever read, written or removed, whatever identifier is asked for.
class IcsCalendarStore : public CalendarStore {
public:
    explicit IcsCalendarStore(const QString& path);
    ~IcsCalendarStore() override;
    IcsCalendarStore(const IcsCalendarStore&) = delete;
    IcsCalendarStore& operator=(const IcsCalendarStore&) = delete;

    // "Calendar/tamrel-studio.ics" in the data folder.
    static QString pathIn(const QString& dataFolder);

    QString path() const { return m_path; }

    bool hasAccess() const override { return true; }
    bool hasCalendar(const QString& id) const override;
    std::optional<QString> calendarTitled(const QString& title) const override;
    std::optional<QString> createCalendar(const QString& title) override;
    bool removeCalendar(const QString& id) override;
    QList<CalendarEvent> events(const QString& calendarId) override;
    bool saveEvent(const QString& calendarId, const CalendarEvent& event) override;
    bool removeEvent(const QString& calendarId, const QString& eventId) override;
    bool commit() override;

private:
    bool isOwn(const QString& id) const;
    void drop();

    QString m_path;
    icalcomponent_impl* m_calendar = nullptr; // the file as read by events(), with the edits since
    QString m_loadedPath;
    QHash<QString, icalcomponent_impl*> m_byId;
    bool m_dirty = false;
};
