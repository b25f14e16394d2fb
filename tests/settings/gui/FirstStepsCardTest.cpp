/*
 * Drives the first-steps card through a real store and checks that its three steps follow the
 * data, and that the card comes and goes with the steps and with the stored hidden flag. Each test
 * opens a store in a fresh data folder, puts the card in a shown window, then clicks or updates
 * the store and expects the same card to follow without being rebuilt. The state of a step is read
 * from the accessible name of its icon. The clock is fixed before each test and released
 * afterwards.
 */
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "nav/core/NavModel.h"
#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "settings/gui/FirstStepsCard.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace FirstStepsCardTestFile {

// The card as the Overview holds it: in a column of a window.
struct Overview {
    // The store is only borrowed, so a test declares it before this object and it outlives the
    // card. The window is shown here because isVisible() is false for a child of a hidden window.
    explicit Overview(Store& store) {
        auto* column = new QVBoxLayout(&window);
        card = new FirstStepsCard(store, nav);
        column->addWidget(card);
        // The stretch takes the spare height, so the card sits at the top at its own height
        // instead of being pulled out to 360 pixels.
        column->addStretch(1);
        window.resize(760, 360);
        window.show();
    }
    // Members are destroyed in reverse order, so the window and the card it owns through the
    // layout go before the navigation model the card was given.
    NavModel nav;
    QWidget window;
    FirstStepsCard* card = nullptr;
};

// An open step is named by its number and a finished one "Done", so a single comparison shows the
// state of all three, such as "Done", "Step 2", "Step 3".
QStringList stepNames(const FirstStepsCard& card) {
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << card.step(i).icon->accessibleName();
    return names;
}

class FirstStepsCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // A fixed time makes values taken from the clock, such as the sent time of an invoice below,
    // the same on each run.
    void init() { Clock::setNow(localTime(2025, 3, 10, 9, 0)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // A new workspace: three open steps, each with its buttons.
    void aNewWorkspace() {
        FreshDataDir dir;
        Store store{dir.options()};
        Overview overview(store);
        FirstStepsCard& card = *overview.card;
        QVERIFY(card.isVisible());
        QCOMPARE(card.title(), QStringLiteral("First steps"));
        QCOMPARE(card.hideLink()->text(), QStringLiteral("Hide"));
        QCOMPARE(card.hideLink()->toolTip(), QStringLiteral("Hide this list"));
        QCOMPARE(card.step(0).title->text(), QStringLiteral("Add a client"));
        QCOMPARE(card.step(1).detail->text(),
                 QStringLiteral("Start a project if the work is agreed, or send a quote first."));
        QCOMPARE(card.step(2).title->text(), QStringLiteral("Send an invoice"));
        QCOMPARE(stepNames(card), (QStringList{"Step 1", "Step 2", "Step 3"}));
        // Four buttons serve three steps, as the second offers both a project and a quote. The
        // null check comes first, so a missing button fails with its name instead of crashing.
        for (const char* button : {"Add client", "New project", "New quote", "New invoice"})
            QVERIFY2(card.button(QLatin1String(button)) && card.button(QLatin1String(button))->isVisible(),
                     button);
    }

    // "Add client" makes the placeholder and opens it; naming it ticks the step off.
    void addClientThenNameIt() {
        FreshDataDir dir;
        Store store{dir.options()};
        Overview overview(store);
        FirstStepsCard& card = *overview.card;
        QTest::mouseClick(card.button(QStringLiteral("Add client")), Qt::LeftButton);
        QCOMPARE(store.db().clients.size(), 1);
        // The id is kept by value, because the update below looks the client up again instead of
        // holding on to a reference into the list.
        const QUuid id = store.db().clients.first().id;
        QCOMPARE(overview.nav.path(), QList<Route>{Route::client(id)});
        // The client exists but still has its placeholder name, so the first step stays open.
        QCOMPARE(stepNames(card).first(), QStringLiteral("Step 1"));

        store.update(
            [&](Database& db) { db.clients.editById(id)->name = QStringLiteral("Petalwick Flowers"); });
        QCOMPARE(stepNames(card), (QStringList{"Done", "Step 2", "Step 3"}));
        // A finished step loses its button while the open ones keep theirs.
        QVERIFY(!card.button(QStringLiteral("Add client"))->isVisible());
        QVERIFY(card.button(QStringLiteral("New quote"))->isVisible());
    }

    // "Hide" puts the card away for good; undo brings it back.
    void hide() {
        FreshDataDir dir;
        Store store{dir.options()};
        Overview overview(store);
        QTest::mouseClick(overview.card->hideLink(), Qt::LeftButton);
        QVERIFY(overview.card->isHidden());
        // The flag is optional, so this asks for a stored true, not just for something other than
        // false.
        QCOMPARE(store.db().settings.firstStepsHidden, std::optional<bool>(true));
        store.undo();
        QVERIFY(overview.card->isVisible());
    }

    // Every step done: the card takes no room; a step undone brings it back.
    void goesWhenEveryStepIsDone() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice sent = Invoice::create();
        sent.sentAt = Clock::now();
        // The data is complete before the card is built, which tests its first state and not just
        // its answer to a change.
        store.update([&](Database& db) {
            db.clients = {Client::create(QStringLiteral("Petalwick Flowers"))};
            db.projects = {Project::create(QStringLiteral("Website"))};
            db.invoices = {sent};
        });
        Overview overview(store);
        QVERIFY(overview.card->isHidden());
        // The placeholder name counts as no name, so the first step opens again while the project
        // and the sent invoice keep theirs done.
        store.update([](Database& db) { db.clients.first().name = QStringLiteral("New client"); });
        QVERIFY(overview.card->isVisible());
        QCOMPARE(stepNames(*overview.card), (QStringList{"Step 1", "Done", "Done"}));
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        // One named client finishes the first step, so the picture holds a check as well as
        // numbered circles.
        store.update(
            [](Database& db) { db.clients = {Client::create(QStringLiteral("Petalwick Flowers"))}; });
        Overview overview(store);
        VERIFY_EXPOSED(&overview.window);
        QImage shot;
        Shots::look(&overview.window, QStringLiteral("first-steps") + suffix, dark,
                    QStringLiteral("First steps"), {}, &shot);
        // The numbered circles and the check are drawn, not left blank.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(Shots::contrast(shot, &overview.window, overview.card->step(i).icon,
                                     Shots::colorAt(shot, &overview.window, overview.card, {4, 40})) > 60,
                     qPrintable(QString::number(i)));
        // Puts the light theme back, so the dark row doesn't carry over into later tests.
        Shots::applyTheme(false);
    }
};

TAMREL_TEST(FirstStepsCardTest)

} // namespace FirstStepsCardTestFile
#include "FirstStepsCardTest.moc"
