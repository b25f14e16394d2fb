/*
 * Checks the operations on recurring invoice templates: adding one, running those that are due,
 * listing and describing them, and setting one up from a project's monthly fee. Tests that change
 * data work on a store in a fresh directory, while those that produce texts or an order use a
 * plain Database. A run makes drafts, moves the template's next date forward and returns a
 * message, so repeated runs with the same date show what is still left to catch up.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/Recurring.h"
#include "invoicing/core/RecurringTemplates.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"

#include <QTest>

namespace RecurringTemplatesTestFile {

// A template with a name and no client set here, which is enough for the message tests; other
// tests add what they need.
RecurringInvoice named(const QString& name) {
    RecurringInvoice tmpl = RecurringInvoice::create();
    tmpl.name = name;
    return tmpl;
}

class RecurringTemplatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messages_data() {
        QTest::addColumn<int>("created");
        // Holds the names of the templates that were due but could not be invoiced; an empty name
        // is written as "An unnamed one".
        QTest::addColumn<QStringList>("stuck");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << 0 << QStringList{} << "No recurring invoices are due yet.";
        QTest::newRow("one draft") << 1 << QStringList{}
                                   << "Created 1 draft invoice. Find them under Invoices.";
        QTest::newRow("36 drafts") << 36 << QStringList{}
                                   << "Created 36 draft invoices. Find them under Invoices.";
        // The verbs follow the number of stuck templates: one "is due but needs", two "are due but
        // need".
        QTest::newRow("one stuck")
            << 0 << QStringList{"Hosting"}
            << "No invoices were made. “Hosting” is due but needs a client and a price first.";
        // When drafts were made as well, the sentence about stuck templates is added after the one
        // about drafts, and "No invoices were made." is left out.
        QTest::newRow("made and two stuck") << 1 << QStringList{"Hosting", ""}
                                            << "Created 1 draft invoice. Find them under Invoices. "
                                               "“Hosting”, An unnamed one are due but need a "
                                               "client and a price first.";
    }
    void messages() {
        QFETCH(int, created);
        QFETCH(QStringList, stuck);
        QFETCH(QString, message);
        QList<RecurringInvoice> templates;
        for (const QString& name : stuck)
            templates << named(name);
        QCOMPARE(RecurringTemplates::runMessage(created, templates), message);
    }

    void aNewTemplateIsDueButStuck() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Has to be set before the template is added, because the new line takes its tax rate from
        // this setting.
        store.update([](Database& db) { db.settings.defaultVAT = 20; });
        const QUuid id = RecurringTemplates::addNew(store);
        const RecurringInvoice made = *store.db().recurring.byId(id);
        QCOMPARE(made.lines.size(), 1);
        QCOMPARE(made.lines.first().description, QStringLiteral("Monthly retainer"));
        QCOMPARE(made.lines.first().vatRate, 20.0);
        QCOMPARE(made.frequency, Frequency::monthly);
        QVERIFY(made.active);
        // One second past the next date makes the template due. It is still incomplete, so the run
        // reports it and creates nothing.
        QCOMPARE(RecurringTemplates::createDueInvoices(store, made.nextDate.addSecs(1)),
                 QStringLiteral(
                     "No invoices were made. An unnamed one is due but needs a client and a price first."));
    }

    void fortyMonthsBehind() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice behind = named(QStringLiteral("Hosting"));
        behind.clientId = client.id;
        behind.lines = {InvoiceLine::create(QStringLiteral("Hosting"), 1, 50, 0)};
        // From January 2021 to April 2024 there are 3 × 12 + 4 = 40 first days of a month to
        // invoice.
        behind.nextDate = localTime(2021, 1, 1);
        // Copied from the template above and just as far behind, but paused and without a client.
        // It must yield no drafts and must not be named as stuck either. It needs an id of its
        // own, or lookups could not tell the two apart.
        RecurringInvoice paused = behind;
        paused.id = QUuid::createUuid();
        paused.clientId.reset();
        paused.active = false;
        store.update([&](Database& db) {
            db.clients.append(client);
            db.recurring = {behind, paused};
        });
        const QDateTime now = localTime(2024, 4, 15);
        // One run makes at most 36 drafts for a template, here up to December 2023. The next run
        // with the same date makes the remaining four, January to April 2024, and the third finds
        // nothing due.
        QCOMPARE(RecurringTemplates::createDueInvoices(store, now),
                 QStringLiteral("Created 36 draft invoices. Find them under Invoices."));
        QCOMPARE(RecurringTemplates::createDueInvoices(store, now),
                 QStringLiteral("Created 4 draft invoices. Find them under Invoices."));
        QCOMPARE(RecurringTemplates::createDueInvoices(store, now),
                 QStringLiteral("No recurring invoices are due yet."));
        QCOMPARE(RecurringTemplates::createdSoFar(store.db(), behind.id).size(), 40);
        // The list runs from newest to oldest, so its first entry is the last draft made.
        QCOMPARE(
            RecurringTemplates::createdSoFar(store.db(), behind.id).first().issueDate.toLocalTime().date(),
            QDate(2024, 4, 1));
    }

    // Past its end date a template is switched off by the run and not named as stuck, ready or not.
    void anEndedTemplateIsPausedNotStuck() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecurringInvoice ended = named(QStringLiteral("Hosting"));
        ended.nextDate = localTime(2024, 3, 1);
        // The end date lies before the next date, so nothing is left to invoice. The template also
        // has no client, which would get it named as stuck if the end date were not looked at
        // first.
        ended.endDate = localTime(2024, 2, 1);
        store.update([&](Database& db) { db.recurring = {ended}; });
        QCOMPARE(RecurringTemplates::createDueInvoices(store, localTime(2024, 3, 2)),
                 QStringLiteral("No recurring invoices are due yet."));
        // The template is switched off even though the message says nothing was due.
        QVERIFY(!store.db().recurring.first().active);
    }

    void rowTexts() {
        Database db;
        db.settings.currencyCode = QStringLiteral("GBP");
        db.settings.taxName = QStringLiteral("Sales tax");
        // Without a name or a client, the title falls back to "No client".
        RecurringInvoice tmpl = named(QString());
        // Two at 100 are 200, and 20% tax brings that to the £240.00 expected below.
        tmpl.lines = {InvoiceLine::create(QStringLiteral("Support"), 2, 100, 20)};
        tmpl.nextDate = localTime(2024, 1, 15);
        QCOMPARE(RecurringTemplates::title(db, tmpl), QStringLiteral("No client"));
        QVERIFY(
            RecurringTemplates::caption(db, tmpl).startsWith(QStringLiteral("No client · Monthly · next ")));
        QCOMPARE(RecurringTemplates::amountText(db, tmpl), QStringLiteral("£240.00"));
        // Inside the sentence the tax name starts with a small letter: "Sales tax" becomes "sales
        // tax".
        QCOMPARE(RecurringTemplates::eachInvoiceText(db, tmpl),
                 QStringLiteral(
                     "Each invoice: £240.00 including sales tax. On each date a draft is created for you "
                     "to review and email."));
        tmpl.lines.clear();
        QCOMPARE(RecurringTemplates::amountText(db, tmpl), QStringLiteral("£0.00"));
    }

    void byNextDateKeepsCreationOrder() {
        Database db;
        RecurringInvoice a = named(QStringLiteral("A")), b = named(QStringLiteral("B")),
                         c = named(QStringLiteral("C"));
        // A and B share a date and must stay in the order they were stored, while C is a month
        // earlier and moves to the front. A sort that isn't stable could swap A and B.
        a.nextDate = b.nextDate = localTime(2024, 2, 1);
        c.nextDate = localTime(2024, 1, 1);
        db.recurring = {a, b, c};
        QStringList names;
        for (const RecurringInvoice& tmpl : RecurringTemplates::byNextDate(db))
            names << tmpl.name;
        QCOMPARE(names, (QStringList{"C", "A", "B"}));
    }

    void retainerFirstDates_data() {
        QTest::addColumn<QDateTime>("today");
        QTest::addColumn<QDateTime>("first");
        QTest::newRow("31 January") << localTime(2025, 1, 31, 15) << localTime(2025, 2, 1, 0);
        // The date must lie ahead. At noon the midnight that began 1 February is already past, so
        // the first date is 1 March.
        QTest::newRow("1 February at noon") << localTime(2025, 2, 1, 12) << localTime(2025, 3, 1, 0);
        QTest::newRow("December") << localTime(2024, 12, 31, 23, 59) << localTime(2025, 1, 1, 0);
    }
    void retainerFirstDates() {
        QFETCH(QDateTime, today);
        QFETCH(QDateTime, first);
        QCOMPARE(RecurringTemplates::firstRetainerDate(today), first);
    }

    void retainerSetUp_data() {
        QTest::addColumn<double>("fee");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<bool>("made");
        // A template is made just when there is both a fee and a client; the other two rows each
        // leave one out.
        QTest::newRow("fee and client") << 250.0 << true << true;
        QTest::newRow("no client") << 250.0 << false << false;
        QTest::newRow("no fee") << 0.0 << true << false;
    }
    void retainerSetUp() {
        QFETCH(double, fee);
        QFETCH(bool, withClient);
        QFETCH(bool, made);
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = Client::create(QStringLiteral("Acme"));
        Project project =
            Project::create(QStringLiteral("Care plan"), withClient ? client.id : std::optional<QUuid>());
        project.budgetType = BudgetType::retainer;
        project.budget = fee;
        // The project has to be in the store first, because recurringForRetainer is given its id
        // and not the project itself.
        store.update([&](Database& db) {
            db.settings.defaultVAT = 20;
            db.clients.append(client);
            db.projects.append(project);
        });
        QCOMPARE(RecurringTemplates::canSetUpRetainer(store.db(), project), made);
        const ActionTrace trace = traceAction(store, [&] {
            const auto id =
                RecurringTemplates::recurringForRetainer(store, project.id, localTime(2025, 1, 31));
            QCOMPARE(id.has_value(), made);
        });
        // Setting up the template is one change, and a refusal leaves the store untouched.
        QCOMPARE(trace.changes, made ? 1 : 0);
        if (!made) {
            QVERIFY(!RecurringTemplates::forProject(store.db(), project.id));
            return;
        }
        // This is a copy, so later changes in the store don't reach it; the checks after setActive
        // fetch the template again by its id.
        const RecurringInvoice tmpl = *RecurringTemplates::forProject(store.db(), project.id);
        QCOMPARE(tmpl.name, QStringLiteral("Care plan"));
        QCOMPARE(tmpl.lines.size(), 1);
        QCOMPARE(tmpl.lines.first().unitPrice, 250.0);
        QCOMPARE(tmpl.lines.first().vatRate, 20.0);
        QVERIFY(tmpl.active);
        QVERIFY(!tmpl.anchorDay);
        // Set up on 31 January, so the first invoice falls on the next day.
        QCOMPARE(tmpl.nextDate, localTime(2025, 2, 1, 0));
        // The fee of 250 plus 20% tax gives £300.00.
        QCOMPARE(RecurringTemplates::retainerLinkText(store.db(), tmpl),
                 QStringLiteral("£300.00 monthly, next ") + Fmt::day(localTime(2025, 2, 1)));
        RecurringTemplates::setActive(store, tmpl.id, false);
        QCOMPARE(RecurringTemplates::retainerLinkText(store.db(), *store.db().recurring.byId(tmpl.id)),
                 QStringLiteral("£300.00 monthly, paused"));

        // Its drafts fall on the first of each month.
        RecurringTemplates::setActive(store, tmpl.id, true);
        // Drafts for 1 February, 1 March and 1 April are due by 2 April, and the next date moves
        // to 1 May. The template has to be active again for this, since a paused one is passed
        // over.
        QCOMPARE(Recurring::generateInvoices(store, localTime(2025, 4, 2)), 3);
        QCOMPARE(store.db().recurring.byId(tmpl.id)->nextDate.toLocalTime().date(), QDate(2025, 5, 1));
    }
};

TAMREL_TEST(RecurringTemplatesTest)

} // namespace RecurringTemplatesTestFile
#include "RecurringTemplatesTest.moc"
