#include "AnsweredCsvPanel.h"
#include "StandInOpener.h"
#include "StoreTesting.h"
#include "TestSupport.h"
#include "ToolRun.h"
#include "WindowPlace.h"
#include "XDesk.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "documents/gui/DocumentActions.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/SupplierSheet.h"
#include "invoicing/gui/InvoiceEditorForm.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "invoicing/gui/PaymentSheet.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "reports/gui/AccountingExportSheet.h"
#include "reports/gui/ProjectReportSheet.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "store/core/AutoBackup.h"
#include "store/core/Store.h"
#include "store/gui/RestoreBackupSheet.h"
#include "tasks/gui/TaskEditor.h"
#include "time/core/TimeEntryDraft.h"
#include "time/gui/TimeEntrySheet.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/SheetSize.h"
#include "ui/gui/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// Each sheet with a text field, opened over the main window as the user opens it: the keys typed
// at once land in its first field, and Tab goes through the form as it reads, then the buttons.
// On a small screen every sheet and what Tab reaches in it is on the screen, and a sheet closing
// hands the keyboard back to its window. Offscreen here; under window managers and with none,
// on large and small screens, through SheetFocusTest.sh.
namespace SheetFocusTestFile {

// A busy machine can take a while to show, frame and activate a window.
constexpr int windowMs = 30000;

struct Ids {
    QUuid project, task, invoice, quote, supplier;
};

Ids fill(Store& store) {
    Ids ids;
    store.update([&ids](Database& db) {
        db.settings.businessName = QStringLiteral("Studio Nine");
        Client client = Client::create(QStringLiteral("Harbour Café"));
        db.clients = {client};
        Project project = Project::create(QStringLiteral("Menu refresh"), client.id);
        project.hourlyRate = 70;
        ids.project = project.id;
        db.projects = {project};
        TaskItem task = TaskItem::create(QStringLiteral("Proof the menu"), project.id);
        ids.task = task.id;
        db.tasks = {task};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0007");
        invoice.clientId = client.id;
        invoice.projectId = project.id;
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 150, 20)};
        ids.invoice = invoice.id;
        db.invoices = {invoice};
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0003");
        quote.clientId = client.id;
        quote.lines = {InvoiceLine::create(QStringLiteral("Menus"), 1, 900, 20)};
        ids.quote = quote.id;
        db.quotes = {quote};
        Supplier supplier = Supplier::create(QStringLiteral("Blue Door Photography"));
        ids.supplier = supplier.id;
        db.suppliers = {supplier};
    });
    return ids;
}

// An expense recharged with tax, so its markup row shows; with a cost, so a description is all
// it needs to be added.
Expense rechargedExpense() {
    Expense expense = Expense::create();
    expense.rechargeable = true;
    expense.treatment = ExpenseVATTreatment::chargeVAT;
    expense.cost = 40;
    return expense;
}

using Opener = std::function<QDialog*(MainWindow&, Store&, const Ids&)>;
// The field a New command's keys are for, in what the command opened.
using FirstField = std::function<QLineEdit*(MainWindow&)>;

} // namespace SheetFocusTestFile

Q_DECLARE_METATYPE(SheetFocusTestFile::Opener)
Q_DECLARE_METATYPE(SheetFocusTestFile::FirstField)

