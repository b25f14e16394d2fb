/*
 * Walks fourteen rows of segments with real key events and checks that each is a single Tab stop
 * whose arrow keys change the stored choice. Each data row pairs an Opener, which brings up a
 * screen, page or sheet and returns its segment buttons, with a Reader, which fetches the chosen
 * value from the store, a draft, the screen or the theme setting. The two share a Place, and the
 * Reader relies on what the Opener has just opened, so it must run second. For each data row a new
 * store and main window are built under a fixed clock, filled with the same records, and torn down
 * afterwards.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/ThemePicker.h"
#include "clients/gui/ClientDetailView.h"
#include "documents/gui/TemplatePicker.h"
#include "expenses/gui/ExpenseSheet.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectDetailView.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "reports/gui/ReportsView.h"
#include "reports/gui/TimesheetView.h"
#include "store/core/Store.h"
#include "tasks/gui/TasksView.h"
#include "time/gui/TimeView.h"
#include "ui/gui/DaysPicker.h"
#include "ui/gui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// Every row of segments in the program, walked by the keyboard where the user meets it: the row
// is one Tab stop, on the chosen segment, whichever way Tab goes round, and the arrow keys move
// the choice in the record, the draft or the screen's state.
namespace SegmentRowsTestFile {

// A busy machine can take a while to show and activate a window.
constexpr int windowMs = 30000;

// Ids of the records that fill() adds. Openers and readers look a record up by its id at each use,
// so a read after a key press sees what the store holds by then.
struct Ids {
    QUuid client, project, invoice, quote;
};

// Adds one client, project, invoice and quote. The dates and templates set here are the starting
// choices that the data rows with clicked -1 expect, so a change here must be matched in
// rowsAnswerTheKeyboard_data().
Ids fill(Store& store) {
    Ids ids;
    store.update([&ids](Database& db) {
        db.settings.businessName = QStringLiteral("Studio Nine");
        Client client = Client::create(QStringLiteral("Harbour Café"));
        ids.client = client.id;
        // Assigning the whole list, here and for the other records, replaces whatever it held,
        // leaving exactly one record of the kind.
        db.clients = {client};
        Project project = Project::create(QStringLiteral("Menu refresh"), client.id);
        project.hourlyRate = 70;
        ids.project = project.id;
        db.projects = {project};
        // One instant serves both documents, and their end dates are counted from it, so the day
        // counts come out whole: issued on 12 March 2026, the invoice falls due on 26 March, which
        // reads back as 14.
        const QDateTime issued = Clock::now();
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0007");
        invoice.clientId = client.id;
        invoice.issueDate = issued;
        invoice.dueDate = issued.addDays(14);
        invoice.template_ = InvoiceTemplate::classic;
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 150, 20)};
        ids.invoice = invoice.id;
        db.invoices = {invoice};
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0003");
        quote.clientId = client.id;
        quote.issueDate = issued;
        quote.validUntil = issued.addDays(30);
        quote.template_ = InvoiceTemplate::modern;
        quote.lines = {InvoiceLine::create(QStringLiteral("Menus"), 1, 900, 20)};
        ids.quote = quote.id;
        db.quotes = {quote};
    });
    return ids;
}

// What an opener and its reader share for one data row. It holds references into the test object,
// so it must not outlive the test function that makes it.
struct Place {
    MainWindow& window;
    Store& store;
    const Ids& ids;
    QDialog* sheet = nullptr; // the sheet it opened, if any
};

// Opens the place and gives the row's segments, in the row's order.
using Opener = std::function<QList<QAbstractButton*>(Place&)>;
// The value the row chooses, as the record, the draft or the screen holds it.
using Reader = std::function<QString(Place&)>;

// The section's root screen as T, or null when another kind of screen is showing.
template <class T> T* rootAs(Place& place) {
    return qobject_cast<T*>(place.window.content()->rootScreen());
}

// Finds T among the descendants of the current page. Gives null when there is no page or it holds
// no T.
template <class T> T* pageAs(Place& place) {
    QWidget* page = place.window.content()->currentPage();
    return page ? page->findChild<T*>() : nullptr;
}

// A picker that wasn't found becomes an empty list, which the test reports as "no row of segments"
// instead of dereferencing null.
QList<QAbstractButton*> segmentsOf(const SegmentedPicker* picker) {
    return picker ? picker->segments() : QList<QAbstractButton*>();
}

// Day counts and enum values go through here, so every reader can give a QString to compare with
// the data columns.
QString number(int value) {
    return QString::number(value);
}

} // namespace SegmentRowsTestFile

// The metatype declarations have to stand in the global namespace, ahead of the addColumn and
// QFETCH calls that use these types. That is why the test's namespace closes here and opens again
// below.
Q_DECLARE_METATYPE(SegmentRowsTestFile::Opener)
Q_DECLARE_METATYPE(SegmentRowsTestFile::Reader)

namespace SegmentRowsTestFile {

// The widgets Tab (or Shift+Tab) visits from the focused one round to it again.
QList<QWidget*> round(Qt::Key key) {
    // Presses the key until the focus is back where it began, noting each widget once, in the
    // order visited. Empty when nothing takes the focus.
    QList<QWidget*> visited;
    // A page lets go of the keyboard as it shows: Tab takes it up again.
    if (!QApplication::focusWidget() && QApplication::activeWindow())
        QTest::keyClick(QApplication::activeWindow(), key);
    QWidget* start = QApplication::focusWidget();
    if (!start)
        return visited;
    visited << start;
    // The limit ends the walk when Tab falls into a loop that never passes the start again.
    // Widgets already seen are skipped, so such a loop doesn't add duplicates.
    for (int step = 0; step < 400; ++step) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget* at = QApplication::focusWidget();
        if (!at || at == start)
            break;
        if (!visited.contains(at))
            visited << at;
    }
    return visited;
}

// Keeps only the row's own buttons, in the order visited. The cast holds because a widget found in
// `row` is one of its buttons.
QStringList texts(const QList<QWidget*>& widgets, const QList<QAbstractButton*>& row) {
    QStringList out;
    for (QWidget* widget : widgets)
        if (row.contains(widget))
            out << static_cast<QAbstractButton*>(widget)->text();
    return out;
}

// The places, each opened as the user opens it, and the value its row chooses.
QList<QAbstractButton*> paymentsRow(Place& place) {
    place.sheet = new QuoteProjectSheet(place.store, place.window.nav(),
                                        *place.store.db().quotes.byId(place.ids.quote), &place.window);
    // open() returns at once, where exec() would block until the sheet closed and the test could
    // send no keys.
    place.sheet->open();
    return segmentsOf(place.sheet->findChild<SegmentedPicker*>());
}
// Only valid after paymentsRow(), which puts a QuoteProjectSheet in place.sheet.
QString pattern(Place& place) {
    return static_cast<QuoteProjectSheet*>(place.sheet)->pattern();
}

// Selects the section, then navigates to the record in it, and looks for the form in the page that
// results. Null when the page has no such form.
InvoiceEditorForm* invoicePage(Place& place) {
    place.window.nav().setSelection(SidebarItem::invoices);
    place.window.nav().navigate(Route::invoice(place.ids.invoice));
    return pageAs<InvoiceEditorForm>(place);
}
QList<QAbstractButton*> termsRow(Place& place) {
    const InvoiceEditorForm* form = invoicePage(place);
    return form ? form->termsPicker()->segments() : QList<QAbstractButton*>();
}
// The choice is read back from the two dates in the record: due 26 March less issued 12 March
// gives "14", and after Right to "30 days" a due date of 11 April gives "30".
QString invoiceTerms(Place& place) {
    const Invoice* invoice = place.store.db().invoices.byId(place.ids.invoice);
    return number(int(invoice->issueDate.daysTo(invoice->dueDate)));
}
QList<QAbstractButton*> invoiceTemplateRow(Place& place) {
    const InvoiceEditorForm* form = invoicePage(place);
    return form ? segmentsOf(form->findChild<TemplatePicker*>()) : QList<QAbstractButton*>();
}
QString invoiceTemplate(Place& place) {
    return rawValue(place.store.db().invoices.byId(place.ids.invoice)->template_);
}

QuoteEditorForm* quotePage(Place& place) {
    place.window.nav().setSelection(SidebarItem::quotes);
    place.window.nav().navigate(Route::quote(place.ids.quote));
    return pageAs<QuoteEditorForm>(place);
}
QList<QAbstractButton*> validForRow(Place& place) {
    const QuoteEditorForm* form = quotePage(place);
    return form ? form->validFor()->segments() : QList<QAbstractButton*>();
}
// Works like invoiceTerms(), from the issue date to the last valid day: 12 March to 11 April gives
// "30".
QString quoteValidity(Place& place) {
    const Quote* quote = place.store.db().quotes.byId(place.ids.quote);
    return number(int(quote->issueDate.daysTo(quote->validUntil)));
}
QList<QAbstractButton*> quoteTemplateRow(Place& place) {
    const QuoteEditorForm* form = quotePage(place);
    return form ? segmentsOf(form->findChild<TemplatePicker*>()) : QList<QAbstractButton*>();
}
QString quoteTemplate(Place& place) {
    return rawValue(place.store.db().quotes.byId(place.ids.quote)->template_);
}

// An expense recharged with tax, so its treatment row shows.
QList<QAbstractButton*> treatmentRow(Place& place) {
    Expense expense = Expense::create();
    expense.rechargeable = true;
    expense.treatment = ExpenseVATTreatment::chargeVAT;
    expense.cost = 40;
    place.sheet = new ExpenseSheet(place.store, place.ids.project, expense, &place.window);
    place.sheet->open();
    return segmentsOf(place.sheet->findChild<SegmentedPicker*>());
}
// Reads the sheet's draft, since treatmentRow() hands its expense to the sheet without putting it
// in the store. Needs place.sheet to be that ExpenseSheet.
QString treatment(Place& place) {
    return rawValue(static_cast<ExpenseSheet*>(place.sheet)->draft().expense().treatment);
}

QList<QAbstractButton*> groupingRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::reports);
    const auto* view = rootAs<ReportsView>(place);
    return view ? view->groupingPicker()->segments() : QList<QAbstractButton*>();
}
// Dereferences the view without a check, as the other screen readers do. The test calls a reader
// only after its opener has returned more than one segment, which it can't do without the view.
QString grouping(Place& place) {
    return number(int(rootAs<ReportsView>(place)->grouping()));
}

QList<QAbstractButton*> spanRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::timesheets);
    const auto* view = rootAs<TimesheetView>(place);
    return view ? view->spanPicker()->segments() : QList<QAbstractButton*>();
}
QString span(Place& place) {
    return number(int(rootAs<TimesheetView>(place)->period().span));
}

QList<QAbstractButton*> themeRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::settings);
    return segmentsOf(place.window.content()->rootScreen()->findChild<ThemePicker*>());
}
// The theme is shared by the whole program, not held in the Place, so init() and cleanup() both
// set it back to "system" to keep one data row from affecting the next.
QString theme(Place&) {
    return Appearance::shared().stored();
}

QList<QAbstractButton*> projectTabsRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::projects);
    place.window.nav().navigate(Route::project(place.ids.project));
    const auto* view = pageAs<ProjectDetailView>(place);
    return view ? view->segments() : QList<QAbstractButton*>();
}
QString projectTab(Place& place) {
    return number(int(pageAs<ProjectDetailView>(place)->tab()));
}

QList<QAbstractButton*> clientTabsRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::clients);
    place.window.nav().navigate(Route::client(place.ids.client));
    const auto* view = pageAs<ClientDetailView>(place);
    return view ? view->tabBar()->buttons() : QList<QAbstractButton*>();
}
QString clientTab(Place& place) {
    return number(int(pageAs<ClientDetailView>(place)->tab()));
}

QList<QAbstractButton*> rangeRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::time);
    const auto* view = rootAs<TimeView>(place);
    return view ? view->rangeSegments() : QList<QAbstractButton*>();
}
QString range(Place& place) {
    return number(int(rootAs<TimeView>(place)->range()));
}

QList<QAbstractButton*> layoutRow(Place& place) {
    place.window.nav().setSelection(SidebarItem::tasks);
    const auto* view = rootAs<TasksView>(place);
    return view ? view->layoutSegments() : QList<QAbstractButton*>();
}
QString layout(Place& place) {
    return number(int(rootAs<TasksView>(place)->layout()));
}

// The parameter types matter: they turn plain function names into Opener and Reader and literals
// into QString, because QTest needs each streamed value to have its column's type. The stream
// order must follow the addColumn calls.
void addRow(const char* name, const Opener& open, const Reader& value, int clicked, const QString& chosen,
            const QString& shown, Qt::Key key, const QString& next, const QString& after) {
    QTest::newRow(name) << open << value << clicked << chosen << shown << int(key) << next << after;
}

class SegmentRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row. The clock is set before fill(), which dates the records from it,
    // and the data directory is made before the store that takes its options from it.
    void init() {
        Clock::setNow(QDateTime(QDate(2026, 3, 12), QTime(9, 30), Qt::UTC));
        Appearance::shared().setStored(QStringLiteral("system"));
        m_dir.emplace();
        m_store = std::make_unique<Store>(m_dir->options());
        m_ids = fill(*m_store);
        m_window = std::make_unique<MainWindow>(*m_store);
        m_window->show();
        m_window->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(m_window.get(), windowMs),
                 "the main window never became active");
    }
    // Tears down in the reverse order of use: the sheet, then the window it stands over, then the
    // store both work on, then the directory. Deleting the sheet is harmless when none was opened,
    // as the pointer is then null.
    void cleanup() {
        delete m_sheet;
        m_window.reset();
        m_store.reset();
        m_dir.reset();
        Appearance::shared().setStored(QStringLiteral("system"));
        Clock::setNow(std::nullopt);
    }

    // An empty title skips the title check, leaving only the value to compare. With clicked at -1
    // the row must already stand on the expected value; otherwise the index counts from 0, so
    // "Time: range" clicks segment 1 (month) and Left goes to segment 0 (week).
    void rowsAnswerTheKeyboard_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<Reader>("value");
        QTest::addColumn<int>("clicked");    // the segment chosen with the mouse first; -1 for none
        QTest::addColumn<QString>("chosen"); // its title, when it says something of its own
        QTest::addColumn<QString>("shown");  // the value it stands for
        QTest::addColumn<int>("key");        // Left or Right
        QTest::addColumn<QString>("next");   // the title of the segment the key moves to
        QTest::addColumn<QString>("after");  // the value then
        // The rows a tester met first: a middle segment chosen.
        addRow("project from a quote: Payments", paymentsRow, pattern, 1, "50/50", "50/50", Qt::Key_Right,
               "30/70", "30/70");
        addRow("draft invoice: Terms", termsRow, invoiceTerms, -1, "14 days", "14", Qt::Key_Right, "30 days",
               "30");
        addRow("draft invoice: Template", invoiceTemplateRow, invoiceTemplate, -1, "Classic", "classic",
               Qt::Key_Right, "Modern", "modern");
        // Left is used here because the quote starts at 30 days and the expected neighbour, 14
        // days, stands before it.
        addRow("draft quote: Valid for", validForRow, quoteValidity, -1, "30 days", "30", Qt::Key_Left,
               "14 days", "14");
        addRow("draft quote: Template", quoteTemplateRow, quoteTemplate, -1, "Modern", "modern",
               Qt::Key_Right, "Minimal", "minimal");
        addRow("expense: tax treatment", treatmentRow, treatment, -1, "", "chargeVAT", Qt::Key_Right, "",
               "disbursement");
        addRow("Reports: Show", groupingRow, grouping, -1, "", number(int(ReportGrouping::projects)),
               Qt::Key_Right, "", number(int(ReportGrouping::clients)));
        addRow("Timesheets: span", spanRow, span, -1, "This week", number(int(TimesheetSpan::week)),
               Qt::Key_Right, "This month", number(int(TimesheetSpan::month)));
        addRow("Settings: Theme", themeRow, theme, -1, "", "system", Qt::Key_Right, "", "light");
        addRow("project page: tabs", projectTabsRow, projectTab, 2, "", number(int(ProjectTab::milestones)),
               Qt::Key_Right, "", number(int(ProjectTab::tasks)));
        addRow("client page: tabs", clientTabsRow, clientTab, 2, "Files", number(int(ClientTab::files)),
               Qt::Key_Right, "Logins", number(int(ClientTab::logins)));
        addRow("Time: range", rangeRow, range, 1, "", number(int(TimeRange::month)), Qt::Key_Left, "",
               number(int(TimeRange::week)));
        addRow("Tasks: layout", layoutRow, layout, -1, "", number(int(TaskLayout::board)), Qt::Key_Left, "",
               number(int(TaskLayout::list)));
    }
    // Checks in turn the starting value, the single Tab stop, the move by arrow key, and the move
    // back. The invoice terms, for example, go "14", "30", "14".
    void rowsAnswerTheKeyboard() {
        QFETCH(Opener, open);
        QFETCH(Reader, value);
        QFETCH(int, clicked);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QFETCH(int, key);
        QFETCH(QString, next);
        QFETCH(QString, after);
        Place place{*m_window, *m_store, m_ids};
        const QList<QAbstractButton*> row = open(place);
        // Kept before the first check, because a failing QVERIFY2 returns from the function at
        // once and cleanup() still has to find the sheet to delete it.
        m_sheet = place.sheet;
        QVERIFY2(row.size() > 1, "no row of segments");
        // The row's own window: the sheet for the rows that open one, otherwise the main window.
        QWidget* window = row.first()->window();
        QVERIFY2(QTest::qWaitForWindowActive(window, windowMs), "the row's window never became active");
        // An active window may not have given any widget the focus yet, and keys sent before then
        // wouldn't go through the row's window.
        QTRY_VERIFY_WITH_TIMEOUT(
            QApplication::focusWidget() && QApplication::focusWidget()->window() == window, windowMs);
        // Chosen with the mouse, as the user did.
        if (clicked >= 0)
            QTest::mouseClick(row.at(clicked), Qt::LeftButton);
        QCOMPARE(value(place), shown);
        // The first checked segment, or null when none is. It looks at the buttons afresh at each
        // call, so it follows the choice as it moves.
        const auto chosenOne = [&row]() -> QAbstractButton* {
            const auto at =
                std::find_if(row.begin(), row.end(), [](const QAbstractButton* s) { return s->isChecked(); });
            return at == row.end() ? nullptr : *at;
        };
        QAbstractButton* first = chosenOne();
        QVERIFY(first);
        if (!chosen.isEmpty())
            QCOMPARE(first->text(), chosen);

        // Round the window both ways, the row is one stop: the chosen segment.
        const QStringList stop{first->text()};
        // A second segment that took Tab would make this list longer than one, and a row that Tab
        // missed would leave it empty.
        QCOMPARE(texts(round(Qt::Key_Tab), row), stop);
        QCOMPARE(texts(round(Qt::Key_Backtab), row), stop);

        // From the row's stop, the key moves the choice and the keyboard with it.
        first->setFocus(Qt::TabFocusReason);
        // Going round ends on the widget it started from, which need not be in the row, so the
        // focus is put on the chosen segment before the arrow key is sent.
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key(key));
        // Compared right after the key, with no waiting: the new choice must have reached the
        // record, the draft or the screen's state by the time the key has been handled.
        QCOMPARE(value(place), after);
        QAbstractButton* moved = chosenOne();
        QVERIFY(moved && moved != first);
        if (!next.isEmpty())
            QCOMPARE(moved->text(), next);
        QTRY_VERIFY(moved->hasFocus());
        // The stop went with it.
        QCOMPARE(texts(round(Qt::Key_Tab), row), QStringList{moved->text()});
        moved->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(moved->hasFocus());

        // And back.
        QTest::keyClick(moved, key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right);
        // The opposite arrow must restore both the value and the very same button.
        QCOMPARE(value(place), shown);
        QCOMPARE(chosenOne(), first);
    }

private:
    // Optional so that init() can make a new directory for each data row. The members are declared
    // in the order they depend on each other, so destruction also runs from window to store to
    // directory.
    std::optional<FreshDataDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MainWindow> m_window;
    // Turns null by itself if the sheet is deleted elsewhere, such as on closing, so cleanup()
    // can't delete it twice.
    QPointer<QDialog> m_sheet;
    Ids m_ids;
};

} // namespace SegmentRowsTestFile

using SegmentRowsTestFile::SegmentRowsTest;
TAMREL_TEST(SegmentRowsTest)
#include "SegmentRowsTest.moc"
