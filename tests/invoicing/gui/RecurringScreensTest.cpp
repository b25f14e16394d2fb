/*
 * Drives the list of recurring invoices and the page that edits one template, checking widgets,
 * store and navigation together. A test either adds a template through the list and takes its id
 * from the nav path, or writes one into the store, then opens it with pageFor() and reaches the
 * editor inside with detail(). The page works on the stored template directly: typing and clicks
 * show up in the store, and changes made in the store show up on the page. Tests that need focus,
 * typing or settled geometry call shownAtWork() first, and the line helpers read rows as they
 * appear on screen.
 */
#include "AlertScript.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/core/Recurring.h"
#include "invoicing/core/RecurringListModel.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "invoicing/gui/RecurringDetailView.h"
#include "invoicing/gui/RecurringListView.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/RowListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace RecurringScreensTestFile {

// The page the shell pushes for a template, and its content.
std::unique_ptr<RecordPageView> pageFor(Store& store, NavModel& nav, const QUuid& id) {
    // The caller owns the page through the unique_ptr. Tests declare store and nav before it, so
    // the page is destroyed while both still exist.
    return std::unique_ptr<RecordPageView>(
        qobject_cast<RecordPageView*>(Screens::page(Route::recurring(id), store, nav, nullptr)));
}
// The pointer belongs to the page and is valid as long as the page lives. It is null if the
// content is not a RecurringDetailView.
RecurringDetailView* detail(const std::unique_ptr<RecordPageView>& page) {
    return qobject_cast<RecurringDetailView*>(page->content());
}

// Shows the page in a window of its own, ready for typing.
bool shownAtWork(QWidget& frame) {
    frame.resize(900, 900);
    frame.show();
    // Waits until the window is active, because focus and typed keys depend on it, and returns
    // false if that takes longer than busyMachineMs. Callers wrap the call in QVERIFY to stop
    // there.
    return QTest::qWaitForWindowActive(&frame, busyMachineMs);
}

