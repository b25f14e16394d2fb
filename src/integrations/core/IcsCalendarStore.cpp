#include "integrations/core/IcsCalendarStore.h"

#include "integrations/core/UpperId.h"
#include "store/core/OwnerOnly.h"

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace {
namespace IcsCalendarStoreFile {

const char calendarNameProperty[] = "X-WR-CALNAME";

// The file parsed as one calendar, or none when it is missing or isn't one.
icalcomponent* readCalendar(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray text = file.readAll();
    icalcomponent* parsed = icalparser_parse_string(text.constData());
    if (parsed && icalcomponent_isa(parsed) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(parsed);
        return nullptr;
    }
    return parsed;
}

QString calendarName(icalcomponent* calendar) {
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY))
        if (qstrcmp(icalproperty_get_x_name(p), calendarNameProperty) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    return QString();
}

bool writeCalendar(const QString& path, icalcomponent* calendar) {
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath()))
        return false;
    char* text = icalcomponent_as_ical_string_r(calendar);
    QSaveFile file(path);
    const bool ok = text && file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnlyFile) &&
                    file.write(text) == qint64(qstrlen(text)) && file.commit();
    icalmemory_free_buffer(text);
    return ok;
}

std::optional<QString> text(const char* value) {
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

QDate dayOf(const icaltimetype& time) {
    return icaltime_is_null_time(time) ? QDate() : QDate(time.year, time.month, time.day);
}

icaltimetype dateValue(const QDate& day) {
    icaltimetype time = icaltime_null_date();
    time.year = day.year();
    time.month = day.month();
    time.day = day.day();
    return time;
}

void removeAll(icalcomponent* event, icalproperty_kind kind) {
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
}

void setText(icalcomponent* event, icalproperty_kind kind, const std::optional<QString>& value,
             icalproperty* (*make)(const char*)) {
    removeAll(event, kind);
    if (value)
        icalcomponent_add_property(event, make(value->toUtf8().constData()));
}

void setDay(icalcomponent* event, icalproperty_kind kind, const std::optional<QDate>& day,
            icalproperty* (*make)(icaltimetype)) {
    removeAll(event, kind);
    if (day && day->isValid())
        icalcomponent_add_property(event, make(dateValue(*day)));
}

} // namespace IcsCalendarStoreFile
} // namespace

IcsCalendarStore::IcsCalendarStore(const QString& path) : m_path(path) {}

IcsCalendarStore::~IcsCalendarStore() {
    drop();
}

QString IcsCalendarStore::pathIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("Calendar/tamrel-studio.ics"));
}

bool IcsCalendarStore::isOwn(const QString& id) const {
    return !id.isEmpty() && id == path();
}

void IcsCalendarStore::drop() {
    if (m_calendar)
        icalcomponent_free(m_calendar);
    m_calendar = nullptr;
    m_byId.clear();
    m_dirty = false;
}

bool IcsCalendarStore::hasCalendar(const QString& id) const {
    return isOwn(id) && QFileInfo(id).isFile();
}

std::optional<QString> IcsCalendarStore::calendarTitled(const QString& title) const {
    const QString own = path();
    icalcomponent* calendar = IcsCalendarStoreFile::readCalendar(own);
    if (!calendar)
        return std::nullopt;
    const bool matches = IcsCalendarStoreFile::calendarName(calendar) == title && QFileInfo(own).isWritable();
    icalcomponent_free(calendar);
    return matches ? std::optional<QString>(own) : std::nullopt;
}

std::optional<QString> IcsCalendarStore::createCalendar(const QString& title) {
    const QString own = path();
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tamrel Studio//Calendar//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = icalproperty_new_x(title.toUtf8().constData());
    icalproperty_set_x_name(name, IcsCalendarStoreFile::calendarNameProperty);
    icalcomponent_add_property(calendar, name);
    const bool ok = IcsCalendarStoreFile::writeCalendar(own, calendar);
    icalcomponent_free(calendar);
    return ok ? std::optional<QString>(own) : std::nullopt;
}

