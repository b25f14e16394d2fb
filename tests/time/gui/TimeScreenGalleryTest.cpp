#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "time/gui/TimeEntriesModel.h"
#include "time/gui/TimeEntriesProxy.h"
#include "time/gui/TimeEntrySheet.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>

namespace TimeScreenGalleryTestFile {

// Renders the Time screen over the sample studio, and its sheet, in light and dark for a person
// to look at (TIME_SHOTS_DIR, else a temporary folder); checks only that the sample studio's time
// shows and that each renders.
class TimeScreenGalleryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void save(QWidget* widget, const QString& name) {
        QCoreApplication::processEvents();
        const QImage shot = widget->grab().toImage();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariableIsEmpty("TIME_SHOTS_DIR")
                                   ? m_dir.path()
                                   : qEnvironmentVariable("TIME_SHOTS_DIR");
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;
        TimeView view(store, nav);
        view.resize(1100, 720);
        view.show();
        view.rangeSegments()[2]->click(); // all time: the sample studio's time is older than this week
        QVERIFY(view.proxy()->rowCount() > 0);
        save(&view, QStringLiteral("time") + suffix);

        view.actions()->edit(
            view.proxy()->index(view.proxy()->rowCount() - 1, 0).data(TimeEntriesModel::IdRole).toUuid());
        if (TimeEntrySheet* sheet = view.actions()->sheet()) {
            sheet->show();
            save(sheet, QStringLiteral("time-sheet") + suffix);
            sheet->reject();
        }
    }
};

TAMREL_TEST(TimeScreenGalleryTest)

} // namespace TimeScreenGalleryTestFile
#include "TimeScreenGalleryTest.moc"
