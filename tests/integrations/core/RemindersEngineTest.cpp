/*
 * Drives the reminders engine by hand and checks what it posts, stores and logs. A fixture fills a
 * fresh store, fixes the clock and gives the engine a notification centre that records each note,
 * so a test can compare strings instead of watching a desktop. Two paths are followed: check and
 * tick for the daily summary and new drafts, and start, replaceDated and resumed for reminders
 * tied to a date. What was already shown is kept in the settings, which outlive an engine when the
 * fixture rebuilds it.
 */
#include "TestSupport.h"

#include "integrations/core/Reminders.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace RemindersEngineTestFile {

// Notes as posted, "id|title|route".
class RecordingCentre : public NotificationCentre {
public:
    // An entry leaves out the note's body, so comparing these strings says nothing about the
    // body's wording.
    QStringList posted;
    int permissionAsked = 0;
    void post(const QString& id, const ReminderNote& note) override {
        posted << id + u'|' + note.title + u'|' + note.route;
    }
    void requestPermission() override { ++permissionAsked; }
    void click(const QString& route) { Q_EMIT activated(route); }
};

// The same id as testId(5), written out. addDraft gives it to its draft; routes and stored lists
// are compared with this form, upper case and without braces.
const QString draftId = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000005");

// An engine with its own settings and a recording centre, at 10:00 on 17 December 2026 (UTC).
struct EngineFixture {
    // The order of the members matters: store takes its options from dir and settings its path
    // from settingsDir, so each folder comes before its user. reminders comes last and is
    // destroyed first, while the settings, centre and lines it refers to still exist.
    FreshDataDir dir;
    Store store{dir.options()};
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    RecordingCentre centre;
    QStringList lines;
    std::unique_ptr<Reminders> reminders;

    explicit EngineFixture(bool logOnly = false) {
        // The clock is set before the engine is built, so its construction can't see the real
        // time.
        at(localTime(2026, 12, 17, 10));
        restart(logOnly);
    }
    ~EngineFixture() { Clock::setNow(std::nullopt); }

    void restart(bool logOnly = false) {
        // Builds another engine over the same settings and centre, as at the next start of the
        // app: what the old one kept only in memory is gone, what it stored remains. The delegate
        // and the log belong to the engine, so both are set again.
        reminders = std::make_unique<Reminders>(settings, logOnly);
        reminders->installDelegate(&centre);
        reminders->setLog([this](const QByteArray& line) { lines << QString::fromUtf8(line); });
    }
    void at(const QDateTime& now) { Clock::setNow(now); }

    void addTask(const QDateTime& due) {
        store.update([&](Database& db) {
            TaskItem task = TaskItem::create(QStringLiteral("Call the printer"));
            task.dueDate = due;
            db.tasks.append(task);
        });
    }
    void addDraft() {
        store.update([](Database& db) {
            Invoice draft = Invoice::create();
            // The fixed id makes the expected routes predictable. recurringId marks the draft as
            // made by a recurring invoice, though none with that id is in the store. With no
            // client set, the log-only line says "for no client".
            draft.id = testId(5);
            draft.number = QStringLiteral("INV-0042");
            draft.recurringId = testId(6);
            db.invoices.append(draft);
        });
    }
    // The florists' retainer, due on `day`.
    void addRetainer(const QDateTime& day) {
        store.update([&](Database& db) {
            Client client = Client::create(QStringLiteral("Linden Florists"));
            db.clients.append(client);
            RecurringInvoice retainer = RecurringInvoice::create();
            retainer.id = testId(7);
            retainer.name = QStringLiteral("Retainer");
            retainer.clientId = client.id;
            retainer.lines = {InvoiceLine::create(QStringLiteral("Monthly"), 1, 400, 0)};
            // The time of day is kept. A retainer for 8:00 is already due for a tick at 10:00,
            // while the dated reminder for one at 14:00 still comes at 9:00.
            retainer.nextDate = day;
            db.recurring.append(retainer);
        });
    }
    QVariant stored(const char* key) const { return settings.value(QLatin1String(key)); }
};

class RemindersEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first check of a day with something due posts the summary; later checks that day don't.
    void summaryOnceADay() {
        EngineFixture f;
        f.addTask(localTime(2026, 12, 17, 18));
        f.reminders->check(f.store);
        // 1797465600 is midnight UTC at the start of 17 December 2026: 20804 days of 86400 s since
        // 1970. The id names the day and not the moment of the check, and lastDay holds the same
        // number.
        QCOMPARE(f.centre.posted, QStringList{"daily-1797465600.0|1 task due|tasks"});
        QCOMPARE(f.reminders->lastDay(), 1797465600.0);

        f.at(localTime(2026, 12, 17, 11));
        f.addTask(localTime(2026, 12, 17, 19));
        f.reminders->check(f.store);
        QCOMPARE(f.centre.posted.size(), 1);

        f.at(localTime(2026, 12, 18, 8));
        f.reminders->check(f.store);
        // One day on: 1797465600 + 86400 = 1797552000. Both tasks were due the evening before, and
        // an overdue task still counts, hence 2.
        QCOMPARE(f.centre.posted.last(), QStringLiteral("daily-1797552000.0|2 tasks due|tasks"));
    }

    // Nothing to report keeps the day open, so a task due later that day still gets its summary.
    void nothingToReportKeepsTheDay() {
        EngineFixture f;
        f.reminders->check(f.store);
        QVERIFY(f.centre.posted.isEmpty());
        // 0 means that no day is closed yet. If an empty check stored the date, the 23:00 task
        // added next would get no summary today.
        QCOMPARE(f.reminders->lastDay(), 0.0);
        f.addTask(localTime(2026, 12, 17, 23));
        f.reminders->check(f.store);
        QCOMPARE(f.centre.posted, QStringList{"daily-1797465600.0|1 task due|tasks"});
    }

    // After the day's summary a new draft gets a note of its own, once.
    void newDraftAnnouncedOnce() {
        EngineFixture f;
        // Marks today's summary as given, so the check announces the draft by itself instead of
        // counting it in a summary. The engine already exists at this point, so it has to read the
        // setting at the check.
        f.settings.setValue(QStringLiteral("remindersLastDay"), 1797465600.0);
        f.addDraft();
        f.reminders->check(f.store);
        QCOMPARE(f.centre.posted.size(), 1);
        QVERIFY(f.centre.posted[0].startsWith(QStringLiteral("drafts-")));
        QVERIFY(f.centre.posted[0].endsWith(QStringLiteral("|Recurring invoice ready to check|invoice:") +
                                            draftId));
        // The draft stays in the store and the next check finds it again; this record tells that
        // it was announced.
        QCOMPARE(f.stored("remindersNotifiedDrafts").toStringList(), QStringList{draftId});
        f.reminders->check(f.store);
        QCOMPARE(f.centre.posted.size(), 1);
    }

    // The half-hourly tick makes the due draft and announces it at once, and only then.
    void tickAnnouncesItsDraft() {
        EngineFixture f;
        f.settings.setValue(QStringLiteral("remindersLastDay"), 1797465600.0);
        f.addRetainer(localTime(2026, 12, 17, 8));
        f.reminders->start(f.store);
        // At 10:00 start can already show today's dated reminder for the retainer. Clearing the
        // list leaves only what the tick posts.
        f.centre.posted.clear();
        f.reminders->tick();
        QCOMPARE(f.store.db().invoices.size(), 1);
        QCOMPARE(f.centre.posted.size(), 1);
        QVERIFY(f.centre.posted[0].contains(QStringLiteral("|Recurring invoice ready to check|invoice:")));
        f.reminders->tick();
        QCOMPARE(f.centre.posted.size(), 1);
    }

    // Drafts counted in the day's summary are not announced again on their own.
    void draftsInTheSummaryAreNotAnnounced() {
        EngineFixture f;
        f.addDraft();
        f.reminders->check(f.store);
        f.reminders->check(f.store);
        // One draft and no tasks: the route goes straight to that invoice. Tasks alone lead to the
        // task list, both together to the dashboard.
        QCOMPARE(f.centre.posted,
                 QStringList{"daily-1797465600.0|1 recurring invoice to check|invoice:" + draftId});
        // The summary has to record its drafts too. Otherwise the second check, with the day
        // closed, would take this one for new.
        QCOMPARE(f.stored("remindersNotifiedDrafts").toStringList(), QStringList{draftId});
    }

    void offPostsAndStoresNothing() {
        EngineFixture f;
        f.reminders->setEnabled(false);
        f.addTask(localTime(2026, 12, 17, 18));
        f.addDraft();
        f.reminders->check(f.store);
        QVERIFY(f.centre.posted.isEmpty());
        // The keys must be absent: had the check closed the day, turning reminders on again later
        // today would bring no summary.
        QVERIFY(!f.settings.contains(QStringLiteral("remindersLastDay")));
        QVERIFY(!f.settings.contains(QStringLiteral("remindersNotifiedDrafts")));
    }

    // Log-only: lines on standard error instead of notifications, the summary at every check.
    void logOnlyWritesLines() {
        EngineFixture f(true);
        f.addTask(localTime(2026, 12, 17, 18));
        f.addDraft();
        f.reminders->check(f.store);
        f.reminders->check(f.store);
        // Title, body and route, joined by " | ". The line comes twice because log-only mode
        // doesn't close the day.
        const QString summary = "REMINDER: 1 task due and 1 recurring invoice to check | Call the printer, "
                                "INV-0042 for no client | "
                                "dashboard\n";
        QCOMPARE(f.lines, (QStringList{summary, summary}));
        QVERIFY(!f.settings.contains(QStringLiteral("remindersLastDay")));

        f.lines.clear();
        f.addRetainer(localTime(2027, 1, 15));
        f.reminders->replaceDated(Reminders::datedItems(f.store.db(), Clock::now()));
        QCOMPARE(f.lines,
                 QStringList{"SCHEDULED: 15 Jan 2027 | Recurring invoice due today | “Retainer” for Linden "
                             "Florists. Open Tamrel Studio to check the draft, then send it.\n"});
        // A started engine leaves the centre alone in this mode, although one is installed: no
        // note and no permission request.
        f.reminders->start(f.store);
        QVERIFY(f.centre.posted.isEmpty());
        QCOMPARE(f.centre.permissionAsked, 0);
    }

    // Rebuilds wait for start; then each burst of changes leads to one rebuild 2 s later.
    void timersAfterStart() {
        EngineFixture f;
        // Before start this request arms nothing. start arms the rebuild itself, so what changed
        // earlier is still picked up.
        f.reminders->schedule(f.store);
        QVERIFY(!f.reminders->scheduleTimer().isActive());
        f.reminders->start(f.store);
        QCOMPARE(f.centre.permissionAsked, 1);
        QVERIFY(f.reminders->tickTimer().isActive());
        QCOMPARE(f.reminders->tickTimer().interval(), 1800 * 1000);
        QVERIFY(f.reminders->scheduleTimer().isActive());
        QCOMPARE(f.reminders->scheduleTimer().interval(), 2000);
    }

    // A dated reminder waits for its 9:00 and is shown once, also when the wait was slept through.
    void datedShownAtNine() {
        EngineFixture f;
        f.at(localTime(2026, 12, 17, 8, 50));
        f.addRetainer(localTime(2026, 12, 17, 14));
        f.reminders->start(f.store);
        // Sets the dated list at once, without waiting for the 2 s rebuild that start has armed.
        f.reminders->replaceDated(Reminders::datedItems(f.store.db(), Clock::now()));
        QCOMPARE(f.reminders->dated().size(), 1);
        QVERIFY(f.reminders->datedTimer().isActive());
        // From 8:50 to 9:00 is 10 minutes, or 600000 ms. The invoice's own 14:00 plays no part.
        QCOMPARE(f.reminders->datedTimer().interval(), 10 * 60 * 1000);
        QVERIFY(f.centre.posted.isEmpty());

        // Moving the test clock doesn't make a Qt timer fire, much as a sleeping computer
        // wouldn't. resumed has to notice that 9:00 has passed, and the second call shows that the
        // reminder isn't repeated.
        f.at(localTime(2026, 12, 17, 9, 40));
        f.reminders->resumed();
        f.reminders->resumed();
        QCOMPARE(
            f.centre.posted,
            QStringList{"dated-recurring-0A1B2C3D-0000-4000-8000-000000000007-20261217|Recurring invoice due "
                        "today|invoices"});
        QVERIFY(!f.reminders->datedTimer().isActive());
    }

    // Started after 9:00 on the day, today's reminder comes once, not again at the next start.
    void todaysCaughtUpOnce() {
        EngineFixture f;
        f.addRetainer(localTime(2026, 12, 17, 14));
        f.reminders->start(f.store);
        QCOMPARE(
            f.centre.posted,
            QStringList{"dated-recurring-0A1B2C3D-0000-4000-8000-000000000007-20261217|Recurring invoice due "
                        "today|invoices"});
        // The centre keeps its list through the restart, so a size of 1 below means that the new
        // engine knew today's reminder had been shown.
        f.restart();
        f.reminders->start(f.store);
        QCOMPARE(f.centre.posted.size(), 1);
    }

    // Turned off, the waiting dated reminders go at the rebuild.
    void offEmptiesTheDated() {
        EngineFixture f;
        f.addRetainer(localTime(2027, 1, 15));
        f.reminders->start(f.store);
        f.reminders->replaceDated(Reminders::datedItems(f.store.db(), Clock::now()));
        QCOMPARE(f.reminders->dated().size(), 1);
        f.reminders->setEnabled(false);
        // Arms the 2 s timer; the list is emptied when it fires. The wait below runs the event
        // loop, as a plain check would come too early.
        f.reminders->schedule(f.store);
        QTRY_VERIFY_WITH_TIMEOUT(f.reminders->dated().isEmpty(), busyMachineMs);
        QVERIFY(!f.reminders->datedTimer().isActive());
    }

    // A click brings the window forward and leaves its route for the window to take.
    void clickHandsOverTheRoute() {
        EngineFixture f;
        QSignalSpy raised(f.reminders.get(), &Reminders::raiseRequested);
        f.centre.click(QStringLiteral("invoice:") + draftId);
        QCOMPARE(raised.size(), 1);
        // Taking the route also clears it, so one click can't lead to the same place twice;
        // pendingRoute only looks.
        QCOMPARE(f.reminders->takePendingRoute(), std::optional<QString>("invoice:" + draftId));
        QCOMPARE(f.reminders->pendingRoute(), std::nullopt);
        // An empty route still raises the window but leaves nothing to open.
        f.centre.click(QString());
        QCOMPARE(raised.size(), 2);
        QCOMPARE(f.reminders->pendingRoute(), std::nullopt);
    }
};

TAMREL_TEST(RemindersEngineTest)

} // namespace RemindersEngineTestFile

#include "RemindersEngineTest.moc"
