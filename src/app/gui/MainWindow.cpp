#include "app/gui/MainWindow.h"

#include "app/gui/AppLinks.h"
#include "app/gui/AppQuit.h"
#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/UndoShortcuts.h"
#include "nav/core/NavModel.h"

#include "diagnostics/core/LaunchSwitches.h"
#include "diagnostics/core/StudioTest.h"
#include "diagnostics/core/VaultTest.h"
#include "diagnostics/gui/LaunchRunner.h"
#include "integrations/core/CalendarSync.h"
#include "integrations/core/Reminders.h"
#include "invoicing/core/Recurring.h"
#include "nav/core/NewKind.h"
#include "security/core/Keyring.h"
#include "security/core/LegacyPasswords.h"
#include "security/core/LoginVault.h"
#include "settings/core/TamrelTeams.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "store/core/Backups.h"
#include "store/core/ImportQuestion.h"
#include "store/core/Store.h"
#include "store/gui/BackupPanels.h"
#include "store/gui/RestoreBackupSheet.h"
#include "ui/core/Opener.h"
#include "ui/gui/BusyCover.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/SheetSize.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
// The orderly quit the program made; none in a window made alone.
void quitProgram() {
    if (AppQuit* quit = AppQuit::current())
        quit->now();
}

// "Replace all current data?" with "Replace" first and "Cancel"; true only for "Replace".
class ImportAlert : public ImportQuestion {
public:
    explicit ImportAlert(QWidget* window) : m_window(window) {}
    bool confirmImport(const QString& message, const QString& informativeText) override {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tamrel Studio"), message, QMessageBox::NoButton,
                        m_window);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(informativeText);
        Ui::wholeTexts(box);
        QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(replace);
        box.exec();
        return box.clickedButton() == replace;
    }

private:
    QWidget* m_window;
};
} // namespace