bool IcsCalendarStore::removeCalendar(const QString& id) {
    if (!isOwn(id))
        return false;
    drop();
    return QFile::remove(id);
}

QList<CalendarEvent> IcsCalendarStore::events(const QString& calendarId) {
    drop();
    QList<CalendarEvent> out;
    if (!isOwn(calendarId))
        return out;
    m_calendar = IcsCalendarStoreFile::readCalendar(calendarId);
    m_loadedPath = calendarId;
    if (!m_calendar)
        return out;
    for (icalcomponent* event = icalcomponent_get_first_component(m_calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(m_calendar, ICAL_VEVENT_COMPONENT)) {
        QString id = QString::fromUtf8(icalcomponent_get_uid(event));
        // Events added by hand may lack an identity or share one; each gets its own in memory,
        // written only with a commit that has other edits to store.
        if (id.isEmpty() || m_byId.contains(id)) {
            id = upperId(QUuid::createUuid());
            icalcomponent_set_uid(event, id.toUtf8().constData());
        }
        m_byId.insert(id, event);
        icalproperty* url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
        icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
        out.append({id, url ? IcsCalendarStoreFile::text(icalproperty_get_url(url)) : std::nullopt,
                    IcsCalendarStoreFile::text(icalcomponent_get_summary(event)),
                    IcsCalendarStoreFile::text(icalcomponent_get_description(event)),
                    IcsCalendarStoreFile::dayOf(icalcomponent_get_dtstart(event)),
                    end ? std::optional<QDate>(IcsCalendarStoreFile::dayOf(icalproperty_get_dtend(end)))
                        : std::nullopt});
    }
    return out;
}

bool IcsCalendarStore::saveEvent(const QString& calendarId, const CalendarEvent& event) {
    if (!isOwn(calendarId) || calendarId != m_loadedPath)
        return false;
    if (!m_calendar)
        m_calendar = IcsCalendarStoreFile::readCalendar(calendarId);
    if (!m_calendar)
        return false;
    icalcomponent* stored = m_byId.value(event.id);
    if (!stored) {
        stored = icalcomponent_new_vevent();
        const QString id = event.id.isEmpty() ? upperId(QUuid::createUuid()) : event.id;
        icalcomponent_set_uid(stored, id.toUtf8().constData());
        icalcomponent_add_component(m_calendar, stored);
        m_byId.insert(id, stored);
    }
    IcsCalendarStoreFile::setText(stored, ICAL_SUMMARY_PROPERTY, event.title, icalproperty_new_summary);
    IcsCalendarStoreFile::setText(stored, ICAL_DESCRIPTION_PROPERTY, event.notes,
                                  icalproperty_new_description);
    IcsCalendarStoreFile::setText(stored, ICAL_URL_PROPERTY, event.url, icalproperty_new_url);
    IcsCalendarStoreFile::setDay(stored, ICAL_DTSTART_PROPERTY, event.day, icalproperty_new_dtstart);
    IcsCalendarStoreFile::setDay(stored, ICAL_DTEND_PROPERTY, event.end, icalproperty_new_dtend);
    IcsCalendarStoreFile::removeAll(stored, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(
        stored, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    m_dirty = true;
    return true;
}

bool IcsCalendarStore::removeEvent(const QString& calendarId, const QString& eventId) {
    if (!isOwn(calendarId) || calendarId != m_loadedPath || !m_calendar)
        return false;
    icalcomponent* stored = m_byId.take(eventId);
    if (!stored)
        return false;
    icalcomponent_remove_component(m_calendar, stored);
    icalcomponent_free(stored);
    m_dirty = true;
    return true;
}

bool IcsCalendarStore::commit() {
    if (!m_dirty || !m_calendar)
        return true;
    if (!isOwn(m_loadedPath) || !IcsCalendarStoreFile::writeCalendar(m_loadedPath, m_calendar))
        return false;
    m_dirty = false;
    return true;
}
