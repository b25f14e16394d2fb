#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One all-day event as a calendar store holds it.
struct CalendarEvent {
    QString id; // the store's identity of the event; empty for one not saved yet
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> notes;
    QDate day;                // the first day
    std::optional<QDate> end; // the day after the last

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

// A text as a calendar may hold it: control characters other than TAB and line feed removed
// (iCalendar forbids them; a line feed is written escaped).
QString calendarText(const QString& text);

// Where the program's calendar lives: calendars by identifier or title, their events, edits held
// until one commit. An iCalendar file here; a desktop calendar service could stand in its place.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;

    // Whether the program may read and write calendars at all.
    virtual bool hasAccess() const = 0;
    // Whether a calendar with that identifier is there.
    virtual bool hasCalendar(const QString& id) const = 0;
    // The identifier of a calendar titled exactly `title` that the program may change.
    virtual std::optional<QString> calendarTitled(const QString& title) const = 0;
    // Makes a calendar titled `title` at once; its identifier, or none when it couldn't be made.
    virtual std::optional<QString> createCalendar(const QString& title) = 0;
    // Deletes the calendar at once; false when it couldn't.
    virtual bool removeCalendar(const QString& id) = 0;

    // Every event of the calendar as it is stored now (edits not committed are dropped).
    virtual QList<CalendarEvent> events(const QString& calendarId) = 0;
    // Writes an event (a new one when its id is empty or unknown), kept until commit().
    virtual bool saveEvent(const QString& calendarId, const CalendarEvent& event) = 0;
    virtual bool removeEvent(const QString& calendarId, const QString& eventId) = 0;
    // The colour the calendar is shown in, as events() read it; invalid when it has none.
    virtual QColor colour(const QString& calendarId) const {
        Q_UNUSED(calendarId);
        return QColor();
    }
    // Gives the calendar its colour, kept until commit(); false when it can't hold one.
    virtual bool setColour(const QString& calendarId, const QColor& colour) {
        Q_UNUSED(calendarId);
        Q_UNUSED(colour);
        return false;
    }
    // Stores the edits since events(); false when that failed.
    virtual bool commit() = 0;

    // What the store had to do on its own since last asked (a calendar it couldn't use kept
    // aside, say), as one sentence for the status line; empty when nothing.
    virtual QString takeNotice() { return QString(); }
};