namespace SheetFocusTestFile {

// What a focused widget shows the user: its text or, for a button, its title.
QString shown(const QWidget* widget) {
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    return {};
}

// What names a widget the focus lands on: its accessible name, a button's title, or its object name.
QString nameOf(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("(nothing)");
    if (auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        return button->text();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Where the keyboard is, said for a failing check.
QString keyboard() {
    const QWidget* focus = QApplication::focusWidget();
    return QStringLiteral("the keyboard is in %1 (%2) of %3")
        .arg(nameOf(focus), focus ? QString::fromLatin1(focus->metaObject()->className()) : QString(),
             focus ? focus->window()->windowTitle() : QStringLiteral("no window"));
}

// The widgets Tab visits from the focused one round to it again, the focused one first. Tab in a
// date field goes through its day, month and year before it leaves.
QList<QWidget*> tabRound() {
    QList<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    if (start)
        visited << start;
    for (int step = 0; start && step < 120; ++step) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        if (!at || at == start || (visited.contains(at) && at != from))
            break;
        if (at != from)
            visited << at;
    }
    return visited;
}

// How far down the sheet's form `widget` stands, wherever its scrolling form is scrolled to.
int formTop(const QWidget* widget) {
    const QWidget* sheet = widget->window();
    for (const QWidget* w = widget->parentWidget(); w && w != sheet; w = w->parentWidget()) {
        if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget())
            return area->mapTo(sheet, QPoint(0, 0)).y() + widget->mapTo(area->widget(), QPoint(0, 0)).y();
    }
    return widget->mapTo(sheet, QPoint(0, 0)).y();
}

QStringList names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (const QWidget* widget : widgets)
        out << nameOf(widget);
    return out;
}

// Whether `widget` is in sight inside every scrolling form it sits in.
bool inSight(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        const auto* area = qobject_cast<const QScrollArea*>(w);
        if (!area)
            continue;
        const QRect seen = area->viewport()->rect();
        const QRect at(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        if (!seen.contains(at))
            return false;
    }
    return true;
}

// The one-line field called `name` inside `within`.
QLineEdit* lineNamed(const QWidget* within, const QString& name) {
    if (!within)
        return nullptr;
    for (QLineEdit* line : within->findChildren<QLineEdit*>())
        if (line->accessibleName() == name)
            return line;
    return nullptr;
}

QWidget* currentPage(MainWindow& window) {
    return window.content()->currentPage();
}

// What a failing check of a place says: where the window manager put the window, and the free area.
QString placeOf(const QWidget& window) {
    const QRect frame = XDesk::frameOnScreen(window);
    const QRect inner = XDesk::onX() ? XDesk::geometry(window.winId()) : window.geometry();
    const QRect qt = window.windowHandle() ? window.windowHandle()->geometry() : window.geometry();
    return QStringLiteral("framed %1 × %2 at %3, %4 on the screen, the window at %5, %6 (Qt: %7, %8); %9")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(inner.x())
        .arg(inner.y())
        .arg(qt.x())
        .arg(qt.y())
        .arg(windowPlace(window));
}

