/*
 * Checks the search palette from the outside: keys and mouse events go in, and visible widgets,
 * rows, footer text, sizes and screenshot pixels come out. Each test builds its own Harness, which
 * fills a store, puts the palette in a window and waits until the search index is ready. Typed
 * text goes through the field to the hits model, and choosing a hit goes through the handlers,
 * which record the close and the later opening. The clock is pinned before each test and released
 * after it, together with the theme, because both are shared by the whole process.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "dashboard/core/SearchHitModel.h"
#include "dashboard/core/SearchService.h"
#include "dashboard/gui/SearchPalette.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

namespace SearchPaletteTestFile {

// A palette in a window of its own, its index made, with what its handlers were asked to do.
struct Harness {
    explicit Harness(int proofs) {
        store.update([proofs](Database& db) {
            // Numbers are padded to two digits, so 1 gives "Proof 01" and 12 gives "Proof 12", and
            // text order equals creation order for the counts used here.
            for (int i = 1; i <= proofs; ++i)
                db.tasks.append(TaskItem::create(QStringLiteral("Proof %1").arg(i, 2, 10, QLatin1Char('0'))));
            // This client has no "proof" in its name, so a search for that word counts the tasks
            // alone. Its accent serves the "CAFE" query.
            Client client = Client::create(QStringLiteral("Café Noir"));
            client.id = testId(1);
            db.clients = {client};
        });
        SearchPalette::Handlers handlers{[this](const SearchHit& hit) { opened << hit.title; },
                                         [this] {
                                             // The time of closing and the number of hits opened
                                             // by then are both kept, so a test can prove the
                                             // order of the two events and the gap between them.
                                             closed << QDateTime::currentMSecsSinceEpoch();
                                             openedWhenClosed = opened.size();
                                         },
                                         &window};
        palette = new SearchPalette(store, search, handlers, QString(), &window);
        palette->move(30, 30);
        window.resize(700, 720);
        window.show();
        // The outcome is stored rather than checked here, since a failed check in a constructor
        // would not stop the test. type() checks it before sending any key.
        indexed = QTest::qWaitFor([this] { return search.isReady(); }, busyMachineMs);
    }
    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on with the field unchanged.
    void type(const QString& text) {
        QVERIFY(indexed);
        QTest::keyClicks(palette->field(), text);
    }
    void key(Qt::Key key) { QTest::keyClick(palette->field(), key); }

    FreshDataDir dir;
    Store store{dir.options()};
    SearchService search{store};
    // Members are destroyed in reverse order, so the window goes before the search service and the
    // store that the palette was built on. Keep it declared after them.
    QWidget window;
    bool indexed = false;
    SearchPalette* palette = nullptr;
    QStringList opened;
    QList<qint64> closed;
    // Stays -1 until the palette asks to close, which keeps "not closed yet" apart from "closed
    // with nothing opened", which is 0.
    qsizetype openedWhenClosed = -1;
};

// Qt Test runs each private slot as a test, except initTestCase, init and cleanup and the _data
// slots that supply rows. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class SearchPaletteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    // Runs after a failed test too, so a pinned time or a dark theme can't leak into the next one.
    void cleanup() {
        Clock::setNow(std::nullopt);
        Themes::apply(AppTheme::light);
    }

    // What shows under the field: the hints for nothing typed (spaces included), else the hits,
    // else the query exactly as typed, in plain text.
    void bodies() {
        Harness h(3);
        QVERIFY(h.palette->hints()->isVisible());
        QVERIFY(!h.palette->clearButton()->isVisible());
        QVERIFY(Shots::findText(h.palette, QStringLiteral("Type to search everything in Tamrel Studio.")));

        h.type(QStringLiteral("  \t"));
        QVERIFY(h.palette->hints()->isVisible());
        // The clear button goes by the raw text and the hints by whether anything but white space
        // was typed, so both show at once here.
        QVERIFY(h.palette->clearButton()->isVisible());

        // With automatic format detection a label would take the tags as bold markup and hide
        // them. The outer spaces must also survive into the message.
        h.palette->field()->setText(QStringLiteral(" <b>zebra</b> "));
        QVERIFY(!h.palette->hints()->isVisible());
        QVERIFY(!h.palette->results()->isVisible());
        QVERIFY(h.palette->nothingFound()->isVisible());
        QCOMPARE(h.palette->nothingFound()->text(),
                 QStringLiteral("Nothing found for \u201C <b>zebra</b> \u201D."));
        QCOMPARE(h.palette->nothingFound()->textFormat(), Qt::PlainText);
        // Return with no hits does nothing; the palette stays.
        h.key(Qt::Key_Return);
        QVERIFY(h.closed.isEmpty());

        // Finds "Café Noir", so matching ignores both case and accents.
        h.palette->field()->setText(QStringLiteral("CAFE"));
        QVERIFY(h.palette->results()->isVisible());
        QCOMPARE(h.palette->footerText(), QStringLiteral("1 result"));
        QCOMPARE(h.palette->hits()->data(h.palette->hits()->index(0), SearchHitModel::TitleRole).toString(),
                 QStringLiteral("Café Noir"));

        h.palette->clearButton()->click();
        QCOMPARE(h.palette->field()->text(), QString());
        QVERIFY(h.palette->hints()->isVisible());
        QVERIFY(!h.palette->clearButton()->isVisible());
    }

    void footerAndHeight_data() {
        QTest::addColumn<int>("proofs");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<int>("listHeight");
        QTest::newRow("three") << 3 << "3 results" << 150;
        QTest::newRow("twelve scroll") << 12 << "12 results" << 426;
        // The model holds at most 60 rows, so exactly 60 hits already read "60+". With 61 the
        // footer, the height and the row count are the same.
        QTest::newRow("exactly the limit") << 60 << "60+ results" << 426;
        QTest::newRow("over the limit") << 61 << "60+ results" << 426;
    }
    void footerAndHeight() {
        QFETCH(int, proofs);
        Harness h(proofs);
        h.type(QStringLiteral("proof"));
        QTEST(h.palette->footerText(), "footer");
        QTEST(h.palette->list()->height(), "listHeight");
        // For 61 proofs this is 60, the cap; below it, each proof has its row.
        QCOMPARE(h.palette->hits()->rowCount(), std::min(proofs, 60));
    }

    // Arrows stop at the ends; typing goes back to the best hit; Escape closes and opens nothing.
    void keys() {
        Harness h(12);
        h.type(QStringLiteral("proo"));
        QCOMPARE(h.palette->selected(), 0);
        h.key(Qt::Key_Up);
        QCOMPARE(h.palette->selected(), 0);
        for (int i = 0; i < 4; ++i)
            h.key(Qt::Key_Down);
        QCOMPARE(h.palette->selected(), 4);
        QVERIFY(
            h.palette->hits()->data(h.palette->hits()->index(4), SearchHitModel::HighlightedRole).toBool());
        // Completes "proo" to "proof". The same twelve tasks still match, so the return from row 4
        // to row 0 comes from the typing and not from a shorter list.
        h.type(QStringLiteral("f"));
        QCOMPARE(h.palette->selected(), 0);
        // Twenty presses are more than the eleven steps from row 0 to row 11, so the surplus ones
        // test the stop at the end.
        for (int i = 0; i < 20; ++i)
            h.key(Qt::Key_Down);
        QCOMPARE(h.palette->selected(), 11);
        // The highlighted row is scrolled into the middle of the list.
        const QRect row = h.palette->list()->visualRect(h.palette->hits()->index(11));
        // visualRect is in viewport coordinates, so a row that had not been scrolled to would lie
        // outside this rectangle.
        QVERIFY(h.palette->list()->viewport()->rect().contains(row));

        h.key(Qt::Key_Escape);
        QCOMPARE(h.closed.size(), 1);
        // Waits past the delay after which a chosen hit is opened. Checking at once would pass
        // even if Escape had started an opening.
        QTest::qWait(SearchPalette::openDelayMs + 100);
        QVERIFY(h.opened.isEmpty());
    }

    // Return closes first, then opens the highlighted hit 0.15 s later.
    void returnOpensAfterClosing() {
        Harness h(3);
        h.type(QStringLiteral("proof"));
        h.key(Qt::Key_Down);
        h.key(Qt::Key_Return);
        QCOMPARE(h.closed.size(), 1);
        QCOMPARE(h.openedWhenClosed, 0);
        QVERIFY(h.opened.isEmpty());
        TRY_COMPARE(h.opened, QStringList{"Proof 02"});
        // Only a lower bound is checked, because a busy machine may deliver the opening later than
        // the delay.
        QVERIFY(QDateTime::currentMSecsSinceEpoch() - h.closed.first() >= SearchPalette::openDelayMs);
    }

    // A change of the workspace while open shows at once.
    void followsTheWorkspace() {
        Harness h(2);
        h.type(QStringLiteral("proof"));
        // Moves the selection off row 0, so that the final check for 0 tests a reset and not the
        // starting value.
        h.key(Qt::Key_Down);
        h.store.update([](Database& db) { db.tasks.append(TaskItem::create(QStringLiteral("Proof 00"))); });
        // There is no waiting between the update and this check: index, rows and footer must be up
        // to date when store.update returns. "Proof 00" was appended last but has to come first
        // among the hits.
        QCOMPARE(h.palette->footerText(), QStringLiteral("3 results"));
        QCOMPARE(h.palette->hits()->data(h.palette->hits()->index(0), SearchHitModel::TitleRole).toString(),
                 QStringLiteral("Proof 00"));
        h.store.update([](Database& db) { db.tasks.clear(); });
        QVERIFY(h.palette->nothingFound()->isVisible());
        QCOMPARE(h.palette->selected(), 0);
    }

    // Hovering a row highlights it; clicking one chooses it.
    void pointer() {
        Harness h(3);
        h.type(QStringLiteral("proof"));
        QWidget* viewport = h.palette->list()->viewport();
        const QRect third = h.palette->list()->visualRect(h.palette->hits()->index(2));
        QTest::mouseMove(viewport, third.center());
        TRY_COMPARE(h.palette->selected(), 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, third.center());
        // The close is checked directly after the click, while the opening is waited for, the same
        // order as with Return.
        QCOMPARE(h.closed.size(), 1);
        TRY_COMPARE(h.opened, QStringList{"Proof 03"});
    }

    // "Nothing found" sits inside the palette's padding, its descenders ("q") drawn whole.
    void nothingFoundInsideThePadding_data() { Shots::themeRows(); }
    void nothingFoundInsideThePadding() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Harness h(3);
        h.type(QStringLiteral("zzqx"));
        VERIFY_EXPOSED(&h.window);
        QLabel* nothing = h.palette->nothingFound();
        QVERIFY(nothing->isVisible());
        Shots::take(&h.window, QStringLiteral("search-palette-nothing") + theme);
        const QFontMetrics metrics(nothing->font());
        // Mapped to the palette's coordinates so that it can be compared with the palette's
        // rectangle. The inset of 20 applies to left, right and bottom; the top is left at 0.
        const QRect text(nothing->mapTo(h.palette, nothing->contentsRect().topLeft()),
                         nothing->contentsRect().size());
        // The whole line, its descent included, fits the label's text area ...
        QVERIFY2(text.height() >= metrics.height(), qPrintable(QString::number(text.height())));
        // ... and that area stands 20 pixels in from the palette's edges.
        QVERIFY2(h.palette->rect().adjusted(20, 0, -20, -20).contains(text),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(text.x())
                                .arg(text.y())
                                .arg(text.width())
                                .arg(text.height())
                                .arg(h.palette->width())
                                .arg(h.palette->height())));
        QCOMPARE(Shots::textsNotShownWhole(h.palette), QStringList());
    }

    void look_data() { Shots::themeRows(); }
    void look() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Harness h(12);
        // Adds two hits to the twelve tasks, one for the client's name and one for its note, which
        // gives the 14 in the footer.
        h.store.update([](Database& db) {
            Client client = Client::create(QStringLiteral("Proofreaders Guild"));
            client.industry = QStringLiteral("Publishing");
            client.notes = {Note::create(QStringLiteral("Wants the proof of the new menu by Friday"))};
            db.clients.append(client);
        });
        h.type(QStringLiteral("proof"));
        h.key(Qt::Key_Down);
        VERIFY_EXPOSED(&h.window);
        const QImage shot = Shots::take(&h.window, QStringLiteral("search-palette") + theme);
        QCOMPARE(Shots::textsNotShownWhole(h.palette), QStringList());
        // The panel on the window's colour; the second row highlighted in the accent colour with
        // its title in white, the others on the panel.
        const QColor panel = Shots::colorAt(shot, &h.window, h.palette, QPoint(320, 30));
        QCOMPARE(Shots::lightness(panel) < 100, dark);
        RowListView* list = h.palette->list();
        const QRect second = list->visualRect(h.palette->hits()->index(1));
        // The sample point is 3 pixels in and 4 down from the row's corner, so it reads the row's
        // background. The first row is sampled at the same offset for comparison.
        QCOMPARE(Shots::colorAt(shot, &h.window, list->viewport(), second.topLeft() + QPoint(3, 4)),
                 Theme::accent());
        const QRect first = list->visualRect(h.palette->hits()->index(0));
        QCOMPARE(Shots::colorAt(shot, &h.window, list->viewport(), first.topLeft() + QPoint(3, 4)), panel);
        // White text on the highlight: its lightest pixels are white.
        int lightest = 0;
        // Scans a strip 160 pixels wide that starts 40 pixels in and leaves out the top and bottom
        // edges, and keeps the lightest pixel found.
        for (int y = second.top() + 4; y < second.bottom() - 4; ++y)
            for (int x = second.left() + 40; x < second.left() + 200; ++x)
                lightest = std::max(lightest, Shots::lightness(Shots::colorAt(
                                                  shot, &h.window, list->viewport(), QPoint(x, y))));
        QVERIFY(lightest > 240);
        QCOMPARE(h.palette->footerText(), QStringLiteral("14 results"));
        QCOMPARE(h.palette->width(), SearchPalette::paletteWidth);
    }
};

} // namespace SearchPaletteTestFile

using SearchPaletteTestFile::SearchPaletteTest;
TAMREL_TEST(SearchPaletteTest)
#include "SearchPaletteTest.moc"
