/*
 * Checks the rules that decide where the app goes: how a route text becomes a sidebar item with an
 * optional page, how the sidebar is ordered and badged, and what each kind of new record is called
 * and where it belongs. Routes are resolved against a Database, and a page is given only if its
 * record is in the list for that kind. workspace() supplies one record each of four kinds under
 * ids known to the tests; the badge test builds its own data under a fixed clock.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "nav/core/NewKind.h"
#include "nav/core/Route.h"
#include "nav/core/SidebarItem.h"

#include <QTest>

namespace NavigationRulesTestFile {

const QUuid invoiceId = QUuid::fromString(QStringLiteral("{6D2B0F1C-8E54-4F1B-9C39-2F6E0C7F4A11}"));
const QUuid projectId = QUuid::fromString(QStringLiteral("{0B3C8B8E-7A2D-4C55-9E0E-5B7B8A3F1D22}"));
const QUuid quoteId = QUuid::fromString(QStringLiteral("{A4E1C2D3-1B2C-4D5E-8F90-123456789ABC}"));
const QUuid recurringId = QUuid::fromString(QStringLiteral("{FEDCBA98-7654-4321-8FED-CBA987654321}"));
// Belongs to no record in workspace(), so it stands for something that no longer exists.
const QUuid goneId = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));

// Each record gets its fixed id after creation, so that route texts written from the constants
// find it. There are no clients, which the tests for client routes rely on.
Database workspace() {
    Database db;
    Invoice invoice = Invoice::create();
    invoice.id = invoiceId;
    db.invoices.append(invoice);
    Project project = Project::create(QStringLiteral("Site"));
    project.id = projectId;
    db.projects.append(project);
    Quote quote = Quote::create();
    quote.id = quoteId;
    db.quotes.append(quote);
    RecurringInvoice recurring = RecurringInvoice::create();
    recurring.id = recurringId;
    db.recurring.append(recurring);
    return db;
}

// Upper case without braces, the spelling most rows use for ids in route texts.
QString text(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace NavigationRulesTestFile
// This macro has to stand outside any namespace, so the namespace is closed and opened again
// around it. It lets RouteOpening be used as a column of test data.
Q_DECLARE_METATYPE(RouteOpening)
namespace NavigationRulesTestFile {

class NavigationRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The part before the first colon picks the sidebar item, and the rest is read as an id. A
    // bad, empty or unknown id still opens the list, just without a page, while an unknown first
    // part leads to the dashboard.
    void routeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RouteOpening>("expected");
        using S = SidebarItem;
        QTest::newRow("invoice with id")
            << "invoice:" + text(invoiceId) << RouteOpening{S::invoices, Route::invoice(invoiceId)};
        // Ids are read in either letter case, unlike the word before the colon.
        QTest::newRow("lower-case id") << "invoice:" + invoiceId.toString(QUuid::WithoutBraces)
                                       << RouteOpening{S::invoices, Route::invoice(invoiceId)};
        QTest::newRow("missing invoice")
            << "invoice:" + text(goneId) << RouteOpening{S::invoices, std::nullopt};
        QTest::newRow("invoice, bad id")
            << QStringLiteral("invoice:nope") << RouteOpening{S::invoices, std::nullopt};
        QTest::newRow("invoice, empty id")
            << QStringLiteral("invoice:") << RouteOpening{S::invoices, std::nullopt};
        QTest::newRow("invoices") << QStringLiteral("invoices") << RouteOpening{S::invoices, std::nullopt};
        // The plural names the list itself, so even the id of an existing invoice opens no page.
        QTest::newRow("invoices ignores id")
            << "invoices:" + text(invoiceId) << RouteOpening{S::invoices, std::nullopt};
        QTest::newRow("project") << "project:" + text(projectId)
                                 << RouteOpening{S::projects, Route::project(projectId)};
        // The id exists, but among the quotes. The lookup stays within the kind that the text
        // names.
        QTest::newRow("project id of a quote")
            << "project:" + text(quoteId) << RouteOpening{S::projects, std::nullopt};
        QTest::newRow("projects") << QStringLiteral("projects") << RouteOpening{S::projects, std::nullopt};
        QTest::newRow("quote") << "quote:" + text(quoteId) << RouteOpening{S::quotes, Route::quote(quoteId)};
        QTest::newRow("quotes") << QStringLiteral("quotes") << RouteOpening{S::quotes, std::nullopt};
        QTest::newRow("recurring") << "recurring:" + text(recurringId)
                                   << RouteOpening{S::recurring, Route::recurring(recurringId)};
        QTest::newRow("recurring alone")
            << QStringLiteral("recurring") << RouteOpening{S::recurring, std::nullopt};
        QTest::newRow("tasks") << QStringLiteral("tasks") << RouteOpening{S::tasks, std::nullopt};
        // Clients do have a Route, as routeIdentity shows, but no text leads to one, so this ends
        // at the dashboard like any unknown word.
        QTest::newRow("client has no route text")
            << "client:" + text(goneId) << RouteOpening{S::dashboard, std::nullopt};
        QTest::newRow("dashboard") << QStringLiteral("dashboard") << RouteOpening{S::dashboard, std::nullopt};
        QTest::newRow("empty") << QString() << RouteOpening{S::dashboard, std::nullopt};
        QTest::newRow("case matters")
            << QStringLiteral("Invoices") << RouteOpening{S::dashboard, std::nullopt};
        // Everything after the first colon is the id, here a valid one with :x behind it. That is
        // not an id, so only the list opens.
        QTest::newRow("split at the first colon only")
            << "quote:" + text(quoteId) + ":x" << RouteOpening{S::quotes, std::nullopt};
    }
    void routeTexts() {
        // This variable hides the text() helper for the rest of the slot.
        QFETCH(QString, text);
        QFETCH(RouteOpening, expected);
        const RouteOpening opened = Routes::open(text, workspace());
        QCOMPARE(opened.selection, expected.selection);
        // Both sides must agree on having a page before either is dereferenced; a mismatch ends
        // the slot here.
        QCOMPARE(opened.page.has_value(), expected.page.has_value());
        if (expected.page)
            QVERIFY(*opened.page == *expected.page);
    }

    void binnedRecordOpensTheListOnly() {
        Database db = workspace();
        db.invoices.clear(); // as binning does: the record leaves its list
        const RouteOpening opened = Routes::open("invoice:" + text(invoiceId), db);
        QCOMPARE(opened.selection, SidebarItem::invoices);
        QVERIFY(!opened.page);
        QVERIFY(!Routes::exists(Route::invoice(invoiceId), db));
    }

    // A route is its kind together with its id. The same id as client and as project gives two
    // routes that differ in equality and in hash, and only the project is found in workspace().
    void routeIdentity() {
        QVERIFY(Route::client(projectId) == Route::client(projectId));
        QVERIFY(!(Route::client(projectId) == Route::project(projectId)));
        QVERIFY(qHash(Route::client(projectId)) != qHash(Route::project(projectId)));
        QVERIFY(Routes::exists(Route::project(projectId), workspace()));
        QVERIFY(!Routes::exists(Route::client(projectId), workspace()));
    }

    void sidebarItems() {
        // Adding or removing a sidebar item means changing this count, and each item must come
        // back from its own raw value.
        QCOMPARE(allCases<SidebarItem>().size(), 14);
        for (SidebarItem item : allCases<SidebarItem>())
            QCOMPARE(fromRaw<SidebarItem>(rawValue(item)), item);
        // Raw values are matched exactly, so neither of these capitalised words gives an item.
        QVERIFY(!fromRaw<SidebarItem>(QStringLiteral("Overview")));
        QVERIFY(!fromRaw<SidebarItem>(QStringLiteral("Dashboard")));
        // The title shown is separate from the name in code, so it cannot be derived from the
        // item.
        QCOMPARE(SidebarItems::title(SidebarItem::suppliers), QStringLiteral("Subcontractors"));
        QCOMPARE(SidebarItems::title(SidebarItem::bin), QStringLiteral("Recently deleted"));

        // Every item once, in the sections' order.
        QList<SidebarItem> order;
        QStringList titles;
        for (const auto& section : SidebarItems::sections()) {
            order += section.items;
            titles << section.title;
        }
        // Equal lists rule out a missing, repeated or misplaced item all at once. The first
        // section has an empty title.
        QCOMPARE(order, allCases<SidebarItem>());
        QCOMPARE(titles, (QStringList{QString(), "Work", "Money", "Workspace"}));
    }

    void badges() {
        // Whether an invoice is overdue depends on the present time, so it is fixed at noon on 14
        // March 2025.
        Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC));
        Database db;
        for (SidebarItem item : allCases<SidebarItem>()) {
            // Three items carry a count, and they have one even in an empty workspace, where it is
            // 0. The others have no badge at all, which is not the same as 0.
            const bool counted =
                item == SidebarItem::tasks || item == SidebarItem::invoices || item == SidebarItem::bin;
            QCOMPARE(SidebarItems::badge(item, db).has_value(), counted);
        }
        QCOMPARE(*SidebarItems::badge(SidebarItem::tasks, db), 0);

        TaskItem loose = TaskItem::create(QStringLiteral("No project"));
        TaskItem done = TaskItem::create(QStringLiteral("Done"), projectId);
        done.status = TaskStatus::done;
        TaskItem review = TaskItem::create(QStringLiteral("Review"), projectId);
        review.status = TaskStatus::review;
        db.tasks = {loose, done, review};
        // The done task is left out; the one without a project and the one in review count.
        QCOMPARE(*SidebarItems::badge(SidebarItem::tasks, db), 2);

        // Sent, unpaid and due on 1 February, this one is late by 14 March. The two copies each
        // change a single fact: draft was never sent, and future is due on 1 April. So the badge
        // is 1.
        Invoice overdue = Invoice::create();
        overdue.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100)};
        overdue.issueDate = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        overdue.dueDate = QDateTime(QDate(2025, 2, 1), QTime(9, 0), Qt::UTC);
        overdue.sentAt = overdue.issueDate;
        Invoice draft = overdue;
        // Copying an invoice copies its id as well, so each copy gets a new one.
        draft.id = QUuid::createUuid();
        draft.sentAt.reset();
        Invoice future = overdue;
        future.id = QUuid::createUuid();
        future.dueDate = QDateTime(QDate(2025, 4, 1), QTime(9, 0), Qt::UTC);
        db.invoices = {overdue, draft, future};
        QCOMPARE(*SidebarItems::badge(SidebarItem::invoices, db), 1);
        // Paid in full, it no longer counts.
        db.invoices[0].payments = {InvoicePayment::create(100, PaymentMethod::bankTransfer)};
        // The payment of 100 covers the single line of 1 at 100.
        QCOMPARE(*SidebarItems::badge(SidebarItem::invoices, db), 0);
        // Nothing to pay: a sent invoice for nothing is never overdue, so the badge agrees with the
        // Finance screen's Overdue tile.
        db.invoices[0].payments.clear();
        // The payment was removed first, so only the price of 0 can keep this invoice out of the
        // count.
        db.invoices[0].lines = {InvoiceLine::create(QStringLiteral("Goodwill"), 1, 0)};
        QCOMPARE(*SidebarItems::badge(SidebarItem::invoices, db), 0);

        db.bin = {BinItem::create(BinKind::task, QStringLiteral("T"), QString(), QByteArray("{}"))};
        QCOMPARE(*SidebarItems::badge(SidebarItem::bin, db), 1);
        // The clock is set through a static call and is not tied to this test object, so the fixed
        // time is taken back at the end.
        Clock::setNow(std::nullopt);
    }

    void newKinds() {
        QCOMPARE(allCases<NewKind>().size(), 5);
        QCOMPARE(NewKinds::title(NewKind::invoice), QStringLiteral("New Invoice"));
        // Of the shortcuts checked here, the task has the plain Ctrl+N; client and quote use
        // Ctrl+Alt with a letter.
        QCOMPARE(NewKinds::shortcut(NewKind::task), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(NewKinds::shortcut(NewKind::client), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
        QCOMPARE(NewKinds::shortcut(NewKind::quote), QKeySequence(QStringLiteral("Ctrl+Alt+Q")));
        QCOMPARE(NewKinds::section(NewKind::quote), SidebarItem::quotes);
        // The raw value is the lower-case word, matched with its case, and is separate from the
        // title New Invoice.
        QVERIFY(!fromRaw<NewKind>(QStringLiteral("Invoice")));
        QCOMPARE(fromRaw<NewKind>(QStringLiteral("invoice")), NewKind::invoice);
    }
};

TAMREL_TEST(NavigationRulesTest)

} // namespace NavigationRulesTestFile
#include "NavigationRulesTest.moc"
