#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "time/gui/TimeEntriesProxy.h"
#include "time/gui/TimeEntrySheet.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeView.h"
#include "ui/gui/StatTile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace TimeScreenGalleryTestFile {

// On Wednesday 4 March 2026 Acme's website (£60 an hour) has 3h 30m of homepage design on
// Monday and 2h of the menu page on Tuesday, both billable, and a 1h 30m kick-off call in
// February that is not.
struct Studio {
    FreshDataDir dir;
    Store store{dir.options()};
    TimeEntry homepage =
        TimeEntry::create(3.5, QStringLiteral("Homepage design"), true, localTime(2026, 3, 2, 9).toUTC());

    Studio() {
        const Client acme = Client::create(QStringLiteral("Acme"));
        Project website = Project::create(QStringLiteral("Website"), acme.id);
        website.budgetType = BudgetType::hourly;
        website.hourlyRate = 60;
        website.timeEntries = {
            homepage,
            TimeEntry::create(2, QStringLiteral("Menu page"), true, localTime(2026, 3, 3, 14).toUTC()),
            TimeEntry::create(1.5, QStringLiteral("Kick-off call"), false,
                              localTime(2026, 2, 10, 11).toUTC())};
        store.update([&](Database& db) {
            db.clients = {acme};
            db.projects = {website};
        });
    }
};

// Renders the Time screen and its sheet in light and dark for a person to look at
// (Shots::folder()), and checks what that person would see.
class TimeScreenGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;
        NavModel nav;
        TimeView view(store, nav);
        view.rangeSegments()[2]->click(); // all time, the call included
        QCOMPARE(view.proxy()->rowCount(), 3);
        Shots::showAndLook(&view, {1100, 720}, QStringLiteral("time") + suffix, dark, QStringLiteral("Time"));
        QCOMPARE(view.totalTile()->value(), QStringLiteral("7h 00m"));
        QCOMPARE(view.billableTile()->value(), QStringLiteral("5h 30m"));
        QCOMPARE(view.unbilledTile()->value(), QStringLiteral("\u00A3330.00"));
        QVERIFY(Shots::findText(&view, QStringLiteral("\u00A3330.00")));

        view.actions()->edit(studio.homepage.id);
        TimeEntrySheet* sheet = view.actions()->sheet();
        QVERIFY(sheet);
        sheet->show();
        VERIFY_EXPOSED(sheet);
        Shots::look(sheet, QStringLiteral("time-sheet") + suffix, dark, QStringLiteral("Edit time"));
        QVERIFY(Shots::findText(sheet, QStringLiteral("Save")));
        sheet->reject();
    }
};

TAMREL_TEST(TimeScreenGalleryTest)

} // namespace TimeScreenGalleryTestFile
#include "TimeScreenGalleryTest.moc"
