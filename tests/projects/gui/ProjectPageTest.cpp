#include "StoreTesting.h"
#include "TestSupport.h"

#include "clients/core/ClientTab.h"
#include "expenses/gui/ProjectExpensesView.h"
#include "invoicing/gui/RetainerInvoicing.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectTab.h"
#include "projects/gui/ProjectBriefForm.h"
#include "projects/gui/ProjectContactPicker.h"
#include "projects/gui/ProjectDetailView.h"
#include "projects/gui/ProjectHeader.h"
#include "reports/gui/ProjectReportSheet.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/FormField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace ProjectPageTestFile {

Contact contact(const QString& name, ContactRole role, const QString& email = {}, const QString& phone = {}) {
    Contact c = Contact::create(name, email, role);
    c.phone = phone;
    return c;
}

class ProjectPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        qunsetenv("PROJECT_TAB");
        qunsetenv("SHOW_REPORT");
    }

    // In a narrow window the header's client and contact links give way but keep their first
    // characters; neither is squeezed to a bare ellipsis beside the status and priority pickers.
    void headerLinksStayReadableWhenNarrow() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create("Emberlay Coffee Roasters");
        const Contact maria = contact("Maria Fernandez-Whitfield", ContactRole::primary);
        client.contacts = {maria};
        Project site = Project::create("Emberlay website rebuild", client.id);
        site.number = "P-0001";
        site.contactId = maria.id;
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {site};
        });
        NavModel nav;
        ProjectHeader header(store, nav, site.id);
        // The content area of a 1024-pixel window beside the sidebar.
        header.resize(814, header.sizeHint().height());
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QApplication::processEvents();
        for (AppLink* link : {header.clientLink(), header.contactLink()}) {
            const int start = link->fontMetrics().horizontalAdvance(link->text().left(10) + QChar(0x2026));
            QVERIFY2(link->width() >= start,
                     qPrintable(link->text() + QStringLiteral(" %1 px").arg(link->width())));
        }
    }

    // "Report" opens the report sheet for the project, once; SHOW_REPORT, even empty, opens it as
    // soon as the header is first shown.
    void reportOpensTheSheet() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = Project::create("Site");
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        {
            ProjectHeader header(store, nav, site.id);
            QVERIFY(header.reportButton()->isEnabled());
            QVERIFY(!header.reportSheet());
            header.reportButton()->click();
            QVERIFY(header.reportSheet());
            QVERIFY(header.reportSheet()->isVisible());
            ProjectReportSheet* first = header.reportSheet();
            header.reportButton()->click();
            QCOMPARE(header.reportSheet(), first);
            first->reject();
        }
        qputenv("SHOW_REPORT", "");
        ProjectHeader header(store, nav, site.id);
        QVERIFY(!header.reportSheet());
        header.show();
        QVERIFY(header.reportSheet());
    }

    void typingTheNameIsOneUndoStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.milestones = {Milestone{QUuid::createUuid(), "a", QDateTime(), true},
                           Milestone{QUuid::createUuid(), "b", QDateTime(), true},
                           Milestone{QUuid::createUuid(), "c", QDateTime(), false}};
        store.update([&](Database& db) { db.projects = {site}; });
        store.checkpoint();
        NavModel nav;
        ProjectDetailView page(store, nav, site.id);
        QCOMPARE(page.header()->progressLabel()->text(), QStringLiteral("66% complete"));
        QVERIFY(page.header()->numberLabel()->isVisible() || !page.isVisible());
        const ActionTrace trace =
            traceAction(store, [&] { QTest::keyClicks(page.header()->nameField(), " web"); });
        QCOMPARE(store.db().projects[0].name, QStringLiteral("Site web"));
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        store.undo();
        QCOMPARE(page.header()->nameField()->text(), QStringLiteral("Site"));
    }

    void tabFromTheEnvironmentAndLiveCounts() {
        qputenv("PROJECT_TAB", "PAYMENTS");
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        TaskItem task = TaskItem::create("T", site.id);
        store.update([&](Database& db) {
            db.projects = {site};
            db.tasks = {task};
        });
        NavModel nav;
        ProjectDetailView page(store, nav, site.id);
        QCOMPARE(page.tab(), ProjectTab::payments);
        QCOMPARE(page.segments()[int(ProjectTab::tasks)]->text(), QStringLiteral("Tasks (1)"));
        store.checkpoint();
        store.update([&](Database& db) { db.tasks[0].status = TaskStatus::done; });
        QCOMPARE(page.segments()[int(ProjectTab::tasks)]->text(), QStringLiteral("Tasks"));
        store.undo();
        QCOMPARE(page.segments()[int(ProjectTab::tasks)]->text(), QStringLiteral("Tasks (1)"));
    }

    void contactFollowsTheClientInOneStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client abc = Client::create("ABC");
        abc.contacts = {contact("A", ContactRole::billing),
                        contact("B", ContactRole::primary, "b@abc.test", "+44 20 1")};
        const Client empty = Client::create("Empty");
        const Project site = Project::create("Site");
        store.update([&](Database& db) {
            db.clients = {abc, empty};
            db.projects = {site};
        });
        NavModel nav;
        ProjectBriefForm brief(store, nav, site.id);
        ClientPicker* picker = brief.clientPicker();
        const int abcRow = picker->findText("ABC");
        QVERIFY(abcRow > 0);
        const ActionTrace trace = traceAction(store, [&] {
            picker->setCurrentIndex(abcRow);
            Q_EMIT picker->activated(abcRow);
        });
        QCOMPARE(trace.undoSteps, 1);
        QCOMPARE(store.db().projects[0].clientId, std::optional(abc.id));
        QCOMPARE(store.db().projects[0].contactId, std::optional(abc.contacts[1].id));
        ProjectContactPicker* contacts = brief.contactPicker();
        QCOMPARE(contacts->picker()->count(), 3);
        QCOMPARE(contacts->picker()->itemText(0), QStringLiteral("None"));
        QCOMPARE(contacts->picker()->itemText(1), QString::fromUtf8("A – Billing"));
        QCOMPARE(contacts->picker()->currentText(), QString::fromUtf8("B – Primary"));
        QCOMPARE(contacts->emailButton()->toolTip(), QStringLiteral("Email b@abc.test"));
        QCOMPARE(contacts->callButton()->toolTip(), QStringLiteral("Call +44 20 1"));
        QCOMPARE(contacts->openButton()->toolTip(), QStringLiteral("Open B's details on the client page"));
        // The header shows the contact beside the client.
        ProjectHeader header(store, nav, site.id);
        QCOMPARE(header.contactLink()->text(), QStringLiteral("B"));
        // None clears the contact and its buttons.
        Q_EMIT contacts->picker()->activated(0);
        QVERIFY(!store.db().projects[0].contactId);
        QVERIFY(contacts->openButton()->isHidden());
        QVERIFY(header.contactLink()->isHidden());
        // A client without contacts offers to add one.
        const int emptyRow = picker->findText("Empty");
        picker->setCurrentIndex(emptyRow);
        Q_EMIT picker->activated(emptyRow);
        QVERIFY(!contacts->noContactsLabel()->isHidden());
        QVERIFY(!contacts->addContactButton()->isHidden());
    }

    void pageHostsTheOtherSubsystems() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client abc = Client::create("ABC");
        abc.contacts = {contact("A", ContactRole::billing), contact("B", ContactRole::primary)};
        Project site = Project::create("Site", abc.id);
        site.contactId = abc.contacts[1].id;
        site.budget = 500;
        store.update([&](Database& db) {
            db.clients = {abc};
            db.projects = {site};
        });
        NavModel nav;
        ProjectDetailView page(store, nav, site.id);
        page.setTab(ProjectTab::expenses);
        QVERIFY(qobject_cast<ProjectExpensesView*>(page.content()));
        // The retainer box sits in the budget section only for a retainer.
        page.setTab(ProjectTab::brief);
        auto* brief = qobject_cast<ProjectBriefForm*>(page.content());
        QVERIFY(brief);
        QVERIFY(brief->retainerBox()->isHidden());
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::retainer; });
        QVERIFY(!brief->retainerBox()->isHidden());
        QVERIFY(brief->retainerBox()->setUpButton()->isEnabled());
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::hourly; });
        QVERIFY(brief->retainerBox()->isHidden());
        // The contact links open the client page on Contacts, with the contact picked out.
        ClientTabRequest::clear();
        page.header()->contactLink()->click();
        QCOMPARE(nav.path().last().kind, Route::Kind::client);
        QCOMPARE(nav.path().last().id, abc.id);
        QCOMPARE(ClientTabRequest::takeNext(abc.id), std::optional(ClientTab::contacts));
        QCOMPARE(ClientTabRequest::takeHighlightContact(abc.id), std::optional(abc.contacts[1].id));
        brief->contactPicker()->openButton()->click();
        QCOMPARE(ClientTabRequest::takeNext(abc.id), std::optional(ClientTab::contacts));
        QCOMPARE(ClientTabRequest::takeHighlightContact(abc.id), std::optional(abc.contacts[1].id));
        // "Add contact…" lands on Contacts with no contact picked out.
        brief->contactPicker()->addContactButton()->click();
        QCOMPARE(ClientTabRequest::takeNext(abc.id), std::optional(ClientTab::contacts));
        QVERIFY(!ClientTabRequest::takeHighlightContact(abc.id));
    }

    void budgetRowsFollowTheType() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.budget = 1200;
        site.hourlyRate = 50;
        site.budgetType = BudgetType::hourly;
        site.timeEntries = {TimeEntry::create(12.5, {}, true)};
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectBriefForm brief(store, nav, site.id);
        QCOMPARE(brief.hoursLogged()->text(), QStringLiteral("12h 30m"));
        QVERIFY(!brief.valueRow()->isHidden());
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::nonBillable; });
        QVERIFY(brief.budgetRow()->isHidden() && brief.hourlyRateRow()->isHidden() &&
                brief.valueRow()->isHidden());
        QCOMPARE(store.db().projects[0].budget, 1200.0);
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::retainer; });
        QCOMPARE(brief.budgetRow()->label()->text(), QStringLiteral("Monthly fee"));
    }

    void servicesTrimAndRefuseRepeats() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = Project::create("Site");
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectBriefForm brief(store, nav, site.id);
        brief.serviceField()->setText(" Design\t");
        brief.addService();
        QCOMPARE(store.db().projects[0].services, QList<QString>{"Design"});
        QVERIFY(brief.serviceField()->text().isEmpty());
        brief.serviceField()->setText("Design");
        brief.addService();
        QCOMPARE(brief.serviceField()->text(), QStringLiteral("Design"));
        brief.serviceField()->setText("   ");
        brief.addService();
        QCOMPARE(store.db().projects[0].services, QList<QString>{"Design"});
        QCOMPARE(brief.chips(), QList<QString>{"Design"});
    }
};

TAMREL_TEST(ProjectPageTest)

} // namespace ProjectPageTestFile
#include "ProjectPageTest.moc"
