/*
 * Drives a projects list view over a store in a fresh data directory and checks what its model,
 * its alerts, the navigation path and the painted row show. A test seeds the store first, then
 * builds a NavModel and the view on top of it, acts through the view's pickers, search field,
 * mouse clicks or methods, and reads the result back from the model, the store or nav. Where an
 * action raises an alert, an AlertScript holding the button to press has to exist before that
 * action, and its record of the alerts is read afterwards. The free functions ahead of the class
 * build projects, list the visible names and measure gaps in an image.
 */
#include "AlertScript.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "projects/gui/ProjectsListView.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

namespace ProjectsListViewTestFile {

// The status is set after create(), so a test picks it whatever create() starts with. Without a
// clientId the project belongs to no client.
Project project(const QString& name, ProjectStatus status, std::optional<QUuid> clientId = std::nullopt) {
    Project p = Project::create(name, clientId);
    p.status = status;
    return p;
}

// Names come in row order, so comparing the result checks the filter and the sequence together.
QStringList shown(const ProjectListModel* model) {
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row).data(ProjectListModel::NameRole).toString();
    return names;
}

// The widest run of blank columns between the first and the last inked one, in the lowest band of
// inked rows (a row's second line) left of `right`.
int widestGapOfLastLine(const QImage& image, int right) {
    // The top left pixel stands for the background, so the image must have nothing drawn in that
    // corner.
    const QColor blank = image.pixelColor(0, 0);
    auto inked = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // The three channel differences are summed, so faint smoothing at glyph edges counts as
        // blank: 30 off in each channel gives 90 and is blank, 31 gives 93 and is ink.
        return std::abs(c.red() - blank.red()) + std::abs(c.green() - blank.green()) +
                   std::abs(c.blue() - blank.blue()) >
               90;
    };
    auto rowInked = [&](int y) {
        for (int x = 0; x < right; ++x)
            if (inked(x, y))
                return true;
        return false;
    };
    // Climbs from the bottom edge to the first inked row. On a blank image it stops at row 0, and
    // the result is 0 because no column ever starts a run.
    int bottom = image.height() - 1;
    while (bottom > 0 && !rowInked(bottom))
        --bottom;
    // Goes on up while rows hold ink. One blank row between the two text lines ends the band,
    // which keeps the name above out of the measurement.
    int top = bottom;
    while (top > 0 && rowInked(top - 1))
        --top;
    int widest = 0;
    int run = 0;
    bool started = false;
    for (int x = 0; x < right; ++x) {
        bool column = false;
        for (int y = top; y <= bottom && !column; ++y)
            column = inked(x, y);
        // A run counts only once ink closes it, and only if ink came before it. Ink, 2 blanks,
        // ink, 5 blanks gives 2: the left margin and the tail after the last word are ignored.
        if (column) {
            if (started)
                widest = std::max(widest, run);
            started = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return widest;
}

class ProjectsListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, also after a failed one, so the status set by
    // one test can't filter the views of the next.
    void cleanup() { qunsetenv("PROJECT_STATUS"); }

    void statusFromTheEnvironment() {
        // Set before the view is built, because the picker is expected to show the status straight
        // after construction.
        qputenv("PROJECT_STATUS", "onHold");
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.projects = {project("Held", ProjectStatus::onHold),
                           project("Busy", ProjectStatus::inProgress)};
        });
        NavModel nav;
        ProjectsListView view(store, nav);
        QCOMPARE(view.statusPicker()->currentText(), QStringLiteral("On hold"));
        QVERIFY(!view.openOnlyToggle()->isEnabled());
        QCOMPARE(view.openOnlyToggle()->toolTip(), QStringLiteral("Not used while a status is chosen"));
        QCOMPARE(shown(view.model()), QStringList{"Held"});
        // Entry 0 means no chosen status, which hands the filtering back to the open-only toggle.
        view.statusPicker()->setCurrentIndex(0);
        QVERIFY(view.openOnlyToggle()->isEnabled());
        QCOMPARE(view.openOnlyToggle()->toolTip(), QStringLiteral("Hide completed and cancelled projects"));
    }

    void onlyFinishedProjectsAskToShowAll() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db.projects = {project("Done", ProjectStatus::completed)}; });
        NavModel nav;
        ProjectsListView view(store, nav);
        QCOMPARE(view.model()->rowCount(), 0);
        // The pages of the empty state are in the order of the enum, so its value serves as the
        // page index. The toggle starts checked, which is why a lone completed project leaves no
        // rows.
        QCOMPARE(view.emptyState()->currentIndex(), int(ProjectFilter::Empty::noOpenProjects));
        view.openOnlyToggle()->setChecked(false);
        QCOMPARE(shown(view.model()), QStringList{"Done"});
    }

    void newProjectForTheChosenClientOpensIt() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create("Acme");
        store.update([&](Database& db) { db.clients = {acme}; });
        NavModel nav;
        nav.setSelection(SidebarItem::projects);
        ProjectsListView view(store, nav);
        view.clientPicker()->setCurrentIndex(1);
        // A QComboBox sends activated only for a choice made by the user, not for
        // setCurrentIndex(), so the test sends it itself.
        Q_EMIT view.clientPicker()->activated(1);
        QCOMPARE(view.clientPicker()->selection(), std::optional(acme.id));
        view.runNewItem(NewKind::project);
        // last() needs a non-empty list: runNewItem() has to have added the project by the time it
        // returns.
        const Project& made = store.db().projects.last();
        QCOMPARE(made.clientId, std::optional(acme.id));
        QCOMPARE(made.leadId, store.db().settings.meId);
        QCOMPARE(nav.path(), QList<Route>{Route::project(made.id)});
        // The list is filtered to Acme and shows the new project at once.
        QCOMPARE(shown(view.model()), QStringList{"New project"});
    }

    void deleteAsksAndUndoShowsItAtOnce() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = project("Site", ProjectStatus::planned);
        store.update([&](Database& db) { db.projects = {site}; });
        // Separates adding the project from deleting it. The undo below is expected to take back
        // the deletion alone and leave Site in the list.
        store.checkpoint();
        NavModel nav;
        ProjectsListView view(store, nav);
        {
            // The block ends this script before the next one starts, so Cancel can't answer the
            // second question. deleteProject() returns with the question already answered, hence
            // no waiting before seen() is read.
            AlertScript script({QStringLiteral("Cancel")});
            view.deleteProject(site.id);
            QCOMPARE(script.seen().first().text, QStringLiteral("Delete Site?"));
            QCOMPARE(script.seen().first().info,
                     QStringLiteral(
                         "It goes to Recently deleted for 30 days, with its files, so you can restore it."));
        }
        QCOMPARE(view.model()->rowCount(), 1);
        {
            AlertScript script({QStringLiteral("Delete")});
            view.deleteProject(site.id);
        }
        QCOMPARE(view.model()->rowCount(), 0);
        // The rows are read right after the undo with no event loop in between, so the model has
        // to follow the store synchronously.
        store.undo();
        QCOMPARE(shown(view.model()), QStringList{"Site"});
    }

    // A name with a right-to-left override turns only itself: the question's "?" is still drawn
    // after it, at the line's end.
    void aTurningNameLeavesTheQuestionAsWritten() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The override is never closed within the name. Unless the question confines it, it would
        // run on to the "?" and draw that mark to the left of the turned letters.
        const QString name = QStringLiteral("Family \u202EIt's Co");
        const Project site = project(name, ProjectStatus::planned);
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectsListView view(store, nav);
        AlertScript script({QStringLiteral("Cancel")});
        view.deleteProject(site.id);
        const QString question = script.seen().first().text;
        QVERIFY(question.startsWith(QStringLiteral("Delete ")) && question.endsWith(u'?'));
        // QTextLayout applies the same bidirectional reordering as drawing does, so cursorToX()
        // tells where a character ends up on screen, not where it stands in the string.
        QTextLayout layout(question, view.font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // The "?" is the last character, at size - 1. Each position in the name must lie left of
        // it, and the last check below keeps "Delete" ahead of the name.
        const qreal mark = line.cursorToX(int(question.size()) - 1);
        for (int i = int(question.indexOf(name)); i < question.indexOf(name) + name.size(); ++i)
            QVERIFY2(line.cursorToX(i) < mark, qPrintable(QString::number(i)));
        QVERIFY(line.cursorToX(0) < line.cursorToX(int(question.indexOf(name))));
    }

    void folderButtonOnARowDoesNotOpenTheProject() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = project("Site", ProjectStatus::planned);
        site.localFolder = dir.path() + "/gone <b>x</b>"; // a path is the user's text, never markup
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectsListView view(store, nav);
        // Size and visibility come first: the rectangles clicked below exist only once the list
        // has been laid out.
        view.resize(900, 400);
        view.show();
        VERIFY_EXPOSED(&view);
        const QModelIndex row = view.model()->index(0);
        const RowAction folder = view.list()->action(row, 0);
        QVERIFY(!folder.isNull());
        QVERIFY(folder.toolTip.startsWith(QStringLiteral("Folder not found: ")));
        // In place before the click, since the click itself raises the alert.
        AlertScript script({QStringLiteral("Cancel")});
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, folder.rect.center());
        // The alert may open after mouseClick() has returned, so this waits for it.
        TRY_VERIFY(!script.seen().isEmpty());
        QCOMPARE(script.seen().first().text, QStringLiteral("Folder not found"));
        QVERIFY(script.seen().first().info.contains(QStringLiteral("gone <b>x</b> isn't available")));
        // The alert must treat its text as plain, or the <b> in the path would turn into bold type
        // and vanish from the message.
        QVERIFY(script.seen().first().plain);
        QVERIFY(script.seen().first().info.endsWith(
            QStringLiteral(" isn't available. It may have been moved or renamed, or it's on a drive that "
                           "isn't connected.")));
        QCOMPARE(script.seen().first().buttons.first(), QString::fromUtf8("Choose New Folder…"));
        // The click on the button must not also count as a click on the row, and cancelling must
        // leave the stored path as it was.
        QVERIFY(nav.path().isEmpty());
        QCOMPARE(store.db().projects[0].localFolder, site.localFolder);
        // A click elsewhere on the row opens the project.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {},
                          view.list()->visualRect(row).topLeft() + QPoint(20, 10));
        QCOMPARE(nav.path(), QList<Route>{Route::project(site.id)});
    }

    // The line under the name reads as one line of words a space apart: the due text follows the
    // budget type as the budget type follows the client.
    void theSecondLineIsOneLine_data() {
        QTest::addColumn<BudgetType>("budget");
        QTest::addColumn<bool>("due");
        QTest::newRow("fixed price, due") << BudgetType::fixed << true;
        QTest::newRow("retainer, ongoing") << BudgetType::retainer << false;
        QTest::newRow("hourly, due") << BudgetType::hourly << true;
    }
    void theSecondLineIsOneLine() {
        QFETCH(BudgetType, budget);
        QFETCH(bool, due);
        FreshDataDir dir;
        Store store{dir.options()};
        const Client client = Client::create(QStringLiteral("Acme"));
        Project p = project("Site", ProjectStatus::inProgress, client.id);
        p.budgetType = budget;
        // Without a date the due text takes its other form, so both forms are measured behind a
        // budget type.
        if (due)
            p.dueDate = localTime(2027, 1, 17, 12);
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {p};
        });
        NavModel nav;
        ProjectsListView view(store, nav);
        view.resize(900, 400);
        view.show();
        VERIFY_EXPOSED(&view);
        const QModelIndex row = view.model()->index(0);
        const QString line = row.data(ProjectListModel::LeadRole).toString() + QLatin1Char(' ') +
                             row.data(ProjectListModel::DueRole).toString();
        // A doubled space has to be caught here: it would widen the gap in the reference image as
        // well, and the comparison of the two would still pass.
        QVERIFY2(!line.contains(QStringLiteral("  ")), qPrintable(line));
        // Within this function the image hides the helper of the same name.
        const QImage shown = view.list()->viewport()->grab(view.list()->visualRect(row)).toImage();
        // The same words written as one line in the same font.
        QImage written(shown.size(), QImage::Format_RGB32);
        written.fill(shown.pixelColor(0, 0));
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&written);
            painter.setFont(Theme::font(Theme::TextStyle::caption, view.list()->font()));
            painter.setPen(Qt::black);
            // The height is free to choose, because the measurement looks for the lowest inked
            // band wherever it is.
            painter.drawText(QPoint(10, written.height() / 2), line);
        }
        // Only the left half is measured, which leaves out whatever the row draws at its right
        // end.
        const int right = shown.width() / 2;
        // One pixel of difference is allowed for rounding of glyph positions.
        QVERIFY(std::abs(widestGapOfLastLine(shown, right) - widestGapOfLastLine(written, right)) <= 1);
    }

    void searchFollowsTyping() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.projects = {project("Website", ProjectStatus::planned),
                           project("Logo", ProjectStatus::planned)};
        });
        NavModel nav;
        ProjectsListView view(store, nav);
        // Upper case finds "Logo", so case is ignored, and no wait follows, so the filter has to
        // run as the keys arrive.
        QTest::keyClicks(view.searchField(), "LOG");
        QCOMPARE(shown(view.model()), QStringList{"Logo"});
        // The field now holds "LOGzz". The empty page must blame the search, not the lack of open
        // projects.
        QTest::keyClicks(view.searchField(), "zz");
        QCOMPARE(view.emptyState()->currentIndex(), int(ProjectFilter::Empty::noMatching));
    }
};

TAMREL_TEST(ProjectsListViewTest)

} // namespace ProjectsListViewTestFile
#include "ProjectsListViewTest.moc"
