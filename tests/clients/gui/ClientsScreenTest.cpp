/*
 * Tests the Clients screen and the parts of a client page: list, header, details form, contacts,
 * notes, activity and files. The tests work the real widgets over a fresh store, by clicks, by
 * emitted edit signals or by direct calls, then check the stored data, the routes in NavModel and
 * what the widgets show. Questions put to the user are answered by an AlertScript, which also
 * records them. ClientTabRequest and Clock hold state outside the widgets, so cleanup resets both
 * after each test.
 */
#include "AlertScript.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "clients/core/ClientsListModel.h"
#include "clients/gui/ActivityView.h"
#include "clients/gui/ClientDetailView.h"
#include "clients/gui/ClientDetailsForm.h"
#include "clients/gui/ClientFilesView.h"
#include "clients/gui/ClientHeader.h"
#include "clients/gui/ClientNotesView.h"
#include "clients/gui/ClientsListView.h"
#include "clients/gui/ContactsEditor.h"
#include "clients/gui/StatMini.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Attachments.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/ElidingLineEdit.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/Pill.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace ClientsScreenTestFile {

// An active client with the given name; the status is set here so that tests on the status pill
// and picker start from a known value.
Client named(const QString& name) {
    Client client = Client::create(name);
    client.status = ClientStatus::active;
    return client;
}

// INV-0001 to `clientId`, sent on 1 May 2026 and due on 1 June: one line of `amount` at 20 % VAT,
// of which `paid` came in on 2 June.
Invoice lateInvoice(const QUuid& clientId, double amount, double paid) {
    Invoice late = Invoice::create();
    late.clientId = clientId;
    late.number = QStringLiteral("INV-0001");
    late.sentAt = localTime(2026, 5, 1);
    // The tests that use this invoice fix the clock at 15 June 2026, two weeks after this date, so
    // whatever is unpaid counts as overdue.
    late.dueDate = localTime(2026, 6, 1);
    late.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, amount, 20)};
    InvoicePayment part;
    part.amount = paid;
    part.date = localTime(2026, 6, 2);
    late.payments = {part};
    return late;
}

