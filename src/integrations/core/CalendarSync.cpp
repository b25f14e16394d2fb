#include "integrations/core/CalendarSync.h"

#include "integrations/core/CalendarStore.h"
#include "integrations/core/IcsCalendarStore.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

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
    event.title = item.title;
    event.notes = item.notes;
    event.day = item.date.toLocalTime().date();
    const QDate next = event.day.addDays(1);
    event.end = next.isValid() ? std::optional<QDate>(next) : std::nullopt;
    event.url = urlFor(item);
    return event;
}

bool matches(const CalendarEvent& event, const CalendarItem& item) {
    return event.title && *event.title == item.title && event.notes && *event.notes == item.notes &&
           event.day == item.date.toLocalTime().date();
}

} // namespace CalendarSyncFile
} // namespace

using namespace CalendarSyncFile;

CalendarSync::CalendarSync(std::unique_ptr<CalendarStore> calendars, QSettings& settings, QObject* parent)
    : QObject(parent), m_calendars(std::move(calendars)), m_settings(settings) {
    m_pending.setSingleShot(true);
    m_pending.setInterval(syncDelayMs);
    connect(&m_pending, &QTimer::timeout, this, [this] {
        if (m_store)
            syncNow(*m_store);
    });
}

CalendarSync::~CalendarSync() = default;

CalendarSync& CalendarSync::shared() {
    static QSettings settings;
    static CalendarSync* sync =
        new CalendarSync(std::make_unique<IcsCalendarStore>([] {
                             Store* store = Store::current();
                             return store ? IcsCalendarStore::pathIn(store->folder()) : QString();
                         }),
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

std::optional<QString> CalendarSync::calendar() {
    const QString remembered = calendarId();
    if (!remembered.isEmpty() && m_calendars->hasCalendar(remembered))
        return remembered;
    std::optional<QString> id = m_calendars->calendarTitled(QLatin1String(title));
    if (!id)
        id = m_calendars->createCalendar(QLatin1String(title));
    if (id)
        m_settings.setValue(QLatin1String(calendarIdKey), *id);
    return id;
}

void CalendarSync::syncNow(Store& store) {
    if (!enabled())
        return;
    if (!m_calendars->hasAccess()) {
        setStatus(QStringLiteral(
            "Tamrel Studio doesn't have access to the calendar. Allow it in your desktop's settings."));
        return;
    }
    const std::optional<QString> id = calendar();
    if (!id) {
        setStatus(QStringLiteral("The Tamrel Studio calendar couldn't be created."));
        return;
    }
    const Database& db = store.db();
    const QList<CalendarItem> plan =
        CalendarPlan::items(db, db.settings.meId, CalendarPlan::tasksFromText(tasksSetting()), invoices());
    QHash<QString, CalendarItem> byKey;
    for (const CalendarItem& item : plan)
        if (!byKey.contains(item.key))
            byKey.insert(item.key, item);

    // Every event of the file, whatever its date, so an item far off is matched, not made again.
    int changes = 0;
    QSet<QString> seen;
    for (const CalendarEvent& event : m_calendars->events(*id)) {
        const QString key = event.url ? keyOf(*event.url) : QString();
        if (!event.url || !byKey.contains(key) || seen.contains(key)) {
            m_calendars->removeEvent(*id, event.id);
            ++changes;
            continue;
        }
        seen.insert(key);
        const CalendarItem& item = byKey[key];
        if (matches(event, item))
            continue;
        m_calendars->saveEvent(*id, filled(event, item));
        ++changes;
    }
    // One event per key: a key the plan holds twice is made once.
    for (const CalendarItem& item : plan) {
        if (seen.contains(item.key))
            continue;
        seen.insert(item.key);
        m_calendars->saveEvent(*id, filled(CalendarEvent(), item));
        ++changes;
    }
    if (changes > 0)
        m_calendars->commit();

    const qsizetype count = plan.size();
    setStatus(QString::number(count) + (count == 1 ? QStringLiteral(" date") : QStringLiteral(" dates")) +
              QStringLiteral(" in the “Tamrel Studio” calendar · updated ") +
              QLocale().toString(Clock::now().toLocalTime().time(), QLocale::ShortFormat));
}

void CalendarSync::removeCalendar() {
    const QString id = calendarId();
    if (!id.isEmpty() && m_calendars->hasCalendar(id))
        m_calendars->removeCalendar(id);
    m_settings.setValue(QLatin1String(calendarIdKey), QString());
    setStatus(QString());
}
