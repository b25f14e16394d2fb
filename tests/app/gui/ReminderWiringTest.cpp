/*
 * Checks that a shown main window reacts to the reminders and calendar sync reached through their
 * shared() accessors. One test sends a route out of a fake notification centre and follows it into
 * the window's navigation; the other changes the store and looks for running timers. The window
 * has to be shown first in both.
 */
#include "TestSupport.h"

#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "integrations/core/CalendarSync.h"
#include "integrations/core/Reminders.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace ReminderWiringTestFile {

// Drops posted notes, so a test shows nothing on the desktop, and emits the base class's signal
// directly in place of a user's click.
class ClickingCentre : public NotificationCentre {
public:
    void post(const QString&, const ReminderNote&) override {}
    void click(const QString& route) { Q_EMIT activated(route); }
};

class ReminderWiringTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settingsDir;

private Q_SLOTS:
    void initTestCase() {
        // Affects only QSettings objects made later, so it comes before the themes and any window.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        Themes::install();
    }

    // A click on a notification opens the record it names in the window; the route is taken once.
    void aClickOpensItsRecord() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            Invoice invoice = Invoice::create();
            invoice.id = testId(4);
            invoice.number = QStringLiteral("INV-0004");
            db.invoices.append(invoice);
        });
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        ClickingCentre centre;
        Reminders::shared().installDelegate(&centre);
        centre.click(QStringLiteral("invoice:0A1B2C3D-0000-4000-8000-000000000004"));
        QCOMPARE(window.nav().shownItem(), SidebarItem::invoices);
        // The section is compared at once, but the path is polled because it may settle only after
        // events run.
        TRY_COMPARE(window.nav().path(), QList<Route>{Route::invoice(testId(4))});
        QCOMPARE(Reminders::shared().pendingRoute(), std::nullopt);
    }

    // Shown, the window starts the reminders; a change then schedules their rebuild and, while the
    // calendar is on, a sync.
    void changesScheduleTheirWork() {
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        QVERIFY(Reminders::shared().started());
        CalendarSync::shared().setEnabled(true);
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Lumen Studio"); });
        // The test runs no event loop after update(), so both timers must already be started when
        // it returns.
        QVERIFY(Reminders::shared().scheduleTimer().isActive());
        QVERIFY(CalendarSync::shared().pendingSync().isActive());
        CalendarSync::shared().setEnabled(false);
    }
};

TAMREL_TEST(ReminderWiringTest)

} // namespace ReminderWiringTestFile

#include "ReminderWiringTest.moc"
