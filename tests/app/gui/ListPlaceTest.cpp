/*
 * Fills a store with eighty records of each kind, opens one screen or project tab in a real main
 * window, picks row 50 and scrolls to it, then edits a record that list doesn't show. The current
 * row, its text, the selection and the scroll bar must all come through the edit unchanged. A
 * model that resets itself on each store change would fail here, since a reset clears a view's
 * current index. The clock is fixed before each row, because the crowded data takes its times from
 * it.
 */
#include "TestSupport.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "model/core/Json.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectDetailView.h"
#include "store/core/Store.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace ListPlaceTestFile {

// More rows than the window can show at once, so that the list has somewhere to scroll.
constexpr int rows = 80;
// Must stay below `rows`, and far enough down that bringing it to the top moves the scroll bar off
// zero.
constexpr int picked = 50;

// Pads to two digits so that names sort as text in the order they were made: 7 gives "Client 07",
// and "INV-00" with 7 gives "INV-0007". A hundred rows or more would break that order.
QString numbered(const QString& prefix, int i) {
    return prefix + QString::number(i).rightJustified(2, QLatin1Char('0'));
}

// Eighty records in every list a screen shows, all on one project's page for its Files and Time.
struct CrowdedStudio {
    Database db;
    QUuid project;
    CrowdedStudio() {
        // Made ahead of the loop because the busy project needs a client's id; the loop then
        // reuses it as client 0 instead of making a second one.
        const Client first = Client::create(numbered(QStringLiteral("Client "), 0));
        Project busy = Project::create(QStringLiteral("Busy"), first.id);
        project = busy.id;
        for (int i = 0; i < rows; ++i) {
            const Client client = i == 0 ? first : Client::create(numbered(QStringLiteral("Client "), i));
            db.clients.append(client);
            db.projects.append(Project::create(numbered(QStringLiteral("Project "), i), client.id));
            db.tasks.append(TaskItem::create(numbered(QStringLiteral("Task "), i), busy.id));
            Invoice invoice = Invoice::create();
            invoice.number = numbered(QStringLiteral("INV-00"), i);
            invoice.clientId = client.id;
            db.invoices.append(invoice);
            Quote quote = Quote::create();
            quote.number = numbered(QStringLiteral("QUO-00"), i);
            quote.clientId = client.id;
            db.quotes.append(quote);
            RecurringInvoice recurring = RecurringInvoice::create();
            recurring.clientId = client.id;
            db.recurring.append(recurring);
            db.suppliers.append(Supplier::create(numbered(QStringLiteral("Supplier "), i)));
            const Client gone = Client::create(numbered(QStringLiteral("Gone "), i));
            db.bin.append(BinItem::create(BinKind::client, gone.name, QString(), Json::encodeCompact(gone)));
            busy.files.append(
                ProjectFile::create(numbered(QStringLiteral("file-"), i) + QStringLiteral(".pdf"),
                                    numbered(QStringLiteral("stored-"), i), 100));
            // Each entry is a minute earlier than the last. With the test's clock at noon, entry
            // 79 falls at 10:41, so all eighty stay on one day.
            busy.timeEntries.append(TimeEntry::create(1, numbered(QStringLiteral("Work "), i), true,
                                                      Clock::now().addSecs(-60 * i)));
        }
        // Added only after the loop, since the list takes a copy: files and time entries put on
        // `busy` later would not reach the database. It makes the projects 81 in all.
        db.projects.append(busy);
    }
};

// The shown list with the most rows.
QAbstractItemView* biggestList(QWidget* page) {
    // Stays null when no list is visible, so the window must be shown first. On a tie the first
    // one found is kept.
    QAbstractItemView* best = nullptr;
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model() &&
            (!best || view->model()->rowCount() > best->model()->rowCount()))
            best = view;
    return best;
}

class ListPlaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // A list keeps the row the user picked and where it was scrolled when another record changes.
    void selectionAndScrollSurviveAnUnrelatedEdit_data() {
        QTest::addColumn<int>("screen"); // a SidebarItem, or -1 and a project tab
        QTest::addColumn<int>("tab");
        for (SidebarItem item : {SidebarItem::clients, SidebarItem::projects, SidebarItem::tasks,
                                 SidebarItem::time, SidebarItem::quotes, SidebarItem::invoices,
                                 SidebarItem::recurring, SidebarItem::suppliers, SidebarItem::bin})
            QTest::newRow(qPrintable(SidebarItems::title(item))) << int(item) << -1;
        QTest::newRow("project files") << -1 << int(ProjectTab::files);
        QTest::newRow("project time") << -1 << int(ProjectTab::time);
    }
    void selectionAndScrollSurviveAnUnrelatedEdit() {
        QFETCH(int, screen);
        QFETCH(int, tab);
        FreshDataDir dir;
        Store store{dir.options()};
        const CrowdedStudio studio;
        store.update([&](Database& db) {
            // Copied out first because the next line overwrites the whole database, and the
            // store's own team has to outlive that.
            const QList<TeamMember> team = db.team.toList();
            db = studio.db;
            db.team = team;
        });
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        ContentView* content = window.content();
        if (screen >= 0) {
            content->sidebar()->row(SidebarItem(screen))->click();
        } else {
            window.nav().navigate(Route::project(studio.project));
            auto* page = content->currentPage()->findChild<ProjectDetailView*>();
            // The project's view may sit inside the current page or be that page itself, so both
            // are tried.
            if (!page)
                page = qobject_cast<ProjectDetailView*>(content->currentPage());
            QVERIFY(page);
            page->setTab(ProjectTab(tab));
        }
        QApplication::processEvents();
        QAbstractItemView* view = biggestList(content->currentPage());
        QVERIFY(view);
        QVERIFY2(view->model()->rowCount() > picked, qPrintable(QString::number(view->model()->rowCount())));

        const QModelIndex target = view->model()->index(picked, 0);
        view->setCurrentIndex(target);
        view->scrollTo(target, QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        // The row number alone could still match after the records had moved, so the text at row
        // 50 is kept to show it is the same record.
        const QString shown = target.data().toString();
        const int scrolled = view->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        // An invoice's note (a quote's on the invoices list): nothing any of these rows show.
        store.update([&](Database& db) {
            // A project tab has -1 here, which equals no sidebar item, so it takes the invoice
            // branch like the other screens.
            if (SidebarItem(screen) == SidebarItem::invoices)
                db.quotes[3].notes = QStringLiteral("Changed");
            else
                db.invoices[3].notes = QStringLiteral("Changed");
        });
        QApplication::processEvents();

        QCOMPARE(view->currentIndex().row(), picked);
        QCOMPARE(view->currentIndex().data().toString(), shown);
        // A list that allows no selection can only keep its current row, so there the selection
        // check is waived.
        QVERIFY(view->selectionModel()->isSelected(view->currentIndex()) ||
                view->selectionMode() == QAbstractItemView::NoSelection);
        QCOMPARE(view->verticalScrollBar()->value(), scrolled);
    }
};

TAMREL_TEST(ListPlaceTest)

} // namespace ListPlaceTestFile
#include "ListPlaceTest.moc"
