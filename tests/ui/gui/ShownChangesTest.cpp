/*
 * Checks that a label tied to the store catches up with edits made while it was off screen. A
 * small window nests the label inside a box, a stacked page and a tab, so that it can vanish in
 * several ways without being hidden itself. The data-driven test takes it away by one route, adds
 * clients, brings it back and expects the current count; the refresh counter shows whether work
 * was done meanwhile. Two more edits then check that the label follows without delay. Odd counts
 * show the label and even ones hide it, so the number of clients added matters at each step.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "ui/gui/ShownChanges.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace ShownChangesTestFile {

enum class Away { ancestorHidden, pagePushed, tabSwitched, hidItself, minimised };
} // namespace ShownChangesTestFile
// Q_DECLARE_METATYPE specialises a Qt template and has to stand outside any other namespace, which
// is why the namespace is closed and reopened around it. QFETCH needs the declaration to carry an
// Away in a data column.
Q_DECLARE_METATYPE(ShownChangesTestFile::Away)
namespace ShownChangesTestFile {

// A window with tabs; the first holds a stack of pages; the first page holds a box holding a
// label that follows the store: it shows the number of clients, and hides itself while that
// number is even.
struct Screen {
    QWidget window;
    QTabWidget* tabs;
    QStackedWidget* stack;
    QWidget* box;
    QLabel* follower;
    int refreshes = 0;

    explicit Screen(Store& store) {
        auto* column = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        column->addWidget(tabs);
        stack = new QStackedWidget;
        tabs->addTab(stack, QStringLiteral("First"));
        tabs->addTab(new QLabel(QStringLiteral("Second tab")), QStringLiteral("Second"));
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        box = new QWidget(page);
        pageColumn->addWidget(box);
        auto* boxColumn = new QVBoxLayout(box);
        follower = new QLabel(box);
        boxColumn->addWidget(follower);
        stack->addWidget(page);
        stack->addWidget(new QLabel(QStringLiteral("A page over it")));
        // Holds this Screen and the store by reference: the Screen must stay where it was built,
        // and the store must outlive it.
        const auto refresh = [this, &store] {
            ++refreshes;
            const qsizetype count = store.db().clients.size();
            follower->setText(QString::number(count));
            follower->setVisible(count % 2 == 1);
        };
        new ShownChanges(store, follower, StoreChange::clients, [refresh](const StoreChange&) { refresh(); });
        refresh();
    }
};

// Adds all the clients in one update, so going from 1 to 3 never stops at 2, an even count at
// which the label would hide itself.
void addClients(Store& store, int count) {
    store.update([&](Database& db) {
        for (int i = 0; i < count; ++i)
            db.clients.append(Client::create(QStringLiteral("Client")));
    });
}

// Runs pending deleteLater deletions, then lets the event loop turn for 20 ms so that posted
// events are handled.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
}

class ShownChangesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // However the label leaves the screen, an edit made meanwhile shows once it is back, and it
    // follows at once from then on. Out of sight it waits; hidden by itself it keeps following,
    // as nothing else would show it again.
    void anEditReachesTheWidgetOnScreen_data() {
        QTest::addColumn<Away>("away");
        QTest::newRow("ancestor hidden and shown") << Away::ancestorHidden;
        QTest::newRow("page pushed and popped") << Away::pagePushed;
        QTest::newRow("tab switched and back") << Away::tabSwitched;
        QTest::newRow("hidden by its own refresh, then needed") << Away::hidItself;
        QTest::newRow("window minimised and restored") << Away::minimised;
    }
    void anEditReachesTheWidgetOnScreen() {
        QFETCH(Away, away);
        FreshDataDir dir;
        Store store{dir.options()};
        addClients(store, 1);
        Screen screen(store);
        screen.window.resize(400, 300);
        screen.window.show();
        VERIFY_EXPOSED(&screen.window);
        settle();
        QVERIFY(screen.follower->isVisible());
        QCOMPARE(screen.follower->text(), QStringLiteral("1"));

        // Taken after settling, so refreshes caused by the first showing are not counted against
        // the time off screen.
        const int before = screen.refreshes;
        switch (away) {
        case Away::ancestorHidden:
            screen.box->hide();
            settle();
            addClients(store, 2);
            QCOMPARE(screen.refreshes, before);
            screen.box->show();
            break;
        case Away::pagePushed:
            screen.stack->setCurrentIndex(1);
            settle();
            addClients(store, 2);
            QCOMPARE(screen.refreshes, before);
            screen.stack->setCurrentIndex(0);
            break;
        case Away::tabSwitched:
            screen.tabs->setCurrentIndex(1);
            settle();
            addClients(store, 2);
            QCOMPARE(screen.refreshes, before);
            screen.tabs->setCurrentIndex(0);
            break;
        // The count goes 1, 2, 3: at 2 the label hides itself, and only a refresh made while it is
        // hidden can show it again at 3.
        case Away::hidItself:
            addClients(store, 1);
            settle();
            QVERIFY(!screen.follower->isVisible());
            QCOMPARE(screen.follower->text(), QStringLiteral("2"));
            addClients(store, 1);
            break;
        case Away::minimised:
            screen.window.showMinimized();
            settle();
            addClients(store, 2);
            screen.window.showNormal();
            break;
        }
        settle();
        QVERIFY(screen.follower->isVisible());
        // Every route ends at three clients, either 1 + 2 or 1 + 1 + 1.
        QCOMPARE(screen.follower->text(), QStringLiteral("3"));

        // On screen again, it follows at once.
        addClients(store, 1);
        // No settling in between: the refresh must have run by the time addClients returns. Four
        // is even and hides the label, five shows it.
        QVERIFY(!screen.follower->isVisible());
        QCOMPARE(screen.follower->text(), QStringLiteral("4"));
        addClients(store, 1);
        QVERIFY(screen.follower->isVisible());
        QCOMPARE(screen.follower->text(), QStringLiteral("5"));
    }
};

TAMREL_TEST(ShownChangesTest)

} // namespace ShownChangesTestFile
#include "ShownChangesTest.moc"