MainWindow::MainWindow(Store& store, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_nav(new NavModel(this)), m_longTimer(this) {
    setWindowTitle(QStringLiteral("Tamrel Studio"));
    // The frame isn't known before the window is shown: room for a usual title bar, corrected once shown.
    const QMargins guessed(0, 40, 0, 0);
    if (const QScreen* shown = screen(); shown && fitsScreen(shown->availableGeometry(), guessed)) {
        setMinimumSize(smallestSize(shown->availableGeometry(), guessed));
        resize(firstSize(shown->availableGeometry(), guessed));
    } else {
        setMinimumSize(smallest);
        resize(1280, 800);
    }
    m_guessedSize = size();
    qApp->installEventFilter(this);
    // Whatever brings the window forward brings its sheets with it, the keyboard in the topmost.
    new ModalFront(this);

    m_content = new ContentView(store, *m_nav, this);
    setCentralWidget(m_content);
    buildMenus();

    m_busy = new BusyCover(store, this);
    m_restoreFactory = [](Store& s, QWidget* parent) -> QDialog* {
        return new RestoreBackupSheet(
            s, [&s](const AutoBackup& backup) { return Backups::restore(s, backup); }, parent);
    };
    m_setupFactory = [](Store& s, QWidget* parent) -> QDialog* { return new FirstRunSetupSheet(s, parent); };
    m_importQuestion = std::make_unique<ImportAlert>(this);
    m_store.setImportQuestion(m_importQuestion.get());

    m_store.setLongTimerQuestion(&m_longTimer);
    // Undo and redo first end the editing of the focused field, so its text is committed.
    m_store.setEndEditing([] {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    });

    connect(&m_store, &Store::showRestoreChanged, this, [this] {
        presentSheet(m_store.showRestore(), m_restoreFactory, m_restoreSheet,
                     [this](bool on) { m_store.setShowRestore(on); });
    });
    connect(&m_store, &Store::showSetupChanged, this, [this] {
        presentSheet(m_store.showSetup(), m_setupFactory, m_setupSheet,
                     [this](bool on) { m_store.setShowSetup(on); });
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            becameActive();
    });
    connect(&m_store, &Store::changed, this, [this] {
        CalendarSync::shared().scheduleSync(m_store);
        Reminders::shared().schedule(m_store);
    });
    // A clicked notification brings the window forward and opens what it names.
    Reminders& reminders = Reminders::shared();
    connect(&reminders, &Reminders::raiseRequested, this, [this] { ModalFront::bringForward(this); });
    connect(&reminders, &Reminders::pendingRouteChanged, this, [this] {
        if (const std::optional<QString> route = Reminders::shared().takePendingRoute())
            m_nav->openRoute(*route, m_store.db());
    });
}

MainWindow::~MainWindow() {
    m_store.setLongTimerQuestion(nullptr);
    m_store.setImportQuestion(nullptr);
    m_store.setEndEditing({});
}

QAction* MainWindow::command(const QString& name) const {
    return findChild<QAction*>(name);
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& name, const QString& title,
                                const QKeySequence& shortcut) {
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    for (NewKind kind : allCases<NewKind>()) {
        const QString name = QStringLiteral("new") + NewKinds::title(kind).mid(4);
        QAction* action =
            addCommand(file, name, NewKinds::title(kind) + QChar(0x2026), NewKinds::shortcut(kind));
        connect(action, &QAction::triggered, this, [this, kind] { m_content->newItem(kind); });
    }
    file->addSeparator();
    QAction* quit = addCommand(file, QStringLiteral("quit"), QStringLiteral("Quit Tamrel Studio"),
                               QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { quitProgram(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo =
        addCommand(edit, QStringLiteral("undo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = addCommand(edit, QStringLiteral("redo"), QStringLiteral("Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo, &QAction::triggered, this, [this] { m_store.undo(); });
    connect(redo, &QAction::triggered, this, [this] { m_store.redo(); });
    connect(&m_store, &Store::historyChanged, this, &MainWindow::refreshHistory);
    connect(&m_store, &Store::beeped, this, [] { QApplication::beep(); });
    new UndoShortcuts(this, undo, redo, this);
    m_undo = undo;
    m_redo = redo;
    refreshHistory();
    edit->addSeparator();
    QAction* search = addCommand(edit, QStringLiteral("search"), QStringLiteral("Search Everything…"),
                                 QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(search, &QAction::triggered, this, [this] { m_content->openSearch(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* appearance = view->addMenu(QStringLiteral("Appearance"));
    m_appearance = new QActionGroup(this);
    // Not exclusive: an unknown stored text checks none of the three.
    m_appearance->setExclusive(false);
    for (AppTheme theme : allCases<AppTheme>()) {
        QAction* action =
            addCommand(appearance, QStringLiteral("appearance.") + rawValue(theme), AppThemes::label(theme));
        action->setCheckable(true);
        action->setData(rawValue(theme));
        m_appearance->addAction(action);
        connect(action, &QAction::triggered, this,
                [theme] { Appearance::shared().setStored(rawValue(theme)); });
    }
    connect(&Appearance::shared(), &Appearance::changed, this, &MainWindow::refreshAppearanceChecks);
    refreshAppearanceChecks();

    QMenu* data = menuBar()->addMenu(QStringLiteral("&Data"));
    QAction* save = addCommand(data, QStringLiteral("saveNow"), QStringLiteral("Save Now"),
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { m_store.saveNow(); });
    data->addSeparator();
    connect(addCommand(data, QStringLiteral("exportBackup"), QStringLiteral("Export Backup…")),
            &QAction::triggered, this, [this] { BackupPanels::exportBackup(m_store, this); });
    connect(addCommand(data, QStringLiteral("importBackup"), QStringLiteral("Import Backup…")),
            &QAction::triggered, this, [this] { BackupPanels::importBackup(m_store, this); });
    QAction* restore =
        addCommand(data, QStringLiteral("restoreBackup"), QStringLiteral("Restore from Automatic Backup…"));
    connect(restore, &QAction::triggered, this, [this] { m_store.setShowRestore(true); });
    data->addSeparator();
    QAction* folder = addCommand(data, QStringLiteral("showDataFolder"), QStringLiteral("Show Data Folder"));
    connect(folder, &QAction::triggered, this, [this] { showInFolder(m_store, m_store.dbPath()); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* guide = addCommand(help, QStringLiteral("help"), QStringLiteral("Tamrel Studio Help"),
                                QKeySequence(Qt::Key_F1));
    connect(guide, &QAction::triggered, this, [this] { Ui::openURLString(this, m_store, AppLinks::help); });
    QAction* teams = addCommand(help, QStringLiteral("teams"), QStringLiteral("Tamrel for teams…"));
    connect(teams, &QAction::triggered, this,
            [this] { Opener::open(m_store, QUrl(QLatin1String(TamrelTeams::url))); });
}

void MainWindow::refreshHistory() {
    // Kept rather than looked up: every edit comes here, and a lookup walks the whole window.
    m_undo->setEnabled(m_store.canUndo());
    m_redo->setEnabled(m_store.canRedo());
}

void MainWindow::refreshAppearanceChecks() {
    const QString stored = Appearance::shared().stored();
    for (QAction* action : m_appearance->actions())
        action->setChecked(action->data().toString() == stored);
}

void MainWindow::setRestoreSheet(SheetFactory factory) {
    m_restoreFactory = std::move(factory);
}

void MainWindow::setSetupSheet(SheetFactory factory) {
    m_setupFactory = std::move(factory);
    if (m_store.showSetup() && m_shownOnce)
        presentSheet(true, m_setupFactory, m_setupSheet, [this](bool on) { m_store.setShowSetup(on); });
}

void MainWindow::presentSheet(bool wanted, const SheetFactory& factory, QPointer<QDialog>& shown,
                              const std::function<void(bool)>& setFlag) {
    if (!wanted) {
        if (shown)
            shown->close();
        return;
    }
    if (shown)
        return;
    QDialog* sheet = factory ? factory(m_store, this) : nullptr;
    if (!sheet) {
        // No sheet to show yet: leave the flag clear so the command can be used again.
        setFlag(false);
        return;
    }
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [setFlag] { setFlag(false); });
    shown = sheet;
    sheet->open();
}

void MainWindow::becameActive() {
    Recurring::generateInvoices(m_store, Clock::now());
    Reminders::shared().check(m_store);
    m_followUps.ask(m_store);
}

QSize MainWindow::smallestSize(const QRect& available, const QMargins& frame) {
    return smallest.boundedTo(available.size().shrunkBy(frame)).expandedTo({0, 0});
}

namespace {
// The offscreen platform's screen stands in for none (800 × 800 unless told): a window there keeps
// the sizes it asks for, as pictures and tests of it expect.
bool standInScreen() {
    return QGuiApplication::platformName() == u"offscreen";
}
} // namespace

bool MainWindow::fitsScreen(const QRect& available, const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    return !standInScreen() || (room.width() >= smallest.width() && room.height() >= smallest.height());
}

QSize MainWindow::firstSize(const QRect& available, const QMargins& frame) {
    return QSize(1280, 800).boundedTo(available.size().shrunkBy(frame)).expandedTo({0, 0});
}

void MainWindow::fitOnScreen() {
    const QScreen* shown = screen();
    if (!shown || isMaximized() || isFullScreen())
        return;
    const QRect available = shown->availableGeometry();
    const QMargins margins = SheetSize::frameOf(*this);
    // A window manager frames the window a moment after it shows, some only after a first look.
    if (!margins.isNull())
        m_frameSettled = true;
    if (!fitsScreen(available, margins))
        return;
    // A screen narrower or lower than the smallest window takes one as small as it holds.
    setMinimumSize(smallestSize(available, margins));
    // The first size was made for a guessed frame: with the frame known, it takes the size that fits.
    QSize fitted;
    if (size() == m_guessedSize)
        fitted = firstSize(available, margins);
    else if (!available.contains(geometry().marginsAdded(margins)))
        fitted = size().boundedTo(firstSize(available, margins)).expandedTo(minimumSize());
    else
        return;
    // Until the window manager has framed it, where it goes is the window manager's.
    if (margins.isNull()) {
        resize(fitted);
        return;
    }
    // Inside the free area, the title bar first where even the smallest window is too large.
    setGeometry(SheetSize::placed(geometry().topLeft() - QPoint(margins.left(), margins.top()), fitted,
                                  margins, available));
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (m_shownOnce && !m_frameSettled)
        QTimer::singleShot(0, this, &MainWindow::fitOnScreen);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_shownOnce && !m_frameSettled)
        QTimer::singleShot(0, this, &MainWindow::fitOnScreen);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // From the event loop, by when the window manager has given the window its frame.
    QTimer::singleShot(0, this, &MainWindow::fitOnScreen);
    CalendarSync::shared().syncNow(m_store);
    // A diagnostic switch keeps the reminders from starting, unless they only write to the log.
    const QStringList arguments = QApplication::arguments().mid(1);
    const bool diagnostic = std::any_of(arguments.begin(), arguments.end(),
                                        [](const QString& argument) { return argument.startsWith(u"--"); });
    if (!diagnostic || Reminders::shared().logOnly())
        Reminders::shared().start(m_store);
    if (m_store.showSetup())
        presentSheet(true, m_setupFactory, m_setupSheet, [this](bool on) { m_store.setShowSetup(on); });
    // From the event loop, so a diagnostic that ends the run can end it.
    QTimer::singleShot(0, this, &MainWindow::runLaunchSwitches);
}

void MainWindow::runLaunchSwitches() {
    // The move of older encrypted passwords into the keyring is the dispatcher's second step: the
    // PDF writer ends the run before it, and the vault self-test makes the move itself.
    const auto migrateLegacy = [this] { LegacyPasswords::shared().migrate(m_store, LoginVault::clients()); };
    const auto vaultTest = [this] {
        return VaultTest::run(m_store, DiagnosticLines::standardError(),
                              QProcessEnvironment::systemEnvironment(), Keyring::system(),
                              LoginVault::clients(), LegacyPasswords::shared());
    };
    Store& store = m_store;
    const auto studioTest = [&store] {
        StudioTest::run(store, DiagnosticLines::standardError(), QProcessEnvironment::systemEnvironment());
        quitProgram();
    };
    const LaunchContext context{m_store,     *m_nav,        this,      DiagnosticLines::standardError(),
                                quitProgram, migrateLegacy, vaultTest, studioTest};
    LaunchRunner::run(
        LaunchSwitches::plan(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment()),
        context);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Once the user works in the program, where the window stands is theirs.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        m_frameSettled = true;
    // Framed, the window doesn't always move: the window manager's frame goes round it where it is.
    if (watched == this && event->type() == SheetSize::framed() && m_shownOnce && !m_frameSettled)
        QTimer::singleShot(0, this, &MainWindow::fitOnScreen);
    // A window-modal sheet blocks the window's own shortcuts; the action added to the sheet
    // answers Ctrl+Q there (adding it twice keeps one).
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QDialog*>(watched))
            if (QAction* quit = command(QStringLiteral("quit")))
                dialog->addAction(quit);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window quits the program the way the Quit command does (typed passwords and
    // the workspace saved first); the quit closes the window itself once it has agreed.
    if (AppQuit* quit = AppQuit::current(); quit && !quit->isQuitting()) {
        event->ignore();
        quit->now();
        return;
    }
    event->accept();
}
