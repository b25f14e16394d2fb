#include "integrations/core/CalendarSync.h"

#include "integrations/core/CalendarStore.h"
#include "integrations/core/IcsCalendarStore.h"
#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/core/HexColor.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSettings>
#include <QUrl>

namespace {
namespace CalendarSyncFile {

// The item's key in the event's URL ("vedoverevuze://calendar/" and the key); none when the
// text is no valid URL.
std::optional<QString> urlFor(const CalendarItem& item) {
    const QString text = QLatin1String(CalendarSync::urlPrefix) + item.key;
    return QUrl(text, QUrl::StrictMode).isValid() ? std::optional<QString>(text) : std::nullopt;
}

QString keyOf(const QString& url) {
    return QString(url).remove(QLatin1String(CalendarSync::urlPrefix));
}

CalendarEvent filled(CalendarEvent event, const CalendarItem& item) {
    event.title = calendarText(item.title);
    event.notes = calendarText(item.notes);
    event.day = item.date.toLocalTime().date();
    const QDate next = event.day.addDays(1);
    event.end = next.isValid() ? std::optional<QDate>(next) : std::nullopt;
    event.url = urlFor(item);
    return event;
}

bool matches(const CalendarEvent& event, const CalendarItem& item) {
    // Compared as the calendar holds them, so a text it can't hold whole isn't written at every sync.
    return event.title && *event.title == calendarText(item.title) && event.notes &&
           *event.notes == calendarText(item.notes) && event.day == item.date.toLocalTime().date();
}

} // namespace CalendarSyncFile
} // namespace

CalendarSync::CalendarSync(std::unique_ptr<CalendarStore> calendars, QSettings& settings, QObject* parent)
    : QObject(parent), m_calendars(std::move(calendars)), m_settings(settings), m_colour(HexColor::accent()) {
    m_worker.setMaxThreadCount(1);
    m_pending.setSingleShot(true);
    m_pending.setInterval(syncDelayMs);
    connect(&m_pending, &QTimer::timeout, this, [this] {
        if (m_store)
            syncNow(*m_store);
    });
}

CalendarSync::~CalendarSync() {
    m_worker.waitForDone();
}

CalendarSync& CalendarSync::shared() {
    static QSettings settings;
    // The data folder is the live store's, the same for the life of the process.
    static CalendarSync* sync = new CalendarSync(
        std::make_unique<IcsCalendarStore>(
            Store::current() ? IcsCalendarStore::pathIn(Store::current()->folder()) : QString()),
        settings);
    return *sync;
}

bool CalendarSync::enabled() const {
    return m_settings.value(QLatin1String(enabledKey), false).toBool();
}

void CalendarSync::setEnabled(bool on) {
    m_settings.setValue(QLatin1String(enabledKey), on);
}

QString CalendarSync::tasksSetting() const {
    return m_settings.value(QLatin1String(tasksKey), QStringLiteral("Mine")).toString();
}

void CalendarSync::setTasksSetting(const QString& text) {
    m_settings.setValue(QLatin1String(tasksKey), text);
}

bool CalendarSync::invoices() const {
    return m_settings.value(QLatin1String(invoicesKey), true).toBool();
}

void CalendarSync::setInvoices(bool on) {
    m_settings.setValue(QLatin1String(invoicesKey), on);
}

QString CalendarSync::calendarId() const {
    return m_settings.value(QLatin1String(calendarIdKey)).toString();
}

void CalendarSync::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void CalendarSync::scheduleSync(Store& store) {
    if (!enabled())
        return;
    m_store = &store;
    m_pending.start();
}

bool CalendarSync::requestAccess() {
    return m_calendars->hasAccess();
}

