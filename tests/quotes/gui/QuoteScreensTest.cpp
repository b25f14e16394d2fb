/*
 * Drives the quote widgets the way a user would, by clicking, typing and choosing menu entries,
 * and checks both what they show and what ends up in the Store. The widgets write their edits to
 * the store and follow its changes, so a test can act on either side and look at the other.
 * Navigation is checked through NavModel's path, e-mail through a recorder that notes the launch,
 * and questions through scripted answers. Several tests hold a button in a QPointer across its own
 * click, because the editor rebuilds its sections when the store changes. Tests that need focus or
 * visibility show the form first and wait for its window.
 */
#include "AlertScript.h"
#include "LineFixtures.h"
#include "MailRecorder.h"
#include "RuntimeDir.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "documents/core/SendFollowUp.h"
#include "documents/core/SentDocuments.h"
#include "documents/gui/DocumentPreview.h"
#include "documents/gui/SentLockBanner.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "quotes/core/QuoteExporter.h"
#include "quotes/core/QuoteListModel.h"
#include "quotes/core/Quotes.h"
#include "quotes/gui/QuoteDetailView.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "quotes/gui/QuotesListView.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/Pill.h"
#include "ui/gui/RowListView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace QuoteScreensTestFile {

// The button is found by its object name, so renaming it in the banner breaks the lock tests. The
// name is used because the button's text changes between locking and unlocking.
QPushButton* lockToggle(const QuoteEditorForm& form) {
    return form.lockBanner()->findChild<QPushButton*>(QStringLiteral("lockToggle"));
}

// The numbers come in threes, as quantity, price and rate: {1, 100, 0, 2, 50, 20} makes two lines.
Quote addQuote(Store& store, const QList<double>& lines, std::optional<QUuid> clientId = std::nullopt) {
    return Quotes::newQuote(store, clientId, std::nullopt, linesOf(lines));
}

// Every item of the toolbar shown now has its symbol beside its title, and not the stand-in drawn
// for a symbol the icon table lacks.
void everyItemHasASymbol(QuoteDetailView& page) {
    QStringList titles = page.toolbarItems();
    titles.removeFirst(); // the status pill
    QStringList withSymbols;
    // Finds every tool button below the page, so hidden ones and those whose text is no toolbar
    // title are skipped.
    for (QToolButton* button : page.findChildren<QToolButton*>()) {
        if (button->isHidden() || !titles.contains(button->text()))
            continue;
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // Drawn at the size the button uses, so that the picture examined is the one on screen.
        const QImage drawn = button->icon().pixmap(button->iconSize()).toImage();
        const QColor ink = button->palette().color(QPalette::ButtonText);
        // A name the icon table lacks yields the fallback picture. It is made with the same width,
        // colour and pixel ratio as the button's icon, as otherwise the two would differ for those
        // reasons and the comparison would prove nothing.
        const QImage unknown = Icons::tinted(QStringLiteral("no.such.symbol"), button->iconSize().width(),
                                             ink, drawn.devicePixelRatio())
                                   .toImage();
        // Counts the pixels that aren't fully transparent. An icon that came out empty would also
        // differ from the fallback picture, so it needs this check of its own.
        int painted = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                painted += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(painted > 20, qPrintable(button->text()));
        // QImage treats images of different pixel formats as unequal even when they look the same.
        // Converting both first keeps the fallback picture from passing as a real symbol.
        QVERIFY2(drawn.convertToFormat(QImage::Format_ARGB32) !=
                     unknown.convertToFormat(QImage::Format_ARGB32),
                 qPrintable(button->text()));
        withSymbols << button->text();
    }
    // The buttons are found in the order of the widget tree, which needn't be that of the toolbar,
    // so both lists are sorted. A title whose button was missing or hidden shows up here as a
    // difference.
    withSymbols.sort();
    titles.sort();
    QCOMPARE(withSymbols, titles);
}

// Sets all three dates at once, and false clears a date that was there. It writes to the store
// without Quotes::mark, so it can also make states the menu wouldn't, such as a quote that is
// declined but has no sent date.
void setDates(Store& store, const QUuid& id, bool sent, bool accepted, bool declined) {
    store.update([&](Database& db) {
        Quote* quote = db.quotes.editById(id);
        const QDateTime now = Clock::now();
        quote->sentAt = sent ? std::optional(now) : std::nullopt;
        quote->acceptedAt = accepted ? std::optional(now) : std::nullopt;
        quote->declinedAt = declined ? std::optional(now) : std::nullopt;
    });
}

// The Quotes screen, the quote page's toolbar and menu, the editor and the project sheet, driven as
// a user would.
// Studio's draft quote for Acme, whose contact Pat has an address to mail.
Quote quoteToMail(Store& store) {
    Client client = Client::create(QStringLiteral("Acme"));
    client.contacts = {Contact::create(QStringLiteral("Pat"), QStringLiteral("pat@acme.test"))};
    store.update([&](Database& db) {
        db.settings.businessName = QStringLiteral("Studio");
        db.clients.append(client);
    });
    return Quotes::newQuote(store, client.id, std::nullopt, {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 0)});
}

