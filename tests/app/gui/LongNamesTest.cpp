/*
 * Opens each kind of page twice in one test row, first with a short client name and then with one
 * of 500 characters, and compares the two layouts. The first pass records the sidebar's width and
 * the preview's scale, and the second must match them, so the order of the names matters. In both
 * passes no control may run past the window's right edge, and titles, client pickers and their
 * popup lists are checked for fit. Text that had to be cut must still be readable whole in a
 * tooltip.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "documents/gui/DocumentPreview.h"
#include "nav/core/NavModel.h"
#include "nav/core/Route.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/ElidingComboBox.h"
#include "ui/gui/FitLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace LongNamesTestFile {

// The measure for the long name: whatever the layout does beside this one is taken as usual.
const QString shortName = QStringLiteral("Acme Ltd");

// 500 characters of a company's name, words and all.
QString longName() {
    // The first text is 66 characters and each addition 13, so 34 additions reach 508 and the cut
    // brings it back to exactly 500.
    QString name = QStringLiteral("The Old Harbour Coffee Roasting Company (Bristol and Bath) Limited");
    while (name.size() < 500)
        name += QStringLiteral(" and Partners");
    return name.left(500);
}

// Controls under `window` a person can't reach or read because they lie past its right edge.
QStringList pastTheRightEdge(QWidget* window) {
    QStringList out;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Only widgets a person reads or operates count. Plain containers may be wider than the
        // window without anything being lost.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                             qobject_cast<QLabel*>(widget);
        // `isVisibleTo` leaves out what is hidden inside the window, such as the pages of other
        // tabs, whose positions mean nothing.
        if (!control || !widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        // The widget's right edge in the window's own coordinates, however deeply it is nested.
        const int right = widget->mapTo(window, QPoint(widget->width(), 0)).x();
        // One pixel of rounding is let through: in a window 1280 wide, an edge at 1281 passes and
        // one at 1282 is reported as 2 px past.
        if (right > window->width() + 1) {
            // The name is only for the failure message: the accessible name if there is one, else
            // a label's first 40 characters or a button's text, else the button's tooltip.
            QString name = widget->accessibleName();
            if (auto* label = qobject_cast<QLabel*>(widget); label && name.isEmpty())
                name = label->text().left(40);
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
                name = button->text().isEmpty() ? button->toolTip() : button->text();
            out << QStringLiteral("%1 %2 (%3 px past)")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), name)
                       .arg(right - window->width());
        }
    }
    return out;
}

class LongNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // The appearance is shared by the whole program, so a row that set light or dark must not
    // leave it to whatever runs next.
    void cleanup() { Appearance::shared().setStored(QStringLiteral("system")); }

    // A client named with 500 characters, shown or only offered, changes no page's layout at the
    // window's usual size: every control stays inside the window and the A4 preview keeps the
    // size it has beside a short name.
    void pagesKeepTheirLayout_data() {
        // Six pages in two appearances make twelve rows, and each row runs both names.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        for (const char* page : {"invoice", "sent invoice", "quote", "project", "client", "invoices"}) {
            QTest::newRow(qPrintable(QString::fromLatin1(page) + QStringLiteral(" light"))) << page << false;
            QTest::newRow(qPrintable(QString::fromLatin1(page) + QStringLiteral(" dark"))) << page << true;
        }
    }
    void pagesKeepTheirLayout() {
        QFETCH(QString, page);
        QFETCH(bool, dark);
        Appearance::shared().setStored(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // These live outside the loop so that the short name's pass can hand its measurements to
        // the long name's pass.
        std::optional<double> usualScale;
        std::optional<int> usualSidebar;
        for (const QString& name : {shortName, longName()}) {
            // Each pass gets its own data folder, store and window, so nothing from the short
            // name's layout carries over into the long one's.
            FreshDataDir dir;
            Store store(dir.options());
            Client shown = Client::create(name);
            // Another client's long name is offered in every client picker too.
            const Client other =
                Client::create(name == shortName ? QStringLiteral("Beta") : longName() + u'2');
            Project project = Project::create(QStringLiteral("Site"), shown.id);
            project.number = QStringLiteral("P-0001");
            Invoice invoice = Invoice::create();
            invoice.number = QStringLiteral("INV-0001");
            // The invoice, project and quote all belong to the shown client, so whichever page is
            // opened has the name under test on it or in its picker.
            invoice.clientId = shown.id;
            invoice.projectId = project.id;
            invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 400, 20),
                             InvoiceLine::create(QStringLiteral("Hosting"), 12, 15, 20)};
            if (page == u"sent invoice")
                invoice.sentAt = invoice.issueDate;
            Quote quote = Quote::create();
            quote.number = QStringLiteral("Q-0001");
            quote.clientId = shown.id;
            quote.lines = invoice.lines;
            store.update([&](Database& db) {
                db.clients = {shown, other};
                db.projects = {project};
                db.invoices = {invoice};
                db.quotes = {quote};
            });
            store.checkpoint();

            MainWindow window(store);
            if (page == u"invoices")
                window.nav().setSelection(SidebarItem::invoices);
            else if (page == u"quote")
                window.nav().navigate(Route::quote(quote.id));
            else if (page == u"project")
                window.nav().navigate(Route::project(project.id));
            else if (page == u"client")
                window.nav().navigate(Route::client(shown.id));
            else
                window.nav().navigate(Route::invoice(invoice.id));
            window.show();
            VERIFY_EXPOSED(&window);
            QApplication::processEvents();
            // Checked before anything is measured: a window that had grown to fit the long name
            // would keep every control inside its edge, and the checks below would pass for the
            // wrong reason.
            QCOMPARE(window.size(), QSize(1280, 800));

            const QString shot = QStringLiteral("long-names-") + QString(page).replace(u' ', u'-') +
                                 (name == shortName ? QStringLiteral("-short") : QStringLiteral("-long")) +
                                 (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            Shots::take(&window, shot);
            // The sidebar keeps its width whatever the page shows.
            const int sidebar = window.content()->sidebar()->width();
            // Empty only in the short pass, which then compares the width with itself; the long
            // pass is the real comparison.
            if (!usualSidebar)
                usualSidebar = sidebar;
            QCOMPARE(sidebar, *usualSidebar);
            const QStringList past = pastTheRightEdge(&window);
            QVERIFY2(past.isEmpty(),
                     qPrintable(shot + QStringLiteral(": ") + past.join(QStringLiteral(", "))));

            // A record page's title is cut with an ellipsis rather than run under the window's edge.
            QWidget* current = window.content()->currentPage();
            // The record page can be the current page or lie inside it. Client and project pages
            // must have one; for the others its title is checked only if it is found.
            auto* recordPage = qobject_cast<RecordPageView*>(current);
            if (!recordPage)
                recordPage = current->findChild<RecordPageView*>();
            if (page == u"client" || page == u"project")
                QVERIFY(recordPage);
            if (recordPage) {
                auto* title = recordPage->findChild<FitLabel*>();
                QVERIFY(title && title->isVisibleTo(&window));
                // The label keeps the full title as its text and shortens only what it shows, so
                // the text must equal the page's title even when it is cut.
                QCOMPARE(title->text(), recordPage->title());
                QVERIFY(title->mapTo(&window, QPoint(title->width(), 0)).x() <= window.width());
                // Works both ways: a title holding the long name must be cut at the label's width,
                // and any other title must fit whole.
                QCOMPARE(title->fitted(title->width()).cut, recordPage->title().contains(longName()));
            }

            // A client picker's list opens at the picker, over the page, no wider than the window.
            for (auto* picker : window.content()->currentPage()->findChildren<ClientPicker*>()) {
                if (!picker->isVisibleTo(&window))
                    continue;
                // Called through the base class, but `showPopup` is virtual, so an override in the
                // picker still runs.
                static_cast<QComboBox*>(picker)->showPopup();
                QApplication::processEvents();
                // The popup is a window of its own with its geometry in screen coordinates, so the
                // picker, the window and the sidebar's edge are mapped to the screen as well
                // before they are compared.
                const QRect list = picker->view()->window()->geometry();
                const QRect box(picker->mapToGlobal(QPoint(0, 0)), picker->size());
                const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
                const int sidebarRight = window.content()
                                             ->sidebar()
                                             ->mapToGlobal(QPoint(window.content()->sidebar()->width(), 0))
                                             .x();
                const QString where = QStringLiteral("%1: list at %2,%3 %4 wide, box at %5 %6 wide")
                                          .arg(shot)
                                          .arg(list.left())
                                          .arg(list.top())
                                          .arg(list.width())
                                          .arg(box.left())
                                          .arg(box.width());
                QVERIFY2(list.width() <= frame.width(), qPrintable(where));
                QVERIFY2(list.left() >= sidebarRight && list.right() <= frame.right(), qPrintable(where));
                // The list may start at most a pixel right of the picker and must reach its middle
                // at least. For a picker at 300 and 200 wide, the list's left is 301 or less and
                // its right 400 or more.
                QVERIFY2(list.left() <= box.left() + 1 && list.right() >= box.left() + box.width() / 2,
                         qPrintable(where));
                // A row elided in the list tells its name whole when the pointer rests on it; a
                // short one has nothing to tell.
                for (int row = 0; row < picker->count(); ++row) {
                    const QString entry = picker->itemText(row);
                    const QRect rect = picker->view()->visualRect(picker->model()->index(row, 0));
                    // The hover is sent by hand so that the test needs no real pointer. The view's
                    // rows are placed in its viewport's coordinates, so the viewport is what
                    // receives the event.
                    QHelpEvent rest(QEvent::ToolTip, rect.center(),
                                    picker->view()->viewport()->mapToGlobal(rect.center()));
                    QApplication::sendEvent(picker->view()->viewport(), &rest);
                    if (entry.contains(longName()))
                        TRY_COMPARE(QToolTip::text(), entry);
                    else
                        TRY_VERIFY2(!QToolTip::isVisible(), qPrintable(entry));
                }
                // Without this the last row's tooltip could still be up and answer for the pickers
                // checked next.
                QToolTip::hideText();
                picker->hidePopup();
                QApplication::processEvents();
            }

            // The pickers show the long name cut with an ellipsis, and whole in their tooltip.
            for (auto* picker : window.content()->currentPage()->findChildren<ElidingComboBox*>()) {
                // In the short pass no picker holds the long name, so all are skipped; in the long
                // pass only those set to the shown client are checked.
                if (!picker->isVisibleTo(&window) || picker->currentText() != longName())
                    continue;
                QVERIFY(picker->shownText().endsWith(QChar(0x2026)));
                const QPoint inside = picker->rect().center();
                QHelpEvent rest(QEvent::ToolTip, inside, picker->mapToGlobal(inside));
                QApplication::sendEvent(picker, &rest);
                TRY_COMPARE(QToolTip::text(), longName());
                QToolTip::hideText();
            }

            // The invoices list has no preview to measure, so its row ends with the client filter,
            // which must stay under 400 pixels whatever names it offers.
            if (page == u"invoices") {
                auto* filter = window.content()->rootScreen()->findChild<ClientPicker*>();
                QVERIFY(filter);
                QVERIFY2(filter->width() < 400, qPrintable(QString::number(filter->width())));
                continue;
            }
            if (page == u"project" || page == u"client")
                continue;
            auto* preview = window.content()->currentPage()->findChild<DocumentPreview*>();
            QVERIFY(preview && preview->isVisibleTo(&window));
            // The short pass sets the scale. A long name that squeezed the preview's column would
            // give the second pass a different one.
            if (!usualScale)
                usualScale = preview->scale();
            else
                QCOMPARE(preview->scale(), *usualScale);
        }
    }
};

TAMREL_TEST(LongNamesTest)

} // namespace LongNamesTestFile
#include "LongNamesTest.moc"
