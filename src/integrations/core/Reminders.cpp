/*
 * Turns the store's state into notifications by two routes. check() posts the daily summary and
 * the note on new recurring drafts; the dated reminders wait in m_dated and deliverDue() posts
 * them when a single-shot timer fires. start() must come first: it sets the store, starts the
 * half-hourly tick and lets schedule() work. What was already shown is remembered in the settings
 * rather than in memory, so a restart doesn't repeat it. In log-only mode post() and
 * replaceDated() write lines instead, and the dated timer is never armed.
 */
#include "integrations/core/Reminders.h"

#include "documents/core/DocumentDate.h"
#include "integrations/core/UpperId.h"
#include "invoicing/core/Recurring.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

#include <QSettings>

#include <cstdio>

namespace {
namespace RemindersFile {

void writeToStandardError(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The day stamp at the end of a dated id ("…-20270115").
QString stampOf(const QString& id) {
    // The stamp has a fixed width with the year first, so comparing two as text orders them by
    // day: "20270115" < "20270201".
    return id.right(8);
}

} // namespace RemindersFile
} // namespace

Reminders::Reminders(QSettings& settings, bool logOnly, QObject* parent)
    : QObject(parent), m_settings(settings), m_logOnly(logOnly), m_log(RemindersFile::writeToStandardError) {
    m_tick.setInterval(tickMs);
    m_scheduleWork.setSingleShot(true);
    m_scheduleWork.setInterval(scheduleDelayMs);
    m_datedTimer.setSingleShot(true);
    connect(&m_scheduleWork, &QTimer::timeout, this, [this] {
        if (m_store)
            rebuild(*m_store);
    });
    connect(&m_tick, &QTimer::timeout, this, &Reminders::tick);
    connect(&m_datedTimer, &QTimer::timeout, this, [this] { deliverDue(m_dated); });
}

Reminders::~Reminders() = default;

Reminders& Reminders::shared() {
    static QSettings settings;
    // Never deleted, so its timers aren't destroyed among the statics after main() has returned.
    static Reminders* reminders = new Reminders(settings, logOnlyFromEnvironment());
    return *reminders;
}

bool Reminders::logOnlyFromEnvironment() {
    return qEnvironmentVariableIsSet("TAMREL_LOG_REMINDERS");
}

void Reminders::installDelegate(NotificationCentre* centre) {
    // Connecting the same centre a second time would run clicked() twice for one click.
    if (m_logOnly || !centre || centre == m_centre)
        return;
    if (m_centre)
        disconnect(m_centre, nullptr, this, nullptr);
    m_centre = centre;
    connect(centre, &NotificationCentre::activated, this, &Reminders::clicked);
}

bool Reminders::enabled() const {
    return m_settings.value(QLatin1String(enabledKey), true).toBool();
}

// Stores the choice and stops no timer: check(), rebuild() and deliverDue() each read enabled()
// again when they run.
void Reminders::setEnabled(bool on) {
    m_settings.setValue(QLatin1String(enabledKey), on);
    if (on && !m_logOnly && m_centre)
        m_centre->requestPermission();
}

double Reminders::lastDay() const {
    return m_settings.value(QLatin1String(lastDayKey), 0.0).toDouble();
}

std::optional<QString> Reminders::takePendingRoute() {
    // Emptied before the signal, so a slot that reads or takes the route again finds none.
    std::optional<QString> route = std::exchange(m_pendingRoute, std::nullopt);
    if (route)
        Q_EMIT pendingRouteChanged();
    return route;
}

void Reminders::clicked(const QString& route) {
    Q_EMIT raiseRequested();
    // A click without a route still raises the window, and leaves an earlier route pending.
    if (route.isEmpty())
        return;
    m_pendingRoute = route;
    Q_EMIT pendingRouteChanged();
}

void Reminders::start(Store& store) {
    m_started = true;
    m_store = &store;
    if (!m_logOnly && m_centre && enabled())
        m_centre->requestPermission();
    check(store);
    schedule(store);
    // The list from rebuild() holds only times after now. Opened at 11:00, today's 9:00 items
    // would be missing from it, so they are shown here; deliverDue() skips those an earlier run
    // already showed.
    if (!m_logOnly && enabled())
        deliverDue(dueToday(store.db(), Clock::now()));
    m_tick.start();
}

void Reminders::tick() {
    if (!m_store)
        return;
    // Comes before check(), so drafts made by this tick can be announced by it too.
    Recurring::generateInvoices(*m_store, Clock::now());
    check(*m_store);
}

void Reminders::check(Store& store) {
    if (!enabled())
        return;
    const Database& db = store.db();
    const QDateTime now = Clock::now();
    const double today = dayKey(now);
    bool posted = false;
    // Log-only neither heeds nor stores the last day, so there each check() logs the summary. With
    // nothing to sum up the day stays unmarked, and a later check on the same day tries again.
    if (m_logOnly || lastDay() != today) {
        if (const std::optional<Note> note = summary(db, db.settings.meId, now)) {
            post(dailyId(today), *note);
            if (!m_logOnly)
                m_settings.setValue(QLatin1String(lastDayKey), today);
            posted = true;
        }
    }
    const QList<Invoice> drafts = recurringDrafts(db);
    // With A and B stored and B and C present now, only C is fresh and B, C are stored: ids of
    // drafts that are gone drop out.
    const QStringList notified = m_settings.value(QLatin1String(notifiedDraftsKey)).toStringList();
    QList<Invoice> fresh;
    QStringList ids;
    for (const Invoice& draft : drafts) {
        const QString id = upperId(draft.id);
        ids << id;
        if (!notified.contains(id, Qt::CaseInsensitive))
            fresh.append(draft);
    }
    // A summary just posted takes the place of this note. The ids are stored below either way, so
    // those drafts aren't announced at the next tick.
    if (!posted)
        if (const std::optional<Note> note = draftsNote(fresh, db))
            post(QStringLiteral("drafts-") + upperId(QUuid::createUuid()), *note);
    m_settings.setValue(QLatin1String(notifiedDraftsKey), ids);
    armDated();
}

void Reminders::schedule(Store& store) {
    if (!m_started)
        return;
    m_store = &store;
    // Starting a running timer restarts it, so a burst of changes ends in one rebuild, 2 s after
    // the last.
    m_scheduleWork.start();
}

void Reminders::rebuild(Store& store) {
    // Switched off, the empty list replaces the old one and leaves armDated() nothing to wait for.
    replaceDated(enabled() ? datedItems(store.db(), Clock::now()) : QList<Dated>());
}

void Reminders::post(const QString& id, const Note& note) {
    if (m_logOnly) {
        m_log((QStringLiteral("REMINDER: ") + note.title + QStringLiteral(" | ") + note.body +
               QStringLiteral(" | ") + note.route + u'\n')
                  .toUtf8());
        return;
    }
    if (m_centre)
        m_centre->post(id, note);
}

void Reminders::replaceDated(const QList<Dated>& items) {
    if (m_logOnly) {
        for (const Dated& item : items)
            m_log((QStringLiteral("SCHEDULED: ") + DocumentDate::abbreviatedDate(item.date) +
                   QStringLiteral(" | ") + item.note.title + QStringLiteral(" | ") + item.note.body + u'\n')
                      .toUtf8());
        return;
    }
    m_dated = items;
    armDated();
}

void Reminders::resumed() {
    deliverDue(m_dated);
}

void Reminders::sleepChanged(bool sleeping) {
    if (!sleeping)
        resumed();
}

QStringList Reminders::delivered() const {
    return m_settings.value(QLatin1String(deliveredKey)).toStringList();
}

// Shows the items of today whose time has come and that were not shown yet, remembers them
// (ids of past days are dropped), then waits for the next one.
void Reminders::deliverDue(const QList<Dated>& items) {
    if (!enabled()) {
        m_datedTimer.stop();
        return;
    }
    const QDateTime now = Clock::now();
    const QDate today = now.toLocalTime().date();
    const QString todayStamp = today.toString(QStringLiteral("yyyyMMdd"));
    QStringList shown;
    for (const QString& id : delivered())
        if (RemindersFile::stampOf(id) >= todayStamp)
            shown << id;
    for (const Dated& item : items) {
        // An id added to shown in this loop counts too, so an item listed twice is posted once.
        if (item.date > now || item.date.toLocalTime().date() != today || shown.contains(item.id))
            continue;
        post(item.id, item.note);
        shown << item.id;
    }
    // Must be stored before armDated(), which reads the list back: an item just posted would
    // otherwise be armed again with no wait.
    m_settings.setValue(QLatin1String(deliveredKey), shown);
    armDated();
}

// Relies on m_dated being earliest first: the first item neither shown nor of a past day is the
// next one due.
void Reminders::armDated() {
    m_datedTimer.stop();
    if (m_logOnly)
        return;
    const QDateTime now = Clock::now();
    const QDate today = now.toLocalTime().date();
    const QStringList shown = delivered();
    for (const Dated& item : m_dated) {
        // A day gone by is not shown late.
        if (shown.contains(item.id) || item.date.toLocalTime().date() < today)
            continue;
        const qint64 wait = now.msecsTo(item.date);
        // At 8:00 a 9:00 item is 3,600,000 ms away but the timer gets 900,000; at 8:15
        // deliverDue() posts nothing and arms again. A time already passed gives 0. The upper
        // bound also keeps the int from overflowing, as 60 days are 5,184,000,000 ms.
        m_datedTimer.start(int(qBound<qint64>(0, wait, qint64(longestWaitMs))));
        return;
    }
}
