/*
 * Drives the real main window with Qt Test and checks both directions: changes to the store or the
 * navigation model must show in the widgets, and clicks, menu commands and keys must reach the
 * store. Before each test a new data folder, store and window are built on one another, and
 * afterwards they are taken down in reverse. The clock and the appearance are shared by the whole
 * process, so they are reset as well. Questions that block in their own event loop are answered by
 * a timer armed before the call that asks them.
 */
#include "AlertScript.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Appearance.h"
#include "app/gui/ClickLog.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/ThemeButton.h"
#include "app/gui/ThemePicker.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientHeader.h"
#include "dashboard/gui/DashboardView.h"
#include "invoicing/core/InvoiceMakers.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "projects/gui/ProjectHeader.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "settings/gui/SettingsView.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Bin.h"
#include "store/core/RecordRef.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"
#include "store/gui/BinRowDelegate.h"
#include "store/gui/RecentlyDeletedView.h"
#include "time/gui/TimerBar.h"
#include "ui/gui/BusyCover.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Theme.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace ShellTestFile {

// Returns the first visible message box, or null while none is up. The list of top-level widgets
// also holds hidden windows, so the visibility check keeps out a box that is built but not yet
// shown, or closed but not yet deleted.
QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// The whole label has to match, case and punctuation included, and null comes back if no button
// has it. Callers that click the result straight away therefore depend on the exact wording of the
// button.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Answers the next message box once it shows, from inside its own event loop.
void whenBoxShows(const std::function<void(QMessageBox*)>& act) {
    // The timer must outlive this function, which returns before any box exists, so it is created
    // on the heap with the application as its parent. The lambda holds its own copy of the
    // callback for the same reason.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QMessageBox* box = shownMessageBox()) {
            // Stopped before the callback runs, so that a callback which spins the event loop
            // can't be called a second time. The timer is in the middle of its own signal here,
            // hence deleteLater() rather than delete. One call of whenBoxShows() thus answers one
            // box.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start();
}

class ShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the themes are in place before init() builds any window.
    void initTestCase() { Themes::install(); }
    void init() {
        // The order matters: the store opens with options taken from the folder, and the window is
        // built on a reference to the store.
        m_dir.emplace();
        m_store = std::make_unique<Store>(m_dir->options());
        m_window = std::make_unique<MainWindow>(*m_store);
    }
    void cleanup() {
        // Taken down from the top: the window refers to the store, and the store works in the
        // folder. Qt Test calls this after a failed test too, so a check that returns early still
        // leaves nothing behind for the next one.
        m_window.reset();
        m_store.reset();
        m_dir.reset();
        // The fixed time and the theme belong to the process and not to the window. Left as they
        // were, they would carry over into the next test, whichever that is.
        Clock::setNow(std::nullopt);
        Appearance::shared().setStored(QStringLiteral("system"));
    }

    void windowSize() {
        // Read before the window is ever shown, so these are the sizes it is built with and not
        // ones a window manager gave it.
        QCOMPARE(m_window->size(), QSize(1280, 800));
        QCOMPARE(m_window->minimumSize(), QSize(1180, 640));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tamrel Studio"));
    }

    void sectionsAndPages() {
        ContentView* content = m_window->content();
        NavModel& nav = m_window->nav();
        QCOMPARE(nav.selection(), SidebarItem::dashboard);
        QCOMPARE(content->rootScreen()->windowTitle(), QStringLiteral("Overview"));
        QVERIFY(content->sidebar()->row(SidebarItem::dashboard)->selected());

        const Invoice invoice = InvoiceMakers::newInvoice(*m_store, std::nullopt, std::nullopt, {});
        // Closes the undo step that created the invoice. The undo further down then takes back the
        // binning alone; if both were one step, the invoice itself would go and the page would
        // still say "Not found".
        m_store->checkpoint();
        content->sidebar()->row(SidebarItem::invoices)->click();
        QCOMPARE(nav.selection(), SidebarItem::invoices);
        QCOMPARE(content->rootScreen()->windowTitle(), QStringLiteral("Invoices"));
        QVERIFY(!content->sidebar()->row(SidebarItem::dashboard)->selected());

        nav.navigate(Route::invoice(invoice.id));
        // A record page of any class says whether it shows "Not found".
        QWidget* invoicePage = content->currentPage();
        // The root screen is what currentPage() gives when nothing is pushed, so a non-null page
        // alone would not prove that the route opened one.
        QVERIFY(invoicePage && invoicePage != content->rootScreen());
        auto showsMissing = [](QWidget* shown) { return shown->property("showsMissing").toBool(); };
        // Asked first because an unknown property reads as an invalid QVariant, which toBool()
        // turns into false. Without this check, a page lacking the property would pass as one that
        // shows its record.
        QVERIFY(invoicePage->property("showsMissing").isValid());
        QVERIFY(!showsMissing(invoicePage));

        // Binned elsewhere: the page turns into "Not found"; undo brings it back on the same route.
        Bin::binInvoice(*m_store, invoice.id);
        QVERIFY(showsMissing(invoicePage));
        m_store->undo();
        QVERIFY(!showsMissing(invoicePage));
        // The same widget as before: the page changes its content in place when the record goes
        // and comes back, instead of being replaced.
        QCOMPARE(content->currentPage(), invoicePage);

        // A second push stacks; back pops one page at a time; another section starts clean.
        nav.navigate(Route::invoice(invoice.id));
        // Pushing the route that is already on top is not folded into one page. The count covers
        // pushed pages and leaves out the root screen, so two routes give two pages.
        QCOMPARE(content->pages().size(), 2);
        QVERIFY(content->currentPage() != invoicePage);
        nav.pop();
        QCOMPARE(content->currentPage(), invoicePage);
        nav.setSelection(SidebarItem::quotes);
        QVERIFY(nav.path().isEmpty());
        QCOMPARE(content->currentPage(), content->rootScreen());

        // A route to a record that isn't there shows "Not found".
        nav.navigate(Route::client(QUuid::createUuid()));
        auto* page = qobject_cast<RecordPageView*>(content->currentPage());
        QVERIFY(page && page->showsMissing());
        auto* missing = page->findChild<ContentUnavailableView*>();
        QCOMPARE(missing->title(), QStringLiteral("Not found"));
        QCOMPARE(missing->description(), QStringLiteral("This item may have been deleted."));
        QCOMPARE(missing->systemImage(), QStringLiteral("questionmark.folder"));

        // The Overview is the root of its item and of no selection at all.
        nav.setSelection(SidebarItem::dashboard);
        QVERIFY(qobject_cast<DashboardView*>(content->rootScreen()));
        nav.setSelection(std::nullopt);
        QVERIFY(qobject_cast<DashboardView*>(content->rootScreen()));
    }

    // A record page under another page shows its record as it was until it is on screen again,
    // then the edits made meanwhile all at once.
    void pageUnderAnotherCatchesUpWhenShown_data() {
        // Both directions are run because each kind of page has its own header widget. The flag
        // picks which record lies below, and that is also the one edited while it is covered.
        QTest::addColumn<bool>("clientBelow");
        QTest::newRow("client page under its project") << true;
        QTest::newRow("project page under its client") << false;
    }
    void pageUnderAnotherCatchesUpWhenShown() {
        QFETCH(bool, clientBelow);
        const Client acme = Client::create(QStringLiteral("Acme"));
        const Project site = Project::create(QStringLiteral("Site"), acme.id);
        // Both lists are replaced in one update. The project was created with the client's id, so
        // each page can find the other's record.
        m_store->update([&](Database& db) {
            db.clients = {acme};
            db.projects = {site};
        });
        // Needed for the visibility checks below: a child of a window that isn't shown is never
        // visible, so a page on screen and a covered one would look alike.
        m_window->show();
        ContentView* content = m_window->content();
        NavModel& nav = m_window->nav();
        const Route below = clientBelow ? Route::client(acme.id) : Route::project(site.id);
        const Route above = clientBelow ? Route::project(site.id) : Route::client(acme.id);
        nav.navigate(below);
        QWidget* page = content->currentPage();
        // The field is looked up once and kept through the whole test, so the page must survive
        // being covered. A rebuilt page would leave this pointer dangling.
        QLineEdit* name = clientBelow ? page->findChild<ClientHeader*>()->nameField()
                                      : page->findChild<ProjectHeader*>()->nameField();
        QCOMPARE(name->text(), clientBelow ? QStringLiteral("Acme") : QStringLiteral("Site"));

        nav.navigate(above);
        QVERIFY(content->currentPage() != page);
        QVERIFY(!page->isVisible());
        // Edits the record of the lower page, straight in the store, the way a change made on
        // another screen would arrive.
        const auto rename = [&](const QString& text) {
            m_store->update([&](Database& db) {
                if (clientBelow)
                    db.clients.editById(acme.id)->name = text;
                else
                    db.projects.editById(site.id)->name = text;
            });
        };
        // Two edits while the page is covered. The field keeps its first text through both and
        // then goes straight to "Renamed twice" when the page returns, so the text in between is
        // never shown on it.
        rename(QStringLiteral("Renamed once"));
        rename(QStringLiteral("Renamed twice"));
        QCOMPARE(name->text(), clientBelow ? QStringLiteral("Acme") : QStringLiteral("Site"));

        nav.pop();
        QCOMPARE(content->currentPage(), page);
        QVERIFY(page->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Renamed twice"));
        // On screen it follows at once again.
        rename(QStringLiteral("Renamed on screen"));
        QCOMPARE(name->text(), QStringLiteral("Renamed on screen"));
    }

    // The sidebar shows the section of the page on screen; its row leads back to that list.
    void sidebarFollowsThePageOnScreen() {
        ContentView* content = m_window->content();
        SidebarView* sidebar = content->sidebar();
        NavModel& nav = m_window->nav();
        const Invoice invoice = InvoiceMakers::newInvoice(*m_store, std::nullopt, std::nullopt, {});
        // Gathers every highlighted row instead of asking about a single one. Comparing with a
        // list of one then proves two things: the right row is lit, and no other row stayed lit.
        const auto selectedRows = [&] {
            QList<SidebarItem> rows;
            for (SidebarItem item : allCases<SidebarItem>())
                if (sidebar->row(item)->selected())
                    rows << item;
            return rows;
        };

        // From a quote's page to the invoice made from it: Invoices is the section shown.
        sidebar->row(SidebarItem::quotes)->click();
        // No quote has this random id, so the page has nothing to show. The sidebar still lights
        // Quotes, which means the section comes from the kind of route and not from a record that
        // was found.
        nav.navigate(Route::quote(QUuid::createUuid()));
        QCOMPARE(selectedRows(), QList<SidebarItem>{SidebarItem::quotes});
        nav.navigate(Route::invoice(invoice.id));
        QCOMPARE(selectedRows(), QList<SidebarItem>{SidebarItem::invoices});
        nav.pop();
        QCOMPARE(selectedRows(), QList<SidebarItem>{SidebarItem::quotes});

        // The row of the screen under the pages goes back to its list.
        sidebar->row(SidebarItem::quotes)->click();
        // The selection was Quotes already and the click leaves it so. What the click does is
        // empty the path, which still held the quote's page.
        QCOMPARE(nav.selection(), SidebarItem::quotes);
        QVERIFY(nav.path().isEmpty());
        QCOMPARE(content->currentPage(), content->rootScreen());
        QCOMPARE(content->rootScreen()->windowTitle(), QStringLiteral("Quotes"));

        // The row of a page's own section opens that list.
        nav.navigate(Route::invoice(invoice.id));
        // This row is already lit because of the page on screen, while the selection underneath is
        // still Quotes. The click has to move the selection too and not treat the lit row as the
        // current one.
        sidebar->row(SidebarItem::invoices)->click();
        QCOMPARE(nav.selection(), SidebarItem::invoices);
        QVERIFY(nav.path().isEmpty());
        QCOMPARE(content->rootScreen()->windowTitle(), QStringLiteral("Invoices"));
        QCOMPARE(selectedRows(), QList<SidebarItem>{SidebarItem::invoices});
    }

    void routeTextToABinnedRecordOpensTheListOnly() {
        NavModel& nav = m_window->nav();
        const Invoice kept = InvoiceMakers::newInvoice(*m_store, std::nullopt, std::nullopt, {});
        const Invoice binned = InvoiceMakers::newInvoice(*m_store, std::nullopt, std::nullopt, {});
        Bin::binInvoice(*m_store, binned.id);

        // Starts from another section with a page pushed, so the checks below show that opening
        // the route changes the section and also drops that old page.
        nav.setSelection(SidebarItem::clients);
        nav.navigate(Route::client(QUuid::createUuid()));
        // The text form of a route is the kind, a colon and the id without braces.
        nav.openRoute("invoice:" + binned.id.toString(QUuid::WithoutBraces), m_store->db());
        QCOMPARE(nav.selection(), SidebarItem::invoices);
        QVERIFY(nav.path().isEmpty());
        // An empty path right after the call proves little, since a push comes late even for a
        // record that exists. Waiting 150 ms beyond that delay shows that none is coming.
        QTest::qWait(NavModel::pushDelayMs + 150);
        QVERIFY(nav.path().isEmpty());

        // An existing one is pushed 0.25 s later, directly on the list.
        nav.setSelection(SidebarItem::dashboard);
        nav.openRoute("invoice:" + kept.id.toString(QUuid::WithoutBraces), m_store->db());
        QVERIFY(nav.path().isEmpty());
        TRY_COMPARE(nav.path(), QList<Route>{Route::invoice(kept.id)});
    }

    void newItemRelay() {
        NavModel& nav = m_window->nav();
        // Each emission carries the kind of the new item as its first argument, which is what the
        // first().first() and last().first() reads below take out.
        QSignalSpy runs(m_window->content(), &ContentView::newItemRun);
        nav.setSelection(SidebarItem::invoices);
        // Gives the section a pushed page, so that the command has something to clear.
        nav.navigate(Route::invoice(QUuid::createUuid()));

        // The section at once, the pushed page going with it; the new quote's page as soon as the
        // keys typed with the command are held, on the Quotes list.
        m_window->command(QStringLiteral("newQuote"))->trigger();
        QCOMPARE(nav.selection(), SidebarItem::quotes);
        QVERIFY(nav.path().isEmpty());
        QTRY_COMPARE(runs.size(), 1);
        QCOMPARE(runs.first().first().value<NewKind>(), NewKind::quote);
        // Exactly one quote was made, and the path below holds its id, so the page that opened
        // belongs to the new record.
        QCOMPARE(m_store->db().quotes.size(), 1);
        QCOMPARE(nav.path(), QList<Route>{Route::quote(m_store->db().quotes.last().id)});

        // Already on Tasks: selection and path stay, the task sheet opens over them.
        nav.setSelection(SidebarItem::tasks);
        nav.navigate(Route::project(QUuid::createUuid()));
        m_window->command(QStringLiteral("newTask"))->trigger();
        // Waiting on the spy lets the event loop run, which the command needs to finish. The
        // single path entry afterwards is the project page pushed above, still in place.
        QTRY_COMPARE(runs.size(), 2);
        QCOMPARE(nav.path().size(), 1);
        QCOMPARE(runs.last().first().value<NewKind>(), NewKind::task);
        // The sheet is modal, so Qt can name it without the window having to expose it.
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("New task"));
        // Closes the modal sheet, which would otherwise still be open over the window when
        // cleanup() destroys it.
        sheet->reject();
    }

    void menuCommands() {
        QAction* undo = m_window->command(QStringLiteral("undo"));
        QAction* redo = m_window->command(QStringLiteral("redo"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        // The lists are compared in order, and the first entry is what QAction gives as its main
        // shortcut. The outer parentheses keep the comma between the braces from being read by the
        // preprocessor as a further macro argument.
        QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                         QKeySequence(QStringLiteral("Ctrl+Y"))}));

        // The first change enables Undo before the save checkpoint.
        m_store->update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
        // Shows that the change hasn't been saved yet, so Undo being enabled in the next check
        // doesn't depend on a save.
        QVERIFY(m_store->savePending());
        QVERIFY(undo->isEnabled());
        // The update above was the one change made, so undoing it leaves nothing to undo and one
        // change to redo.
        undo->trigger();
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        // A new change empties the redo stack at its checkpoint.
        m_store->update([](Database& db) { db.settings.businessName = QStringLiteral("Other"); });
        m_store->checkpoint();
        QVERIFY(!redo->isEnabled());

        // The name goes along as the failure message, since the loop would otherwise not tell
        // which command was disabled.
        for (const char* name : {"newTask", "newClient", "newProject", "newInvoice", "newQuote", "quit",
                                 "search", "saveNow", "restoreBackup", "showDataFolder", "help", "teams"})
            QVERIFY2(m_window->command(QString::fromLatin1(name))->isEnabled(), name);
        QCOMPARE(m_window->command(QStringLiteral("newInvoice"))->text(), QStringLiteral("New Invoice…"));
        QCOMPARE(m_window->command(QStringLiteral("help"))->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(m_window->command(QStringLiteral("quit"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(m_window->command(QStringLiteral("showDataFolder"))->text(),
                 QStringLiteral("Show Data Folder"));
        // No update command on this platform.
        for (QAction* action : m_window->findChildren<QAction*>())
            QVERIFY2(!action->text().contains(QStringLiteral("Update")), qPrintable(action->text()));

        // Save Now writes at once, without waiting for the delay.
        m_store->update([](Database& db) { db.settings.businessName = QStringLiteral("Saved now"); });
        m_window->command(QStringLiteral("saveNow"))->trigger();
        QVERIFY(m_dir->read(QStringLiteral("db.json")).contains("Saved now"));

        QAction* search = m_window->command(QStringLiteral("search"));
        // Triggered twice on purpose: the command turns searching on and is no toggle, so a second
        // press must not close the search again.
        search->trigger();
        search->trigger();
        QVERIFY(m_window->nav().searching());
    }

    void undoKeysWorkInsideATextField() {
        Client client = Client::create(QStringLiteral("Acme"));
        m_store->update([&](Database& db) { db.clients = {client}; });
        m_store->checkpoint();
        // A handle on this client inside the store. Edits made through it change the stored
        // record, not the local copy in "client".
        const auto ref = RecordRef<Client>::make(*m_store, &Database::clients, client.id);

        // A field bound to the client's name, as an editing screen has it.
        auto* field = new QLineEdit(client.name, m_window->content()->rootScreen());
        m_window->content()->rootScreen()->layout()->addWidget(field);
        // textEdited is sent for typing and not for setText(), so just the keys below reach the
        // store. Nothing is bound the other way, which is why the checks read the stored name and
        // not the field's text.
        connect(field, &QLineEdit::textEdited, field,
                [&](const QString& text) { ref->edit([&](Client& c) { c.name = text; }); });
        m_window->show();
        // Key events and focus need an active window; without waiting for that, hasFocus() below
        // could fail for reasons that have nothing to do with undo.
        VERIFY_ACTIVE(m_window.get());
        field->setFocus();
        // Puts the cursor at the end and marks nothing, so the typed text is added to "Acme"
        // rather than put before it or over it.
        field->end(false);
        QVERIFY(field->hasFocus());

        QTest::keyClicks(field, QStringLiteral(" Ltd"));
        QCOMPARE(m_store->db().clients[0].name, QStringLiteral("Acme Ltd"));
        // A line edit has an undo of its own on this key, but here the store's undo must win. The
        // four keys typed come off together, taking "Acme Ltd" back to "Acme" in one step.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_store->db().clients[0].name, QStringLiteral("Acme"));
        QVERIFY(!field->hasFocus()); // the field's editing ended first
        QVERIFY(m_store->canRedo());

        // The undo took the focus away from the field, so it is given back before each further
        // key. Each press is then again one made inside a text field.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_store->db().clients[0].name, QStringLiteral("Acme Ltd"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_store->db().clients[0].name, QStringLiteral("Acme"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_store->db().clients[0].name, QStringLiteral("Acme Ltd"));
    }

    void errorAlert() {
        m_window->show();
        m_store->setLastError(QStringLiteral("Couldn't save: No space left on device"));
        TRY_VERIFY(m_window->content()->errorAlert());
        QMessageBox* box = m_window->content()->errorAlert();
        QCOMPARE(box->windowTitle(), QStringLiteral("Something went wrong"));
        QCOMPARE(box->text(), QStringLiteral("Couldn't save: No space left on device"));
        // Error texts can hold file names and other outside text. As plain text, characters such
        // as < or & are shown as they are and not read as markup.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->buttons().size(), 1);
        QAbstractButton* ok = buttonNamed(box, QStringLiteral("OK"));
        QVERIFY(ok);
        // Closing the alert is what clears the error in the store. The next failure is then a new
        // one, even if it were to have the same text.
        ok->click();
        QVERIFY(!m_store->lastError());

        // A later failure shows the alert again, with its own text.
        m_store->setLastError(QStringLiteral("Couldn't add the file: gone"));
        // Compares with the old box so that the wait doesn't end on the one just closed. The old
        // pointer is compared and never followed, as that box may be deleted by now.
        TRY_VERIFY(m_window->content()->errorAlert() && m_window->content()->errorAlert() != box);
        QCOMPARE(m_window->content()->errorAlert()->text(), QStringLiteral("Couldn't add the file: gone"));
        m_window->content()->errorAlert()->reject(); // closed some other way: cleared all the same
        QVERIFY(!m_store->lastError());

        // A long text of short words wraps rather than running off the alert on one line.
        m_store->setLastError(
            QStringLiteral("No e-mail program could be opened. They're saved as:\n/run/a/Invoice INV-7 "
                           "\u2013 Acme.pdf\n/run/a/Project report \u2013 Website.pdf"));
        TRY_VERIFY(m_window->content()->errorAlert() && m_window->content()->errorAlert()->isVisible());
        // This is the object name Qt itself gives the label that holds a message box's main text;
        // QMessageBox has no accessor for that label.
        auto* label =
            m_window->content()->errorAlert()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        // "/run/a/Project" is the start of a path up to its first space, the longest piece that
        // word wrapping would want to keep together. The label must be at least that wide.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("/run/a/Project")));
        m_window->content()->errorAlert()->reject();
    }

    // An error told over a sheet goes with the sheet if the sheet closes first; not yet confirmed,
    // it is told again over the window.
    void anErrorOverAClosingSheetIsToldAgain() {
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        // The sheet opens within this call, so it can be looked for at once. It is found as the
        // visible dialog among the window's children, since hidden dialogs may exist as well.
        m_store->setShowRestore(true);
        QDialog* sheet = nullptr;
        for (QDialog* dialog : m_window->findChildren<QDialog*>())
            if (dialog->isVisible())
                sheet = dialog;
        QVERIFY(sheet);
        m_store->setLastError(QStringLiteral("Couldn't save: No space left on device"));
        TRY_VERIFY(m_window->content()->errorAlert());
        QCOMPARE(m_window->content()->errorAlert()->parentWidget(), sheet);
        // A QPointer turns null when the sheet is deleted, so the test can wait for the real
        // deletion. The alert is a child of the sheet and goes with it.
        const QPointer<QDialog> closing = sheet;
        m_store->setShowRestore(false);
        TRY_VERIFY(!closing);
        TRY_VERIFY(m_window->content()->errorAlert() && m_window->content()->errorAlert()->isVisible());
        // The second alert hangs on the window and not on a sheet. Its text is the first one's,
        // because the error stayed in the store until somebody confirmed it.
        QCOMPARE(m_window->content()->errorAlert()->parentWidget(), m_window.get());
        QCOMPARE(m_window->content()->errorAlert()->text(),
                 QStringLiteral("Couldn't save: No space left on device"));
        m_window->content()->errorAlert()->accept();
        QVERIFY(!m_store->lastError());
    }

    // A save that worked but whose folder couldn't be shown is told as news, not as a failure, with
    // its whole text.
    void aSavedFileIsNoFailure() {
        m_window->show();
        QTemporaryDir out;
        // A long name with hyphens, so that the text has to wrap somewhere inside the path.
        const QString folder = out.filePath(QStringLiteral("Tamrel-Studio-Invoices-2026-March-Clients"));
        QVERIFY(QDir().mkpath(folder));
        // Just the folder exists; the PDF is no more than a name in the text. The notice travels
        // through the same lastError as failures do, and the alert must tell the two apart.
        m_store->setLastError(ShowInFolder::savedButNotShown({folder + QStringLiteral("/INV-7.pdf")}));
        TRY_VERIFY(m_window->content()->errorAlert());
        QMessageBox* box = m_window->content()->errorAlert();
        // The label gets its final size when the box is laid out for showing, so measuring it any
        // earlier would check sizes nobody sees.
        TRY_VERIFY(box->isVisible());
        Shots::take(box, QStringLiteral("saved-notice"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Saved"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->text(), QStringLiteral("INV-7.pdf was saved. No file manager could be opened for ") +
                                  folder + QStringLiteral("."));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // Every line shown, the path wrapped where it breaks rather than the box made one word wide.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QString::number(label->height())));
        // Wraps the text again at the label's own width. If some piece had no place to break and
        // was wider than the label, the measured width would exceed it and the line would be cut
        // at the side. The tall rectangle just leaves enough room downwards.
        QVERIFY(label->fontMetrics()
                    .boundingRect(QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap,
                                  label->text())
                    .width() <= label->contentsRect().width());
        box->reject();

        // A failure still reads as one.
        m_store->setLastError(QStringLiteral("Couldn't save: No space left on device"));
        TRY_VERIFY(m_window->content()->errorAlert() && m_window->content()->errorAlert() != box);
        QCOMPARE(m_window->content()->errorAlert()->icon(), QMessageBox::Warning);
        QCOMPARE(m_window->content()->errorAlert()->windowTitle(), QStringLiteral("Something went wrong"));
        m_window->content()->errorAlert()->reject();
    }

    void busyCoverAndSheetHooks() {
        m_window->show();
        BusyCover* cover = m_window->busyCover();
        QVERIFY(!cover->isVisible());
        m_store->setBusy(QStringLiteral("Exporting backup…"));
        // No event loop runs between setting the text and this check, so the cover must appear
        // within setBusy() itself, before any long work could block the painting of it.
        QVERIFY(cover->isVisible());
        QCOMPARE(cover->text(), QStringLiteral("Exporting backup…"));
        // The cover spans the whole window, menu bar included, so nothing below it is left
        // uncovered while work is going on.
        QCOMPARE(cover->geometry(), m_window->rect());
        m_store->setBusy(std::nullopt);
        QVERIFY(!cover->isVisible());

        // No restore sheet plugged in: the flag drops back so the command stays usable.
        m_window->setRestoreSheet({});
        m_window->command(QStringLiteral("restoreBackup"))->trigger();
        QVERIFY(!m_store->showRestore());

        QPointer<QDialog> made;
        // The assignment inside the return hands the dialog to the test as well as to the window.
        // Held in a QPointer, it reads as null should the window delete the dialog.
        m_window->setRestoreSheet([&](Store&, QWidget* parent) { return made = new QDialog(parent); });
        m_window->command(QStringLiteral("restoreBackup"))->trigger();
        QVERIFY(m_store->showRestore());
        QVERIFY(made && made->isVisible());
        // Rejecting stands for closing the sheet without restoring. The flag must drop then too,
        // or the store would go on saying that the sheet is open.
        made->reject();
        QVERIFY(!m_store->showRestore());
    }

    // The Settings screen's theme choice follows the shared appearance, and "Run setup again"
    // asks the window for the setup sheet.
    void settingsScreen() {
        m_window->show();
        m_window->nav().setSelection(SidebarItem::settings);
        auto* view = qobject_cast<SettingsView*>(m_window->content()->rootScreen());
        QVERIFY(view);
        auto* theme = view->findChild<ThemePicker*>();
        QVERIFY(theme);
        QCOMPARE(theme->segments().size(), 3);
        QCOMPARE(theme->segments()[2]->text(), QStringLiteral("Dark"));
        // The segments run system, light, dark, so index 0 belongs to the stored text "system", 1
        // to "light" and 2 to "dark".
        QCOMPARE(theme->currentIndex(), 0);
        theme->segments()[2]->click();
        QCOMPARE(Appearance::shared().stored(), QStringLiteral("dark"));
        QVERIFY(Theme::isDark(QApplication::palette()));
        m_window->command(QStringLiteral("appearance.light"))->trigger();
        QCOMPARE(theme->currentIndex(), 1);
        // Stored texts are matched with their case. "Dark" with a capital is none of the three, so
        // no segment is chosen, which the index -1 stands for.
        Appearance::shared().setStored(QStringLiteral("Dark"));
        QCOMPARE(theme->currentIndex(), -1);

        // The first-run setup sheet opens over the window; closing it clears the flag.
        view->setupButton()->click();
        QVERIFY(m_store->showSetup());
        auto* setup = m_window->findChild<FirstRunSetupSheet*>();
        QVERIFY(setup && setup->isVisible());
        setup->laterButton()->click();
        QVERIFY(!m_store->showSetup());
        TRY_VERIFY(!m_window->findChild<FirstRunSetupSheet*>()); // deleted once closed
        QPointer<QDialog> made;
        // Replaces the window's own setup sheet with a plain dialog, to show that the button goes
        // through whatever maker is plugged in and that the flag follows that dialog's closing
        // too.
        m_window->setSetupSheet([&](Store&, QWidget* parent) { return made = new QDialog(parent); });
        view->setupButton()->click();
        QVERIFY(m_store->showSetup());
        QVERIFY(made && made->isVisible());
        made->reject();
        QVERIFY(!m_store->showSetup());
    }

    void activationGeneratesRecurringInvoices() {
        // The fixed date makes the schedule certain: the next invoice is due on 1 March and the
        // clock says 14 March, so it is thirteen days overdue whenever the test runs.
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC));
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice recurring = RecurringInvoice::create();
        recurring.clientId = client.id;
        recurring.lines = {InvoiceLine::create(QStringLiteral("Retainer"), 1, 500)};
        recurring.nextDate = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
        m_store->update([&](Database& db) {
            db.clients = {client};
            db.recurring = {recurring};
        });
        const qsizetype before = m_store->db().invoices.size();
        // Called directly, so the test needs neither a shown window nor a desktop that activates
        // it. The count rises by exactly one for the one schedule that is due.
        m_window->becameActive();
        QCOMPARE(m_store->db().invoices.size(), before + 1);
    }

    // At the window's first size, with the timer running and the card about team use shown (as it
    // is from the first launch on), every sidebar row is in sight without scrolling, in both
    // themes, with this platform's font and with an 11-point one, as many desktops have.
    void sidebarFitsWhileTiming_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("points");
        // Zero points means the platform's own font is left alone; any other value is set as the
        // application font before the window is built.
        QTest::newRow("light") << false << 0;
        QTest::newRow("dark") << true << 0;
        QTest::newRow("light, 11 points") << false << 11;
        QTest::newRow("dark, 11 points") << true << 11;
    }
    void sidebarFitsWhileTiming() {
        QFETCH(bool, dark);
        QFETCH(int, points);
        const QFont before = QApplication::font();
        // A failed check returns from the test at once, and the application font would then stay
        // changed for all later tests. The guard puts it back on every way out.
        const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
        if (points > 0) {
            QFont font = before;
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        const QString suffix =
            Shots::applyTheme(dark) + (points > 0 ? QStringLiteral("-%1pt").arg(points) : QString());
        // Has to be set before the window below is built. The one from init() was made without it
        // and with the old font, which is why the test makes a second one.
        qputenv("TAMREL_TEAMS_CARD", "1");
        const auto noCard = qScopeGuard([] { qunsetenv("TAMREL_TEAMS_CARD"); });
        m_window = std::make_unique<MainWindow>(*m_store);
        startTimerOnBrandRefresh();
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        QCOMPARE(m_window->size(), QSize(1280, 800));
        SidebarView* sidebar = m_window->content()->sidebar();
        TRY_VERIFY(sidebar->timerBar()->isVisible());
        QCoreApplication::processEvents();
        Shots::take(m_window.get(), QStringLiteral("sidebar-timing") + suffix);

        auto* scroll = sidebar->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QWidget* viewport = scroll->viewport();
        // A maximum of zero means the content is no taller than the viewport, so there is nothing
        // to scroll to.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        for (SidebarItem item : allCases<SidebarItem>()) {
            SidebarRow* row = sidebar->row(item);
            // The row's position is relative to its own parent inside the scrolled content. Mapped
            // to the viewport, its whole rectangle can be checked, so a row that is half cut off
            // fails as well.
            const QRect shown(row->mapTo(viewport, QPoint(0, 0)), row->size());
            QVERIFY2(viewport->rect().contains(shown), qPrintable(row->text()));
        }
        QWidget* timer = sidebar->timerBar();
        // The timer bar is checked against the sidebar itself and not against the viewport, as it
        // must be fully in sight beside the rows.
        QVERIFY(sidebar->rect().contains(QRect(timer->mapTo(sidebar, QPoint(0, 0)), timer->size())));
        // The card gave way to the timer only; it comes back when the timer stops.
        auto* card = sidebar->findChild<TeamsCard*>();
        QVERIFY(card && !card->isVisible());
        // A run of 1:35 ends with this one click. It doesn't bring up the question that a run of
        // nine hours does, so no answer is prepared.
        sidebar->timerBar()->stopButton()->click();
        QVERIFY(!m_store->db().timer);
        TRY_VERIFY(card->isVisible());
    }

    void timerBar() {
        TimerBar* bar = m_window->content()->sidebar()->timerBar();
        m_window->show();
        QVERIFY(!bar->isVisible());

        const QDateTime now = startTimerOnBrandRefresh();
        QVERIFY(bar->isVisible());
        // The helper starts the timer 95 seconds before the fixed time, and 95 s is one minute and
        // 35 seconds.
        QCOMPARE(bar->elapsedText(), QStringLiteral("0:01:35"));
        QCOMPARE(bar->projectText(), QStringLiteral("Brand refresh"));
        // Moves the fixed clock on by one second and then waits for the bar to notice by itself.
        // The bar ticks in real time, and the long timeout leaves room for a slow machine.
        Clock::setNow(now.addSecs(1));
        QTRY_COMPARE_WITH_TIMEOUT(bar->elapsedText(), QStringLiteral("0:01:36"), 30000); // its next tick

        // The timer still runs, but its project id now leads nowhere. The bar must cope with that,
        // and Stop must still end the run.
        m_store->update([](Database& db) { db.projects.clear(); });
        QCOMPARE(bar->projectText(), QStringLiteral("No project"));
        bar->stopButton()->click();
        QVERIFY(!m_store->db().timer);
        QVERIFY(!bar->isVisible());
    }

    void longTimerQuestion() {
        const QDateTime now(QDate(2025, 3, 14), QTime(18, 0), Qt::UTC);
        Clock::setNow(now);
        Project project = Project::create(QStringLiteral("Site"));
        m_store->update([&](Database& db) {
            db.projects = {project};
            // Started nine hours before 18:00, thus at 9:00. That gives "9h 00m" in the question
            // and "9:00" in the field.
            db.timer = RunningTimer{project.id, std::nullopt, QString(), now.addSecs(-9 * 3600)};
        });
        m_window->show();

        // A refused time brings the question back with the instruction; then it is logged.
        QStringList informative;
        // Armed before stop() is called, because stop() doesn't return until the box has been
        // answered. The local variables captured by reference stay alive for just that reason.
        whenBoxShows([&](QMessageBox* box) {
            QCOMPARE(box->text(), QStringLiteral("Your timer for Site ran for 9h 00m"));
            informative << box->informativeText();
            auto* field = box->findChild<QLineEdit*>(QStringLiteral("hoursField"));
            QCOMPARE(field->text(), QStringLiteral("9:00"));
            // 12:00 is more than the nine hours the timer ran, and it is refused. The second box
            // must bring back the text as typed, so that it can be corrected rather than entered
            // anew.
            field->setText(QStringLiteral("12:00"));
            buttonNamed(box, QStringLiteral("Log Time"))->click();
            // Armed after the click on the first box, so the new poll finds the box that follows
            // and not the one just answered.
            whenBoxShows([&](QMessageBox* again) {
                informative << again->informativeText();
                auto* retyped = again->findChild<QLineEdit*>(QStringLiteral("hoursField"));
                QCOMPARE(retyped->text(), QStringLiteral("12:00"));
                retyped->setText(QStringLiteral("7:30"));
                buttonNamed(again, QStringLiteral("Log Time"))->click();
            });
        });
        // True means the timer has ended, whether its time was logged or dropped; "Keep Running"
        // further down gives false.
        QVERIFY(WorkTimer::stop(*m_store));
        // Two texts mean that both boxes really came up. Checks inside the callbacks would say
        // nothing if a callback had never run.
        QCOMPARE(informative.size(), 2);
        QVERIFY(informative[0].startsWith(QStringLiteral("It's been on since ")));
        QVERIFY(informative[1].startsWith(QStringLiteral("Type the time as hours and minutes")));
        QVERIFY(!m_store->db().timer);
        QCOMPARE(m_store->db().projects[0].timeEntries.size(), 1);
        // 7:30 is stored as a decimal number of hours: 7 + 30/60 = 7.5.
        QCOMPARE(m_store->db().projects[0].timeEntries[0].hours, 7.5);

        // "Keep Running" leaves it; "Don't Log It" drops the run.
        m_store->update([&](Database& db) {
            db.timer = RunningTimer{project.id, std::nullopt, QString(), now.addSecs(-9 * 3600)};
        });
        whenBoxShows([](QMessageBox* box) { buttonNamed(box, QStringLiteral("Keep Running"))->click(); });
        QVERIFY(!WorkTimer::stop(*m_store));
        QVERIFY(m_store->db().timer);
        whenBoxShows([](QMessageBox* box) { buttonNamed(box, QStringLiteral("Don't Log It"))->click(); });
        QVERIFY(WorkTimer::stop(*m_store));
        QVERIFY(!m_store->db().timer);
        // Still the single entry from the first part: neither keeping the timer nor dropping the
        // run added one.
        QCOMPARE(m_store->db().projects[0].timeEntries.size(), 1);
    }

    void themes() {
        m_window->show();
        Appearance::shared().setStored(QStringLiteral("dark"));
        QVERIFY(Theme::isDark(QApplication::palette()));
        auto* button = m_window->findChild<ThemeButton*>();
        QVERIFY(m_window->command(QStringLiteral("appearance.dark"))->isChecked());
        QVERIFY(!m_window->command(QStringLiteral("appearance.system"))->isChecked());

        // The application palette is already dark, but the button learns of it from an event that
        // arrives later, so this check has to wait.
        TRY_VERIFY(button->showsDark());
        QCOMPARE(button->toolTip(), QStringLiteral("Switch to light mode (right-click for more choices)"));
        button->click();
        QCOMPARE(Appearance::shared().stored(), QStringLiteral("light"));
        QVERIFY(!Theme::isDark(QApplication::palette()));
        // Widgets take the new palette as its change event arrives.
        TRY_COMPARE(button->toolTip(), QStringLiteral("Switch to dark mode (right-click for more choices)"));

        // Anything but the three texts follows the system, and no menu entry is checked.
        Appearance::shared().setStored(QStringLiteral("Dark"));
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 Themes::systemPalette().color(QPalette::Window));
        // "Dark" with a capital differs from "dark", so no entry may be checked, not even the one
        // for the system theme that is in effect.
        for (AppTheme theme : allCases<AppTheme>())
            QVERIFY(!m_window->command(QStringLiteral("appearance.") + rawValue(theme))->isChecked());
        m_window->command(QStringLiteral("appearance.dark"))->trigger();
        QCOMPARE(Appearance::shared().stored(), QStringLiteral("dark"));
    }

    void screenshots() {
        const QDateTime now(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC);
        Clock::setNow(now);
        Project project = Project::create(QStringLiteral("Brand refresh for Northwind Traders"));
        m_store->update([&](Database& db) {
            db.projects = {project};
            db.tasks = {TaskItem::create(QStringLiteral("Logo"), project.id),
                        TaskItem::create(QStringLiteral("Copy"))};
            // 27 hours and 189 seconds, the latter being 3 minutes and 9 seconds, read as
            // "27:03:09". The hours go on past 24 and don't turn into days.
            db.timer = RunningTimer{project.id, std::nullopt, QString(), now.addSecs(-(27 * 3600 + 189))};
        });
        m_window->nav().setSelection(SidebarItem::tasks);
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        // The project's name is long for the sidebar: it ends with an ellipsis.
        const QStringList mayBeCut{project.name};
        SidebarRow* selected = m_window->content()->sidebar()->row(SidebarItem::tasks);
        TimerBar* bar = m_window->content()->sidebar()->timerBar();
        // Light comes first and dark last, so the window is still dark for the pictures taken
        // after the loop, which are named and checked as dark.
        for (const bool dark : {false, true}) {
            Appearance::shared().setStored(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // Gives the widgets time to receive the palette change and repaint before the picture
            // is taken.
            QTest::qWait(50);
            QImage shot;
            Shots::look(m_window.get(), dark ? QStringLiteral("shell-dark") : QStringLiteral("shell-light"),
                        dark, QStringLiteral("Tasks"), mayBeCut, &shot);
            // The selected row is filled with the accent colour; the timer's time reads on its bar.
            const QColor fill = Shots::colorAt(shot, m_window.get(), selected,
                                               {selected->width() / 2, selected->height() / 2});
            // Compared by name, which is the #rrggbb form, so that differences in alpha or in how
            // the colour is stored don't count.
            QCOMPARE(fill.name(), Theme::accent().name());
            QCOMPARE(bar->elapsedText(), QStringLiteral("27:03:09"));
            QWidget* elapsed = Shots::findText(bar, bar->elapsedText());
            QVERIFY(elapsed);
            // Taken in the middle of the bar's width but just three pixels from its top, to get
            // the bar's own colour and not that of a letter.
            const QColor barBackground = Shots::colorAt(shot, m_window.get(), bar, {bar->width() / 2, 3});
            QVERIFY2(Shots::contrast(shot, m_window.get(), elapsed, barBackground) > 120,
                     qPrintable(barBackground.name()));
        }
        m_window->nav().navigate(Route::invoice(QUuid::createUuid()));
        QApplication::processEvents();
        Shots::look(m_window.get(), QStringLiteral("shell-missing-dark"), true, QStringLiteral("Not found"),
                    mayBeCut);
        m_store->setBusy(QStringLiteral("Exporting backup…"));
        QApplication::processEvents();
        const QImage busy = Shots::take(m_window.get(), QStringLiteral("shell-busy-dark"));
        BusyCover* cover = m_window->busyCover();
        QWidget* message = Shots::findText(cover, QStringLiteral("Exporting backup…"));
        QVERIFY(message);
        // A point just inside the upper right corner of the message, where the card behind the
        // text shows through. The text's contrast is measured against that colour.
        const QColor card = Shots::colorAt(busy, m_window.get(), message, {message->width() - 2, 1});
        QVERIFY2(Shots::contrast(busy, m_window.get(), message, card) > 150, qPrintable(card.name()));
        QVERIFY(Shots::textsNotShownWhole(cover).isEmpty());
        m_store->setBusy(std::nullopt);
    }

    // Back from Recently deleted while another invoice bills its time: the invoice's page says so
    // once it is opened from the Invoices list.
    void aRestoreFromTheBinIsToldOnTheInvoicesPage() {
        Project project = Project::create(QStringLiteral("Site"));
        project.hourlyRate = 80;
        const TimeEntry entry = TimeEntry::create(2, QStringLiteral("Layout"), true);
        project.timeEntries = {entry};
        m_store->update([&](Database& db) { db.projects.append(project); });
        // The two-hour entry is billed first on INV-0001. Binning that invoice frees the entry, so
        // the second call can bill it on INV-0002, and bringing the first one back leaves it
        // billed twice.
        const Invoice first = *InvoiceMakers::invoiceTime(*m_store, project.id, {entry}, std::nullopt, true);
        Bin::binInvoice(*m_store, first.id);
        InvoiceMakers::invoiceTime(*m_store, project.id, {entry}, std::nullopt, true);
        m_window->nav().setSelection(SidebarItem::bin);
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        auto* bin = qobject_cast<RecentlyDeletedView*>(m_window->content()->rootScreen());
        QVERIFY(bin);
        // The row's actions are painted by its delegate and are no widgets of their own. The test
        // asks the list for the action's rectangle and clicks at its centre on the viewport.
        const RowAction restore =
            bin->list()->action(bin->list()->model()->index(0, 0), BinRowDelegate::restore);
        QVERIFY(!restore.isNull());
        // Set up before the click, so it is already there whenever an alert appears, with one
        // answer ready.
        AlertScript script({QStringLiteral("OK")});
        QTest::mouseClick(bin->list()->viewport(), Qt::LeftButton, {}, restore.rect.center());
        QVERIFY(m_store->db().invoices.containsId(first.id));

        m_window->content()->sidebar()->row(SidebarItem::invoices)->click();
        m_window->nav().navigate(Route::invoice(first.id));
        TRY_VERIFY(script.finished());
        // One alert in all, though the script has been watching since before the restore.
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(script.seen()[0].text,
                 QStringLiteral("INV-0001 still charges 1 time entry that is billed on INV-0002 now: take it "
                                "off one of the invoices, or the client is charged for it twice."));
    }

    // A long description of an empty state wraps and shows whole in a window of a common size.
    void emptyBinDescriptionShowsWhole() {
        m_window->resize(1400, 900);
        m_window->nav().setSelection(SidebarItem::bin);
        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        auto* bin = qobject_cast<RecentlyDeletedView*>(m_window->content()->rootScreen());
        // The data folder is new and nothing has been deleted, so the bin is empty and shows its
        // empty state.
        QVERIFY(bin && bin->emptyState());
        ContentUnavailableView* empty = bin->emptyState()->view();
        FitLabel* description = nullptr;
        // The view can hold several labels of this type, so the description is told from the
        // others by its text.
        for (FitLabel* label : empty->findChildren<FitLabel*>())
            if (label->text() == empty->description())
                description = label;
        QVERIFY(description && description->isVisible());
        Shots::take(m_window.get(), QStringLiteral("empty-bin-1400x900"));

        const FitLabel::Fitted laid = description->fitted(description->width());
        QVERIFY(!laid.cut);
        // Joining the wrapped lines with spaces must give the full text again, which proves that
        // no word was lost at a line break.
        QCOMPARE(laid.lines.join(QLatin1Char(' ')), empty->description());
        // Makes sure the text really wraps at this size; on a single line, the height check below
        // would prove nothing about wrapping.
        QVERIFY2(laid.lines.size() > 1, qPrintable(laid.lines.join(QLatin1Char('|'))));
        // Line spacing can be a fraction, and rounding down would let the last line lose a pixel.
        // Two lines of 17.4 px need 34.8, so 35 px are asked for.
        const int needed = int(std::ceil(QFontMetricsF(laid.font).lineSpacing() * laid.lines.size()));
        QVERIFY2(
            description->height() >= needed,
            qPrintable(QStringLiteral("%1 px for %2 px of lines").arg(description->height()).arg(needed)));
        // bottom() is the last row of pixels inside the label, not the one after it, so it must be
        // strictly less than the view's height.
        QVERIFY2(description->geometry().bottom() < empty->height(), "the description runs past its view");
    }

    void clickLog() {
        // A new file is the user's only.
        const QString fresh = m_dir->file(QStringLiteral("clicks.log"));
        QVERIFY(ClickLog::startAt(fresh));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
        // The mask drops the bits for the file type and leaves the permissions. 0600 lets the
        // owner read and write and gives nobody else access.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        // A file that was already there is appended to, never emptied.
        const QString existing = m_dir->file(QStringLiteral("kept.log"));
        m_dir->write(QStringLiteral("kept.log"), "earlier\n");
        // The first log goes on as well: both files are read below, and both must hold the two
        // clicks.
        QVERIFY(ClickLog::startAt(existing));

        m_window->show();
        VERIFY_EXPOSED(m_window.get());
        QWindow* window = m_window->windowHandle();
        // Sent to the native window and not to a widget, so the events pass through the
        // application as real ones do. The points are therefore in window coordinates.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseClick(window, Qt::RightButton, {}, QPoint(310, 210));
        // A key press in between must leave no trace, so the line counts below allow for the two
        // clicks and nothing more.
        QTest::keyClick(window, Qt::Key_A);

        const QList<QByteArray> lines = m_dir->read(QStringLiteral("clicks.log")).split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the final empty piece
        const QList<QByteArray> left = lines[0].split(' ');
        QCOMPARE(left.size(), 5);
        QCOMPARE(left[1], QByteArray("left"));
        QCOMPARE(left[2], QByteArray("300.0"));
        // The log counts the height from the bottom edge, while Qt counts from the top. In a
        // window 800 high, a click at y = 200 is written as 600.0; the x value stays as it is.
        QCOMPARE(left[3], QByteArray::number(window->height() - 200) + ".0");
        QCOMPARE(lines[1].split(' ')[1], QByteArray("right"));
        QVERIFY(m_dir->read(QStringLiteral("kept.log")).startsWith("earlier\n"));
        // The line "earlier" that was there before, plus one for each click.
        QCOMPARE(m_dir->read(QStringLiteral("kept.log")).count('\n'), 3);
    }

private:
    // 14 March 2025 at noon, with a timer on the one project "Brand refresh" running for 1:35.
    QDateTime startTimerOnBrandRefresh() {
        const QDateTime now(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC);
        Clock::setNow(now);
        Project project = Project::create(QStringLiteral("Brand refresh"));
        m_store->update([&](Database& db) {
            db.projects = {project};
            db.timer = RunningTimer{project.id, std::nullopt, QString(), now.addSecs(-95)};
        });
        // Handed back so that a test can move the clock on from the same starting point.
        return now;
    }

    // Declared in the order they depend on each other. C++ destroys members from last to first,
    // which gives the same safe order as cleanup(): window, store, folder.
    std::optional<FreshDataDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MainWindow> m_window;
};

TAMREL_TEST(ShellTest)

} // namespace ShellTestFile
#include "ShellTest.moc"
