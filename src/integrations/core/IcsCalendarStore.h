#pragma once

#include "integrations/core/CalendarStore.h"

#include <QHash>

struct icalcomponent_impl;

// The program's calendar as one iCalendar file, which the user adds once to a calendar app. The
// calendar's identifier is the file's path and its title the file's calendar name; only the file
// at `path()` is ever read, written or removed, whatever identifier is asked for. Only a plain
// file of the user's in a real folder of the user's is read or written (never through a link),
// and only within the caps below; anything else found there is kept aside under a new name.
class IcsCalendarStore : public CalendarStore {
public:
    explicit IcsCalendarStore(const QString& path);
    ~IcsCalendarStore() override;
    IcsCalendarStore(const IcsCalendarStore&) = delete;
    IcsCalendarStore& operator=(const IcsCalendarStore&) = delete;

    // "Calendar/tamrel-studio.ics" in the data folder.
    static QString pathIn(const QString& dataFolder);

    // Caps on a file before libical parses it. A busy studio's ten years (every task and invoice)
    // make 7 MB, 24,600 events, no line over 77 bytes (bench_calendar_file).
    static constexpr qint64 maxFileBytes = 32 << 20;
    static constexpr qsizetype maxLineBytes = 256 << 10; // folded lines joined
    static constexpr int maxDepth = 16;                  // BEGIN within BEGIN
    // Characters of a title or notes written; the rest is cut, so no line of ours nears the cap.
    static constexpr qsizetype maxTextLength = 10000;

    // The CSS colour name nearest to `colour` ("dodgerblue" for #0682E2).
    static QString cssName(const QColor& colour);

    QString path() const { return m_path; }

    bool hasAccess() const override { return true; }
    bool hasCalendar(const QString& id) const override;
    std::optional<QString> calendarTitled(const QString& title) const override;
    std::optional<QString> createCalendar(const QString& title) override;
    bool removeCalendar(const QString& id) override;
    QList<CalendarEvent> events(const QString& calendarId) override;
    bool saveEvent(const QString& calendarId, const CalendarEvent& event) override;
    bool removeEvent(const QString& calendarId, const QString& eventId) override;
    // Written twice: RFC 7986's COLOR takes a CSS colour name, so it holds the nearest one, and
    // X-APPLE-CALENDAR-COLOR, which most calendar apps read, the colour itself as #RRGGBB.
    QColor colour(const QString& calendarId) const override;
    bool setColour(const QString& calendarId, const QColor& colour) override;
    bool commit() override;
    QString takeNotice() override;

private:
    struct Reading;
    Reading read() const;
    // read(), keeping a calendar found for the events() that follows.
    Reading check() const;
    void forgetChecked() const;
    // Renames whatever is at the path aside; false when something is there and stays.
    bool keepAside();
    bool isOwn(const QString& id) const;
    void drop();

    QString m_path;
    icalcomponent_impl* m_calendar = nullptr; // the file as read by events(), with the edits since
    QString m_loadedPath;
    QHash<QString, icalcomponent_impl*> m_byId;
    bool m_dirty = false;
    mutable icalcomponent_impl* m_checked = nullptr; // the calendar the last check found
    QString m_notice;
};
