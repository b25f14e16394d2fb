/*
 * Tests how CalendarSync brings a calendar into line with the planned dates, using a fake calendar
 * store in memory. A Fixture ties a store, user settings and the sync together and stops the clock
 * at a fixed time. A test changes the store, the settings or the calendar, runs a sync to its end,
 * and then compares the committed events, the call counters and the status text. The fake keeps
 * edits apart from committed events, so a sync that forgets to commit is noticed.
 */
#include "TestSupport.h"

#include "integrations/core/CalendarStore.h"
#include "integrations/core/CalendarSync.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

#include <QMap>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace CalendarSyncTestFile {

// Calendars in memory: what was committed, the edits since events(), and how often each
// operation ran.
class FakeCalendars : public CalendarStore {
public:
    // The two switches make the fake fail: without access, or unable to create a calendar.
    bool access = true;
    bool canCreate = true;
    QMap<QString, QString> titles; // id → title
    QSet<QString> readOnly;
    // Committed events by calendar id. Tests also write here directly, which plays the part of a
    // user editing the calendar.
    QMap<QString, QList<CalendarEvent>> stored;
    // The counters go up with each call, even one that changes nothing.
    int saves = 0;
    int removes = 0;
    int commits = 0;
    int created = 0;

    bool hasAccess() const override { return access; }
    bool hasCalendar(const QString& id) const override { return titles.contains(id); }
    // QMap goes through its entries in order of their keys, so of several calendars with this
    // title the writable one with the lowest id is found.
    std::optional<QString> calendarTitled(const QString& title) const override {
        for (auto it = titles.begin(); it != titles.end(); ++it)
            if (it.value() == title && !readOnly.contains(it.key()))
                return it.key();
        return std::nullopt;
    }
    std::optional<QString> createCalendar(const QString& title) override {
        if (!canCreate)
            return std::nullopt;
        const QString id = QStringLiteral("new-%1").arg(++created);
        titles.insert(id, title);
        return id;
    }
    bool removeCalendar(const QString& id) override {
        stored.remove(id);
        return titles.remove(id) > 0;
    }
    // Must come before edits and commit(): it picks the calendar they apply to and loads its
    // working copy. Edits not committed since the last call are dropped.
    QList<CalendarEvent> events(const QString& id) override {
        m_calendar = id;
        m_working = stored.value(id);
        return m_working;
    }
    // An event whose id is found is replaced in place and keeps that id. One with an empty or
    // unknown id is added under a new id.
    bool saveEvent(const QString&, const CalendarEvent& event) override {
        ++saves;
        for (CalendarEvent& existing : m_working)
            if (!event.id.isEmpty() && existing.id == event.id) {
                existing = event;
                return true;
            }
        CalendarEvent added = event;
        added.id = QStringLiteral("event-%1").arg(++m_nextId);
        m_working.append(added);
        return true;
    }
    // True when an event with that id was in the working copy.
    bool removeEvent(const QString&, const QString& eventId) override {
        ++removes;
        return m_working.removeIf([&](const CalendarEvent& e) { return e.id == eventId; }) > 0;
    }
    // Replaces the calendar's committed events with the working copy as a whole.
    bool commit() override {
        ++commits;
        stored.insert(m_calendar, m_working);
        return true;
    }

    QStringList titlesIn(const QString& id) const {
        QStringList out;
        for (const CalendarEvent& event : stored.value(id))
            out << event.title.value_or(QStringLiteral("<none>"));
        return out;
    }

private:
    QString m_calendar;
    QList<CalendarEvent> m_working;
    int m_nextId = 0;
};

// An all-day event ends on the day after, so 15 January has 16 January as its end. The default
// notes and day equal what the plan gives for a project due on 15 January 2027, so such an event
// needs no rewriting.
CalendarEvent dayEvent(const QString& id, const std::optional<QString>& url, const QString& title,
                       const QString& notes = QStringLiteral("Project deadline in Tamrel Studio."),
                       const QDate& day = QDate(2027, 1, 15)) {
    return {id, url, title, notes, day, day.addDays(1)};
}

// What the event of the project with testId(2) carries as its url. The sync recognises its own
// events by it, so it has to match addProject(2, …).
const QString siteKey =
    QStringLiteral("vedoverevuze://calendar/project-0A1B2C3D-0000-4000-8000-000000000002");

// A store, user settings and a sync over fake calendars, at 14:05 on 17 December 2026.
struct Fixture {
    FreshDataDir dir;
    Store store{dir.options()};
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // The sync takes ownership through the unique_ptr. This pointer is for looking inside the
    // fake, must not be deleted, and is valid as long as `sync` is.
    FakeCalendars* calendars = new FakeCalendars;
    CalendarSync sync{std::unique_ptr<CalendarStore>(calendars), settings};

