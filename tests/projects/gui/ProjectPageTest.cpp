/*
 * Drives the project page's widgets against a real store in a fresh data folder. Each test fills
 * the store and builds a header, a brief form or a whole page on it by project id, then acts
 * through the widgets or changes the store directly and checks that the other side follows.
 * Navigation is read from a NavModel, and undo behaviour from traced actions. Some tests show the
 * header, two of them to read its pixels; the rest work on widgets that are never shown, where
 * isHidden() still tells which parts are switched off.
 */
#include "Shots.h"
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
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace ProjectPageTestFile {

Contact contact(const QString& name, ContactRole role, const QString& email = {}, const QString& phone = {}) {
    Contact c = Contact::create(name, email, role);
    c.phone = phone;
    return c;
}

// A project of a new client's, with the client's primary contact as its contact.
Project projectWithContact(Store& store, const QString& clientName, const QString& contactName,
                           const QString& projectName, const std::optional<QString>& number = std::nullopt) {
    Client client = Client::create(clientName);
    // The contact itself lives in the client and the project keeps only its id, so one object has
    // to supply both.
    const Contact person = contact(contactName, ContactRole::primary);
    client.contacts = {person};
    Project project = Project::create(projectName, client.id);
    project.number = number;
    project.contactId = person.id;
    // Client and project arrive in one change, so the project never points at a client the store
    // doesn't have. Both lists are replaced, not added to, so call this before adding others.
    store.update([&](Database& db) {
        db.clients = {client};
        db.projects = {project};
    });
    return project;
}

// Shows the header on its own background, 900 pixels wide; false when it didn't reach the screen.
bool shownOnScreen(ProjectHeader& header) {
    header.setAutoFillBackground(true);
    header.resize(900, header.sizeHint().height());
    header.show();
    // A window can take a while to appear, so this waits for it, up to the given limit, before the
    // caller reads pixels.
    return QTest::qWaitForWindowExposed(&header, busyMachineMs);
}

// How many pixels of `image` stand out from `background`.
int inked(const QImage& image, const QColor& background) {
    // A difference counts in both directions, so the same limit serves dark text on a light theme
    // and light text on a dark one.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(Shots::lightness(image.pixelColor(x, y)) - Shots::lightness(background)) > 60;
    return count;
}

// The filled share of the bar as it stands on screen: the middle row's pixels that differ from its
// empty right end.
double shownShare(QWidget* window, QProgressBar* bar) {
    // Grabs the window from the screen instead of rendering the widget anew, so it catches what
    // was really painted, including a bar that lags behind its value.
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    const QPoint origin = bar->mapTo(window, QPoint(0, bar->height() / 2));
    const int inset = 3;
    // The last measured column supplies the empty colour, so the bar has to be short of full. At a
    // width of 200 that is column 196, and columns 3 to 196 are measured.
    const QColor empty = shot.pixelColor(origin.x() + bar->width() - inset - 1, origin.y());
    // The differences of the three colour channels are added up, and a column is filled above 60,
    // so slight shading still passes as empty.
    int filled = 0;
    for (int x = inset; x < bar->width() - inset; ++x) {
        const QColor c = shot.pixelColor(origin.x() + x, origin.y());
        filled +=
            qAbs(c.red() - empty.red()) + qAbs(c.green() - empty.green()) + qAbs(c.blue() - empty.blue()) >
            60;
    }
    // The divisor leaves out the same 3 pixels at each end: at a width of 200, 48 filled columns
    // of 194 make 0.247, as for a bar at 25%.
    return double(filled) / double(bar->width() - 2 * inset);
}

class ProjectPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The environment belongs to the whole process. Left set, PROJECT_TAB would choose the
    // starting tab and SHOW_REPORT would open a sheet in later tests. Qt Test calls this after a
    // failed test as well.
    void cleanup() {
        qunsetenv("PROJECT_TAB");
        qunsetenv("SHOW_REPORT");
    }

    // In a narrow window the header's client and contact links give way but keep their first
    // characters; neither is squeezed to a bare ellipsis beside the status and priority pickers.
    void headerLinksStayReadableWhenNarrow() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site =
            projectWithContact(store, "Emberlay Coffee Roasters", "Maria Fernandez-Whitfield",
                               "Emberlay website rebuild", "P-0001");
        NavModel nav;
        ProjectHeader header(store, nav, site.id);
        // The content area of a 1024-pixel window beside the sidebar.
        header.resize(814, header.sizeHint().height());
        header.show();
        VERIFY_EXPOSED(&header);
        // Lets pending layout work finish, so that the widths read below are the settled ones.
        QApplication::processEvents();
        for (AppLink* link : {header.clientLink(), header.contactLink()}) {
            // Room for ten characters and the ellipsis, in the link's own font: for the contact
            // that is "Maria Fern…".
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
            // The block destroys this header before SHOW_REPORT is set, so the sheet found further
            // down can only belong to the second one.
            ProjectHeader header(store, nav, site.id);
            QVERIFY(header.reportButton()->isEnabled());
            QVERIFY(!header.reportSheet());
            header.reportButton()->click();
            QVERIFY(header.reportSheet());
            QVERIFY(header.reportSheet()->isVisible());
            // Kept for comparison: the second click must lead to the sheet that is already open,
            // not to a new one.
            ProjectReportSheet* first = header.reportSheet();
            header.reportButton()->click();
            QCOMPARE(header.reportSheet(), first);
            first->reject();
        }
        qputenv("SHOW_REPORT", "");
        ProjectHeader header(store, nav, site.id);
        // Building the header isn't enough to open the sheet; checking before show() pins down the
        // moment.
        QVERIFY(!header.reportSheet());
        header.show();
        QVERIFY(header.reportSheet());
    }

    // The contact link shows its person symbol before the name, in either theme.
    void contactLinkShowsItsSymbol_data() { Shots::themeRows(); }
    void contactLinkShowsItsSymbol() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = projectWithContact(store, "Emberlay", "Maria", "Website");
        NavModel nav;
        ProjectHeader header(store, nav, site.id);
        QVERIFY(shownOnScreen(header));
        Shots::take(&header, QStringLiteral("project-header-contact") + theme);
        AppLink* link = header.contactLink();
        // Picture and width have to be taken before the icon is removed, as one link serves for
        // both halves of the comparison.
        const QImage withSymbol = link->grab().toImage();
        const int wide = link->sizeHint().width();
        // The same link without its symbol, for comparison.
        link->setIcon(QIcon());
        const QImage bare = link->grab().toImage();
        // Compares size hints, so the result doesn't depend on the width that the header's layout
        // gave the link. A missing symbol would make the two equal instead of 20 apart.
        QCOMPARE(wide, link->sizeHint().width() + 20);
        const QColor background = header.palette().color(QPalette::Window);
        QVERIFY2(inked(withSymbol, background) > inked(bare, background) + 20,
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(inked(withSymbol, background))
                                .arg(inked(bare, background))));
        // The symbol reads in the theme: it stands out from the background as the name does.
        QVERIFY(inked(withSymbol.copy(0, 0, 16, withSymbol.height()), background) > 20);
    }

    // The bar beside "…% complete" shows the same share on screen after each change of the
    // milestones, small steps included.
    void progressBarFollowsTheMilestones() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        for (int i = 0; i < 4; ++i)
            site.milestones.append(Milestone{QUuid::createUuid(), QString::number(i), QDateTime(), i == 0});
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectHeader header(store, nav, site.id);
        QVERIFY(shownOnScreen(header));
        auto* bar = header.findChild<QProgressBar*>();
        QVERIFY(bar);
        // The label has to be right at once, while the bar is given time to arrive. The tolerance
        // of 0.04 is below the smallest step tested, from 0.25 to 0.20, so a bar left at its old
        // share fails.
        const auto shows = [&](const QString& label, double share) {
            QCOMPARE(header.progressLabel()->text(), label);
            TRY_VERIFY2(qAbs(shownShare(&header, bar) - share) < 0.04,
                        qPrintable(label + QStringLiteral(": bar at %1").arg(shownShare(&header, bar))));
        };
        shows(QStringLiteral("25% complete"), 0.25);
        // One more open milestone lowers the share without a tick being taken back: 1 of 5.
        store.update([&](Database& db) {
            db.projects.editById(site.id)->milestones.append(
                Milestone{QUuid::createUuid(), QStringLiteral("new"), QDateTime(), false});
        });
        shows(QStringLiteral("20% complete"), 0.20);
        store.update([&](Database& db) { db.projects.editById(site.id)->milestones[1].done = true; });
        shows(QStringLiteral("40% complete"), 0.40);
        // Drops the milestone added above, which is still open, so the share rises to 2 of 4.
        store.update([&](Database& db) { db.projects.editById(site.id)->milestones.removeLast(); });
        shows(QStringLiteral("50% complete"), 0.50);
        store.update([&](Database& db) { db.projects.editById(site.id)->milestones.removeLast(); });
        // 2 of 3 is 66.67%: the label cuts off the fraction and doesn't round up to 67, while the
        // bar is held against the exact share.
        shows(QStringLiteral("66% complete"), 2.0 / 3);
    }

    void typingTheNameIsOneUndoStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.milestones = {Milestone{QUuid::createUuid(), "a", QDateTime(), true},
                           Milestone{QUuid::createUuid(), "b", QDateTime(), true},
                           Milestone{QUuid::createUuid(), "c", QDateTime(), false}};
        store.update([&](Database& db) { db.projects = {site}; });
        // Keeps the setup apart from the typing, so that the undo at the end takes back the name
        // and not the project.
        store.checkpoint();
        NavModel nav;
        ProjectDetailView page(store, nav, site.id);
        QCOMPARE(page.header()->progressLabel()->text(), QStringLiteral("66% complete"));
        QVERIFY(page.header()->numberLabel()->isVisible() || !page.isVisible());
        // keyClicks sends four separate key presses, and together they have to make one undo step,
        // not four.
        const ActionTrace trace =
            traceAction(store, [&] { QTest::keyClicks(page.header()->nameField(), " web"); });
        QCOMPARE(store.db().projects[0].name, QStringLiteral("Site web"));
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        // traceAction leaves the new name in place, so this undo is what takes it back. The field
        // must follow although the change doesn't come from typing.
        store.undo();
        QCOMPARE(page.header()->nameField()->text(), QStringLiteral("Site"));
    }

    void tabFromTheEnvironmentAndLiveCounts() {
        // Has to be set before the page is built, as the tab is checked straight afterwards with
        // no other call to choose it.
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
        // Separates the setup from the status change, so that the undo below brings back the open
        // task and doesn't remove it.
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
        // The primary contact comes second, so simply taking the first in the list would fail the
        // check on contactId.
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
            // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the
            // user, so the test sends it by hand.
            Q_EMIT picker->activated(abcRow);
        });
        // Choosing the client changes both clientId and contactId, and one undo has to take back
        // the two together.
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
        // This header shares only the store with the form, so what it shows here and after the
        // contact is cleared has come by way of the store.
        QCOMPARE(header.contactLink()->text(), QStringLiteral("B"));
        // None clears the contact and its buttons.
        Q_EMIT contacts->picker()->activated(0);
        QVERIFY(!store.db().projects[0].contactId);
        // The form is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the button itself was switched off.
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
        // The cast gives null when the tab's widget is of another type, so this checks which view
        // the page has put in.
        QVERIFY(qobject_cast<ProjectExpensesView*>(page.content()));
        // The retainer box sits in the budget section only for a retainer.
        page.setTab(ProjectTab::brief);
        // The same form is kept while the budget type changes below, so the box has to react to
        // the store without the tab being opened again.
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
        // The click shows up in two places: the route names the client, while the tab and the
        // contact to pick out wait in ClientTabRequest under that client's id.
        page.header()->contactLink()->click();
        QCOMPARE(nav.path().last().kind, Route::Kind::client);
        QCOMPARE(nav.path().last().id, abc.id);
        QCOMPARE(ClientTabRequest::takeNext(abc.id), std::optional(ClientTab::contacts));
        QCOMPARE(ClientTabRequest::takeHighlightContact(abc.id), std::optional(abc.contacts[1].id));
        // The form's button must leave the same request as the header's link; both parts were
        // taken above, before this click.
        brief->contactPicker()->openButton()->click();
        QCOMPARE(ClientTabRequest::takeNext(abc.id), std::optional(ClientTab::contacts));
        QCOMPARE(ClientTabRequest::takeHighlightContact(abc.id), std::optional(abc.contacts[1].id));
        // "Add contact…" lands on Contacts with no contact picked out.
        brief->contactPicker()->addContactButton()->click();
        // Both values are read after the last click, so a contact still picked out from the
        // earlier ones would fail the second check.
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
        // The logged hours are a decimal number, and the fraction is shown as minutes: 12.5 gives
        // 12 hours and 0.5 * 60 = 30 minutes.
        QCOMPARE(brief.hoursLogged()->text(), QStringLiteral("12h 30m"));
        QVERIFY(!brief.valueRow()->isHidden());
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::nonBillable; });
        QVERIFY(brief.budgetRow()->isHidden() && brief.hourlyRateRow()->isHidden() &&
                brief.valueRow()->isHidden());
        // Hiding the rows must not clear the figures behind them: the 1200 is still stored for
        // when the type changes again.
        QCOMPARE(store.db().projects[0].budget, 1200.0);
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::retainer; });
        // One row serves both cases: for a retainer the same stored budget is read as the fee for
        // a month, and only the label differs.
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
        // The space and the tab around the word are cut before it is stored, which lets a later
        // "Design" be recognised as a repeat.
        QCOMPARE(store.db().projects[0].services, QList<QString>{"Design"});
        QVERIFY(brief.serviceField()->text().isEmpty());
        brief.serviceField()->setText("Design");
        brief.addService();
        // A refused repeat stays in the field, whereas an accepted service clears it.
        QCOMPARE(brief.serviceField()->text(), QStringLiteral("Design"));
        brief.serviceField()->setText("   ");
        brief.addService();
        // Neither the repeat nor the blank text has added anything, so the list still holds the
        // one service from the first attempt, and the chips must agree with it.
        QCOMPARE(store.db().projects[0].services, QList<QString>{"Design"});
        QCOMPARE(brief.chips(), QList<QString>{"Design"});
    }
};

TAMREL_TEST(ProjectPageTest)

} // namespace ProjectPageTestFile
#include "ProjectPageTest.moc"
