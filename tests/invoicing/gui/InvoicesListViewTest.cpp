/*
 * Drives an InvoicesListView through its pickers, search field, menus and mouse, then checks the
 * outcome in the store's database, the NavModel's path, the proxy's rows and the footer. The tests
 * build store, nav and view in that order, so the view is destroyed before the two objects it was
 * given. Several tests also change the store directly and check the view on the next line without
 * waiting, so the list has to follow the store synchronously. Pickers are driven by setting the
 * index and then emitting activated by hand.
 */
#include "CurrentRow.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/gui/InvoicesListView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/RowListView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace InvoicesListViewTestFile {

QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}
// Null if the list's empty state is some other type. The tests dereference the result unchecked,
// so a change of that type stops them there.
EmptyResults* emptyState(const InvoicesListView& view) {
    return qobject_cast<EmptyResults*>(view.list()->emptyState());
}

// The three have the same content and no client, so a test can tell them apart by id but not by
// what the row shows.
void threeDrafts(Store& store) {
    for (int i = 0; i < 3; ++i)
        InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                  {InvoiceLine::create(QStringLiteral("Logo"), 1, 90, 0)});
}

class InvoicesListViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so every row of a
    // data-driven test starts from the same time.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void emptyStates() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        InvoicesListView view(store, nav);
        view.resize(900, 500);
        view.show();
        QVERIFY(emptyState(view)->isVisible());
        QCOMPARE(emptyState(view)->view()->title(), QStringLiteral("No invoices yet"));
        QCOMPARE(emptyState(view)->view()->description(), QStringLiteral("Create one with the + button."));
        QCOMPARE(view.footerText(),
                 QStringLiteral("0 invoices \u00B7 \u00A30.00 invoiced \u00B7 \u00A30.00 outstanding"));

        InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                  {InvoiceLine::create(QStringLiteral("Logo"), 1, 90, 0)});
        // The view was built on an empty store and is not rebuilt, so this passes only if the
        // store's update has already reached it. A draft counts as invoiced but not as
        // outstanding: 1 × £90 at 0% gives £90.00 and £0.00.
        QVERIFY(!emptyState(view)->isVisible());
        QCOMPARE(view.footerText(),
                 QStringLiteral("1 invoice \u00B7 \u00A390.00 invoiced \u00B7 \u00A30.00 outstanding"));
        QTest::keyClicks(view.searchField(), QStringLiteral("nothing like it"));
        QVERIFY(emptyState(view)->isVisible());
        QCOMPARE(emptyState(view)->view()->title(), QStringLiteral("No matching invoices"));
        // The footer sums the rows that pass the filter, not the store, which still holds the £90
        // draft.
        QCOMPARE(view.footerText(),
                 QStringLiteral("0 invoices \u00B7 \u00A30.00 invoiced \u00B7 \u00A30.00 outstanding"));
    }

    void aNewInvoiceTakesTheClientFilterAndOpens() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        nav.setSelection(SidebarItem::invoices);
        const Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        InvoicesListView view(store, nav);
        const int acme = view.clientPicker()->findText(QStringLiteral("Acme"));
        // findText gives -1 for a missing client, and index 0 is the entry used further down to
        // lift the filter, so a usable client entry has to be above 0.
        QVERIFY(acme > 0);
        view.clientPicker()->setCurrentIndex(acme);
        // QComboBox emits activated when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to stand for the pick.
        Q_EMIT view.clientPicker()->activated(acme);
        view.addButton()->click();
        QCOMPARE(store.db().invoices.size(), 1);
        const Invoice made = store.db().invoices.first();
        QCOMPARE(made.clientId, std::optional<QUuid>(client.id));
        QCOMPARE(nav.path(), QList<Route>{Route::invoice(made.id)});
        // The new invoice carries the filtered client, so it passes the filter and is in the list
        // behind its own page.
        QCOMPARE(view.proxy()->rowCount(), 1);

        nav.setPath({});
        view.clientPicker()->setCurrentIndex(0);
        Q_EMIT view.clientPicker()->activated(0);
        // The same creation, reached by the new-item command instead of the button. With the
        // client filter lifted the invoice gets no client, and both invoices are listed.
        view.runNewItem(NewKind::invoice);
        QVERIFY(!store.db().invoices.last().clientId);
        QCOMPARE(view.proxy()->rowCount(), 2);
    }

    void theContextMenuPerStatus() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        const Invoice draft = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Logo"), 1, 90, 0)});
        const Invoice sent = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Site"), 1, 900, 0)});
        InvoiceLifecycle::markSent(store, sent.id);
        InvoicesListView view(store, nav);
        // The unique_ptr takes ownership of the menu that contextMenu returns. Both menus are
        // built before either is used, and the sent invoice's menu still has to work after the
        // draft has gone.
        std::unique_ptr<QMenu> sentMenu(view.contextMenu(sent.id));
        QCOMPARE(menuTexts(sentMenu.get()), QStringList{"Duplicate"});
        std::unique_ptr<QMenu> draftMenu(view.contextMenu(draft.id));
        QCOMPARE(menuTexts(draftMenu.get()), (QStringList{"Duplicate", "Delete draft"}));

        // Binning a draft asks nothing: it stays restorable from the bin.
        draftMenu->actions().last()->trigger();
        QVERIFY(!store.db().invoices.containsId(draft.id));
        QCOMPARE(store.db().bin.size(), 1);
        QCOMPARE(view.proxy()->rowCount(), 1);

        // Duplicating opens the copy, a draft.
        sentMenu->actions().first()->trigger();
        // One invoice was left after the deletion, so the copy makes two. It is a draft even
        // though its source had been sent.
        QCOMPARE(store.db().invoices.size(), 2);
        const Invoice copy = store.db().invoices.last();
        QCOMPARE(copy.status(), InvoiceStatus::draft);
        QCOMPARE(nav.path().last(), Route::invoice(copy.id));
    }

    // Moving through the list with the keyboard, the current row is marked from the first key.
    void theKeyboardsCurrentRowIsMarked() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        threeDrafts(store);
        InvoicesListView view(store, nav);
        view.resize(900, 500);
        view.show();
        // Key presses go by keyboard focus, which needs an active window and not merely a visible
        // one.
        VERIFY_ACTIVE(&view);
        QVERIFY(downMarksTheCurrentRow(view.list()));
    }

    // A press and release on a row opens the invoice pressed; when the rows move between the two
    // (an invoice deleted meanwhile), a release over another row, or none, opens nothing.
    void aClickOpensTheRowPressed_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("deleted"); // the row deleted between press and release, or -1
        QTest::addColumn<int>("opened");  // the row of the invoice opened, or -1
        QTest::newRow("first") << 0 << -1 << 0;
        QTest::newRow("last") << 2 << -1 << 2;
        // Deleting row 1 leaves row 0 where it was, so the release is still over the invoice
        // pressed.
        QTest::newRow("the row below deleted") << 0 << 1 << 0;
        // Deleting row 0 moves the next invoice up under the pointer, so press and release meet
        // different invoices.
        QTest::newRow("the row pressed deleted") << 0 << 0 << -1;
        // With row 0 gone, the invoice pressed moves from row 2 to row 1, and the pointer, still
        // at the old row 2, is over no row.
        QTest::newRow("a row above deleted") << 2 << 0 << -1;
    }
    void aClickOpensTheRowPressed() {
        QFETCH(int, row);
        QFETCH(int, deleted);
        QFETCH(int, opened);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        threeDrafts(store);
        InvoicesListView view(store, nav);
        view.resize(900, 500);
        view.show();
        VERIFY_EXPOSED(&view);
        const auto idAt = [&](int r) {
            return view.proxy()->index(r, 0).data(InvoiceListModel::IdRole).toUuid();
        };
        // Read before the press, because after a deletion the same row number can mean another
        // invoice.
        const QUuid expected = opened < 0 ? QUuid() : idAt(opened);
        QWidget* viewport = view.list()->viewport();
        // Worked out once and used for both press and release, so the pointer stays still while
        // the rows move beneath it.
        const QPoint at = view.list()->visualRect(view.proxy()->index(row, 0)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        if (deleted >= 0)
            InvoiceLifecycle::deleteDraft(store, idAt(deleted));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QCOMPARE(nav.path(), opened < 0 ? QList<Route>() : QList<Route>{Route::invoice(expected)});
    }

    void filteringByStatusAndSearch() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                  {InvoiceLine::create(QStringLiteral("Logo"), 1, 90, 0)});
        const Invoice sent = InvoiceMakers::newInvoice(
            store, std::nullopt, std::nullopt, {InvoiceLine::create(QStringLiteral("Hosting"), 1, 30, 0)});
        InvoiceLifecycle::markSent(store, sent.id);
        InvoicesListView view(store, nav);
        QCOMPARE(view.statusPicker()->count(), 7);
        QCOMPARE(view.statusPicker()->itemText(0), QStringLiteral("All"));
        QCOMPARE(view.statusPicker()->itemText(3), QStringLiteral("Part paid"));
        const int sentIndex = view.statusPicker()->findText(QStringLiteral("Sent"));
        view.statusPicker()->setCurrentIndex(sentIndex);
        Q_EMIT view.statusPicker()->activated(sentIndex);
        // Of the two invoices only the one marked sent remains. Nothing has been paid on it, so
        // its £30 is both invoiced and outstanding.
        QCOMPARE(view.proxy()->rowCount(), 1);
        QCOMPARE(view.footerText(),
                 QStringLiteral("1 invoice \u00B7 \u00A330.00 invoiced \u00B7 \u00A330.00 outstanding"));
        // Marked as a draft again, it leaves the "Sent" list at once.
        InvoiceLifecycle::markDraft(store, sent.id);
        QCOMPARE(view.proxy()->rowCount(), 0);

        // Both invoices are drafts by now, so the status filter has to go back to "All" before the
        // search can find either.
        view.statusPicker()->setCurrentIndex(0);
        Q_EMIT view.statusPicker()->activated(0);
        // "HOST" finds the line described as "Hosting", so the search ignores case and reaches
        // into the invoice's lines.
        QTest::keyClicks(view.searchField(), QStringLiteral("HOST"));
        QCOMPARE(view.proxy()->rowCount(), 1);
        QCOMPARE(view.proxy()->index(0, 0).data(InvoiceListModel::IdRole).toUuid(), sent.id);
    }
};

TAMREL_TEST(InvoicesListViewTest)

} // namespace InvoicesListViewTestFile
#include "InvoicesListViewTest.moc"