// The lines' description fields a person sees, top to bottom.
QList<QLineEdit*> shownDescriptions(QWidget* page) {
    QList<QLineEdit*> descriptions;
    for (QLineEdit* field : page->findChildren<QLineEdit*>(QStringLiteral("description")))
        if (field->isVisibleTo(page->window()))
            descriptions << field;
    // findChildren follows the object tree, which need not match the order on screen, so the
    // fields are sorted by their height on the page. Positions are mapped to the page because each
    // y is otherwise relative to the field's own parent.
    std::stable_sort(descriptions.begin(), descriptions.end(), [page](QWidget* a, QWidget* b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    return descriptions;
}

// What a person reads along each line shown, top to bottom: description, quantity, price, rate.
QStringList shownLines(QWidget* page) {
    QStringList lines;
    for (QLineEdit* description : shownDescriptions(page)) {
        QStringList fields{description->text()};
        // The other fields are looked up under the description's parent, so texts from two lines
        // cannot mix. This relies on the object names and on the four fields sharing that parent.
        // A line reads like "Hosting|2|45.5|5", with the numbers as the fields format them.
        for (const char* name : {"quantity", "price", "vat"})
            fields << description->parentWidget()->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        lines << fields.join(u'|');
    }
    return lines;
}

// There is no init() here to fix the clock, so a test whose expected text depends on today's date
// sets the time itself.
class RecurringScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void anEmptyListStillCreates() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        RecurringListView view(store, nav);
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(view.list()->emptyState());
        // Has to exist before createDueInvoices() is called, since it supplies the answer to the
        // alert raised inside that call. The same text is then expected from the return value and
        // from the alert.
        AlertScript alerts({QStringLiteral("OK")});
        QCOMPARE(view.createDueInvoices(), QStringLiteral("No recurring invoices are due yet."));
        QCOMPARE(alerts.seen().size(), 1);
        QCOMPARE(alerts.seen().first().text, QStringLiteral("No recurring invoices are due yet."));

        // A new template opens for filling in; pressed at once it is named as stuck.
        view.addTemplate();
        QCOMPARE(nav.path().size(), 1);
        QCOMPARE(nav.path().first().kind, Route::Kind::recurring);
        QCOMPARE(view.model()->rowCount(), 1);
        // The first script held a single answer, which has been used, so the second alert gets a
        // script of its own.
        AlertScript again({QStringLiteral("OK")});
        // A fresh template is due at once but has no name, client or price. The run makes nothing
        // from it and says what is missing instead of skipping it silently.
        QCOMPARE(view.createDueInvoices(),
                 QStringLiteral(
                     "No invoices were made. An unnamed one is due but needs a client and a price first."));
    }

    void pauseAndDeleteFromTheMenu() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        RecurringListView view(store, nav);
        view.addTemplate();
        // addTemplate() opens the new template's page, so the nav path is where the test learns
        // its id.
        const QUuid id = nav.path().first().id;
        std::unique_ptr<QMenu> menu(view.menuFor(id));
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Pause"));
        menu->actions().first()->trigger();
        QVERIFY(!store.db().recurring.first().active);
        // The change has to be visible through the list's model as well as in the store, with no
        // refresh in between.
        QCOMPARE(view.model()->index(0).data(RecurringListModel::ActiveRole).toBool(), false);
        // The first action depends on the template's state when the menu is built, so a new menu
        // is needed to see "Resume". Resetting the pointer deletes the old one.
        menu.reset(view.menuFor(id));
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Resume"));
        menu->actions().last()->trigger();
        QVERIFY(store.db().recurring.isEmpty());
        // Deleting moves the template to the bin, so it leaves the recurring list but is still
        // held in the database.
        QCOMPARE(store.db().bin.size(), 1);
    }

    void thePageEditsInPlace() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Set before the page exists, because the footer checked below names the tax from these
        // settings.
        store.update([](Database& db) {
            db.settings.defaultVAT = 20;
            db.settings.taxName = QStringLiteral("VAT");
        });
        NavModel nav;
        RecurringListView list(store, nav);
        list.addTemplate();
        const QUuid id = nav.path().first().id;
        const auto frame = pageFor(store, nav, id);
        QVERIFY(detail(frame));
        RecurringDetailView& page = *detail(frame);
        QCOMPARE(frame->title(), QStringLiteral("Recurring invoice"));
        QCOMPARE(page.createdSoFar(), QStringList{"None yet."});
        QCOMPARE(page.lineRows(), 1);

        QTest::keyClicks(page.nameField(), QStringLiteral("Hosting"));
        // Until a name is typed the title falls back to "Recurring invoice". From then on it
        // follows the typing, as does the stored name.
        QCOMPARE(frame->title(), QStringLiteral("Hosting"));
        QCOMPARE(store.db().recurring.first().name, QStringLiteral("Hosting"));
        // The same name written back is no edit: no change, no undo step.
        const ActionTrace same =
            traceAction(store, [&] { Q_EMIT page.nameField()->textEdited(QStringLiteral("Hosting")); });
        QCOMPARE(same.changes, 0);
        QCOMPARE(same.undoSteps, 0);

        // The only line removed: no rows, an amount of nothing; a new line takes the default tax.
        page.removeLineButtons().first()->click();
        QCOMPARE(page.lineRows(), 0);
        QVERIFY(page.footerText().startsWith(QStringLiteral("Each invoice: £0.00 including VAT.")));
        // The default moves from 20 to 5 after the page was opened, so a rate of 5 on the new line
        // shows that the default is read when the line is added.
        store.update([](Database& db) { db.settings.defaultVAT = 5; });
        page.addLineButton()->click();
        QCOMPARE(page.lineRows(), 1);
        QCOMPARE(store.db().recurring.first().lines.first().vatRate, 5.0);

        // Open, the template is being filled in: even ready and due, no run makes a draft of it.
        store.update([&](Database& db) {
            // Supplies the client and the price that a new template lacks, so that missing details
            // are not what keeps the run from making an invoice.
            RecurringInvoice* r = db.recurring.editById(id);
            r->clientId = QUuid::createUuid();
            r->lines.first().unitPrice = 100;
        });
        QVERIFY(Recurring::beingEdited().contains(id));
        // The run is given a time a minute ahead, past the moment the template was made, so it
        // cannot be passed over as not yet due.
        QCOMPARE(Recurring::generateInvoices(store, Clock::now().addSecs(60)), 0);

        // Deleted from elsewhere, the page shows that it is gone.
        Bin::binRecurring(store, id);
        // The frame outlives its template: it stays open and switches to its missing state when
        // the store no longer has the record.
        QVERIFY(frame->showsMissing());
    }

    // The invoices made from the template as invoice rows, newest first, without the client;
    // a row opens its invoice.
    void createdSoFarAreInvoiceRows() {
        // Fixes today for the lateness below. An invoice due on 15 April is 61 days late on 15
        // June: 15 days left in April, 31 in May and 15 in June.
        Clock::setNow(localTime(2026, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        RecurringInvoice tmpl = RecurringInvoice::create();
        // Builds an invoice due 14 days after issue. Without sent it stays a draft, and from is
        // the id of the template it counts as made from.
        auto made = [&](const QString& number, const QDateTime& issued, bool sent, const QUuid& from) {
            Invoice invoice = Invoice::create();
            invoice.number = number;
            invoice.recurringId = from;
            invoice.issueDate = issued;
            invoice.dueDate = issued.addDays(14);
            invoice.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 1, 100, 20)};
            if (sent)
                invoice.sentAt = issued;
            return invoice;
        };
        store.update([&](Database& db) {
            db.recurring = {tmpl};
            // Stored out of date order, so the page has to sort them itself. INV-0003 has the same
            // issue date as INV-0004 but another template's id, so its absence can only come from
            // the template.
            db.invoices = {made("INV-0001", localTime(2026, 4, 1), true, tmpl.id),
                           made("INV-0002", localTime(2026, 6, 1), false, tmpl.id),
                           made("INV-0003", localTime(2026, 5, 1), true, QUuid::createUuid()),
                           made("INV-0004", localTime(2026, 5, 1), true, tmpl.id)};
        });
        NavModel nav;
        const auto frame = pageFor(store, nav, tmpl.id);
        RecurringDetailView& page = *detail(frame);
        // Newest first by issue date: 1 June, 1 May, 1 April. The draft INV-0002 is listed along
        // with the sent ones.
        QCOMPARE(page.createdSoFar(), (QStringList{"INV-0002", "INV-0004", "INV-0001"}));
        RowListView* list = page.createdList();
        auto* rows = qobject_cast<InvoiceRowDelegate*>(list->itemDelegate());
        QVERIFY(rows && !rows->showClient());
        QCOMPARE(list->model()->index(2, 0).data(InvoiceListModel::DateLineRole).toString(),
                 QStringLiteral("Issued 1 Apr 2026 \u00B7 due 15 Apr 2026 \u00B7 61 days late"));
        QCOMPARE(list->model()->index(2, 0).data(InvoiceListModel::StatusLabelRole).toString(),
                 QStringLiteral("Overdue"));
        // Row 1 on the page is INV-0004, which sits at index 3 in the store. Opening the right
        // invoice therefore depends on the row's own id and not on its position.
        Q_EMIT list->clicked(list->model()->index(1, 0));
        QCOMPARE(nav.path().last(), Route::invoice(store.db().invoices[3].id));

        // A new one made elsewhere comes in at the top.
        store.update([&](Database& db) {
            // Issued on 14 June, later than the 1 June invoice that was on top, so it has to come
            // first although it is appended last.
            db.invoices.append(made("INV-0005", localTime(2026, 6, 14), false, tmpl.id));
        });
        QCOMPARE(page.createdSoFar().first(), QStringLiteral("INV-0005"));
        Clock::setNow(std::nullopt);
    }

    // Typed numbers keep their captions: each stands over its column, right-aligned with it.
    // The captions stand over their fields, whole: the tax caption of every currency's tax word,
    // and of one typed, as wide as it needs; the price column as wide as a long price needs.
    void lineCaptionsStandOverTheirFields_data() {
        // currency and typed go into the settings, taxCaption is the caption expected from them,
        // and price is the unit price of the one line.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taxCaption");
        QTest::addColumn<double>("price");
        QTest::newRow("pounds") << "GBP"
                                << ""
                                << "VAT %" << 45.0;
        QTest::newRow("Australian dollars") << "AUD"
                                            << ""
                                            << "GST %" << 45.0;
        QTest::newRow("Canadian dollars") << "CAD"
                                          << ""
                                          << "GST/HST %" << 45.0;
        QTest::newRow("US dollars") << "USD"
                                    << ""
                                    << "Sales tax %" << 45.0;
        QTest::newRow("yen") << "JPY"
                             << ""
                             << "Consumption tax %" << 45.0;
        // Pounds alone would give "VAT %", so "GST %" here shows that a typed tax name wins over
        // the currency's own word.
        QTest::newRow("typed") << "GBP"
                               << "GST"
                               << "GST %" << 45.0;
        // Far longer than the 45 of the other rows, to test that the price column widens to fit
        // its content.
        QTest::newRow("a long price") << "GBP"
                                      << ""
                                      << "VAT %" << 1234567.8912;
    }
    void lineCaptionsStandOverTheirFields() {
        QFETCH(QString, currency);
        QFETCH(QString, typed);
        QFETCH(QString, taxCaption);
        QFETCH(double, price);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& db) {
            db.settings.currencyCode = currency;
            // An empty cell in the table means no typed name, stored as nullopt so that the
            // currency's word applies.
            db.settings.taxName = typed.isEmpty() ? std::nullopt : std::optional(typed);
        });
        RecurringInvoice tmpl = RecurringInvoice::create();
        tmpl.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 2, price, 10)};
        store.update([&](Database& db) { db.recurring = {tmpl}; });
        NavModel nav;
        const auto frame = pageFor(store, nav, tmpl.id);
        QVERIFY(shownAtWork(*frame));
        RecurringDetailView& page = *detail(frame);
        // The direct children of the lines box are the line rows. A recursive search would also
        // return the fields inside them.
        QWidget* row = page.linesBox()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).first();
        // The first pair is spelled out because it fixes the type of the list; the braced entries
        // after it are converted to that type.
        for (const auto& [caption, field] : {std::pair{QStringLiteral("Qty"), "quantity"},
                                             {QStringLiteral("Price"), "price"},
                                             {taxCaption, "vat"}}) {
            auto* shown = qobject_cast<QLabel*>(Shots::findText(page.lineCaptions(), caption));
            QVERIFY2(shown, qPrintable(caption));
            // Whole: not cut at either end.
            QVERIFY2(shown->fontMetrics().horizontalAdvance(caption) <= shown->contentsRect().width(),
                     qPrintable(caption));
            auto* number = row->findChild<QWidget*>(QString::fromLatin1(field));
            // Caption and field have different parents, so both right edges are mapped to the
            // frame before they are compared.
            const int captionRight = shown->mapTo(frame.get(), QPoint(shown->width(), 0)).x();
            const int fieldRight = number->mapTo(frame.get(), QPoint(number->width(), 0)).x();
            QCOMPARE(captionRight, fieldRight);
            QVERIFY(shown->mapTo(frame.get(), QPoint()).y() < number->mapTo(frame.get(), QPoint()).y());
        }
        // The price whole, its start not scrolled away.
        auto* priceField = row->findChild<NumberField*>(QStringLiteral("price"));
        // QLineEdit settles its horizontal scroll when it paints, so the field is painted once
        // before its scroll position is probed.
        priceField->grab();
        // Position 0 just inside the left edge means the text begins in view. Had a long price
        // been scrolled, a later character would be found there.
        QCOMPARE(priceField->cursorPositionAt(QPoint(1, priceField->height() / 2)), 0);
        // No lines, no captions; the card holds "Add line" alone, without an empty row or divider.
        page.removeLineButtons().first()->click();
        QVERIFY(!page.lineCaptions()->isVisible());
        QWidget* add = page.addLineButton();
        FormSection* section = nullptr;
        // Climbs from the button to the nearest FormSection around it, so the test does not depend
        // on how many layout widgets lie between.
        for (QWidget* up = add; up && !section; up = up->parentWidget())
            section = qobject_cast<FormSection*>(up);
        QVERIFY(section);
        QWidget* card = section->card();
        int dividers = 0;
        for (QWidget* divider : card->findChildren<QWidget*>(QStringLiteral("formDivider")))
            dividers += divider->isVisible() ? 1 : 0;
        QCOMPARE(dividers, 0);
        const auto above = [&] { return add->mapTo(card, QPoint()).y(); };
        // The left side is the gap above the button and the right side the gap below it. In a card
        // 60 high with a button 30 high, a gap of 15 above leaves 60 - 15 - 30 = 15 below. The
        // comparison is retried because the layout may settle only after the click returns.
        TRY_COMPARE(above(), card->height() - above() - add->height());
    }

    // A line added, the lines already there still show what is stored, at once and once the rows
    // replaced are gone; typing goes on from the stored text.
    void addedLineLeavesTheOthersAsStored() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The added line is expected to take this rate, which is why its row ends in 20 further
        // down.
        store.update([](Database& db) { db.settings.defaultVAT = 20; });
        RecurringInvoice tmpl = RecurringInvoice::create();
        tmpl.lines = {InvoiceLine::create(QStringLiteral("SEO retainer"), 1, 450, 20),
                      InvoiceLine::create(QStringLiteral("Hosting"), 2, 45.5, 5)};
        store.update([&](Database& db) { db.recurring = {tmpl}; });
        NavModel nav;
        const auto frame = pageFor(store, nav, tmpl.id);
        QVERIFY(shownAtWork(*frame));
        RecurringDetailView& page = *detail(frame);
        // Expected numbers go through the field's own formatting, so the test checks the values
        // shown and not a particular number format.
        const auto number = [](double value) { return NumberField::display(value); };
        const QStringList before{
            QStringLiteral("SEO retainer|") + number(1) + u'|' + number(450) + u'|' + number(20),
            QStringLiteral("Hosting|") + number(2) + u'|' + number(45.5) + u'|' + number(5)};
        QCOMPARE(shownLines(&page), before);

        page.addLineButton()->click();
        // The new rows shown and laid out; the rows replaced not yet deleted.
        QCoreApplication::processEvents();
        // The new line has an empty description, so its text begins with the separator, followed
        // by quantity 1, price 0 and the default rate of 20.
        const QStringList after =
            before + QStringList{u'|' + number(1) + u'|' + number(0) + u'|' + number(20)};
        QCOMPARE(shownLines(&page), after);
        // processEvents() leaves deferred deletions pending, so they are delivered explicitly. The
        // second check then shows that the remaining rows do not change when the replaced ones go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shownLines(&page), after);
        QCOMPARE(page.lineRows(), 3);

        // Looked up again because the rows were replaced; a field fetched before the click could
        // be deleted by now.
        QLineEdit* first = shownDescriptions(&page).first();
        first->setFocus();
        // Puts the cursor at the end without selecting, so the typed "s" is appended to the stored
        // text instead of replacing it.
        first->end(false);
        QTest::keyClick(first, Qt::Key_S);
        QCOMPARE(store.db().recurring.first().lines.first().description, QStringLiteral("SEO retainers"));
    }

    // Tab runs along a line as on an invoice: description, quantity, price, rate, then the next
    // line's description.
    void tabRunsAlongALine() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecurringInvoice tmpl = RecurringInvoice::create();
        tmpl.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 2, 45, 20),
                      InvoiceLine::create(QStringLiteral("Backups"), 1, 10, 20)};
        store.update([&](Database& db) { db.recurring = {tmpl}; });
        NavModel nav;
        const auto frame = pageFor(store, nav, tmpl.id);
        QVERIFY(shownAtWork(*frame));
        RecurringDetailView& page = *detail(frame);
        QWidget* row = page.linesBox()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).first();
        auto* description = row->findChild<QWidget*>(QStringLiteral("description"));
        // Focus is given with the Tab reason, so the walk starts as if the user had tabbed into
        // the line.
        description->setFocus(Qt::TabFocusReason);
        TRY_VERIFY(description->hasFocus());
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            // Focus may rest on a widget nested inside a named field, so this climbs to the row's
            // direct child. If focus has left the row, the climb ends at null and is recorded as
            // "elsewhere".
            while (at && at != row && at->parentWidget() != row)
                at = at->parentWidget();
            visited << (at && at != row ? at->objectName() : QStringLiteral("elsewhere"));
        }
        // Three tabs visit the remaining fields of the line and the fourth leaves it. The check
        // after this one pins down where it went.
        QCOMPARE(visited, QStringList({"quantity", "price", "vat", "elsewhere"}));
        // The next line's description, not this line's remove button.
        QWidget* next = page.linesBox()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).at(1);
        QCOMPARE(QApplication::focusWidget(), next->findChild<QWidget*>(QStringLiteral("description")));
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        // Run before a page is opened, because a template being edited is passed over by the run.
        Recurring::generateInvoices(store, Clock::now());
        NavModel nav;
        RecurringListView list(store, nav);
        // The page below is opened for row 0, so the sample data has to provide at least one
        // template.
        QVERIFY(list.model()->rowCount() > 0);
        Shots::showAndLook(&list, {1000, 500}, QStringLiteral("recurring") + suffix, dark,
                           QStringLiteral("Recurring invoices"));

        const QUuid id = list.model()->index(0).data(RecurringListModel::IdRole).toUuid();
        const auto page = pageFor(store, nav, id);
        Shots::showAndLook(page.get(), {1000, 1100}, QStringLiteral("recurring-page") + suffix, dark,
                           page->title());
        // A line added, the others as they were; then no lines at all.
        RecurringDetailView& content = *detail(page);
        content.addLineButton()->click();
        Shots::showAndLook(page.get(), {1000, 1100}, QStringLiteral("recurring-page-added-line") + suffix,
                           dark, page->title());
        // The button list is fetched again on each pass, since a removal changes the rows and
        // could leave earlier pointers stale.
        while (!content.removeLineButtons().isEmpty())
            content.removeLineButtons().first()->click();
        Shots::showAndLook(page.get(), {1000, 1100}, QStringLiteral("recurring-page-no-lines") + suffix, dark,
                           page->title());
    }
};

TAMREL_TEST(RecurringScreensTest)

} // namespace RecurringScreensTestFile
#include "RecurringScreensTest.moc"