// Within a test the data directory is declared before the store and the store before the widgets.
// Destruction runs in reverse, so widgets go before the store they refer to, and the store before
// its directory. Keep that order when adding tests.
class ClientsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    void cleanup() {
        // A request that no page has served would otherwise wait for the first client page of the
        // next test and open it on the wrong tab.
        ClientTabRequest::clear();
        Clock::setNow(std::nullopt);
    }

    // Adding from the archived side creates an ordinary, unarchived client and goes straight to
    // its page. The "+" button and runNewItem, the general way to ask for a new item, must both do
    // so while the archived filter is on.
    void newClientOpensItsPageEvenFromTheArchivedSide() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        ClientsListView view(store, nav);
        view.archivedToggle()->click();
        QCOMPARE(view.pageTitle()->title(), QStringLiteral("Archived clients"));
        qobject_cast<QToolButton*>(view.pageTitle()->addControl())->click();
        QCOMPARE(store.db().clients.size(), 1);
        QVERIFY(!store.db().clients[0].archived);
        QCOMPARE(nav.path(), QList<Route>{Route::client(store.db().clients[0].id)});
        // The new client isn't archived, so the list, still on its archived side, has no row for
        // it. Opening the page therefore can't depend on finding the client in the list.
        QCOMPARE(view.proxy()->rowCount(), 0);
        view.runNewItem(NewKind::client);
        QCOMPARE(store.db().clients.size(), 2);
    }

    // The "+" sits right after the title, whichever side is shown, and comes back to where it
    // was when the archived filter is switched off.
    void theAddButtonFollowsTheTitle() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        ClientsListView view(store, nav);
        view.resize(900, 600);
        view.show();
        VERIFY_EXPOSED(&view);
        QWidget* add = view.pageTitle()->addControl();
        // Measures the button's left edge in the view's coordinates. Pending events are processed
        // first, because a changed title moves the button only when the layout has run again.
        const auto addLeft = [&] {
            QApplication::processEvents();
            return add->mapTo(&view, QPoint(0, 0)).x();
        };
        const int first = addLeft();
        view.archivedToggle()->click();
        QCOMPARE(view.pageTitle()->title(), QStringLiteral("Archived clients"));
        const int archived = addLeft();
        // "Archived clients" is the wider title, so a button that follows the title must move to
        // the right.
        QVERIFY(archived > first);
        view.archivedToggle()->click();
        QCOMPARE(view.pageTitle()->title(), QStringLiteral("Clients"));
        QCOMPARE(addLeft(), first);
    }

    // Archiving flips at once, as unarchiving does; deleting asks first and "Cancel" changes nothing.
    void archiveAtOnceAndDeleteAsksFirst() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ClientsListView view(store, nav);
        {
            // The script has an answer ready, but seen() staying empty is the point: archiving put
            // no question at all.
            AlertScript alerts({QStringLiteral("Archive")});
            view.toggleArchived(acme.id);
            QVERIFY(alerts.seen().isEmpty());
            QVERIFY(store.db().clients[0].archived);
            // The view is on its unarchived side, so the row leaves the list as soon as the client
            // is archived.
            QCOMPARE(view.proxy()->rowCount(), 0);
        }
        view.toggleArchived(acme.id);
        QVERIFY(!store.db().clients[0].archived);
        {
            // The exact wording is compared because it tells the user what is kept, what goes and
            // for how long.
            AlertScript alerts({QStringLiteral("Cancel")});
            view.deleteClient(acme.id);
            QCOMPARE(alerts.seen()[0].text, QStringLiteral("Delete Acme?"));
            QCOMPARE(
                alerts.seen()[0].info,
                QStringLiteral("It goes to Recently deleted for 30 days, so you can restore it. Invoices "
                               "and quotes already sent to it are kept. Its saved logins are removed from "
                               "the keyring only when it is deleted for good. Archiving is usually better."));
            QCOMPARE(alerts.seen()[0].buttons, (QStringList{"Delete", "Cancel"}));
            QCOMPARE(store.db().clients.size(), 1);
        }
        {
            AlertScript alerts({QStringLiteral("Delete")});
            view.deleteClient(acme.id);
            QVERIFY(store.db().clients.isEmpty());
            // Deleting moves the client to the bin and does not drop it, which is what the 30 days
            // in the question depend on.
            QCOMPARE(store.db().bin.size(), 1);
        }
        QCOMPARE(view.emptyState()->view()->title(), QStringLiteral("No clients yet"));
    }

    // A request opens the first client page to come on screen on Contacts, with the contact in
    // bold; the next page starts on its own first tab.
    void tabRequestIsServedOnce() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = named(QStringLiteral("Acme"));
        const Contact ann = Contact::create(QStringLiteral("Ann"));
        // Bob comes first, so a page that merely picked out the first contact would fail the
        // checks for bold below.
        acme.contacts = {Contact::create(QStringLiteral("Bob")), ann};
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ClientTabRequest::set(acme.id, ClientTab::contacts, ann.id);
        {
            ClientDetailView page(store, nav, acme.id);
            // The request is taken up when the page is shown, not when it is built. A page that is
            // constructed but never shown must leave it for another.
            QCOMPARE(page.tab(), ClientTab::details);
            page.show();
            QCOMPARE(page.tab(), ClientTab::contacts);
            auto* contacts = qobject_cast<ContactsEditor*>(page.tabContent());
            QVERIFY(contacts);
            QCOMPARE(contacts->highlight(), std::optional<QUuid>(ann.id));
            QCOMPARE(contacts->section(ann.id)->headerLabel()->font().weight(), QFont::Bold);
            QVERIFY(contacts->section(acme.contacts[0].id)->headerLabel()->font().weight() != QFont::Bold);
            // Another tab and back: a fresh editor with nobody picked out.
            page.setTab(ClientTab::notes);
            // Changing tabs replaces the content widget, so the editor has to be fetched again;
            // the earlier `contacts` pointer must not be used from here on.
            page.setTab(ClientTab::contacts);
            QCOMPARE(qobject_cast<ContactsEditor*>(page.tabContent())->highlight(), std::nullopt);
        }
        // This page is for the same client as the request was, so starting on Details can only
        // mean that the request was used up by the first page.
        ClientDetailView next(store, nav, acme.id);
        next.show();
        QCOMPARE(next.tab(), ClientTab::details);

        // A request for a client that no longer resolves never lands on another client.
        ClientTabRequest::set(testId(99), ClientTab::contacts, std::nullopt);
        ClientDetailView unrelated(store, nav, acme.id);
        unrelated.show();
        QCOMPARE(unrelated.tab(), ClientTab::details);
    }

    void askedContactIsScrolledTo_data() {
        // The column is the index of the contact among six. The first needs no scrolling, while
        // the last may have too little below it to reach the top, which is why the check also
        // accepts a scroll bar at its maximum.
        QTest::addColumn<int>("asked");
        QTest::newRow("first") << 0;
        QTest::newRow("fifth") << 4;
        QTest::newRow("last") << 5;
    }
    // The contact asked for comes into view once the page is laid out, wherever it stands.
    void askedContactIsScrolledTo() {
        QFETCH(int, asked);
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = named(QStringLiteral("Acme"));
        for (const char* name : {"Ann", "Bob", "Cleo", "Dev", "Eve", "Finn"}) {
            Contact contact = Contact::create(QString::fromLatin1(name));
            contact.email = contact.name.toLower() + QStringLiteral("@acme.test");
            acme.contacts << contact;
        }
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        const QUuid askedId = acme.contacts[asked].id;
        ClientTabRequest::set(acme.id, ClientTab::contacts, askedId);
        ClientDetailView page(store, nav, acme.id);
        page.resize(1000, 700);
        page.show();
        VERIFY_EXPOSED(&page);
        auto* contacts = qobject_cast<ContactsEditor*>(page.tabContent());
        QVERIFY(contacts);
        QWidget* viewport = contacts->viewport();
        const QScrollBar* bar = contacts->verticalScrollBar();
        // Gives the section's rectangle in viewport coordinates, so a top of 0 means flush with
        // the visible edge. It looks the section up and measures it anew on each call, because the
        // check below polls while layout and scrolling settle.
        const auto shownArea = [&] {
            FormSection* section = contacts->section(askedId);
            return QRect(section->mapTo(viewport, QPoint()), section->size());
        };
        // Laid out, the six don't fit; the one asked for is in view, at the top as far as the list
        // goes.
        TRY_VERIFY2(bar->maximum() > 0 && viewport->rect().contains(shownArea()) &&
                        (shownArea().top() == 0 || bar->value() == bar->maximum()),
                    qPrintable(QStringLiteral("section at %1, scroll %2 of %3")
                                   .arg(shownArea().y())
                                   .arg(bar->value())
                                   .arg(bar->maximum())));
    }

    // The buttons sit in the sections the change rebuilds.
    void contactButtonsRebuildTheirOwnSections() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ContactsEditor editor(store, nav, acme.id);
        editor.show();
        // Each click changes the store and rebuilds the section that holds the clicked button. The
        // events are let through and addButton() is asked for again before the next click, since a
        // pointer kept from before could be to a replaced button.
        editor.addButton()->click();
        QCoreApplication::processEvents();
        editor.addButton()->click();
        QCoreApplication::processEvents();
        // This is a copy of the list, so contacts[0].id can still be used after that contact has
        // been removed from the store.
        const QList<Contact> contacts = store.db().clients[0].contacts;
        QCOMPARE(contacts.size(), 2);
        // The first contact of a client becomes its primary one and the next a stakeholder.
        QCOMPARE(contacts[0].role, ContactRole::primary);
        QCOMPARE(contacts[1].role, ContactRole::stakeholder);
        QCOMPARE(editor.section(contacts[0].id)->header(), QStringLiteral("New contact"));
        QPushButton* remove = nullptr;
        // The button is found by its caption, so renaming "Remove" in the editor means changing it
        // here as well.
        for (QPushButton* button : editor.section(contacts[0].id)->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Remove"))
                remove = button;
        QVERIFY(remove);
        remove->click();
        QCoreApplication::processEvents();
        QCOMPARE(store.db().clients[0].contacts.size(), 1);
        // Asking for the section of a removed contact gives null, which callers have to allow for.
        QVERIFY(!editor.section(contacts[0].id));
        // The sections replaced are out of the form at once: one for the contact, one to add.
        QCOMPARE(editor.sections().size(), 2);
    }

    // An open page follows its client's name and shows its missing state when the client is
    // binned. A page opened afterwards for the same route starts out in that state.
    void pageFollowsItsClient() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        std::unique_ptr<QWidget> widget(Screens::page(Route::client(acme.id), store, nav, nullptr));
        auto* page = qobject_cast<RecordPageView*>(widget.get());
        QVERIFY(qobject_cast<ClientDetailView*>(page->content()));
        store.update([](Database& db) { db.clients[0].name = QStringLiteral("Acme Ltd"); });
        // The title is read straight after the update, with no events processed, so it has to
        // change within the update.
        QCOMPARE(page->title(), QStringLiteral("Acme Ltd"));
        Bin::binClient(store, acme.id);
        QVERIFY(page->showsMissing());
        std::unique_ptr<QWidget> gone(Screens::page(Route::client(acme.id), store, nav, nullptr));
        QVERIFY(static_cast<RecordPageView*>(gone.get())->showsMissing());
    }

    // The name in a client page's header, beside filled figures, shows whole or elided with "…"
    // and the whole name as its tooltip, never stopping mid-letter at the field's edge; typing in
    // it shows it whole.
    void headerNameIsWholeOrElided_data() {
        // `elided` says whether the name is expected to be too long for the header at a page width
        // of 960. The tooltip is expected only in that case.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Acme" << false;
        QTest::newRow("long") << QStringLiteral(
                                     "Northern Lights Creative Collective and Partners International "
                                     "Holdings of Greater Manchester Limited")
                              << true;
    }
    void headerNameIsWholeOrElided() {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        FreshDataDir dir;
        Store store{dir.options()};
        Clock::setNow(localTime(2026, 6, 15, 10));
        const Client client = named(name);
        // A large sum gives the figures beside the name a wide text: 123,456.78 plus 20 % VAT,
        // less 1,000.50, is roughly 147,000 outstanding. Small figures would leave the name more
        // room and make the test weaker.
        const Invoice late = lateInvoice(client.id, 123456.78, 1000.5);
        store.update([&](Database& db) {
            db.clients = {client};
            db.invoices = {late};
        });
        NavModel nav;
        const std::unique_ptr<QWidget> page(Screens::page(Route::client(client.id), store, nav, nullptr));
        page->resize(960, 700);
        page->show();
        VERIFY_EXPOSED(page.get());
        ElidingLineEdit* field = page->findChild<ClientHeader*>()->nameField();
        // With the focus in it the field shows the whole name, so it must lose it before the
        // elided text can be checked.
        field->clearFocus();
        QVERIFY(!page->findChild<ClientHeader*>()->outstanding()->value().isEmpty());
        const QString shown = field->shownText();
        QCOMPARE(shown == name, !elided);
        // The last character must be the ellipsis, U+2026, and what is left after chopping it off
        // must be the beginning of the name.
        if (elided)
            QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
        QVERIFY(field->fontMetrics().horizontalAdvance(shown) <= field->contentsRect().width());
        QCOMPARE(field->toolTip(), elided ? name : QString());
        // The ink stops short of the field's right edge: no letter is cut there.
        const QImage drawn = field->grab().toImage();
        // The top right pixel serves as the background colour. Any other colour further down the
        // last column would be part of a letter running into the edge.
        const QColor ground = drawn.pixelColor(drawn.width() - 1, 0);
        for (int y = 0; y < drawn.height(); ++y)
            QVERIFY2(drawn.pixelColor(drawn.width() - 1, y) == ground, qPrintable(QString::number(y)));

        // The details' Name field, out of the user's hands, shows the name's beginning: never its
        // end cut mid-letter at the left.
        auto* form = page->findChild<ClientDetailsForm*>();
        QVERIFY(form);
        QLineEdit* nameLine = nullptr;
        // The form's fields are searched for the one holding the full name, so the name must
        // differ from the text of the other fields.
        for (QLineEdit* line : form->findChildren<QLineEdit*>())
            if (line->text() == name)
                nameLine = line;
        QVERIFY(nameLine);
        // A cursor at 0 keeps a line edit scrolled to its start; at the end of a long text it
        // would scroll the beginning out of sight.
        QCOMPARE(nameLine->cursorPosition(), 0);

        field->setFocus();
        // Focus may arrive only after the window system has answered, so this waits for it.
        TRY_VERIFY(field->hasFocus());
        QCOMPARE(field->shownText(), name);
    }

    // One line of 100 at 20 % VAT makes 120; with 20 paid, 100 is outstanding, and all of it is
    // overdue on 15 June. The second half checks that the header's menu actions create records,
    // open them and archive the client.
    void headerFiguresAndMenu() {
        FreshDataDir dir;
        Store store{dir.options()};
        Clock::setNow(localTime(2026, 6, 15, 10));
        const Client acme = named(QStringLiteral("Acme"));
        const Invoice late = lateInvoice(acme.id, 100, 20);
        store.update([&](Database& db) {
            db.clients = {acme};
            db.invoices = {late};
        });
        NavModel nav;
        ClientHeader header(store, nav, acme.id);
        QCOMPARE(header.statusPill()->color(), QColor(0x34, 0xC7, 0x59)); // active: green
        QCOMPARE(header.outstanding()->value(), QStringLiteral("£100.00"));
        QCOMPARE(header.outstanding()->note(), std::optional<QString>(QStringLiteral("£100.00 overdue")));
        QCOMPARE(header.paid()->value(), QStringLiteral("£20.00"));
        // Raising the payment to the full 120 brings the outstanding figure to zero, and the
        // overdue note has to go altogether instead of reading £0.00.
        store.update([](Database& db) { db.invoices[0].payments[0].amount = 120; });
        QCOMPARE(header.outstanding()->value(), QStringLiteral("£0.00"));
        QCOMPARE(header.outstanding()->note(), std::nullopt);

        header.newInvoice();
        // The seeded invoice and the new one, which shows that the new invoice was given this
        // client.
        QCOMPARE(Lookups::invoicesFor(store.db(), acme.id).size(), 2);
        QCOMPARE(nav.path().last().kind, Route::Kind::invoice);
        header.newProject();
        QCOMPARE(nav.path().last().kind, Route::Kind::project);
        {
            // No question: archiving is undone as easily as it is done.
            AlertScript alerts({QStringLiteral("Archive")});
            header.toggleArchived();
            QVERIFY(alerts.seen().isEmpty());
        }
        QVERIFY(store.db().clients[0].archived);
        QVERIFY(!header.archivedPill()->isHidden());
        {
            AlertScript alerts({QStringLiteral("Archive")});
            // The form is built after the header archived the client, so its switch starts on: the
            // first click unarchives and the second archives again.
            ClientDetailsForm details(store, acme.id);
            details.archivedSwitch()->click();
            QVERIFY(!store.db().clients[0].archived);
            details.archivedSwitch()->click();
            QVERIFY(store.db().clients[0].archived);
            QVERIFY(details.archivedSwitch()->isChecked());
            QVERIFY(alerts.seen().isEmpty());
        }
        header.nameField()->setText(QStringLiteral("Acme Ltd"));
        // setText doesn't emit textEdited, which QLineEdit keeps for typing by the user, so the
        // signal is emitted by hand to stand in for an edit.
        Q_EMIT header.nameField()->textEdited(QStringLiteral("Acme Ltd"));
        QCOMPARE(store.db().clients[0].name, QStringLiteral("Acme Ltd"));
    }

    // A field written back as it was (text typed back, a status picked again) adds no change and
    // no undo step; a real edit is one of each.
    void fieldEditsWriteOnlyWhatChanges_data() {
        // `field` picks the widget to act on, `value` is what it is given, and `changes` is both
        // the number of store changes and of undo steps expected. The client starts as Acme with
        // status Active, so those two values are the ones that must write nothing.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("changes");
        QTest::newRow("details name kept") << "name"
                                           << "Acme" << 0;
        QTest::newRow("details name changed") << "name"
                                              << "Acme Ltd" << 1;
        QTest::newRow("status kept") << "status"
                                     << "Active" << 0;
        QTest::newRow("status changed") << "status"
                                        << "Paused" << 1;
        QTest::newRow("header name kept") << "header"
                                          << "Acme" << 0;
        QTest::newRow("header name changed") << "header"
                                             << "Acme Ltd" << 1;
    }
    void fieldEditsWriteOnlyWhatChanges() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, changes);
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        // Both widgets are built before the trace begins, so only the edit itself is counted.
        ClientDetailsForm form(store, acme.id);
        ClientHeader header(store, nav, acme.id);
        const ActionTrace trace = traceAction(store, [&] {
            if (field == QLatin1String("name"))
                Q_EMIT form.nameField()->textEdited(value);
            else if (field == QLatin1String("header"))
                Q_EMIT header.nameField()->textEdited(value);
            else
                Q_EMIT form.statusPicker()->activated(form.statusPicker()->findText(value));
        });
        QCOMPARE(trace.changes, changes);
        QCOMPARE(trace.undoSteps, changes);
        // With nothing written there is nothing to undo, so the flag is expected to be false for
        // the rows with 0 changes.
        QCOMPARE(trace.undoneWhole, changes == 1);
    }

    // Walks the files tab through its states in order: no files, one file, a filter that matches
    // none, a removal called off and a removal carried out. Each step builds on the one before, so
    // they can't be reordered.
    void filesTabStates() {
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        ClientFilesView files(store, acme.id);
        QCOMPARE(files.emptyText(), std::optional<QString>(QStringLiteral("No files yet")));
        QCOMPARE(files.summary()->text(), QStringLiteral("0 files · 0 bytes"));
        QVERIFY(!files.dropUrls({QUrl::fromLocalFile(sources.path())})); // a folder alone is refused
        QFile doc(sources.filePath(QStringLiteral("terms.pdf")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.write("terms");
        doc.close();
        // The kind picked here is given to files added afterwards, so it has to be set before the
        // drop.
        files.addAsPicker()->setCurrentText(QStringLiteral("Terms"));
        // A mixed drop is accepted as long as it holds a file: the folder is passed over and only
        // terms.pdf is stored.
        QVERIFY(files.dropUrls({QUrl::fromLocalFile(doc.fileName()), QUrl::fromLocalFile(sources.path())}));
        QCOMPARE(Lookups::client(store.db(), acme.id)->fileList().size(), 1);
        QCOMPARE(Lookups::client(store.db(), acme.id)->fileList()[0].category,
                 std::optional<QString>("Terms"));
        // The filter's captions carry the number of files of each kind, so they must be refreshed
        // after a drop.
        QCOMPARE(files.filterPicker()->itemText(3), QStringLiteral("Terms (1)"));
        files.setFilter(QStringLiteral("NDA"));
        // The client does have a file, so the text must speak of the kind and not claim that there
        // are no files yet.
        QCOMPARE(files.emptyText(), std::optional<QString>(QStringLiteral("No files of this kind.")));
        files.setFilter(std::nullopt);
        QCOMPARE(files.emptyText(), std::nullopt);
        // The id is copied out before the removals, as the list it comes from changes with them.
        const QUuid id = Lookups::client(store.db(), acme.id)->fileList()[0].id;
        {
            AlertScript alerts({QStringLiteral("Cancel")});
            files.removeFile(id);
            QCOMPARE(alerts.seen()[0].text, QStringLiteral("Remove terms.pdf?"));
        }
        QCOMPARE(Lookups::client(store.db(), acme.id)->fileList().size(), 1);
        {
            AlertScript alerts({QStringLiteral("Remove")});
            files.removeFile(id);
        }
        // Removing the last file leaves `files` unset and not as an empty list, so other code
        // should read through fileList().
        QVERIFY(!Lookups::client(store.db(), acme.id)->files);
    }

    void composersRefuseBlankText() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = named(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ClientNotesView notes(store, nav, acme.id);
        // Spaces, a line break and a tab count as blank, so a check for an empty string alone
        // would let this through.
        notes.draftField()->setPlainText(QStringLiteral(" \n\t "));
        QVERIFY(!notes.addButton()->isEnabled());
        // Calling the method directly goes round the disabled button, so addNote has to refuse
        // blank text itself.
        notes.addNote();
        QVERIFY(store.db().clients[0].notes.isEmpty());
        notes.draftField()->setPlainText(QStringLiteral(" kept as typed "));
        notes.addButton()->click();
        // Trimming decides only whether there is something to add; the stored note keeps its
        // leading and trailing spaces.
        QCOMPARE(store.db().clients[0].notes[0].text, QStringLiteral(" kept as typed "));
        // The draft is cleared once its note is stored, so a second click can't add it twice.
        QVERIFY(notes.draftField()->toPlainText().isEmpty());

        ActivityView activity(store, acme.id);
        activity.summaryField()->setPlainText(QStringLiteral("   \t"));
        QVERIFY(!activity.logButton()->isEnabled());
        // Read before the entry is logged, to show that the activity gets the date the view is
        // holding and not a new one taken at the click.
        const QDateTime opened = activity.date();
        activity.summaryField()->setPlainText(QStringLiteral("Called"));
        activity.logButton()->click();
        QCOMPARE(store.db().clients[0].activities[0].date, opened);
        // No kind was picked, so this is the one a new activity view starts with.
        QCOMPARE(store.db().clients[0].activities[0].kind, ActivityKind::call);
    }
};

TAMREL_TEST(ClientsScreenTest)

} // namespace ClientsScreenTestFile
#include "ClientsScreenTest.moc"
