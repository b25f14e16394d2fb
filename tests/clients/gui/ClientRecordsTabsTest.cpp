/*
 * Tests the invoices and projects tabs of a client page, both inside a ClientDetailView and, for
 * the empty hint, with the invoices tab alone. Each test puts clients and records in a fresh
 * store, reads the rows or the empty hint, and some then update the store again to see the open
 * tab follow. Opened rows are checked by the last route in the NavModel. Tests that depend on
 * today's date fix Clock first, and cleanup releases it. The last test renders the invoices tab in
 * both themes.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "clients/gui/ClientInvoicesTab.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/RowListView.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

namespace ClientRecordsTabsTestFile {

// Builds an unsent, unpaid invoice with one line of 1 × 100 at 20 % VAT, so 120 in total, due 14
// days after issue. Callers set sentAt, voided or payments on the result before storing it.
Invoice invoiceOf(const QUuid& client, const QString& number, const QDateTime& issued) {
    Invoice made = Invoice::create();
    made.clientId = client;
    made.number = number;
    made.issueDate = issued;
    made.dueDate = issued.addDays(14);
    made.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 20)};
    return made;
}

// Keeps the row order, so one comparison of the result checks which invoices are listed and how
// they are sorted.
QStringList numbersShown(const QAbstractItemModel* rows) {
    QStringList numbers;
    for (int row = 0; row < rows->rowCount(); ++row)
        numbers.append(rows->index(row, 0).data(InvoiceListModel::NumberRole).toString());
    return numbers;
}

// Gives an empty string when the list has no empty state or has hidden it, so tests can compare
// with QString() to say that no hint shows. It asks isHidden() and not isVisible(), because a
// widget in a page that was never shown is not visible even when nothing has hidden it.
QString emptyText(RowListView* list) {
    if (!list->emptyState() || list->emptyState()->isHidden())
        return {};
    // The hint itself, or a box holding it.
    const auto* hint = qobject_cast<EmptyHint*>(list->emptyState());
    // The cast yields null when the empty state is some other widget, and then the hint is looked
    // for among its children.
    if (!hint)
        hint = list->emptyState()->findChild<EmptyHint*>();
    return hint ? hint->text() : QString();
}

class ClientRecordsTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Themes::install();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    // Runs after every test, a failed one included, so a fixed time can't leak into the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    // The client's invoices as the shared invoice rows: void ones too, newest issue first, a tie on
    // the issue in stored order (not by number as on the Invoices screen), others' left out.
    void invoicesTabListsTheClientsInvoices() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Lateness is counted from this moment. INV-0002, issued on 10 May, falls due on 24 May
        // and is therefore 22 days late on 15 June.
        Clock::setNow(localTime(2026, 6, 15, 10));
        const Client acme = Client::create(QStringLiteral("Acme"));
        const Client other = Client::create(QStringLiteral("Other"));
        const QDateTime lastMonth = localTime(2026, 5, 10);
        Invoice voided = invoiceOf(acme.id, QStringLiteral("INV-0001"), localTime(2026, 4, 1));
        voided.voided = true;
        Invoice late = invoiceOf(acme.id, QStringLiteral("INV-0002"), lastMonth);
        // Only this invoice is marked as sent; INV-0010 below has the same dates but stays unsent.
        late.sentAt = lastMonth;
        store.update([&](Database& db) {
            db.clients = {acme, other};
            // The oldest invoice is stored first, yet must be shown last: the issue dates are 1
            // April, 10 May and 10 May for this client.
            db.invoices = {voided, late, invoiceOf(acme.id, QStringLiteral("INV-0010"), lastMonth),
                           invoiceOf(other.id, QStringLiteral("INV-0003"), localTime(2026, 6, 1))};
        });
        NavModel nav;
        ClientDetailView page(store, nav, acme.id);
        page.setTab(ClientTab::invoices);
        // The cast is null if another tab is showing, so the check after it also proves that
        // setTab took effect.
        auto* tab = qobject_cast<ClientInvoicesTab*>(page.tabContent());
        QVERIFY(tab);
        auto* rows = tab->list()->model();
        auto* delegate = qobject_cast<InvoiceRowDelegate*>(tab->list()->itemDelegate());
        QVERIFY(delegate);
        // The page already names the client, so the shared delegate must be told to leave the name
        // out of its rows.
        QVERIFY(!delegate->showClient());
        QCOMPARE(numbersShown(rows), (QStringList{"INV-0002", "INV-0010", "INV-0001"}));
        // The row goes by the invoice's own overdue rule.
        QVERIFY(rows->index(0, 0).data(InvoiceListModel::OverdueRole).toBool());
        QVERIFY(rows->index(0, 0).data(InvoiceListModel::DateLineRole).toString().endsWith(" days late"));
        QCOMPARE(rows->index(2, 0).data(InvoiceListModel::StatusLabelRole).toString(),
                 QStringLiteral("Void"));

        // Issued today, made before the others: it comes first at once.
        store.update([&](Database& db) {
            // Prepending moves every stored invoice up by one: INV-0011 is now at 0, INV-0001 at
            // 1, INV-0002 at 2, INV-0010 at 3 and the other client's at 4. The indexes used below
            // rely on this.
            db.invoices.prepend(invoiceOf(acme.id, QStringLiteral("INV-0011"), localTime(2026, 6, 15, 9)));
        });
        QCOMPARE(numbersShown(rows), (QStringList{"INV-0011", "INV-0002", "INV-0010", "INV-0001"}));
        // Moved to another client in its own page: gone from this list.
        store.update([&](Database& db) { db.invoices[2].clientId = other.id; });
        QCOMPARE(numbersShown(rows), (QStringList{"INV-0011", "INV-0010", "INV-0001"}));

        // Row 1 is now INV-0010, which the store holds at index 3, so the route must come from the
        // invoice's id and not from its row.
        tab->open(rows->index(1, 0));
        QCOMPARE(nav.path().last(), Route::invoice(store.db().invoices[3].id));
    }

    // The hint shows while the client has no invoices and goes away as soon as the first one is
    // stored, with the tab already open.
    void invoicesTabEmptyHint() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ClientInvoicesTab tab(store, nav, acme.id);
        tab.show();
        QCOMPARE(emptyText(tab.list()), QStringLiteral("No invoices for this client yet."));
        store.update([&](Database& db) {
            db.invoices = {invoiceOf(acme.id, QStringLiteral("INV-0001"), localTime(2026, 6, 1))};
        });
        QCOMPARE(emptyText(tab.list()), QString());
    }

    // Every project of the client, whatever its status, in stored order; a row opens its project.
    void projectsTabListsTheClientsProjects() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        ClientDetailView page(store, nav, acme.id);
        page.show();
        page.setTab(ClientTab::projects);
        // The list is found by type, so this test doesn't depend on the class of the projects tab.
        auto* list = page.tabContent()->findChild<RowListView*>();
        QVERIFY(list);
        QCOMPARE(emptyText(list), QStringLiteral("No projects for this client yet."));

        Project done = Project::create(QStringLiteral("Done"), acme.id);
        done.status = ProjectStatus::completed;
        Project dropped = Project::create(QStringLiteral("Dropped"), acme.id);
        dropped.status = ProjectStatus::cancelled;
        store.update([&](Database& db) {
            // Elsewhere is created without a client and stands between two of Acme's projects, so
            // the rows only match if it is filtered out and the rest keep their order.
            db.projects = {done, Project::create(QStringLiteral("Elsewhere")), dropped,
                           Project::create(QStringLiteral("Open"), acme.id)};
        });
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(emptyText(list), QString());
        QStringList details;
        // The count was compared just above and a mismatch ends the test there, so reading three
        // rows is in range.
        for (int row = 0; row < 3; ++row)
            details.append(list->model()->index(row, 0).data(Qt::DisplayRole).toString());
        QVERIFY2(details[0].contains("Done") && details[1].contains("Dropped") && details[2].contains("Open"),
                 qPrintable(details.join(", ")));
        // Row 1 is Dropped, a cancelled project, so this also shows that a project which is no
        // longer running can still be opened.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        QVERIFY(!nav.path().isEmpty());
        QCOMPARE(nav.path().last(), Route::project(dropped.id));
    }

    // A client with a late, a part-paid, a recurring and a void invoice, for a person to look at.
    void invoicesTabPictures_data() { Shots::themeRows(); }
    // Runs once per theme row, with `dark` choosing the theme, the picture's suffix and what the
    // shot is checked against.
    void invoicesTabPictures() {
        QFETCH(bool, dark);
        Themes::apply(dark ? AppTheme::dark : AppTheme::light);
        FreshDataDir dir;
        Store store{dir.options()};
        Clock::setNow(localTime(2026, 6, 15, 10));
        const Client acme = Client::create(QStringLiteral("Acme Coffee Roasters"));
        // On 15 June this one, due on 24 May, is late. INV-0003 is due on 24 June with 20 of its
        // 120 paid, so 100 is still open but not late.
        Invoice late = invoiceOf(acme.id, QStringLiteral("INV-0004"), localTime(2026, 5, 10));
        late.sentAt = late.issueDate;
        Invoice part = invoiceOf(acme.id, QStringLiteral("INV-0003"), localTime(2026, 6, 10));
        part.sentAt = part.issueDate;
        InvoicePayment payment;
        payment.amount = 20;
        payment.date = localTime(2026, 6, 12);
        part.payments = {payment};
        // A random id is enough to mark the invoice as a recurring one; no recurring record is
        // stored to go with it.
        part.recurringId = QUuid::createUuid();
        Invoice voided = invoiceOf(acme.id, QStringLiteral("INV-0002"), localTime(2026, 3, 1));
        voided.voided = true;
        Invoice euro = invoiceOf(acme.id, QStringLiteral("INV-0001"), localTime(2026, 2, 1));
        euro.currencyCode = QStringLiteral("EUR");
        euro.sentAt = euro.issueDate;
        euro.payments = {payment};
        // The payment was copied into the list, so raising it to 120 settles the euro invoice in
        // full and leaves the 20 on INV-0003 alone.
        euro.payments[0].amount = 120;
        store.update([&](Database& db) {
            db.clients = {acme};
            db.invoices = {euro, voided, part, late};
        });
        NavModel nav;
        // The page is made without a parent, so the unique_ptr owns it. It comes wrapped in a
        // RecordPageView, which the static_cast below takes for granted, and the client view is
        // that wrapper's content.
        std::unique_ptr<QWidget> page(Screens::page(Route::client(acme.id), store, nav, nullptr));
        auto* view = qobject_cast<ClientDetailView*>(static_cast<RecordPageView*>(page.get())->content());
        QVERIFY(view);
        view->setTab(ClientTab::invoices);
        Shots::showAndLook(page.get(), {1000, 560},
                           QStringLiteral("client-invoices-tab") + (dark ? "-dark" : "-light"), dark,
                           acme.name);
    }
};

TAMREL_TEST(ClientRecordsTabsTest)

} // namespace ClientRecordsTabsTestFile
#include "ClientRecordsTabsTest.moc"
