/*
 * Clicks through the calendar and reminder sections of the settings form and checks the rows
 * shown, the stored choices and the calendar file on disk. The fixture wires the sections to a
 * real store, sync and reminders engine, so a click goes through the section into the settings and
 * on to the file the test reads back. The sync's work may still be under way when a click returns,
 * so tests call waitForWork before they look at the file or the status.
 */
#include "AlertScript.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "integrations/core/CalendarSync.h"
#include "integrations/core/IcsCalendarStore.h"
#include "integrations/core/Reminders.h"
#include "integrations/gui/CalendarSettingsSection.h"
#include "integrations/gui/ReminderSettingsSection.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace IntegrationSettingsSectionsTestFile {

// Both sections on a form, over the calendar file of a fresh data folder, at 14:05. The studio
// has one open project with a deadline and one sent invoice still owed.
struct Sections {
    // Members are built from those above them and destroyed in reverse, so the sections go before
    // the form, store, sync and reminders they were given. sync and reminders share one settings
    // object, where tests can read the stored choices of both.
    FreshDataDir dir;
    Store store{dir.options()};
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QString path = IcsCalendarStore::pathIn(dir.path());
    CalendarSync sync{std::make_unique<IcsCalendarStore>(path), settings};
    Reminders reminders{settings, false};
    WideFormStyle form;
    CalendarSettingsSection calendar{&form, store, sync};
    ReminderSettingsSection notifications{&form, store, reminders};

    // The sections are already built over an empty store when this body runs, so the project and
    // the invoice reach them as a later change. There is no task, so just two dates can enter the
    // calendar: the deadline on 15 January and the invoice due on 20 December.
    Sections() {
        Clock::setNow(localTime(2026, 12, 17, 14, 5));
        store.update([](Database& db) {
            Project project = Project::create(QStringLiteral("Website refresh"));
            project.dueDate = localTime(2027, 1, 15);
            db.projects.append(project);
            Invoice invoice = Invoice::create();
            invoice.number = QStringLiteral("INV-0012");
            // The line of 300 gives the invoice something to be owed, and sentAt makes it a sent
            // one instead of a draft.
            invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 300, 0)};
            invoice.sentAt = localTime(2026, 12, 1);
            invoice.dueDate = localTime(2026, 12, 20);
            db.invoices.append(invoice);
        });
        form.resize(760, 900);
        form.show();
    }
    ~Sections() { Clock::setNow(std::nullopt); }

    // Reads the file anew at each call, so after waitForWork it gives the latest contents.
    QString file() const { return QString::fromUtf8(readFile(path)); }
    QStringList rowsShown() const {
        QStringList out;
        // The title belongs to the field around the checkbox, so the field's visibility is what
        // counts. isVisibleTo asks whether it would show along with the form, which doesn't depend
        // on the window being on screen. The button carries its own text and is looked at
        // separately.
        for (QCheckBox* box : {calendar.tasksToggle(), calendar.invoicesToggle()})
            if (box->parentWidget()->isVisibleTo(&form))
                out << qobject_cast<FormField*>(box->parentWidget())->title();
        if (calendar.updateButton()->isVisibleTo(&form))
            out << calendar.updateButton()->text();
        return out;
    }
};

class IntegrationSettingsSectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test builds a widget.
    void initTestCase() { Themes::install(); }
    // Runs after each test and each data row; otherwise the dark row of looks would leave its
    // theme to the next test.
    void cleanup() { Themes::apply(AppTheme::light); }

    // A fresh installation: the calendar off with only its switch, the reminders on.
    void freshInstallation() {
        Sections s;
        QCOMPARE(s.calendar.section()->header(), QStringLiteral("Calendar"));
        QCOMPARE(qobject_cast<FormField*>(s.calendar.enabledToggle()->parentWidget())->title(),
                 QStringLiteral("Show deadlines in your calendar app"));
        QVERIFY(!s.calendar.enabledToggle()->isChecked());
        // Neither the date toggles nor the update button may show until the calendar is on.
        QCOMPARE(s.rowsShown(), QStringList());
        QVERIFY(Shots::findText(
            s.calendar.section(),
            "Adds project deadlines and milestones (and, if you choose, "
            "tasks and invoice due dates) to a “Tamrel Studio” calendar on this computer, kept "
            "up to date while the app is open. Add it once to your calendar app: " +
                s.path));
        QCOMPARE(s.notifications.section()->header(), QStringLiteral("Notifications"));
        QVERIFY(s.notifications.enabledToggle()->isChecked());
        // Building the sections and filling the store must not write a calendar file while the
        // switch is off.
        QVERIFY(!QFile::exists(s.path));
    }

    // On: the calendar is filled at once and the status row says so; task dates show on.
    void turningOnFillsTheCalendar() {
        Sections s;
        // click() acts like the user and emits clicked as well as toggled, which setChecked
        // doesn't.
        s.calendar.enabledToggle()->click();
        s.sync.waitForWork();
        QVERIFY(s.sync.enabled());
        QCOMPARE(s.rowsShown(), (QStringList{"Task due dates", "Invoice due dates", "Update now"}));
        QVERIFY(s.calendar.tasksToggle()->isChecked());
        QVERIFY(s.calendar.invoicesToggle()->isChecked());
        // Two dates are the project's deadline and the invoice's due date; 14:05 is the fixture's
        // clock.
        QCOMPARE(s.calendar.statusLabel()->text(),
                 QStringLiteral("2 dates in the “Tamrel Studio” calendar · updated 14:05"));
        QVERIFY(s.file().contains(QStringLiteral("SUMMARY:Invoice INV-0012 due – ")));

        // Invoice dates off: gone from the file at once.
        s.calendar.invoicesToggle()->click();
        s.sync.waitForWork();
        QVERIFY(!s.file().contains(QStringLiteral("INV-0012")));
        // Only the project's deadline is left, and the wording changes to the singular.
        QCOMPARE(s.calendar.statusLabel()->text(),
                 QStringLiteral("1 date in the “Tamrel Studio” calendar · updated 14:05"));
    }

    // Task dates off and on again store "None", then "Everyone's".
    void taskDatesStoreTheirChoice() {
        Sections s;
        s.calendar.enabledToggle()->click();
        s.sync.waitForWork();
        // Task dates are on once the calendar is, so this first click turns them off.
        s.calendar.tasksToggle()->click();
        s.sync.waitForWork();
        QCOMPARE(s.settings.value("calendarTasks").toString(), QStringLiteral("None"));
        s.calendar.tasksToggle()->click();
        s.sync.waitForWork();
        QCOMPARE(s.settings.value("calendarTasks").toString(), QStringLiteral("Everyone's"));
    }

    // Off stops the mirror first, then asks: Cancel keeps the file, Remove deletes it.
    void turningOffAsksBeforeRemoving() {
        Sections s;
        s.calendar.enabledToggle()->click();
        s.sync.waitForWork();
        {
            // The answer must be in place before the click that raises the question. The block
            // ends this script before the one with Remove is set up.
            AlertScript alerts({"Cancel"});
            s.calendar.enabledToggle()->click();
            s.sync.waitForWork();
            QVERIFY(alerts.finished());
            QCOMPARE(alerts.seen().value(0).text,
                     QStringLiteral("Remove the Tamrel Studio calendar from this computer?"));
            QCOMPARE(alerts.seen().value(0).info,
                     QStringLiteral("Its events are only copies of what's in Tamrel Studio."));
            QCOMPARE(alerts.seen().value(0).buttons, (QStringList{"Remove", "Cancel"}));
        }
        // Cancel answers only the question about the file: the mirror stays off and its rows stay
        // hidden.
        QVERIFY(!s.sync.enabled());
        QVERIFY(QFile::exists(s.path));
        QCOMPARE(s.rowsShown(), QStringList());

        // On again, over the file that Cancel kept, so that the switch can be turned off a second
        // time.
        s.calendar.enabledToggle()->click();

        s.sync.waitForWork();
        AlertScript alerts({"Remove"});
        s.calendar.enabledToggle()->click();
        s.sync.waitForWork();
        QVERIFY(alerts.finished());
        QVERIFY(!QFile::exists(s.path));
        // Removing clears the calendar's id and the status text along with the file.
        QCOMPARE(s.sync.calendarId(), QString());
        QCOMPARE(s.sync.status(), QString());
    }

    // The reminders switch stores the choice and has the dated ones rebuilt.
    void remindersSwitch() {
        Sections s;
        // An engine that hasn't been started doesn't arm its rebuild timer, so start comes before
        // the click.
        s.reminders.start(s.store);
        s.notifications.enabledToggle()->click();
        QVERIFY(!s.reminders.enabled());
        QVERIFY(s.reminders.scheduleTimer().isActive());
        QCOMPARE(s.settings.value("remindersEnabled").toBool(), false);
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        // The theme is applied before the form is built, and the suffix goes into the picture's
        // name.
        const QString suffix = Shots::applyTheme(dark);
        Sections s;
        // Turned on so that the picture includes the rows that are hidden while the calendar is
        // off.
        s.calendar.enabledToggle()->click();
        s.sync.waitForWork();
        Shots::look(&s.form, QStringLiteral("calendar-sections") + suffix, dark, QStringLiteral("Calendar"));
    }
};

TAMREL_TEST(IntegrationSettingsSectionsTest)

} // namespace IntegrationSettingsSectionsTestFile

#include "IntegrationSettingsSectionsTest.moc"
