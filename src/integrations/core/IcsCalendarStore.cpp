#include "integrations/core/IcsCalendarStore.h"

#include "integrations/core/UpperId.h"
#include "model/core/Clock.h"
#include "store/core/OwnerOnly.h"

#include <libical/ical.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace IcsCalendarStoreFile {

const char calendarNameProperty[] = "X-WR-CALNAME";
const char appleColourProperty[] = "X-APPLE-CALENDAR-COLOR";

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Whether the calendar's folder is a real folder of the user's (never a link); false with errno
// ENOENT when it isn't there yet.
bool ownFolder(const QString& folder) {
    struct stat info {};
    if (::lstat(nativePath(folder).constData(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
        return true;
    errno = EEXIST;
    return false;
}

// Whether a line's name (before ':' or ';', as the parser reads it) is `name`, in any case.
bool named(const QByteArray& head, const char* name) {
    const qsizetype size = qsizetype(qstrlen(name));
    return head.size() > size && (head[size] == ':' || head[size] == ';') &&
           qstrnicmp(head.constData(), name, size) == 0;
}

// Whether the text stays within the caps libical is given: each line (folded lines joined, as the
// parser joins them) and the nesting of BEGIN/END, counted before anything is parsed. Its recursion
// and its joining of long lines would otherwise let one planted file crash the program or hold a
// worker for minutes.
bool withinCaps(const QByteArray& text) {
    constexpr qsizetype headBytes = 6; // enough for "BEGIN:" or "END;"
    qsizetype line = 0;
    QByteArray head; // the start of the line, folds joined
    int depth = 0;
    const auto lineEnded = [&] {
        if (named(head, "BEGIN"))
            return ++depth <= IcsCalendarStore::maxDepth;
        if (named(head, "END") && depth > 0)
            --depth;
        return true;
    };
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView physical(text.constData() + at, end - at);
        if (physical.endsWith('\r'))
            physical.chop(1);
        at = end + 1;
        const bool folded = !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t');
        if (folded) {
            physical = physical.sliced(1);
            line += physical.size();
        } else {
            if (!lineEnded())
                return false;
            head.clear();
            line = physical.size();
        }
        if (line > IcsCalendarStore::maxLineBytes)
            return false;
        if (head.size() < headBytes)
            head.append(physical.first(qMin(physical.size(), headBytes - head.size())));
    }
    return lineEnded();
}

} // namespace IcsCalendarStoreFile
} // namespace

// What is at the calendar's path. Read without following a link, and parsed only when it is a
// plain file of the user's within the caps.
struct IcsCalendarStore::Reading {
    enum Kind {
        missing,  // nothing there (or no folder yet)
        refused,  // the folder is a link or isn't the user's: nothing is read or written there
        unusable, // something is there that isn't our calendar file: a link, another's file, too
                  // big, too deeply nested, not a calendar
        found     // our calendar, parsed
    } kind = missing;
    icalcomponent* calendar = nullptr; // owned by the reading until taken
};

IcsCalendarStore::Reading IcsCalendarStore::read() const {
    Reading reading;
    if (!IcsCalendarStoreFile::ownFolder(QFileInfo(m_path).absolutePath())) {
        reading.kind = errno == ENOENT ? Reading::missing : Reading::refused;
        return reading;
    }
    // No following a link; no waiting on a pipe planted in its place.
    const int fd = ::open(IcsCalendarStoreFile::nativePath(m_path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reading.kind = errno == ENOENT ? Reading::missing : Reading::unusable;
        return reading;
    }
    reading.kind = Reading::unusable;
    struct stat info {};
    QByteArray text;
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                 info.st_size <= maxFileBytes;
    if (whole) {
        text.reserve(info.st_size + 1);
        // Up to one byte over the cap, which tells a file that grew since fstat.
        char buffer[1 << 16];
        while (text.size() <= maxFileBytes) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            whole = got >= 0;
            if (got <= 0)
                break;
            text.append(buffer, got);
        }
    }
    ::close(fd);
    if (!whole || text.size() > maxFileBytes || !IcsCalendarStoreFile::withinCaps(text))
        return reading;
    icalcomponent* parsed = icalparser_parse_string(text.constData());
    if (!parsed)
        return reading;
    if (icalcomponent_isa(parsed) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(parsed);
        return reading;
    }
    reading.kind = Reading::found;
    reading.calendar = parsed;
    return reading;
}

namespace {
namespace IcsCalendarStoreFile {

icalproperty* xProperty(icalcomponent* calendar, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY))
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return p;
    return nullptr;
}

QString calendarName(icalcomponent* calendar) {
    icalproperty* name = xProperty(calendar, calendarNameProperty);
    return name ? QString::fromUtf8(icalproperty_get_x(name)) : QString();
}

// Writes the calendar at `path` only into a real folder of the user's, over nothing or over a
// plain file of the user's: never through a link.
bool writeCalendar(const QString& path, icalcomponent* calendar) {
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath(), ExistingFolder::mustBeOwn))
        return false;
    if (!isFreeOrOwnFile(path))
        return false;
    char* text = icalcomponent_as_ical_string_r(calendar);
    const bool ok = text && !writeOwnerOnlyFile(path, QByteArray(text));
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
        icalcomponent_add_property(event, make(calendarText(*value).toUtf8().constData()));
}

void setDay(icalcomponent* event, icalproperty_kind kind, const std::optional<QDate>& day,
            icalproperty* (*make)(icaltimetype)) {
    removeAll(event, kind);
    if (day && day->isValid())
        icalcomponent_add_property(event, make(dateValue(*day)));
}

} // namespace IcsCalendarStoreFile
} // namespace