// The window manager's free area (_NET_WORKAREA), once it has said it and Qt has read it; with no
// window manager there is none to wait for.
bool workAreaKnown() {
    if (!XDesk::managed())
        return true;
    // Four values a desktop: the first desktop's.
    const std::optional<QList<quint32>> said = XDesk::rootProperty("_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (!said || said->size() < 4)
        return false;
    const QRect area(int(said->at(0)), int(said->at(1)), int(said->at(2)), int(said->at(3)));
    return QGuiApplication::primaryScreen()->availableGeometry() == area;
}

// The window of a file manager (another program) showing a folder. Opened while the user works in
// the program, it either takes the keyboard (as the window manager gives a new window it, or as the
// user turns to it) or stays behind without it (as a window manager keeps a window from taking the
// keys the user is typing: one that says it opened at no time the user did something).
XDesk::OtherProgram::Opening fileManagerWindow(const QString& folder, bool takesKeyboard) {
    XDesk::OtherProgram::Opening opening;
    opening.title = folder.toUtf8();
    opening.classes = QByteArray("files\0Files", 12);
    opening.atNoUserTime = !takesKeyboard;
    return opening;
}

class SheetFocusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Themes::install();
        // A window manager can say it manages the screen before it has said what is free of its
        // panels: nothing is measured before that.
        TRY_VERIFY2(workAreaKnown(), "the window manager's free area (_NET_WORKAREA), read by Qt");
    }
    void init() {
        Clock::setNow(QDateTime(QDate(2026, 3, 12), QTime(9, 30), Qt::UTC));
        m_dir.emplace();
        m_store = std::make_unique<Store>(m_dir->options());
        m_ids = fill(*m_store);
        m_window = std::make_unique<MainWindow>(*m_store);
        m_window->show();
        m_window->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(m_window.get(), windowMs),
                 "the main window never became active");
    }
    void cleanup() {
        if (m_sheet)
            delete m_sheet;
        m_window.reset();
        m_store.reset();
        m_dir.reset();
        Clock::setNow(std::nullopt);
    }

    // The sheet opens with the keyboard in its first field: what is typed at once is in it.
    void typedKeysLandInTheFirstField_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("typed");
        QTest::newRow("New task, Ctrl+N") << Opener([](MainWindow& window, Store&, const Ids&) -> QDialog* {
            QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
            TaskEditor* sheet = nullptr;
            if (!QTest::qWaitFor(
                    [&window, &sheet] { return (sheet = window.findChild<TaskEditor*>()) != nullptr; },
                    windowMs))
                qWarning("Ctrl+N opened no task sheet");
            return sheet;
        }) << QStringLiteral("Title") << QStringLiteral("Logo");
        QTest::newRow("Edit task") << Opener(
                                          [](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                                              return TaskEditor::openTask(store, ids.task, &window);
                                          })
                                   << QStringLiteral("Title") << QStringLiteral("Proof the menus");
        QTest::newRow("New task for a project")
            << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                   return TaskEditor::openNew(store, ids.project, &window);
               })
            << QStringLiteral("Title") << QStringLiteral("Print the menus");
        QTest::newRow("New subcontractor")
            << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
                   return new SupplierSheet(store, Supplier::create(), &window);
               })
            << QStringLiteral("Name") << QStringLiteral("Blue Door");
        QTest::newRow("Edit subcontractor")
            << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                   return new SupplierSheet(store, *store.db().suppliers.byId(ids.supplier), &window);
               })
            << QStringLiteral("Name") << QStringLiteral("Blue Door Studio");
        QTest::newRow("Log time") << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
            return new TimeEntrySheet(store, TimeEntryDraft::forNew(store.db(), ids.project), &window);
        }) << QStringLiteral("Hours (e.g. 1.5 or 1:30)")
                                  << QStringLiteral("1:30");
        QTest::newRow("New expense") << Opener([](MainWindow& window, Store& store,
                                                  const Ids& ids) -> QDialog* {
            return new ExpenseSheet(store, ids.project, rechargedExpense(), &window);
        }) << QStringLiteral("Description")
                                     << QStringLiteral("Hero photo");
        QTest::newRow("Project report")
            << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                   return new ProjectReportSheet(store, ids.project, &window);
               })
            << QStringLiteral("openingNote") << QStringLiteral("Thanks");
        QTest::newRow("Quote to project") << Opener([](MainWindow& window, Store& store,
                                                       const Ids& ids) -> QDialog* {
            return new QuoteProjectSheet(store, window.nav(), *store.db().quotes.byId(ids.quote), &window);
        }) << QStringLiteral("Project name")
                                          << QStringLiteral("Menus");
        QTest::newRow("Record payment")
            << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                   return new PaymentSheet(store, ids.invoice, &window);
               })
            << QStringLiteral("") << QStringLiteral("120");
        QTest::newRow("Charge time") << Opener([](MainWindow& window, Store& store,
                                                  const Ids& ids) -> QDialog* {
            return new InvoiceTimeSheet(store, ids.project, {TimeEntry::create(1.5, QString(), true)}, false,
                                        &window);
        }) << QStringLiteral("") << QStringLiteral("80");
        QTest::newRow("Charge time, agreed price")
            << Opener([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
                   return new InvoiceTimeSheet(store, ids.project, {TimeEntry::create(1.5, QString(), true)},
                                               true, &window);
               })
            << QStringLiteral("") << QStringLiteral("80");
        QTest::newRow("Setup") << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
            return new FirstRunSetupSheet(store, &window);
        }) << QStringLiteral("Business name")
                               << QStringLiteral("Kiln");
        QTest::newRow("Export for accountant")
            << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
                   return new AccountingExportSheet(store, &window);
               })
            << QStringLiteral("") << QString();
    }
    void typedKeysLandInTheFirstField() {
        QFETCH(Opener, open);
        QFETCH(QString, firstField);
        QFETCH(QString, typed);
        QVERIFY(openSheet(open));
        QWidget* focus = QApplication::focusWidget();
        if (!firstField.isEmpty())
            QCOMPARE(nameOf(focus), firstField);
        if (typed.isEmpty())
            return;
        QVERIFY2(qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus),
                 qPrintable(keyboard()));
        QTest::keyClicks(focus, typed);
        QCOMPARE(shown(focus), typed);
    }

    // On every sheet with a button row, Tab reaches the buttons together, after the form's last
    // field, and goes on from them to the field at the top of the form.
    void theButtonsEndTheRound_data() { typedKeysLandInTheFirstField_data(); }
    void theButtonsEndTheRound() {
        QFETCH(Opener, open);
        QVERIFY(openSheet(open));
        const auto* buttons = m_sheet->findChild<SheetButtons*>();
        if (!buttons)
            QSKIP("no button row");
        const QList<QWidget*> round = tabRound();
        const QString said = names(round).join(u", ");
        const qsizetype n = round.size();
        const auto onRow = [&](qsizetype i) { return buttons->isAncestorOf(round.at((i % n + n) % n)); };
        qsizetype first = 0;
        while (first < n && !(onRow(first) && !onRow(first - 1)))
            ++first;
        QVERIFY2(first < n, qPrintable(said));
        // The buttons in one run, wrapping round the end of the round maybe.
        qsizetype last = first;
        while (onRow(last + 1))
            ++last;
        QCOMPARE(qsizetype(std::count_if(round.begin(), round.end(),
                                         [buttons](const QWidget* w) { return buttons->isAncestorOf(w); })),
                 last - first + 1);
        const QWidget* next = round.at((last + 1) % round.size());
        QVERIFY2(!buttons->isAncestorOf(next), qPrintable(said));
        for (const QWidget* widget : round) {
            if (!buttons->isAncestorOf(widget))
                QVERIFY2(formTop(next) <= formTop(widget),
                         qPrintable(QStringLiteral("%1 comes after the buttons, not %2: %3")
                                        .arg(nameOf(next), nameOf(widget), said)));
        }
    }

    // Return presses the button that has the keyboard, whichever it is, and the sheet's default
    // from its first field when that takes one line.
    void returnPressesTheFocusedButton_data() {
        typedKeysLandInTheFirstField_data();
        QTest::newRow("Restore from backup")
            << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
                   return new RestoreBackupSheet(
                       store, [](const AutoBackup&) { return true; }, &window);
               })
            << QString() << QString();
    }
    void returnPressesTheFocusedButton() {
        QFETCH(Opener, open);
        QVERIFY(openSheet(open));
        QWidget* field = QApplication::focusWidget();
        QList<QPushButton*> buttons = m_sheet->findChildren<QPushButton*>();
        buttons.removeIf(
            [this](const QPushButton* b) { return !b->isVisibleTo(m_sheet) || !b->isEnabled(); });
        QVERIFY(!buttons.isEmpty());
        // What the buttons do is not this test's: each only says it was pressed.
        QStringList pressed;
        for (QPushButton* button : std::as_const(buttons)) {
            disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            connect(button, &QAbstractButton::clicked, this,
                    [&pressed, button] { pressed << button->text(); });
        }
        for (QPushButton* button : std::as_const(buttons)) {
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2_WITH_TIMEOUT(button->hasFocus(), qPrintable(keyboard()), windowMs);
            QTest::keyClick(button, Qt::Key_Return);
            QCOMPARE(pressed, QStringList{button->text()});
            pressed.clear();
        }
        if (!qobject_cast<QLineEdit*>(field))
            return;
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2_WITH_TIMEOUT(field->hasFocus(), qPrintable(keyboard()), windowMs);
        QPushButton* byDefault = nullptr;
        const QList<QPushButton*> all = m_sheet->findChildren<QPushButton*>();
        for (QPushButton* button : all)
            if (button->isDefault())
                byDefault = button;
        QVERIFY2(byDefault, "no default button");
        QTest::keyClick(field, Qt::Key_Return);
        // A default that can't be done yet (nothing typed) does nothing, and nothing else does.
        QCOMPARE(pressed, byDefault->isEnabled() ? QStringList{byDefault->text()} : QStringList());
    }

    // The keys typed right after a New shortcut land in the first field of what it opens, in the
    // order typed, none anywhere else: typed at a quick typist's pace, and typed while the program
    // is too busy to read them, so that all wait for it behind the shortcut.
    void keysAfterANewShortcutLandInItsFirstField_data() {
        QTest::addColumn<int>("from"); // the screen shown
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FirstField>("field");
        const FirstField title(
            [](MainWindow& window) { return lineNamed(window.findChild<TaskEditor*>(), "Title"); });
        const FirstField client(
            [](MainWindow& window) { return lineNamed(currentPage(window), "Client name"); });
        const FirstField project(
            [](MainWindow& window) { return lineNamed(currentPage(window), "Project name"); });
        const FirstField invoice([](MainWindow& window) {
            QWidget* page = currentPage(window);
            return lineNamed(page ? page->findChild<InvoiceEditorForm*>() : nullptr, "Number");
        });
        const FirstField quote([](MainWindow& window) {
            QWidget* page = currentPage(window);
            const auto* form = page ? page->findChild<QuoteEditorForm*>() : nullptr;
            return form ? form->numberField() : nullptr;
        });
        // An X server queues what is typed while the program is busy; offscreen, nothing waits.
        QList<bool> paces{false};
        if (XDesk::onX())
            paces << true;
        for (const bool busy : paces) {
            const char* pace = busy ? ", typed while busy" : ", typed at once";
            const auto name = [pace](const char* what) { return QByteArray(what) + pace; };
            QTest::newRow(name("Ctrl+N on Tasks"))
                << int(SidebarItem::tasks) << "ctrl+n" << busy << "Illustration set" << title;
            QTest::newRow(name("Ctrl+N from Overview"))
                << int(SidebarItem::dashboard) << "ctrl+n" << busy << "Illustration set" << title;
            QTest::newRow(name("New Client"))
                << int(SidebarItem::dashboard) << "ctrl+alt+c" << busy << "Kiln Studio" << client;
            QTest::newRow(name("New Project"))
                << int(SidebarItem::dashboard) << "ctrl+alt+p" << busy << "Shop signage" << project;
            QTest::newRow(name("New Invoice"))
                << int(SidebarItem::invoices) << "ctrl+alt+i" << busy << "INV-2031" << invoice;
            QTest::newRow(name("New Quote"))
                << int(SidebarItem::dashboard) << "ctrl+alt+q" << busy << "Q-2031" << quote;
        }
    }
    void keysAfterANewShortcutLandInItsFirstField() {
        QFETCH(int, from);
        QFETCH(QString, shortcut);
        QFETCH(bool, busy);
        QFETCH(QString, typed);
        QFETCH(FirstField, field);
        m_window->nav().setSelection(SidebarItem(from));
        if (XDesk::onX()) {
            QTRY_VERIFY2_WITH_TIMEOUT(XDesk::keyboardIn(m_window.get()),
                                      "the X server sends the keys elsewhere", windowMs);
            // Through the X server, as a keyboard types: each key goes to the window that has the
            // keyboard when it is typed, 40 ms apart.
            // Typed at once, the program reads the keys as they come; typed while it is busy, they
            // wait for it in the X server's queue.
            ToolOptions limit;
            limit.limitMs = windowMs;
            ToolRunning typing(QStringLiteral("xdotool"),
                               {QStringLiteral("key"), shortcut, QStringLiteral("type"),
                                QStringLiteral("--delay"), QStringLiteral("40"), typed},
                               limit);
            VERIFY_STARTED(typing);
            VERIFY_RAN(typing.end(busy ? ToolRunning::Events::held : ToolRunning::Events::run));
        } else {
            // Each key to the window that has the keyboard, as a platform sends it.
            QStringList parts = shortcut.split(u'+');
            for (QString& part : parts)
                part[0] = part[0].toUpper();
            const QKeyCombination keys = QKeySequence::fromString(parts.join(u'+'))[0];
            QTest::keyClick(QGuiApplication::focusWindow(), keys.key(), keys.keyboardModifiers());
            for (const QChar c : typed)
                QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
        }
        QLineEdit* first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = field(*m_window)), windowMs);
        QVERIFY2(QTest::qWaitForWindowActive(first->window(), windowMs),
                 "what opened never had the keyboard");
        // Typed by then, or a few round trips to the X server later.
        QTRY_COMPARE_WITH_TIMEOUT(first->text(), typed, 5000);
        QVERIFY2(first->hasFocus(), qPrintable(keyboard()));
        m_sheet = m_window->findChild<TaskEditor*>();
    }

    // Tab goes down the form as it reads and ends on the buttons, Cancel before the confirm
    // button; a row the sheet builds after its buttons (the receipt's) still comes before them.
    void tabFollowsTheForm() {
        QVERIFY(openSheet([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
            return new ExpenseSheet(store, ids.project, rechargedExpense(), &window);
        }));
        // Described, the expense can be added: its button takes Tab too.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Prints"));
        const QStringList round = names(tabRound());
        const qsizetype markup = round.indexOf(QStringLiteral("Own markup for this expense"));
        QVERIFY2(markup > 0, qPrintable(round.join(u", ")));
        QCOMPARE(round.mid(markup),
                 (QStringList{QStringLiteral("Own markup for this expense"),
                              QStringLiteral("Attach photo or PDF\u2026"), QStringLiteral("Cancel"),
                              QStringLiteral("Add expense"), QStringLiteral("Date")}));
        QCOMPARE(round.first(), QStringLiteral("Description"));
        QVERIFY2(round.indexOf(QStringLiteral("Description")) < round.indexOf(QStringLiteral("Category")),
                 qPrintable(round.join(u", ")));
        QVERIFY2(round.indexOf(QStringLiteral("Category")) <
                     round.indexOf(QStringLiteral("Recharge to the client")),
                 qPrintable(round.join(u", ")));
    }

    // On a sheet too short for its form, each field Tab reaches is scrolled into view, going down
    // from the first field and going back up from the buttons.
    void aFieldReachedByTabIsInSight_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Tab") << Qt::Key_Tab;
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab;
    }
    void aFieldReachedByTabIsInSight() {
        QFETCH(Qt::Key, key);
        QVERIFY(openSheet([](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
            auto* sheet = new ExpenseSheet(store, ids.project, rechargedExpense(), &window);
            sheet->setMinimumHeight(0);
            return sheet;
        }));
        m_sheet->resize(m_sheet->width(), 300);
        QTRY_VERIFY_WITH_TIMEOUT(m_sheet->height() <= 300, windowMs);
        QWidget* start = QApplication::focusWidget();
        auto* buttons = m_sheet->findChild<SheetButtons*>();
        QVERIFY(buttons);
        if (key == Qt::Key_Backtab) {
            buttons->cancelButton()->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2_WITH_TIMEOUT(buttons->cancelButton()->hasFocus(), qPrintable(keyboard()), windowMs);
        }
        bool belowTheFold = false;
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget* at = QApplication::focusWidget();
            QVERIFY2(at && at->window() == m_sheet, qPrintable(keyboard()));
            if (at == start || buttons->isAncestorOf(at))
                break;
            // Out of sight as the sheet opened.
            if (auto* area = m_sheet->findChild<QScrollArea*>(); area && area->widget()->isAncestorOf(at))
                belowTheFold = belowTheFold || at->mapTo(area->widget(), QPoint(0, at->height())).y() >
                                                   area->viewport()->height();
            QVERIFY2(inSight(at), qPrintable(QStringLiteral("%1 is out of sight").arg(nameOf(at))));
        }
        QVERIFY2(belowTheFold || key == Qt::Key_Backtab, "no field below the fold was reached");
    }

    // On the screen SheetFocusTest.sh gives (1280 × 800, and 1024 × 600 and 800 × 600 under every
    // window manager) each sheet, and an alert over one, stands inside the screen's free area with
    // its frame and title bar, and every field and button Tab reaches is wholly in sight: inside its
    // scrolling form and on the screen.
    void everySheetIsOnTheScreen_data() {
        typedKeysLandInTheFirstField_data();
        QTest::newRow("Restore from an automatic backup")
            << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
                   store.setShowRestore(true);
                   return window.findChild<RestoreBackupSheet*>();
               })
            << QString() << QString();
        QTest::newRow("An alert over the setup sheet")
            << Opener([](MainWindow& window, Store& store, const Ids&) -> QDialog* {
                   auto* sheet = new FirstRunSetupSheet(store, &window);
                   sheet->open();
                   Ui::tellThen(sheet,
                                QStringLiteral("Couldn't save: the disk is full. Free some space, then "
                                               "choose Save Now in the Data menu; until then your "
                                               "changes are kept only while Tamrel Studio stays open."),
                                {});
                   return sheet->findChild<QMessageBox*>();
               })
            << QString() << QString();
    }
    void everySheetIsOnTheScreen() {
        QFETCH(Opener, open);
        QVERIFY(openSheet(open));
        if (XDesk::managed())
            TRY_VERIFY2(!SheetSize::frameOf(*m_sheet).isNull(), "the window manager's frame round the sheet");
        const QRect free = m_sheet->screen()->availableGeometry();
        TRY_VERIFY2(free.contains(XDesk::frameOnScreen(*m_sheet)), qPrintable(placeOf(*m_sheet)));
        QWidget* start = QApplication::focusWidget();
        for (int step = 0; start && step < 120; ++step) {
            const QWidget* at = QApplication::focusWidget();
            QVERIFY2(inSight(at),
                     qPrintable(QStringLiteral("%1 is out of its form's sight").arg(nameOf(at))));
            const QRect shown(at->mapToGlobal(QPoint(0, 0)), at->size());
            QVERIFY2(free.contains(shown),
                     qPrintable(QStringLiteral("%1 is off the screen, %2 × %3 at %4, %5 in %6")
                                    .arg(nameOf(at))
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(placeOf(*m_sheet))));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
        }
        // A window manager that places the sheet again has had the while Tab took.
        QVERIFY2(free.contains(XDesk::frameOnScreen(*m_sheet)), qPrintable(placeOf(*m_sheet)));
    }

    // A sheet closing hands the keyboard back to the window it stood over, whatever opened
    // meanwhile: here the file manager that shows the file just saved, given the keyboard or kept
    // behind without it. The user, back on the sheet, closes it with Escape.
    void theWindowTakesTheKeyboardBackFromASheet_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("fileManagerTakesKeyboard");
        QTest::newRow("Accounting export, the file manager behind") << QStringLiteral("export") << false;
        QTest::newRow("Accounting export, the file manager with the keyboard")
            << QStringLiteral("export") << true;
        QTest::newRow("Project report, the file manager behind") << QStringLiteral("report") << false;
        QTest::newRow("Project report, the file manager with the keyboard")
            << QStringLiteral("report") << true;
    }
    void theWindowTakesTheKeyboardBackFromASheet() {
        QFETCH(QString, sheet);
        QFETCH(bool, fileManagerTakesKeyboard);
        if (!XDesk::onX())
            QSKIP("needs an X server: run through SheetFocusTest.sh");
        StandInOpener opener;
        QTemporaryDir saved;
        QPushButton* save = nullptr;
        QVERIFY(openSheet([&](MainWindow& window, Store& store, const Ids& ids) -> QDialog* {
            if (sheet == u"export") {
                auto* exporting = new AccountingExportSheet(store, &window);
                exporting->setSavePanel(std::make_unique<AnsweredCsvPanel>(exporting, store, saved.path()));
                // A summary has lines whatever the period: it can be saved.
                exporting->setFormat(ExportFormat::vat);
                save = exporting->saveButton();
                return exporting;
            }
            auto* report = new ProjectReportSheet(store, ids.project, &window);
            DocumentActions::Desktop desktop = DocumentActions::desktop(report, store);
            desktop.choosePath = [&saved](const QString& proposed) { return saved.filePath(proposed); };
            report->setDesktop(desktop);
            save = report->findChild<QPushButton*>(QStringLiteral("savePDF"));
            return report;
        }));
        QVERIFY(save && save->isEnabled());
        VERIFY_RAN(XDesk::click(save->mapToGlobal(save->rect().center())));
        TRY_VERIFY2(opener.opened().size() == 1, "the saved file's folder handed to the file manager");
        XDesk::OtherProgram fileManager(
            fileManagerWindow(opener.opened().constFirst(), fileManagerTakesKeyboard));
        TRY_VERIFY2(fileManager.shown(), "the file manager's window on the screen");
        // Some window managers give a new window the keyboard however it opens (fluxbox), a moment
        // after they frame it.
        TRY_VERIFY2(fileManager.managerDone(), "the window manager done with the file manager's window");
        if (fileManagerTakesKeyboard) {
            QVERIFY2(XDesk::programSettles(m_sheet), "the X server never answered the program");
            fileManager.takeKeyboard();
            TRY_VERIFY2(XDesk::focus() == fileManager.id(), "the keyboard in the file manager");
        }
        // Back on the sheet, where the file manager took the keyboard (some window managers give a
        // new window the keyboard however it opens): a click beside the file manager's window.
        if (XDesk::focus() != m_sheet->winId()) {
            // Qt waits a moment for the keyboard to come back before it counts it gone; a click
            // meanwhile asks for nothing.
            TRY_VERIFY2(!m_sheet->isActiveWindow(), "the program to hear that the keyboard left the sheet");
            VERIFY_RAN(XDesk::clickBeside(m_sheet, {XDesk::frame(fileManager.id())}));
        }
        TRY_VERIFY2(XDesk::hasKeyboard(m_sheet), "the keyboard in the sheet");
        VERIFY_RAN(XDesk::typeKey("Escape"));
        TRY_VERIFY2(!m_sheet || !m_sheet->isVisible(), "the sheet closed");
        TRY_VERIFY2(
            XDesk::hasKeyboard(m_window.get()),
            qPrintable(QStringLiteral("the keyboard in the window under the sheet; the X server sends it "
                                      "to %1, the file manager being %2")
                           .arg(XDesk::focus(), 0, 16)
                           .arg(fileManager.id(), 0, 16)));
    }