// That quote's page, with an e-mail program that only notes what it is handed.
struct QuoteMailPage {
    // The order of the members matters, as each is initialised from those above it: the store
    // needs the directory, the quote goes into the store, and the page needs the quote's id. They
    // are destroyed in reverse, so the page goes before the store it refers to.
    FreshDataDir dir;
    Store store{dir.options()};
    NavModel nav;
    Quote quote = quoteToMail(store);
    RuntimeDir runtime;
    MailRecorder mail;
    QuoteDetailView page{store, nav, quote.id};
};

class QuoteScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The quotes waiting for the "was it sent?" question are kept in QSettings, outside the test's
    // data directory. They would carry over into the next test if they weren't removed here.
    void cleanup() { QSettings().remove(QStringLiteral("askIfSent")); }

    void listFiltersNewAndMenu() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        QuotesListView view(store, nav);
        auto* empty = qobject_cast<EmptyResults*>(view.list()->emptyState());
        QVERIFY(empty);
        // The empty state has to show some text and not just exist.
        QCOMPARE(empty->view()->findChild<QLabel*>() != nullptr, true);
        QCOMPARE(view.summary()->text(),
                 QStringLiteral("0 quotes \u00B7 \u00A30.00 awaiting an answer \u00B7 \u00A30.00 accepted"));

        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients.append(acme); });
        const Quote plain = addQuote(store, {1, 100, 0});
        const Quote sent = addQuote(store, {1, 200, 0}, acme.id);
        // Only one of the two quotes is sent. The summary counts both, but the amount awaiting an
        // answer is 200 and leaves out the draft's 100.
        setDates(store, sent.id, true, false, false);
        QCOMPARE(view.proxy()->rowCount(), 2);
        QVERIFY(view.summary()->text().startsWith(QStringLiteral("2 quotes \u00B7 \u00A3200.00 awaiting")));

        // The client filter hides quotes without a client; a new quote takes the filtered client.
        view.clientPicker()->setCurrentIndex(view.clientPicker()->findText(QStringLiteral("Acme")));
        // QComboBox emits activated when a user picks an entry, not when the index is set from
        // code, so the signal is sent by hand.
        Q_EMIT view.clientPicker()->activated(view.clientPicker()->currentIndex());
        QCOMPARE(view.proxy()->rowCount(), 1);
        QVERIFY2(view.summary()->text().startsWith(QStringLiteral("1 quote \u00B7 \u00A3200.00 awaiting")),
                 qPrintable(view.summary()->text()));
        // Adds a second quote for Acme, a draft. The status filter further down relies on it to
        // have something to hide.
        view.newQuote();
        const Quote made = store.db().quotes.last();
        QCOMPARE(made.clientId, acme.id);
        QCOMPARE(nav.path().last(), Route::quote(made.id));

        // The search works on top of the client filter that is still set, so the count drops from
        // the client's quotes to none.
        view.searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(view.proxy()->rowCount(), 0);
        empty = qobject_cast<EmptyResults*>(view.list()->emptyState());
        QCOMPARE(EmptyResults::title(QStringLiteral("quotes"), true), QStringLiteral("No matching quotes"));
        QVERIFY(empty);
        view.searchField()->clear();
        view.statusPicker()->setCurrentIndex(view.statusPicker()->findText(QStringLiteral("Sent")));
        Q_EMIT view.statusPicker()->activated(view.statusPicker()->currentIndex());
        // The client filter is still on as well. Of Acme's two quotes one is sent and the new one
        // is a draft, so one row remains.
        QCOMPARE(view.proxy()->rowCount(), 1);

        // Drafts can be deleted from the list, at once; others cannot.
        QCOMPARE(view.menuEntries(plain.id),
                 (QStringList{QStringLiteral("Duplicate"), QStringLiteral("Delete draft")}));
        QCOMPARE(view.menuEntries(sent.id), QStringList{QStringLiteral("Duplicate")});
        // The entry isn't offered for a sent quote, and running it by name must do nothing. The
        // rule is therefore kept when the entry is run, not just when the menu is built.
        view.runMenuEntry(sent.id, QStringLiteral("Delete draft"));
        QVERIFY(store.db().quotes.containsId(sent.id));
        view.runMenuEntry(plain.id, QStringLiteral("Delete draft"));
        QVERIFY(!store.db().quotes.containsId(plain.id));
        view.runMenuEntry(sent.id, QStringLiteral("Duplicate"));
        // Duplicating opens the copy, which is the last quote in the store.
        QCOMPARE(nav.path().last(), Route::quote(store.db().quotes.last().id));
    }

    void shellShowsTheQuoteScreens() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {});
        // The widget is made without a parent, so the test owns it and the unique_ptr deletes it.
        std::unique_ptr<QWidget> root(Screens::root(SidebarItem::quotes, store, nav, nullptr));
        QVERIFY(qobject_cast<QuotesListView*>(root.get()));
        std::unique_ptr<QWidget> page(Screens::page(Route::quote(quote.id), store, nav, nullptr));
        auto* quotePage = qobject_cast<QuoteDetailView*>(page.get());
        QVERIFY(quotePage);
        QCOMPARE(quotePage->title(), QStringLiteral("Quote Q-0001"));
        // The page is built from the id in the route, and finding the quote is what keeps it from
        // showing its "missing" state.
        QVERIFY(!quotePage->showsMissing());
    }

    void toolbarFollowsTheQuote() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 100, 20});
        QuoteDetailView page(store, nav, quote.id);
        QCOMPARE(page.title(), QStringLiteral("Quote Q-0001"));
        // The first entry is the status pill and the others are buttons. The list changes with the
        // state of the quote, which the rest of the test steps through on one open page.
        QCOMPARE(page.toolbarItems(), (QStringList{"Draft", "Save PDF", "Open PDF", "Email quote",
                                                   "Create invoice", "Create project", "More"}));
        QCOMPARE(page.menuEntries(), (QStringList{"Mark as sent (without emailing)", "Mark as accepted",
                                                  "Mark as declined", "-", "Duplicate", "Delete quote"}));
        everyItemHasASymbol(page);
        // The printed quote beside the editor, following it.
        QVERIFY(page.preview() && page.preview()->document());
        QCOMPARE(page.preview()->document()->kind, DocumentKind::quote);
        // The preview holds the quote in the document's invoice field, with the kind telling the
        // two apart. The id stays the quote's own.
        QCOMPARE(page.preview()->document()->invoice.id, quote.id);
        QCOMPARE(page.preview()->pages().size(), 1);
        QuoteDetailView& connected = page;

        connected.trigger(QStringLiteral("Mark as declined"));
        // Declining removes the buttons that create an invoice or a project. The mail button reads
        // "Email again" because declining a draft also gives it a sent date.
        QCOMPARE(connected.toolbarItems(),
                 (QStringList{"Declined", "Save PDF", "Open PDF", "Email again", "More"}));
        QCOMPARE(connected.menuEntries(),
                 (QStringList{"Mark as accepted", "Mark as draft again", "-", "Duplicate", "Delete quote"}));
        QVERIFY(connected.editor()->locked()); // declining a draft sends it

        // Accepting first brings back "Create invoice", which a declined quote doesn't show in its
        // toolbar.
        connected.trigger(QStringLiteral("Mark as accepted"));
        connected.trigger(QStringLiteral("Create invoice"));
        const Quote invoiced = *Quotes::quote(store.db(), quote.id);
        QVERIFY(invoiced.invoiceId);
        QCOMPARE(nav.path().last(), Route::invoice(*invoiced.invoiceId));
        QVERIFY(connected.toolbarItems().contains(QStringLiteral("Open invoice")));
        // Checked a second time because the toolbar now has buttons it didn't have before, such as
        // "Open invoice".
        everyItemHasASymbol(connected);
        Bin::binInvoice(store, *invoiced.invoiceId);
        // Binning the invoice leaves its id on the quote, so the status still reads "Invoiced".
        // The toolbar looks for a live invoice instead, finds none and offers to create one again.
        QCOMPARE(connected.statusPill()->text(), QStringLiteral("Invoiced"));
        QVERIFY(connected.toolbarItems().contains(QStringLiteral("Create invoice")));
        // The menu starts with the separator because no mark is left to offer: the quote is
        // already sent, and an invoiced one can't be accepted, declined or made a draft.
        QCOMPARE(connected.menuEntries(), (QStringList{"-", "Duplicate", "Delete quote"}));
    }

    void emailRegistersOnlyUnsentQuotes() {
        QuoteMailPage f;
        f.page.email(f.mail.launcher());
        QCOMPARE(f.mail.mails, 1);
        // Mailing an unsent quote puts its id on the waiting list, so that the user can be asked
        // later whether it really went out.
        QCOMPARE(SendFollowUp::waiting(QSettings()), QList<QUuid>{f.quote.id});
        QVERIFY(!Quotes::quote(f.store.db(), f.quote.id)->sentAt); // only the question marks it sent

        // Empties the list left by the first mail. If it stayed, the check after the second mail
        // couldn't tell an old entry from a new one.
        QSettings().remove(QStringLiteral("askIfSent"));
        setDates(f.store, f.quote.id, true, false, false);
        f.page.email(f.mail.launcher());
        QCOMPARE(f.mail.mails, 2);
        QVERIFY(SendFollowUp::waiting(QSettings()).isEmpty());

        // A PDF that can't be made opens no mail and says so.
        const QString attached = f.mail.value(QStringLiteral("--attach"));
        // The PDF from the previous mail is replaced by a directory of the same name. A file can't
        // be written over a directory, so making the PDF again fails whatever rights the user has.
        QFile::remove(attached);
        QVERIFY(QDir().mkpath(attached));
        f.page.email(f.mail.launcher());
        // Still 2, as the failure has to stop the mail before the launcher is called.
        QCOMPARE(f.mail.mails, 2);
        QCOMPARE(f.store.lastError(), QStringLiteral("The PDF couldn't be made, so no email was opened."));
        f.page.trigger(QStringLiteral("Open PDF")); // and opens no viewer on nothing
        QCOMPARE(f.store.lastError(), QStringLiteral("The PDF couldn't be made."));
        // Removes the directory that blocks the PDF's path, so the same name can be written again.
        QDir(attached).removeRecursively();
    }

    // The e-mail program gives up after it started (no mail program set up): the user is told
    // where the PDF is and the quote is not asked about.
    void aRefusedMailIsReported() {
        QuoteMailPage f;
        f.page.email(f.mail.launcher());
        QCOMPARE(f.mail.mails, 1);
        // Starting the program counts as success at first, so nothing is reported until it gives
        // up.
        QVERIFY(!f.store.lastError());
        // The recorder keeps the callback that the page handed to the launcher. Calling it by hand
        // plays the program's later failure without running one.
        QVERIFY(f.mail.refuse);
        f.mail.refuse(3);
        QCOMPARE(f.store.lastError(), QStringLiteral("No e-mail program could be opened. It's saved as:\n") +
                                          f.mail.value(QStringLiteral("--attach")));
        // The quote was put on the waiting list when the mail was opened, as the test above shows,
        // so the refusal has to take it off again.
        QVERIFY(!SendFollowUp::waiting(QSettings()).contains(f.quote.id));
    }

    void invoicingAScheduledProjectAsksFirst() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Project project = Project::create(QStringLiteral("Site"));
        // A project with a payment in its schedule is what triggers the question. The quote is
        // tied to it through the project argument of newQuote.
        project.payments = {ScheduledPayment::create(QStringLiteral("Deposit"), 100)};
        store.update([&](Database& db) { db.projects.append(project); });
        const Quote quote = Quotes::newQuote(store, std::nullopt, project.id, linesOf({1, 100, 0}));
        QuoteDetailView page(store, nav, quote.id);
        {
            // The script answers the question with the named button and notes what was asked. Each
            // answer has its own block, so one script is gone before the next takes over.
            AlertScript script({QStringLiteral("Cancel")});
            page.makeInvoice();
            QCOMPARE(script.seen().size(), 1);
            QCOMPARE(script.seen().first().text, QStringLiteral("Invoice the whole of Q-0001?"));
        }
        // Cancelling must leave the store without an invoice. The second round then makes exactly
        // one.
        QVERIFY(store.db().invoices.isEmpty());
        {
            AlertScript script({QStringLiteral("Invoice Whole Quote")});
            page.makeInvoice();
        }
        QCOMPARE(store.db().invoices.size(), 1);
    }

    void deleteAsksThenCloses() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 100, 0});
        // The route is put on the path by hand, since building the page doesn't do that. Otherwise
        // the path would be empty from the start and the check that deleting closes the page would
        // mean nothing.
        nav.navigate(Route::quote(quote.id));
        QuoteDetailView page(store, nav, quote.id);
        {
            AlertScript script({QStringLiteral("Delete")});
            page.deleteQuote();
            QCOMPARE(script.seen().first().text, QStringLiteral("Delete Q-0001?"));
            // This quote is an unsent draft with no invoice, so the question has no further
            // explanation.
            QCOMPARE(script.seen().first().info, QString());
        }
        QVERIFY(store.db().quotes.isEmpty());
        QVERIFY(nav.path().isEmpty());
        // The page object outlives its quote. It has to switch to the "missing" state and drop its
        // toolbar, since there is nothing left for the buttons to act on.
        QVERIFY(page.showsMissing());
        QCOMPARE(page.toolbarItems(), QStringList());
    }

    void editorTotalsAndLines_data() {
        // Numbers in threes again. In the first row 2 x 100 + 1 x 50 makes the subtotal of 250,
        // the tax is 20 percent of the 200 alone, which is 40, and the total is 290.
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QString>("totals");
        QTest::newRow("two rates")
            << QList<double>{2, 100, 20, 1, 50, 0}
            << "Subtotal \u00A3250.00 \u00B7 VAT \u00A340.00 \u00B7 Total \u00A3290.00";
        // The total is rounded half away from zero; the subtotal is only formatted (as money
        // formatting rounds it).
        QTest::newRow("half a cent") << QList<double>{1, 0.125, 0}
                                     << "Subtotal \u00A30.12 \u00B7 VAT \u00A30.00 \u00B7 Total \u00A30.13";
    }
    void editorTotalsAndLines() {
        QFETCH(QList<double>, lines);
        QFETCH(QString, totals);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.defaultVAT = 20;
            db.settings.taxName = QStringLiteral("VAT");
        });
        NavModel nav;
        const Quote quote = addQuote(store, lines);
        QuoteEditorForm form(store, nav, quote.id);
        QCOMPARE(form.totalsText(), totals);

        // Three numbers make one line, so six give 2. Each line has a remove button, which lets
        // the test count the lines shown on the form.
        const int before = int(lines.size() / 3);
        QCOMPARE(form.removeButtons().size(), before);
        form.addLineButton()->click();
        const Quote grown = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(grown.lines.size(), before + 1);
        // A line added in the editor takes the default VAT from the settings and a quantity of 1,
        // whatever the lines above it have.
        QCOMPARE(grown.lines.last().vatRate, 20.0);
        QCOMPARE(grown.lines.last().quantity, 1.0);
        QCOMPARE(form.removeButtons().size(), before + 1);
        for (QToolButton* remove : form.removeButtons())
            QVERIFY(remove->isEnabled());
        // The list of buttons is asked for anew each time, as a click rebuilds the lines. Removing
        // from the top leaves the line that was just added, and the rest of the test counts on its
        // quantity of 1 and rate of 20.
        while (form.removeButtons().size() > 1)
            form.removeButtons().first()->click();
        QVERIFY(!form.removeButtons().first()->isEnabled()); // the last line stays

        // Typing a price writes the line and the totals follow.
        QCOMPARE(form.lineDescription(0)->text(), QString());
        // The number fields of a line come as quantity, price, rate, so index 1 is the price.
        NumberField* price = form.lineFields(0)[1];
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("10"));
        // The field still has the focus and Enter wasn't pressed, so the price must reach the
        // store while it is being typed.
        QCOMPARE(Quotes::quote(store.db(), quote.id)->lines.first().unitPrice, 10.0);
        // One unit at 10 plus 20 percent tax gives 12.00.
        QVERIFY(form.totalsText().endsWith(QStringLiteral("Total \u00A312.00")));
    }

    // "2", Tab, "450.50" fills the quantity and then the price: Tab runs description, quantity,
    // price, rate and on to the next line, never through a remove button.
    void tabTypesAlongTheLines() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 0, 0, 1, 0, 0});
        QuoteEditorForm form(store, nav, quote.id);
        form.resize(700, 900);
        form.show();
        // Keyboard focus works only in an active window, so the test waits for that before it sets
        // the focus.
        VERIFY_ACTIVE(&form);
        form.lineDescription(0)->setFocus(Qt::MouseFocusReason);
        TRY_VERIFY(form.lineDescription(0)->hasFocus());
        // One text for each stop of the Tab key: the four fields of the first line, then the
        // description of the second. A remove button in the tab order would swallow a text and
        // shift those after it.
        const QStringList typed{"Logo", "2", "450.50", "20", "Icons"};
        for (const QString& text : typed) {
            // The first field already has the focus, so there is no Tab before it. The comparison
            // is by value and works because the first text isn't repeated later.
            if (text != typed.first())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The keys go to whichever widget has the focus and not to a named field, so a wrong
            // tab order puts the text in the wrong place.
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
        const Quote stored = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(stored.lines[0].description, QStringLiteral("Logo"));
        // The quantity was 1 before. Getting 2 and not 12 or 21 means that arriving by Tab selects
        // the old content, so typing replaces it.
        QCOMPARE(stored.lines[0].quantity, 2.0);
        QCOMPARE(stored.lines[0].unitPrice, 450.5);
        QCOMPARE(stored.lines[0].vatRate, 20.0);
        QCOMPARE(stored.lines[1].description, QStringLiteral("Icons"));
    }

    void openingTheEditorChangesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {2, 100, 20, 1, 50, 0});
        // Set up after the quote is made and before the form, so that it counts just what
        // building, showing and unlocking the form cause.
        QSignalSpy changes(&store, &Store::changed);
        QuoteEditorForm form(store, nav, quote.id);
        form.resize(700, 900);
        form.show();
        VERIFY_EXPOSED(&form);
        // Unlocking is a state of the form and is not saved with the quote, so it mustn't count as
        // a change either.
        form.setUnlocked(true);
        QCOMPARE(changes.size(), 0);
        // Compares the whole quote as well, so a value that was rounded or filled in while loading
        // would be noticed.
        QCOMPARE(*Quotes::quote(store.db(), quote.id), quote);
    }

    void droppedLineMoves() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = Quotes::newQuote(store, std::nullopt, std::nullopt,
                                             {InvoiceLine::create(QStringLiteral("A")),
                                              InvoiceLine::create(QStringLiteral("B")),
                                              InvoiceLine::create(QStringLiteral("C"))});
        QuoteEditorForm form(store, nav, quote.id);
        // The target is a gap in the old order, and 3 is the one after the last line. A leaves the
        // top and lands at the end, giving B, C, A.
        form.moveLines({0}, 3);
        const Quote moved = *Quotes::quote(store.db(), quote.id);
        QCOMPARE(moved.lines[0].description, QStringLiteral("B"));
        QCOMPARE(moved.lines[2].description, QStringLiteral("A"));
        // The line itself moves and keeps its id. It isn't deleted and made again.
        QCOMPARE(moved.lines[2].id, quote.lines[0].id);
        QCOMPARE(form.lineDescription(2)->text(), QStringLiteral("A"));
    }

    // A sent or accepted date locks the editor, a declined date alone doesn't. The menu wouldn't
    // leave a quote declined but unsent, as declining also sends it, so that row sets the dates
    // directly.
    void editorLock_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<bool>("locked");
        QTest::newRow("draft") << false << false << false << false;
        QTest::newRow("sent") << true << false << false << true;
        QTest::newRow("accepted only") << false << true << false << true;
        QTest::newRow("declined only") << false << false << true << false;
    }
    void editorLock() {
        QFETCH(bool, sent);
        QFETCH(bool, accepted);
        QFETCH(bool, declined);
        QFETCH(bool, locked);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 100, 0});
        setDates(store, quote.id, sent, accepted, declined);
        QuoteEditorForm form(store, nav, quote.id);
        form.resize(700, 900);
        form.show();
        // isVisible is true only once the window is shown, so the checks on the banner and
        // sections need the form on screen.
        VERIFY_EXPOSED(&form);
        QCOMPARE(form.locked(), locked);
        // The lock section depends on the dates and not on whether the form is locked right now.
        // It has to stay after unlocking, since it holds the button that locks the form again.
        QCOMPARE(form.lockSection()->isVisible(), sent || accepted);
        QCOMPARE(form.lockBanner()->isVisible(), sent || accepted);
        for (QWidget* section : form.lockedSections())
            QCOMPARE(section->isEnabled(), !locked);
        // The rest is about unlocking, which the rows that open unlocked don't have.
        if (!locked)
            return;
        // The banner speaks of acceptance when there is no sent date. For a quote with a sent date
        // it has another wording.
        QCOMPARE(form.lockBanner()->message().contains(QStringLiteral("was accepted,")), !sent);
        QCOMPARE(form.findChildren<SentLockBanner*>().size(), 1);

        // The page rebuilds on unlock; the banner's own button lives through its click.
        QPointer<QPushButton> toggle = lockToggle(form);
        toggle->click();
        QVERIFY(toggle);
        QVERIFY(!form.locked());
        QVERIFY(form.lockBanner()->unlocked());
        QCOMPARE(toggle->text(), QStringLiteral("Lock"));
        QVERIFY(
            form.lockBanner()->message().startsWith(QStringLiteral("Unlocked. If you change this quote")));
        for (QWidget* section : form.lockedSections())
            QVERIFY(section->isEnabled() && section->isVisible());
        QCOMPARE(form.history().first().startsWith(QStringLiteral("Sent: ")), true);
        // An accepted quote can be locked without having been sent, and the history then says so.
        QCOMPARE(form.history().first() == QStringLiteral("Sent: Not sent"), !sent);

        // An edit made while unlocked stays after locking again.
        form.lineFields(0)[1]->setFocus();
        form.lineFields(0)[1]->selectAll();
        QTest::keyClicks(form.lineFields(0)[1], QStringLiteral("250"));
        QCOMPARE(Quotes::quote(store.db(), quote.id)->lines[0].unitPrice, 250.0);
        // The same button as before is used again, which also shows that the edit in between
        // didn't replace it.
        toggle->click();
        QVERIFY(toggle);
        QVERIFY(form.locked());
        QVERIFY(!form.lockBanner()->unlocked());
        QCOMPARE(toggle->text(), QStringLiteral("Unlock to edit"));
        for (QWidget* section : form.lockedSections())
            QVERIFY(!section->isEnabled());
        QCOMPARE(Quotes::quote(store.db(), quote.id)->lines[0].unitPrice, 250.0);

        // The form's own state reaches the banner too.
        form.setUnlocked(true);
        QVERIFY(form.lockBanner()->unlocked());
        QCOMPARE(toggle->text(), QStringLiteral("Lock"));
        // Replaced sections are deleted later, through the event loop, which isn't running here.
        // Sending the pending deletions by hand removes them, so the count below covers live
        // sections only and shows that rebuilding left none behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(form.findChildren<FormSection*>().size(), 5);

        // A new visit starts locked again.
        QuoteEditorForm again(store, nav, quote.id);
        // The unlocked state belongs to one form object, so a second form on the same quote knows
        // nothing of it, even while the first is still unlocked.
        QVERIFY(again.locked());
    }

    // A sent quote whose client moved since: "Use current details" once unlocked, one change.
    void editorUsesCurrentDetails() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.address = QStringLiteral("1 Old Road");
        store.update([&](Database& db) { db.clients = {acme}; });
        const Quote quote = addQuote(store, {1, 100, 0}, acme.id);
        // The sent date has to be set before the details are kept, and both happen in one update.
        // The quote then holds a copy of the client as it was, so the address change that follows
        // makes the two differ.
        store.update([&](Database& db) {
            db.quotes.editById(quote.id)->sentAt = Clock::now();
            SentDocuments::keepDetailsOnSentDocuments(db);
        });
        store.update(
            [&](Database& db) { db.clients.editById(acme.id)->address = QStringLiteral("2 New Road"); });

        QuoteEditorForm form(store, nav, quote.id);
        form.resize(700, 900);
        form.show();
        VERIFY_EXPOSED(&form);
        QPointer<QPushButton> useCurrent =
            form.lockBanner()->findChild<QPushButton*>(QStringLiteral("useCurrentDetails"));
        // The details already differ, but the button stays hidden while the form is locked,
        // because using it would change the quote.
        QVERIFY(!useCurrent->isVisible());
        lockToggle(form)->click();
        QVERIFY(useCurrent->isVisible());
        QVERIFY(Shots::findText(form.lockBanner(),
                                QStringLiteral("Names, addresses or bank details have changed since this "
                                               "quote was sent.")));

        store.checkpoint(); // the address change is an undo step of its own
        QSignalSpy changes(&store, &Store::changed);
        useCurrent->click();
        // The click has to make a single change, so that one undo takes it back.
        QCOMPARE(changes.size(), 1);
        QVERIFY(useCurrent);
        QCOMPARE(Quotes::quote(store.db(), quote.id)->sentDetails->client->address,
                 QStringLiteral("2 New Road"));
        QVERIFY(!useCurrent->isVisible());
        // The update rebuilds parts of the form, and that mustn't lock it again while the user is
        // working.
        QVERIFY(!form.locked());
        store.undo();
        // Undo brings back the kept copy with the old address. The client itself keeps the new
        // one, as that was a separate step, so the two differ once more and the button returns.
        QCOMPARE(Quotes::quote(store.db(), quote.id)->sentDetails->client->address,
                 QStringLiteral("1 Old Road"));
        QVERIFY(useCurrent->isVisible());
    }

    // On an open page: buttons of the rebuilt sections start a rebuild themselves and must outlive
    // their click; marking the quote sent locks it and brings the banner, a draft again drops both.
    void editorOnAnOpenPage() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 100, 0});
        QuoteEditorForm form(store, nav, quote.id);
        form.show();
        // A QPointer turns null when its widget is deleted, which lets the test see whether the
        // button survived. Had the rebuild deleted it at once, the click would return into an
        // object that no longer exists.
        QPointer<QAbstractButton> add = form.addLineButton();
        add->click();
        QVERIFY(add);
        QCOMPARE(form.removeButtons().size(), 2);
        QPointer<QToolButton> remove = form.removeButtons().first();
        remove->click();
        QVERIFY(remove);
        // The first rebuild already replaced this button. It is still there because it is waiting
        // for its deferred deletion.
        QVERIFY(add);
        QCOMPARE(form.removeButtons().size(), 1);
        QCOMPARE(Quotes::quote(store.db(), quote.id)->lines.size(), 1);
        // Runs the pending deletions, after which both old buttons must be gone. Were they merely
        // hidden, each rebuild would leave more widgets behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!add);
        QVERIFY(!remove);

        QVERIFY(!form.lockSection()->isVisible());
        // The dates are changed in the store and not through the form, as happens when the page's
        // menu is used, and the open form has to follow.
        setDates(store, quote.id, true, false, false);
        QVERIFY(form.locked());
        QVERIFY(form.lockSection()->isVisible());
        QVERIFY(form.lockBanner()->isVisible());
        setDates(store, quote.id, false, false, false);
        QVERIFY(!form.locked());
        QVERIFY(!form.lockSection()->isVisible());
    }

    // The fixed choices are 14, 30 and 60 days. The validity from the settings is added in its
    // sorted place when it isn't among them, so 45 comes between 30 and 60, 7 comes first, and 30
    // isn't listed twice.
    void validForChoices_data() {
        QTest::addColumn<int>("validDays");
        QTest::addColumn<QList<int>>("choices");
        QTest::newRow("30") << 30 << QList<int>{14, 30, 60};
        QTest::newRow("45") << 45 << QList<int>{14, 30, 45, 60};
        QTest::newRow("7") << 7 << QList<int>{7, 14, 30, 60};
    }
    void validForChoices() {
        QFETCH(int, validDays);
        QFETCH(QList<int>, choices);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        store.update([&](Database& db) { db.quoteSettings.validDays = validDays; });
        const Quote quote = addQuote(store, {});
        QuoteEditorForm form(store, nav, quote.id);
        QCOMPARE(form.validFor()->options(), choices);
        // A new quote takes its validity from the settings, so that choice is selected when the
        // form opens.
        QCOMPARE(form.validFor()->selectedDays(), validDays);
        store.update([&](Database& db) {
            Quote* q = db.quotes.editById(quote.id);
            q->validUntil = q->issueDate.addDays(10);
        });
        // Ten days match none of the choices, and -1 stands for nothing selected.
        QCOMPARE(form.validFor()->selectedDays(), -1);
        // The buttons are in the same order as the options, so the place of 30 in the expected
        // list is also the place of its button.
        form.validFor()->segments()[choices.indexOf(30)]->click();
        const Quote after = *Quotes::quote(store.db(), quote.id);
        // Counted in local calendar days, as for a new quote, so that a change of the clocks
        // doesn't shift the time of day.
        QCOMPARE(after.validUntil, after.issueDate.toLocalTime().addDays(30).toUTC());
    }

    void duplicateNumberWarning() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        // This quote takes Q-0001 and the next one Q-0002, so Q-0003 is the number the warning can
        // offer.
        addQuote(store, {});
        const Quote second = addQuote(store, {});
        QuoteEditorForm form(store, nav, second.id);
        QVERIFY(!form.duplicateWarning());
        form.numberField()->setFocus();
        QTest::keyClicks(form.numberField(), QStringLiteral("x"));
        form.numberField()->selectAll();
        // Differs from Q-0001 in its lower case letter and the space at the end, and must still
        // count as the same number. The text is stored just as typed, and the comparison alone
        // overlooks the difference.
        QTest::keyClicks(form.numberField(), QStringLiteral("q-0001 "));
        QCOMPARE(Quotes::quote(store.db(), second.id)->number, QStringLiteral("q-0001 "));
        QVERIFY(form.duplicateWarning());
        auto* use = form.duplicateWarning()->findChild<QPushButton*>();
        QCOMPARE(use->text(), QStringLiteral("Use Q-0003"));
        use->click();
        QCOMPARE(Quotes::quote(store.db(), second.id)->number, QStringLiteral("Q-0003"));
        // Using the offered number also moves the counter from 3 to 4. Otherwise the next new
        // quote would get Q-0003 too and bring up the warning again.
        QCOMPARE(store.db().quoteSettings.nextNumber, 4);
        QVERIFY(!form.duplicateWarning());
    }

    void historyShowsTheLiveInvoice() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Quote quote = addQuote(store, {1, 100, 0});
        QuoteEditorForm form(store, nav, quote.id);
        QCOMPARE(form.history(), QStringList{QStringLiteral("Sent: Not sent")});
        // The invoice is made behind the open form's back, and the form has to show the lock and
        // the new history entry without being opened again.
        const auto invoice = Quotes::invoiceFromQuote(store, quote.id);
        QVERIFY(form.locked()); // invoicing accepts it
        QCOMPARE(form.history().last(), QStringLiteral("Invoice: ") + invoice->number);
        form.invoiceLink()->click();
        QCOMPARE(nav.path().last(), Route::invoice(invoice->id));
        Bin::binInvoice(store, invoice->id);
        // The quote still has the binned invoice's id, but the link is shown for a live invoice
        // only, so it goes away.
        QVERIFY(!form.invoiceLink());
    }

    void projectSheet() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        store.update([](Database& db) { db.settings.currencyCode = QStringLiteral("GBP"); });
        Quote quote = addQuote(store, {1, 2000, 20});
        quote.lines[0].description = QStringLiteral("Design\nPhase one");
        // The description was changed on the local copy, so the whole quote is written back for
        // the store to match what the sheet is given.
        store.update([&](Database& db) { *db.quotes.editById(quote.id) = quote; });

        QuoteProjectSheet sheet(store, nav, quote);
        // The second row of the description is left out of the proposed name.
        QCOMPARE(sheet.nameField()->text(), QStringLiteral("Design"));
        QVERIFY(!sheet.warning());
        QVERIFY(sheet.showsSchedule());
        QCOMPARE(sheet.previewRows().size(), 2);
        // The sheet opens with a schedule of two payments. The first is half of the 2,000
        // subtotal, so the amounts shown here are without tax.
        QVERIFY(sheet.previewRows().first().startsWith(QStringLiteral("Deposit: \u00A31,000.00 \u00B7 ")));
        QCOMPARE(sheet.depositToggle()->text(),
                 QStringLiteral("Create the deposit invoice now (as a draft)"));
        sheet.setPattern(QStringLiteral("100"));
        QCOMPARE(sheet.previewRows().size(), 1);
        // With "100" there is a single payment and nothing to call a deposit, so the text of the
        // box changes with the pattern.
        QCOMPARE(sheet.depositToggle()->text(), QStringLiteral("Create the invoice now (as a draft)"));
        sheet.nameField()->setText(QStringLiteral("  "));
        // The box for the invoice isn't touched, and the project's payment has an invoice
        // afterwards, so it is ticked from the start.
        const auto project = sheet.create();
        QVERIFY(project);
        QCOMPARE(project->name, QStringLiteral("  "));
        QCOMPARE(project->payments.size(), 1);
        // Navigation may follow a little after create() returns, so the check is repeated until it
        // holds. value(0) gives a default route while the path is still empty, where first() would
        // fail.
        TRY_COMPARE(nav.path().value(0), Route::project(project->id));

        // Invoiced in full: no schedule to pick, the invoice instead.
        const auto invoice = Lookups::invoice(store.db(), project->payments.first().invoiceId);
        QVERIFY(invoice);
        // The quote is fetched again because the local copy doesn't know of the invoice, and the
        // sheet goes by the quote it is given.
        QuoteProjectSheet again(store, nav, *Quotes::quote(store.db(), quote.id));
        QVERIFY(!again.showsSchedule());
        // The amount is the invoice's total with tax, 2,000 + 20 percent = 2,400, unlike the
        // payments above, which are shown without it.
        QCOMPARE(again.previewRows(), QStringList{QStringLiteral("Invoice: ") + invoice->number +
                                                  QStringLiteral(" \u00B7 \u00A32,400.00")});
    }

    void projectSheetWarnsAboutAnotherCurrency() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        Quote quote = addQuote(store, {});
        // Set on the local copy alone, which is enough because the sheet reads the currency from
        // the quote passed to it.
        quote.currencyCode = QStringLiteral("USD");
        QuoteProjectSheet sheet(store, nav, quote);
        QVERIFY(sheet.warning());
        QVERIFY(sheet.warning()->text().startsWith(
            QStringLiteral("This quote is in USD, but projects use the currency in Settings (GBP).")));
        // The quote has just its blank line with a price of 0.
        QVERIFY(!sheet.createButton()->isEnabled()); // nothing to split
    }
};

TAMREL_TEST(QuoteScreensTest)

} // namespace QuoteScreensTestFile
#include "QuoteScreensTest.moc"
