#pragma once

#include "app/gui/LongTimerDialog.h"
#include "documents/gui/FollowUpAlerts.h"

#include "store/core/Store.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class BusyCover;
class ContentView;
class NavModel;
class QActionGroup;
#include <QDialog>
class Store;

// The program's one window: the content view for the Store, the menus, the busy cover, the
// store-driven sheets and the hooks into the application's life.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds a sheet for the window; the window opens it and clears the store's flag when it closes.
    using SheetFactory = std::function<QDialog*(Store& store, QWidget* parent)>;

    explicit MainWindow(Store& store, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* content() const { return m_content; }
    NavModel& nav() const { return *m_nav; }
    BusyCover* busyCover() const { return m_busy; }
    // Menu commands by object name ("undo", "redo", "saveNow", "newInvoice", …).
    QAction* command(const QString& name) const;

    // Where the restore and setup sheets plug in once they exist.
    void setRestoreSheet(SheetFactory factory);
    void setSetupSheet(SheetFactory factory);

    // The work done each time the application becomes active.
    void becameActive();

    // The smallest the window's content can be made.
    static constexpr QSize smallest{1180, 640};
    // The first size of the window's content: 1280 × 800, or less so that the window with its
    // `frame` fits in `available` (the screen less its panels).
    static QSize firstSize(const QRect& available, const QMargins& frame);
    // The smallest size, or less on a screen whose free area less the frame is smaller, so that
    // the whole window can stand on it.
    static QSize smallestSize(const QRect& available, const QMargins& frame);
    // Whether the window is fitted to the screen at all: a stand-in screen too small for the
    // smallest window (the offscreen platform's) is not.
    static bool fitsScreen(const QRect& available, const QMargins& frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Gives every dialog the Quit command, so Ctrl+Q quits while a sheet is open too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Until the window manager's frame is known (or the user takes over), each move or resize
    // fits the window on its screen again.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    // Brings the first window inside its screen's free area, at its first size for the frame it
    // has once that is known.
    void fitOnScreen();
    // The command-line diagnostics, once, as the window first shows.
    void runLaunchSwitches();
    void refreshHistory();
    void refreshAppearanceChecks();
    void presentSheet(bool wanted, const SheetFactory& factory, QPointer<QDialog>& shown,
                      const std::function<void(bool)>& setFlag);
    QAction* addCommand(QMenu* menu, const QString& name, const QString& title,
                        const QKeySequence& shortcut = {});

    Store& m_store;
    NavModel* m_nav;
    ContentView* m_content;
    BusyCover* m_busy;
    LongTimerDialog m_longTimer;
    FollowUpAlerts m_followUps{this};
    std::unique_ptr<ImportQuestion> m_importQuestion;
    QActionGroup* m_appearance = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    SheetFactory m_restoreFactory;
    SheetFactory m_setupFactory;
    QPointer<QDialog> m_restoreSheet;
    QPointer<QDialog> m_setupSheet;
    bool m_shownOnce = false;
    QSize m_guessedSize;         // the first size, made before the frame was known
    bool m_frameSettled = false; // the frame is known, or the user has taken over the window
};