private:
    // Opens the sheet over the main window and waits until it holds the keyboard.
    bool openSheet(const Opener& open) {
        m_sheet = open(*m_window, *m_store, m_ids);
        if (!m_sheet) {
            qWarning("the sheet did not open");
            return false;
        }
        if (!m_sheet->isVisible())
            m_sheet->open();
        if (!QTest::qWaitForWindowActive(m_sheet, windowMs)) {
            qWarning("the sheet never became the active window");
            return false;
        }
        const bool focused = QTest::qWaitFor(
            [this] {
                const QWidget* focus = QApplication::focusWidget();
                return focus && focus->window() == m_sheet;
            },
            windowMs);
        if (!focused) {
            qWarning("%s",
                     qPrintable(QStringLiteral("no field of the sheet has the keyboard: ") + keyboard()));
            return false;
        }
        // Where a field is on the screen is where Qt has the sheet, once it has heard where the
        // window manager put it.
        if (XDesk::onX() &&
            !QTest::qWaitFor(
                [this] { return XDesk::geometry(m_sheet->winId()) == m_sheet->windowHandle()->geometry(); },
                windowMs)) {
            qWarning("%s",
                     qPrintable(QStringLiteral("Qt never heard where the sheet is: ") + placeOf(*m_sheet)));
            return false;
        }
        return true;
    }

    std::optional<FreshDataDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MainWindow> m_window;
    QPointer<QDialog> m_sheet;
    Ids m_ids;
};

} // namespace SheetFocusTestFile

using SheetFocusTestFile::SheetFocusTest;
TAMREL_TEST(SheetFocusTest)
#include "SheetFocusTest.moc"
