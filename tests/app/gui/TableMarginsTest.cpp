#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "invoicing/gui/InvoicesListView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "reports/gui/TimesheetView.h"
#include "store/core/Store.h"
#include "time/gui/TimeView.h"
#include "ui/gui/RowListView.h"

#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace TableMarginsTestFile {

// A project with an hour logged today, so the tables have a row.
struct Pages {
    Pages() {
        Project site = Project::create(QStringLiteral("Site"));
        site.timeEntries = {TimeEntry::create(1, {}, true, Clock::now())};
        store.update([&](Database& db) { db.projects = {site}; });
    }
    FreshDataDir dir;
    Store store{dir.options()};
    NavModel nav;
};

// A page and the table or list on it.
using Page = std::function<std::pair<QWidget*, QAbstractScrollArea*>(Pages&)>;

} // namespace TableMarginsTestFile
Q_DECLARE_METATYPE(TableMarginsTestFile::Page)
namespace TableMarginsTestFile {

// The right-hand gap between a page's edge and its table's, on a page the size of the window's
// content at 1280 × 800.
int rightGap(QWidget* page, QAbstractScrollArea* table, const QString& shot) {
    page->resize(1060, 760);
    page->show();
    if (!QTest::qWaitForWindowExposed(page, busyMachineMs))
        return -1;
    Shots::take(page, shot);
    // The rows' area: a list's content margins inset it.
    QWidget* content = table->viewport();
    return page->width() - content->mapTo(page, QPoint(content->width(), 0)).x();
}

class TableMarginsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    // The Time and Timesheets tables end as far from the window's right edge as the other
    // screens' lists do, the Total column off the edge.
    void tablesKeepTheRightMargin_data() {
        QTest::addColumn<Page>("page");
        QTest::newRow("Time") << Page([](Pages& p) {
            auto* view = new TimeView(p.store, p.nav);
            return std::pair<QWidget*, QAbstractScrollArea*>(view, view->table());
        });
        QTest::newRow("Timesheets") << Page([](Pages& p) {
            auto* view = new TimesheetView(p.store);
            return std::pair<QWidget*, QAbstractScrollArea*>(view, view->grid());
        });
    }
    void tablesKeepTheRightMargin() {
        QFETCH(Page, page);
        Pages pages;
        std::unique_ptr<InvoicesListView> invoices(new InvoicesListView(pages.store, pages.nav));
        const int expected = rightGap(invoices.get(), invoices->list(), QStringLiteral("margins-invoices"));
        QCOMPARE(expected, 16);
        auto [shown, table] = page(pages);
        std::unique_ptr<QWidget> owner(shown);
        QCOMPARE(
            rightGap(shown, table, QStringLiteral("margins-") + QString::fromLatin1(QTest::currentDataTag())),
            expected);
    }
};

} // namespace TableMarginsTestFile

using TableMarginsTestFile::TableMarginsTest;
TAMREL_TEST(TableMarginsTest)
#include "TableMarginsTest.moc"
