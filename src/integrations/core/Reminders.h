#pragma once

#include "integrations/core/NotificationCentre.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class QSettings;
class Store;
struct Database;
struct Invoice;
struct Project;
struct ScheduledPayment;

// The program's notifications: a summary once a day, a note when new recurring drafts are ready,
// and 9:00 reminders on the days recurring invoices and part payments fall due. The desktop's
// notification service keeps nothing for later, so the dated ones are timers while the program
// runs, and those of today whose 9:00 passed while it was closed are shown when it starts.
class Reminders : public QObject {
    Q_OBJECT
public:
    using Note = ReminderNote;
    // A notification to show at `date` (9:00 on its day).
    struct Dated {
        QString id; // "dated-recurring-<ID>-yyyymmdd" or "dated-payment-<ID>-yyyymmdd"
        QDateTime date;
        Note note;
        friend bool operator==(const Dated&, const Dated&) = default;
    };

    static constexpr int scheduleDelayMs = 2000;
    static constexpr int tickMs = 1800 * 1000;
    static constexpr int maxDated = 40;
    static constexpr int horizonDays = 60;
    // A dated timer waits at most this long, so a wait the computer slept through ends soon after.
    static constexpr int longestWaitMs = 15 * 60 * 1000;

    static constexpr char enabledKey[] = "remindersEnabled";
    static constexpr char lastDayKey[] = "remindersLastDay";
    static constexpr char notifiedDraftsKey[] = "remindersNotifiedDrafts";
    static constexpr char deliveredKey[] = "remindersDeliveredDated";

    // `settings` holds the preferences; log-only writes lines through `log` instead of notifying.
    Reminders(QSettings& settings, bool logOnly, QObject* parent = nullptr);
    ~Reminders() override;

    // The process's one engine: user settings, log-only when TAMREL_LOG_REMINDERS is present.
    static Reminders& shared();
    static bool logOnlyFromEnvironment();

    // Makes `centre` where notifications go and clicks come from (never in log-only mode).
    void installDelegate(NotificationCentre* centre);
    void setLog(std::function<void(const QByteArray&)> log) { m_log = std::move(log); }

    bool logOnly() const { return m_logOnly; }
    bool enabled() const;
    void setEnabled(bool on);
    double lastDay() const;
    bool started() const { return m_started; }

    // The route of the last clicked notification until the window takes it.
    std::optional<QString> pendingRoute() const { return m_pendingRoute; }
    std::optional<QString> takePendingRoute();

    void start(Store& store);
    void check(Store& store);
    // The half-hourly work once started: due recurring drafts are made, then check().
    void tick();
    void schedule(Store& store);
    void post(const QString& id, const Note& note);
    void replaceDated(const QList<Dated>& items);
    // The computer woke up: dated reminders whose time came while it slept are shown now.
    void resumed();

    // What is waiting: the dated list of the last rebuild, the timers.
    const QList<Dated>& dated() const { return m_dated; }
    const QTimer& scheduleTimer() const { return m_scheduleWork; }
    const QTimer& tickTimer() const { return m_tick; }
    const QTimer& datedTimer() const { return m_datedTimer; }

    // Pure wording of the notes; see the sources for each group's rules.
    static std::optional<Note> summary(const Database& db, const std::optional<QUuid>& meId,
                                       const QDateTime& today);
    static std::optional<Note> draftsNote(const QList<Invoice>& drafts, const Database& db);
    static QList<Invoice> recurringDrafts(const Database& db);
    static QList<std::pair<Project, ScheduledPayment>> paymentsDue(const Database& db,
                                                                   const QDateTime& before);
    static QString list(const QStringList& phrases);
    // The dated reminders after `now` and before 60 days on, earliest first, at most 40.
    static QList<Dated> datedItems(const Database& db, const QDateTime& now);
    // Today's dated reminders whose 9:00 is not after `now`.
    static QList<Dated> dueToday(const Database& db, const QDateTime& now);
    // The start of the local day of `moment`, in seconds since 1970.
    static double dayKey(const QDateTime& moment);
    static QString dailyId(double dayKey);

public Q_SLOTS:
    // The system's going to sleep (true) or waking (false).
    void sleepChanged(bool sleeping);

Q_SIGNALS:
    void pendingRouteChanged();
    // A notification was clicked: the window comes to the front.
    void raiseRequested();

private:
    void clicked(const QString& route);
    void rebuild(Store& store);
    void deliverDue(const QList<Dated>& items);
    void armDated();
    QStringList delivered() const;

    QSettings& m_settings;
    const bool m_logOnly;
    std::function<void(const QByteArray&)> m_log;
    QPointer<NotificationCentre> m_centre;
    QPointer<Store> m_store;
    std::optional<QString> m_pendingRoute;
    bool m_started = false;
    QTimer m_tick;
    QTimer m_scheduleWork;
    QTimer m_datedTimer;
    QList<Dated> m_dated;
};