QString IcsCalendarStore::cssName(const QColor& colour) {
    const QColor wanted = colour.toRgb();
    QString nearest;
    double best = std::numeric_limits<double>::max();
    for (const QString& name : QColor::colorNames()) {
        const QColor named = QColor::fromString(name);
        if (name == u"transparent" || named.alpha() != 255)
            continue;
        // Weighted by the mean red, which follows the eye more closely than plain RGB distance.
        const double redMean = (wanted.red() + named.red()) / 2.0;
        const double r = wanted.red() - named.red();
        const double g = wanted.green() - named.green();
        const double b = wanted.blue() - named.blue();
        const double distance = (2 + redMean / 256) * r * r + 4 * g * g + (2 + (255 - redMean) / 256) * b * b;
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

QString calendarText(const QString& text) {
    QString out = text.left(IcsCalendarStore::maxTextLength);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    out.removeIf(
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7f; });
    return out;
}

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
    forgetChecked();
}

void IcsCalendarStore::forgetChecked() const {
    if (m_checked)
        icalcomponent_free(m_checked);
    m_checked = nullptr;
}

IcsCalendarStore::Reading IcsCalendarStore::check() const {
    forgetChecked();
    Reading reading = read();
    // Kept for events(), which follows at once in a sync, so the file is parsed once.
    if (reading.kind == Reading::found)
        m_checked = std::exchange(reading.calendar, nullptr);
    return reading;
}

bool IcsCalendarStore::hasCalendar(const QString& id) const {
    return isOwn(id) && check().kind == Reading::found;
}

std::optional<QString> IcsCalendarStore::calendarTitled(const QString& title) const {
    if (check().kind != Reading::found)
        return std::nullopt;
    // Only the user's own file is ever read, and read() checked that.
    return IcsCalendarStoreFile::calendarName(m_checked) == title ? std::optional<QString>(path())
                                                                  : std::nullopt;
}

bool IcsCalendarStore::keepAside() {
    struct stat info {};
    if (::lstat(IcsCalendarStoreFile::nativePath(m_path).constData(), &info) != 0)
        return errno == ENOENT;
    // The link itself is renamed, never what it points at; a name already taken is never replaced.
    const QString copy = unreadableCopyPath(m_path, Clock::now().toSecsSinceEpoch());
    if (::renameat2(AT_FDCWD, IcsCalendarStoreFile::nativePath(m_path).constData(), AT_FDCWD,
                    IcsCalendarStoreFile::nativePath(copy).constData(), RENAME_NOREPLACE) != 0) {
        m_notice =
            QStringLiteral("The calendar file couldn't be used or kept aside, so it was left as it is.");
        return false;
    }
    m_notice = QStringLiteral("The calendar file couldn't be used, so it was kept aside as “") +
               QFileInfo(copy).fileName() + QStringLiteral("” and a new one written.");
    return true;
}

std::optional<QString> IcsCalendarStore::createCalendar(const QString& title) {
    drop();
    const QString own = path();
    if (!makeOwnerOnlyFolder(QFileInfo(own).absolutePath(), ExistingFolder::mustBeOwn)) {
        if (errno == EEXIST)
            m_notice = QStringLiteral(
                "The calendar's folder is a link or isn't yours, so nothing was written there.");
        return std::nullopt;
    }
    // Whatever is there isn't a calendar this store could use, or it would have been found: keep it.
    if (!keepAside())
        return std::nullopt;
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Tamrel Studio//Calendar//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = icalproperty_new_x(calendarText(title).toUtf8().constData());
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
    icalcomponent* checked = std::exchange(m_checked, nullptr);
    drop();
    QList<CalendarEvent> out;
    if (!isOwn(calendarId)) {
        if (checked)
            icalcomponent_free(checked);
        return out;
    }
    m_calendar = checked ? checked : read().calendar;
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

QColor IcsCalendarStore::colour(const QString& calendarId) const {
    if (!isOwn(calendarId) || calendarId != m_loadedPath || !m_calendar)
        return QColor();
    // Both lines or none: a calendar missing either is given its colour again.
    icalproperty* hex =
        IcsCalendarStoreFile::xProperty(m_calendar, IcsCalendarStoreFile::appleColourProperty);
    icalproperty* named = icalcomponent_get_first_property(m_calendar, ICAL_COLOR_PROPERTY);
    if (!hex || !named)
        return QColor();
    const QColor found = QColor::fromString(QString::fromUtf8(icalproperty_get_x(hex)));
    if (!found.isValid() || QString::fromUtf8(icalproperty_get_color(named)) != cssName(found))
        return QColor();
    return found;
}

bool IcsCalendarStore::setColour(const QString& calendarId, const QColor& colour) {
    if (!isOwn(calendarId) || calendarId != m_loadedPath || !m_calendar || !colour.isValid())
        return false;
    IcsCalendarStoreFile::removeAll(m_calendar, ICAL_COLOR_PROPERTY);
    while (icalproperty* old =
               IcsCalendarStoreFile::xProperty(m_calendar, IcsCalendarStoreFile::appleColourProperty)) {
        icalcomponent_remove_property(m_calendar, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(m_calendar, icalproperty_new_color(cssName(colour).toLatin1().constData()));
    icalproperty* hex =
        icalproperty_new_x(colour.toRgb().name(QColor::HexRgb).toUpper().toLatin1().constData());
    icalproperty_set_x_name(hex, IcsCalendarStoreFile::appleColourProperty);
    icalcomponent_add_property(m_calendar, hex);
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

QString IcsCalendarStore::takeNotice() {
    return std::exchange(m_notice, QString());
}
