#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SearchOverlay.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchHitModel.h"
#include "dashboard/core/SearchIndex.h"
#include "dashboard/core/SearchService.h"
#include "dashboard/gui/SearchPalette.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

namespace SearchShellTestFile {

QStringList titles(const QList<SearchHit>& hits) {
    QStringList out;
    for (const SearchHit& hit : hits)
        out << hit.title;
    return out;
}

QStringList shownTitles(SearchPalette* palette) {
    QStringList out;
    for (int row = 0; row < palette->hits()->rowCount(); ++row)
        out << palette->hits()->hit(row).title;
    return out;
}

// Holds the search index's thread at the start of each round of indexing until released, and
// tells which thread it was. What the thread touches is shared with it, so it may outlive the test.
struct IndexingGate {
    struct State {
        QSemaphore open;
        std::atomic<QThread*> thread{nullptr};
        std::atomic<int> rounds{0};
    };
    explicit IndexingGate(SearchService& search) {
        search.setIndexingHook([state = m_state] {
            state->thread = QThread::currentThread();
            ++state->rounds;
            state->open.acquire();
        });
    }
    // Whatever a test left held ends.
    ~IndexingGate() { m_state->open.release(100); }
    void release() { m_state->open.release(); }
    int rounds() const { return m_state->rounds; }
    QThread* thread() const { return m_state->thread; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* widget) : widget(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        paints += object == widget && event->type() == QEvent::Paint;
        return false;
    }
    QWidget* widget;
    int paints = 0;
};

class SearchShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        Clock::setNow(localTime(2026, 3, 20, 12));
        m_dir.emplace();
        m_store = std::make_unique<Store>(m_dir->options());
        m_store->update([](Database& db) {
            Client client = Client::create(QStringLiteral("Kiln & Co"));
            client.id = testId(1);
            db.clients = {client};
            Project project = Project::create(QStringLiteral("Kiln site"), client.id);
            project.id = testId(2);
            Credential login = Credential::create(CredentialKind::service);
            login.name = QStringLiteral("Staging server");
            project.logins = QList<Credential>{login};
            db.projects = {project};
            TaskItem task = TaskItem::create(QStringLiteral("Glaze samples"), project.id);
            task.id = testId(3);
            db.tasks = {task};
            Supplier supplier = Supplier::create(QStringLiteral("Clayworks"));
            supplier.id = testId(4);
            db.suppliers = {supplier};
            Invoice invoice = Invoice::create();
            invoice.id = testId(5);
            invoice.number = QStringLiteral("INV-0009");
            invoice.clientId = client.id;
            db.invoices = {invoice};
        });
        m_window = std::make_unique<MainWindow>(*m_store);
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
    }
    void cleanup() {
        m_window.reset();
        m_store.reset();
        m_dir.reset();
        Clock::setNow(std::nullopt);
    }

    // The search command lays the palette over the window; a click on it stays, a click on the
    // dimmed backdrop closes it.
    void theOverlay() {
        NavModel& nav = m_window->nav();
        SearchOverlay* overlay = m_window->content()->searchOverlay();
        QVERIFY(!overlay->isVisible());
        m_window->command(QStringLiteral("search"))->trigger();
        QVERIFY(nav.searching());
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), m_window->rect());
        SearchPalette* palette = overlay->searchPalette();
        QVERIFY(palette);
        QCOMPARE(palette->y(), SearchOverlay::topGap);
        QCOMPARE(palette->x(), (m_window->width() - SearchPalette::paletteWidth) / 2);
        TRY_VERIFY(palette->field()->hasFocus());

        QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(palette->width() / 2, palette->height() - 4));
        QVERIFY(nav.searching());
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, m_window->height() - 10));
        QVERIFY(!nav.searching());
        TRY_VERIFY(!overlay->isVisible());

        // Opened again, it starts empty.
        m_window->content()->openSearch();
        QCOMPARE(overlay->searchPalette()->field()->text(), QString());
    }

    // However long the query, the palette keeps its width inside the window and "Nothing found"
    // keeps to the palette, the query cut short with an ellipsis.
    void aLongQueryKeepsThePalettesWidth_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("85") << 85;
        QTest::newRow("210") << 210;
        QTest::newRow("300") << 300;
    }
    void aLongQueryKeepsThePalettesWidth() {
        QFETCH(int, length);
        m_window->resize(1280, 800);
        m_window->content()->openSearch();
        SearchOverlay* overlay = m_window->content()->searchOverlay();
        TRY_COMPARE(overlay->opacity(), 1.0);
        SearchPalette* palette = overlay->searchPalette();
        QString query;
        while (query.size() < length)
            query += QStringLiteral("zq%1 ").arg(query.size());
        query.truncate(length);
        QTest::keyClicks(palette->field(), query);
        QCOMPARE(palette->field()->text(), query);
        QLabel* nothing = palette->nothingFound();
        TRY_VERIFY(nothing->isVisible());
        // The layouts take the text's size from their posted requests, as they do in the window.
        QCoreApplication::processEvents();
        QCOMPARE(palette->width(), SearchPalette::paletteWidth);
        QVERIFY(overlay->rect().contains(palette->geometry()));
        for (QWidget* part : palette->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                QCOMPARE(part->width(), palette->width()); // the divider spans it
        const QString text = nothing->text();
        QVERIFY2(text.startsWith(QStringLiteral("Nothing found for \u201Czq0 ")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\u2026\u201D.")), qPrintable(text));
        QVERIFY(QFontMetrics(nothing->font()).horizontalAdvance(text) <= nothing->contentsRect().width());
        QVERIFY(palette->rect().contains(QRect(nothing->mapTo(palette, QPoint()), nothing->size())));
        QCOMPARE(Shots::textsNotShownWhole(palette), QStringList());
        Shots::take(m_window.get(), QStringLiteral("search-palette-long-query-%1").arg(length));
    }

    // Opening and closing fade the palette over 0.12 s; while it fades out the window beneath
    // already takes clicks, and opening again starts a fresh, empty palette.
    void theOverlayFades() {
        NavModel& nav = m_window->nav();
        SearchOverlay* overlay = m_window->content()->searchOverlay();
        QElapsedTimer clock;
        clock.start();
        m_window->content()->openSearch();
        QVERIFY(overlay->isVisible());
        QVERIFY2(overlay->opacity() < 1, qPrintable(QString::number(overlay->opacity())));
        TRY_COMPARE(overlay->opacity(), 1.0);
        QVERIFY2(clock.elapsed() >= SearchOverlay::fadeMs - 20, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(SearchOverlay::fadeMs, 120);

        QTest::keyClicks(overlay->searchPalette()->field(), QStringLiteral("kiln"));
        QTest::keyClick(overlay->searchPalette()->field(), Qt::Key_Escape);
        QVERIFY(!nav.searching());
        QVERIFY(overlay->isVisible());
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        TRY_VERIFY(overlay->opacity() < 1);
        QVERIFY(overlay->isVisible());
        TRY_VERIFY(!overlay->isVisible());

        m_window->content()->openSearch();
        QTest::keyClicks(overlay->searchPalette()->field(), QStringLiteral("glaze"));
        nav.setSearching(false);
        m_window->content()->openSearch();
        QCOMPARE(overlay->searchPalette()->field()->text(), QString());
        QVERIFY(!overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        TRY_COMPARE(overlay->opacity(), 1.0);
    }

    // The backdrop comes at once and goes once the palette has faded out; while the palette fades
    // only its place is painted, not the screens under the backdrop (a sidebar row, well left of
    // the palette), which a fade of the whole window painted again on every frame.
    void theFadePaintsOnlyThePalettesPlace() {
        m_window->resize(1280, 800);
        QCoreApplication::processEvents();
        QWidget* row = m_window->content()->sidebar()->row(SidebarItem::clients);
        SearchOverlay* overlay = m_window->content()->searchOverlay();
        PaintCounter rowPaints(row);
        m_window->content()->openSearch();
        TRY_VERIFY(overlay->opacity() > 0);
        rowPaints.paints = 0;
        TRY_COMPARE(overlay->opacity(), 1.0);
        // The frame asked for as the fade began may still come.
        QVERIFY2(rowPaints.paints <= 1, qPrintable(QString::number(rowPaints.paints)));

        m_window->nav().setSearching(false);
        TRY_VERIFY(overlay->opacity() < 1);
        rowPaints.paints = 0;
        TRY_VERIFY(!overlay->isVisible());
        QVERIFY2(rowPaints.paints <= 1, qPrintable(QString::number(rowPaints.paints)));
    }

    // Typing into the palette keeps it painted: in a picture of the window its list of hits looks
    // as the list draws itself, in both themes.
    void thePaletteStaysPaintedWhileTyping_data() { Shots::themeRows(); }
    void thePaletteStaysPaintedWhileTyping() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        SearchOverlay* overlay = m_window->content()->searchOverlay();
        m_window->content()->openSearch();
        TRY_COMPARE(overlay->opacity(), 1.0);
        SearchPalette* palette = overlay->searchPalette();
        QTest::keyClicks(palette->field(), QStringLiteral("kil"));
        TRY_VERIFY(palette->list()->isVisible());
        QVERIFY(palette->hits()->rowCount() > 0);
        const QImage shot = Shots::take(m_window.get(), QStringLiteral("search-typed") + theme);
        const QImage rows = palette->list()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = palette->list()->mapTo(m_window.get(), QPoint(0, 0));
        qsizetype same = 0;
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 0; x < rows.width(); ++x) {
                const QColor a = shot.pixelColor(at + QPoint(x, y));
                const QColor b = rows.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
                    std::abs(a.blue() - b.blue()) <= 8)
                    ++same;
            }
        const double shown = double(same) / (qsizetype(rows.width()) * rows.height());
        QVERIFY2(shown > 0.95, qPrintable(QString::number(shown)));
    }

    // The workspace is indexed off the window's thread when search first opens, never before, so
    // a session that doesn't search holds no index; once made, a key is answered at once.
    void indexedWhenFirstOpened() {
        SearchService& search = m_window->content()->searchService();
        QCoreApplication::processEvents();
        QVERIFY(search.cache().isEmpty());
        m_window->content()->openSearch();
        SearchPalette* palette = m_window->content()->searchOverlay()->searchPalette();
        TRY_VERIFY(search.isReady());
        QTest::keyClicks(palette->field(), QStringLiteral("kiln"));
        QCOMPARE(search.cache().lastIndexed(), 0);
        QCOMPARE(palette->footerText(), QStringLiteral("5 results"));
    }

    // Keys typed with Ctrl+K, before the index is made, show in the field at once and wait for it
    // without holding the window: it is made on another thread, which the test holds while it
    // types. The index under way is used, and an edit made meanwhile indexed into it before
    // anything shows, so the hits are those of the whole text typed in the workspace as it is.
    void keysBeforeTheIndexIsMade() {
        SearchService& search = m_window->content()->searchService();
        IndexingGate gate(search);
        QTest::keyClick(m_window.get(), Qt::Key_K, Qt::ControlModifier);
        SearchPalette* palette = m_window->content()->searchOverlay()->searchPalette();
        QVERIFY(palette);
        TRY_COMPARE(gate.rounds(), 1);
        QTest::keyClicks(palette->field(), QStringLiteral("kil"));
        QCOMPARE(palette->field()->text(), QStringLiteral("kil"));
        QVERIFY(!search.isReady());
        // Nothing under the field yet: neither hits nor a "Nothing found" that isn't known.
        QCOMPARE(palette->hits()->rowCount(), 0);
        QVERIFY(!palette->results()->isVisible());
        QVERIFY(!palette->nothingFound()->isVisible());
        QVERIFY(!palette->hints()->isVisible());
        // Return before the hits does nothing.
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QVERIFY(m_window->nav().searching());

        m_store->update([](Database& db) {
            db.clients.append(Client::create(QStringLiteral("Kilnworth Pottery")));
            db.projects[0].name = QStringLiteral("Pottery site");
        });
        QTest::keyClicks(palette->field(), QStringLiteral("n"));
        gate.release();
        // The workspace moved on while the first round ran: a second indexes what changed.
        TRY_COMPARE(gate.rounds(), 2);
        QVERIFY(!search.isReady());
        QCOMPARE(palette->hits()->rowCount(), 0);
        gate.release();
        TRY_VERIFY(palette->results()->isVisible());
        QVERIFY(gate.thread() != nullptr);
        QVERIFY(gate.thread() != QThread::currentThread());
        // The new client, the renamed project and its task: the rest was kept from the first round.
        QCOMPARE(search.lastRoundIndexed(), 3);
        const QStringList expected =
            titles(SearchIndex::search(m_store->db(), QStringLiteral("kiln"), true, true, 60));
        QVERIFY(expected.contains(QStringLiteral("Kilnworth Pottery")));
        QVERIFY(!expected.contains(QStringLiteral("Kiln site")));
        QCOMPARE(shownTitles(palette), expected);
        QCOMPARE(gate.rounds(), 2);
    }

    // A broad change under an open palette (an import, an undo, hundreds of records, the settings)
    // takes its hits away until the workspace is indexed again, off the window's thread; then the
    // new workspace's hits show.
    void aBroadChangeIsIndexedOffTheThread_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("wholesale") << "wholesale";
        QTest::newRow("hundreds of records") << "records";
        QTest::newRow("the settings") << "settings";
    }
    void aBroadChangeIsIndexedOffTheThread() {
        QFETCH(QString, change);
        SearchService& search = m_window->content()->searchService();
        IndexingGate gate(search);
        m_window->content()->openSearch();
        SearchPalette* palette = m_window->content()->searchOverlay()->searchPalette();
        gate.release();
        TRY_VERIFY(search.isReady());
        QTest::keyClicks(palette->field(), QStringLiteral("kiln"));
        QCOMPARE(palette->footerText(), QStringLiteral("5 results"));

        const auto edit = [&](Database& db) {
            db.clients[0].name = QStringLiteral("Brick & Co");
            db.tasks.append(TaskItem::create(QStringLiteral("Kiln repairs")));
            if (change == "records")
                for (int i = 0; i < 300; ++i)
                    db.tasks.append(TaskItem::create(QStringLiteral("Glaze batch %1").arg(i)));
            if (change == "settings")
                db.settings.currencyCode = QStringLiteral("EUR");
        };
        if (change == "wholesale") {
            Database replacement = m_store->db();
            edit(replacement);
            m_store->replaceAll(replacement);
        } else {
            m_store->update(edit);
        }
        TRY_COMPARE(gate.rounds(), 2);
        QCOMPARE(palette->hits()->rowCount(), 0);
        QVERIFY(!palette->results()->isVisible());
        QVERIFY(!palette->nothingFound()->isVisible());
        gate.release();
        TRY_VERIFY(palette->results()->isVisible());
        QVERIFY(gate.thread() != QThread::currentThread());
        const QStringList expected =
            titles(SearchIndex::search(m_store->db(), QStringLiteral("kiln"), true, true, 60));
        QVERIFY(expected.contains(QStringLiteral("Kiln repairs")));
        QVERIFY(!expected.contains(QStringLiteral("Kiln & Co")));
        QCOMPARE(shownTitles(palette), expected);
    }

    // Where a chosen hit leads: its section, then 0.25 s later its page; a task or a supplier opens
    // its list alone, a login its owner's page.
    void choosingAHit_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<SidebarItem>("section");
        QTest::addColumn<QList<Route>>("path");
        QTest::newRow("task") << "glaze" << SidebarItem::tasks << QList<Route>();
        QTest::newRow("supplier") << "clayworks" << SidebarItem::suppliers << QList<Route>();
        QTest::newRow("invoice") << "inv-0009" << SidebarItem::invoices
                                 << QList<Route>{Route::invoice(testId(5))};
        QTest::newRow("project login")
            << "staging" << SidebarItem::projects << QList<Route>{Route::project(testId(2))};
    }
    void choosingAHit() {
        QFETCH(QString, query);
        QFETCH(SidebarItem, section);
        QFETCH(QList<Route>, path);
        NavModel& nav = m_window->nav();
        // A client's page is open on Clients.
        nav.setSelection(SidebarItem::clients);
        nav.navigate(Route::client(testId(1)));
        m_window->content()->openSearch();
        SearchPalette* palette = m_window->content()->searchOverlay()->searchPalette();
        QTest::keyClicks(palette->field(), query);
        TRY_VERIFY(palette->hits()->rowCount() > 0);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QVERIFY(!nav.searching());
        QCOMPARE(nav.selection(), SidebarItem::clients);
        TRY_COMPARE(nav.selection(), section);
        QVERIFY(nav.path().isEmpty());
        if (path.isEmpty()) {
            QTest::qWait(NavModel::pushDelayMs + 100); // past the delay: nothing is pushed
            QCOMPARE(nav.path(), path);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(nav.path(), path, 30000);
        }
    }

private:
    std::optional<FreshDataDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace SearchShellTestFile

using SearchShellTestFile::SearchShellTest;
TAMREL_TEST(SearchShellTest)
#include "SearchShellTest.moc"