    explicit Fixture(bool enabled = true) {
        // The fixed time makes the "updated 14:05" in the status predictable. The clock is shared
        // by the process, so the destructor sets it free again.
        Clock::setNow(localTime(2026, 12, 17, 14, 5));
        sync.setEnabled(enabled);
    }
    ~Fixture() { Clock::setNow(std::nullopt); }

    // One whole sync, waited for.
    void syncNow() {
        sync.syncNow(store);
        sync.waitForWork();
    }

    // An open project "Site" due on `due`, with the given id.
    void addProject(int n, const QDateTime& due) {
        // No number is set here, yet the event titles read "P-0001 Site": the project gets its
        // number when the store is updated.
        store.update([&](Database& db) {
            Project project = Project::create(QStringLiteral("Site"));
            project.id = testId(n);
            project.dueDate = due;
            db.projects.append(project);
        });
    }
    QString id() const { return sync.calendarId(); }
};

class CalendarSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offTouchesNothing() {
        // While switched off, neither a direct nor a scheduled sync does anything: no timer runs,
        // no calendar is made, and status and id stay empty.
        Fixture f(false);
        f.addProject(2, localTime(2027, 1, 15));
        f.syncNow();
        f.sync.scheduleSync(f.store);
        QVERIFY(!f.sync.pendingSync().isActive());
        QCOMPARE(f.calendars->created, 0);
        QCOMPARE(f.sync.status(), QString());
        QCOMPARE(f.id(), QString());
    }

    void statusCountsTheDates_data() {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("status");
        // With no dates the sync still runs to the end and reports zero; one date takes the
        // singular.
        QTest::newRow("none") << 0 << "0 dates in the “Tamrel Studio” calendar · updated 14:05";
        QTest::newRow("one") << 1 << "1 date in the “Tamrel Studio” calendar · updated 14:05";
        QTest::newRow("two") << 2 << "2 dates in the “Tamrel Studio” calendar · updated 14:05";
    }
    void statusCountsTheDates() {
        QFETCH(int, projects);
        QFETCH(QString, status);
        Fixture f;
        // The ids start at 2 and differ, so each project has its own key and its own event.
        for (int n = 0; n < projects; ++n)
            f.addProject(n + 2, localTime(2027, 1, 15));
        f.syncNow();
        QCOMPARE(f.sync.status(), status);
        QCOMPARE(f.calendars->stored.value(f.id()).size(), projects);
    }

    // Events without a plan key, and a second event of one key, go; the matching one stays as it is.
    void onlyPlannedEventsStay() {
        Fixture f;
        // Due at 18:00, but events hold whole days, so the stored event for the 15th still
        // matches.
        f.addProject(2, localTime(2027, 1, 15, 18));
        f.calendars->titles.insert(QStringLiteral("cal"), QStringLiteral("Tamrel Studio"));
        f.calendars->stored.insert(QStringLiteral("cal"),
                                   {dayEvent("hand", std::nullopt, "Dentist"),
                                    dayEvent("kept", siteKey, "Due: P-0001 Site"),
                                    dayEvent("other", "vedoverevuze://calendar/task-X", "Old"),
                                    dayEvent("twin", siteKey, "Due: P-0001 Site")});
        f.syncNow();
        QCOMPARE(f.id(), QStringLiteral("cal"));
        QCOMPARE(textsOf(f.calendars->stored.value("cal"), &CalendarEvent::id), QStringList{"kept"});
        // No saves, as "kept" already agrees with the plan. The three removals are "hand", "other"
        // and "twin", and one commit covers them all.
        QCOMPARE(f.calendars->saves, 0);
        QCOMPARE(f.calendars->removes, 3);
        QCOMPARE(f.calendars->commits, 1);
    }

    // A moved due date or an edited title rewrites the same event; a sync with nothing to do commits nothing.
    void changesRewriteTheSameEvent() {
        Fixture f;
        f.addProject(2, localTime(2027, 1, 15));
        f.syncNow();
        // The id the calendar gave the event. It has to be the same after the move below, or the
        // event was deleted and made anew.
        const QString first = f.calendars->stored.value(f.id()).value(0).id;
        QCOMPARE(f.calendars->commits, 1);

        f.syncNow();
        // The second sync finds nothing to change, so both counters stay where the first one left
        // them.
        QCOMPARE(f.calendars->commits, 1);
        QCOMPARE(f.calendars->saves, 1);

        f.store.update([](Database& db) { db.projects[0].dueDate = localTime(2027, 2, 3, 9); });
        f.syncNow();
        QList<CalendarEvent> events = f.calendars->stored.value(f.id());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].id, first);
        QCOMPARE(events[0].day, QDate(2027, 2, 3));
        // The end moves along with the day, so the event still covers one day.
        QCOMPARE(events[0].end, QDate(2027, 2, 4));
        QCOMPARE(f.calendars->commits, 2);

        // Edited in the calendar app: put back.
        f.calendars->stored[f.id()][0].title = QStringLiteral("Mine now");
        // The edit above went straight into the committed events, so the sync has to find it by
        // reading the calendar again.
        f.syncNow();
        QCOMPARE(f.calendars->titlesIn(f.id()), QStringList{"Due: P-0001 Site"});
    }

    // Two records with one key (a duplicated id) make one event, not one per run or per item.
    void oneEventPerKey() {
        Fixture f;
        f.addProject(2, localTime(2027, 1, 15));
        f.addProject(2, localTime(2027, 1, 20));
        f.syncNow();
        const QList<CalendarEvent> events = f.calendars->stored.value(f.id());
        QCOMPARE(events.size(), 1);
        // The first of the two projects wins: 15 January, not 20 January.
        QCOMPARE(events[0].day, QDate(2027, 1, 15));
        QCOMPARE(events[0].url, siteKey);
        f.syncNow();
        QCOMPARE(f.calendars->stored.value(f.id()), events);
        // Still one commit after two syncs. If the second project counted as well, the event would
        // be rewritten on each run.
        QCOMPARE(f.calendars->commits, 1);
    }

    // A changeable calendar of that title is taken over; a remembered one comes first.
    void findsItsCalendar() {
        Fixture f;
        f.calendars->titles = {{"locked", "Tamrel Studio"}, {"open", "Tamrel Studio"}, {"work", "Work"}};
        // "locked" comes first in the map's order, so the test would get it if read-only calendars
        // weren't passed over.
        f.calendars->readOnly = {"locked"};
        f.syncNow();
        QCOMPARE(f.id(), QStringLiteral("open"));
        QCOMPARE(f.calendars->created, 0);

        // This calendar has a different title, so it can be found through the remembered id alone.
        f.settings.setValue(QStringLiteral("calendarId"), QStringLiteral("work"));
        f.syncNow();
        QCOMPARE(f.id(), QStringLiteral("work"));

        // Removes the calendar in use and forgets its id, which empties the status too.
        f.sync.removeCalendar();
        f.sync.waitForWork();
        QVERIFY(!f.calendars->titles.contains("work"));
        QCOMPARE(f.id(), QString());
        QCOMPARE(f.sync.status(), QString());
    }

    void failuresGoToTheStatus() {
        Fixture f;
        // No calendar exists yet, so the sync has to create one and can't.
        f.calendars->canCreate = false;
        f.syncNow();
        QCOMPARE(f.sync.status(), QStringLiteral("The Tamrel Studio calendar couldn't be created."));
        // Creating is still switched off, so the new message shows that access is checked first.
        f.calendars->access = false;
        f.syncNow();
        QCOMPARE(
            f.sync.status(),
            QStringLiteral(
                "Tamrel Studio doesn't have access to the calendar. Allow it in your desktop's settings."));
        // Neither failure leaves an id behind.
        QCOMPARE(f.id(), QString());
    }

    // Without invoices or tasks in the plan, their events go at the next sync.
    void narrowerPlanRemovesEvents() {
        Fixture f;
        f.store.update([](Database& db) {
            Invoice invoice = Invoice::create();
            invoice.number = QStringLiteral("INV-1");
            invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 0)};
            invoice.sentAt = localTime(2026, 12, 1);
            invoice.dueDate = localTime(2026, 12, 20);
            db.invoices.append(invoice);
            TaskItem task = TaskItem::create(QStringLiteral("Photos"));
            task.dueDate = localTime(2026, 12, 21);
            db.tasks.append(task);
        });
        f.syncNow();
        // The task comes before the invoice although it is due a day later: events are added in
        // the plan's order. The invoice has no client, so its title ends after the dash.
        QCOMPARE(f.calendars->titlesIn(f.id()), (QStringList{"Task: Photos", "Invoice INV-1 due – "}));
        // Both settings take effect at the next sync. The plan is then empty, and the events made
        // before are removed although their records are unchanged.
        f.sync.setInvoices(false);
        f.sync.setTasksSetting(QStringLiteral("None"));
        f.syncNow();
        QCOMPARE(f.calendars->titlesIn(f.id()), QStringList());
    }

    // Changes in a burst lead to one sync 3 s after the last.
    void scheduledOnce() {
        Fixture f;
        // The timer's state and settings are checked instead of waiting for it to fire.
        f.sync.scheduleSync(f.store);
        QVERIFY(f.sync.pendingSync().isActive());
        QCOMPARE(f.sync.pendingSync().interval(), 3000);
        QVERIFY(f.sync.pendingSync().isSingleShot());
    }
};

TAMREL_TEST(CalendarSyncTest)

} // namespace CalendarSyncTestFile

#include "CalendarSyncTest.moc"