CalendarSync::Outcome CalendarSync::run(CalendarStore& calendars, const Database& db,
                                        const QString& remembered, CalendarTasks tasks, bool invoices,
                                        const QColor& colour) {
    Outcome outcome;
    if (!calendars.hasAccess()) {
        outcome.result = Outcome::noAccess;
        return outcome;
    }
    std::optional<QString> id;
    if (!remembered.isEmpty() && calendars.hasCalendar(remembered))
        id = remembered;
    if (!id)
        id = calendars.calendarTitled(QLatin1String(title));
    if (!id)
        id = calendars.createCalendar(QLatin1String(title));
    if (!id) {
        outcome.result = Outcome::noCalendar;
        outcome.notice = calendars.takeNotice();
        return outcome;
    }
    outcome.calendarId = *id;

    const QList<CalendarItem> plan = CalendarPlan::items(db, db.settings.meId, tasks, invoices);
    outcome.dates = plan.size();
    QHash<QString, CalendarItem> byKey;
    for (const CalendarItem& item : plan)
        if (!byKey.contains(item.key))
            byKey.insert(item.key, item);

    // Every event of the calendar, whatever its date, so an item far off is matched, not made again.
    int changes = 0;
    QSet<QString> seen;
    const QList<CalendarEvent> existing = calendars.events(*id);
    // Coloured as the accent is now, so a new accent reaches a calendar made under the old one.
    const QColor stored = calendars.colour(*id);
    if (colour.isValid() && (!stored.isValid() || stored.rgb() != colour.rgb()) &&
        calendars.setColour(*id, colour))
        ++changes;
    for (const CalendarEvent& event : existing) {
        const QString key = event.url ? CalendarSyncFile::keyOf(*event.url) : QString();
        if (!event.url || !byKey.contains(key) || seen.contains(key)) {
            calendars.removeEvent(*id, event.id);
            ++changes;
            continue;
        }
        seen.insert(key);
        const CalendarItem& item = byKey[key];
        if (CalendarSyncFile::matches(event, item))
            continue;
        calendars.saveEvent(*id, CalendarSyncFile::filled(event, item));
        ++changes;
    }
    // One event per key: a key the plan holds twice is made once.
    for (const CalendarItem& item : plan) {
        if (seen.contains(item.key))
            continue;
        seen.insert(item.key);
        calendars.saveEvent(*id, CalendarSyncFile::filled(CalendarEvent(), item));
        ++changes;
    }
    if (changes > 0)
        calendars.commit();
    outcome.notice = calendars.takeNotice();
    return outcome;
}

void CalendarSync::syncNow(Store& store) {
    if (!enabled())
        return;
    // The workspace as it is now (its records are shared, not copied) goes to the sync's thread;
    // what it finds comes back here.
    const Database db = store.db();
    const QString remembered = calendarId();
    const CalendarTasks tasks = CalendarPlan::tasksFromText(tasksSetting());
    const bool withInvoices = invoices();
    const int generation = m_generation;
    const QColor colour = m_colour;
    CalendarStore* calendars = m_calendars.get();
    ++m_running;
    m_worker.start([this, calendars, db, remembered, tasks, withInvoices, colour, generation] {
        const Outcome outcome = run(*calendars, db, remembered, tasks, withInvoices, colour);
        QMetaObject::invokeMethod(
            this, [this, outcome, generation] { finish(outcome, generation); }, Qt::QueuedConnection);
    });
}

void CalendarSync::finish(const Outcome& outcome, int generation) {
    --m_running;
    // The calendar was removed since this sync started: what it found is no longer so.
    if (generation == m_generation) {
        if (outcome.calendarId)
            m_settings.setValue(QLatin1String(calendarIdKey), *outcome.calendarId);
        QString status;
        switch (outcome.result) {
        case Outcome::noAccess:
            status = QStringLiteral(
                "Tamrel Studio doesn't have access to the calendar. Allow it in your desktop's settings.");
            break;
        case Outcome::noCalendar:
            status = QStringLiteral("The Tamrel Studio calendar couldn't be created.");
            break;
        case Outcome::synced:
            status = Fmt::count(outcome.dates, QStringLiteral("date")) +
                     QStringLiteral(" in the “Tamrel Studio” calendar · updated ") +
                     QLocale().toString(Clock::now().toLocalTime().time(), QLocale::ShortFormat);
            break;
        }
        // What the store had to do comes first, so the line says why as well as what.
        setStatus(outcome.notice.isEmpty() ? status : outcome.notice + u' ' + status);
    }
    Q_EMIT synced();
}

void CalendarSync::waitForWork() {
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CalendarSync::removeCalendar() {
    const QString id = calendarId();
    ++m_generation;
    m_settings.setValue(QLatin1String(calendarIdKey), QString());
    setStatus(QString());
    // After any sync still running, on the same thread.
    CalendarStore* calendars = m_calendars.get();
    m_worker.start([calendars, id] {
        if (!id.isEmpty() && calendars->hasCalendar(id))
            calendars->removeCalendar(id);
    });
}
