/*
 * Brings the running program to chosen screens and saves them as PNG files, either one shot or a
 * series. Both ways first record the Tasks layout preference, then let show() change it and move
 * the navigation, wait on a timer for the screen to settle, and grab the widget. The recorded
 * layout is shared by the pending callbacks and written back just before the quit.
 */
#include "diagnostics/gui/ScreenCapture.h"

#include "diagnostics/core/LaunchSwitches.h"
#include "diagnostics/core/ScreenShots.h"
#include "diagnostics/gui/LaunchRunner.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "tasks/core/TaskLayout.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <memory>
#include <optional>

namespace ScreenCapture {

namespace {
QWidget* firstVisibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QDialog*>(widget))
            return widget;
    return nullptr;
}

// The Tasks layout as found, put back at the end: the text, or no key at all.
class SavedLayout {
public:
    SavedLayout() {
        const QSettings settings;
        // A missing key is kept apart from an empty value, so putBack() can remove a key that was
        // not there.
        if (settings.contains(QLatin1String(TaskLayouts::settingsKey)))
            m_value = settings.value(QLatin1String(TaskLayouts::settingsKey)).toString();
    }
    static void set(const QString& layout) {
        QSettings().setValue(QLatin1String(TaskLayouts::settingsKey), layout);
    }
    void putBack() const {
        QSettings settings;
        if (m_value)
            settings.setValue(QLatin1String(TaskLayouts::settingsKey), *m_value);
        else
            settings.remove(QLatin1String(TaskLayouts::settingsKey));
    }

private:
    std::optional<QString> m_value;
};

// Shows the shot's section, and its page `pageDelayMs` later.
void show(const LaunchContext& context, const ScreenShots::Shot& shot, int pageDelayMs) {
    // The preference is overwritten for each shot, whichever section it shows, so it has to be
    // recorded before the first call.
    SavedLayout::set(shot.tasksLayout);
    if (shot.throughOverview) {
        context.nav.setSelection(SidebarItem::dashboard);
        // The event loop runs between the two selections, so the dashboard is really left for the
        // target section. The shot's page is not used on this path.
        QTimer::singleShot(200, context.window,
                           [context, shot] { context.nav.setSelection(shot.selection); });
        return;
    }
    context.nav.setSelection(shot.selection);
    // The delay must stay below the caller's wait before the grab: 300 of 1200 ms leaves 900 for
    // the page to settle, 400 of 3500 leaves 3100.
    if (shot.page)
        QTimer::singleShot(pageDelayMs, context.window,
                           [context, shot] { context.nav.navigate(*shot.page); });
}

QWidget* openSheet(QWidget* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() &&
                                                           dialog->parentWidget() &&
                                                           dialog->parentWidget()->window() == window)
            return dialog;
    return nullptr;
}

void captureStoreShot(const LaunchContext& context, QWidget* window, const QString& path,
                      const std::shared_ptr<SavedLayout>& saved) {
    // An open sheet is a window of its own and would be absent from a grab of its parent, so it is
    // taken instead.
    QWidget* target = openSheet(window);
    if (!target)
        target = window;
    const QPixmap image = target->grab();
    if (image.isNull())
        context.sink(QStringLiteral("STORESHOT: capture returned nothing"));
    else
        image.save(path, "PNG");
    // The layout goes back even after a failed grab, and before the quit ends the process.
    saved->putBack();
    context.quit();
}

void runSnapshot(const LaunchContext& context, const QString& folder, const QList<ScreenShots::Shot>& shots,
                 int index, const std::shared_ptr<SavedLayout>& saved) {
    // An empty list ends here at once, with index 0 of size 0.
    if (index >= shots.size()) {
        saved->putBack();
        context.quit();
        return;
    }
    show(context, shots.at(index), 300);
    QTimer::singleShot(1200, context.window, [context, folder, shots, index, saved] {
        if (QWidget* window = firstVisibleWindow()) {
            auto* main = qobject_cast<QMainWindow*>(window);
            // With a central widget the image leaves out the main window's menu bar, toolbars and
            // docks.
            QWidget* content = main && main->centralWidget() ? main->centralWidget() : window;
            const QPixmap image = content->grab();
            if (!image.isNull())
                image.save(QDir(folder).filePath(shots.at(index).name + QStringLiteral(".png")), "PNG");
        }
        runSnapshot(context, folder, shots, index + 1, saved);
    });
}
} // namespace

void storeShot(const LaunchContext& context, const QString& screen, const QString& path, int attempt) {
    QWidget* window = firstVisibleWindow();
    if (!window) {
        if (attempt >= 20) {
            context.sink(QStringLiteral("STORESHOT: no visible window"));
            return;
        }
        QTimer::singleShot(
            300, qApp, [context, screen, path, attempt] { storeShot(context, screen, path, attempt + 1); });
        return;
    }
    const int width = LaunchSwitches::storeShotWidth(QProcessEnvironment::systemEnvironment());
    // A narrower shot than the window's usual least width is asked for on purpose.
    window->setMinimumSize(qMin(window->minimumWidth(), width), qMin(window->minimumHeight(), 800));
    // The minimum had to be lowered first, as resize() cannot go below it: a minimum of 1000 with
    // a width of 700 becomes 700, while one of 600 stays.
    window->resize(width, 800);
    if (const QScreen* best = QGuiApplication::primaryScreen()) {
        // The highest pixel ratio gives the sharpest grab: 800 units at ratio 2 make 1600 pixels.
        // On a tie the primary screen stays.
        for (const QScreen* screenOption : QGuiApplication::screens())
            if (screenOption->devicePixelRatio() > best->devicePixelRatio())
                best = screenOption;
        QRect frame = window->frameGeometry();
        frame.moveCenter(best->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->raise();
    window->activateWindow();

    auto saved = std::make_shared<SavedLayout>();
    show(context, ScreenShots::storeShot(screen, context.store.db()), 400);
    // The window is also the timer's context object, so the captured pointer is not used after the
    // window is destroyed.
    QTimer::singleShot(3500, window,
                       [context, window, path, saved] { captureStoreShot(context, window, path, saved); });
}

void snapshots(const LaunchContext& context, const QString& folder) {
    auto saved = std::make_shared<SavedLayout>();
    // Recorded on the line before, or this value would be the one put back at the end.
    SavedLayout::set(QStringLiteral("List"));
    const QList<ScreenShots::Shot> shots = ScreenShots::snapshots(context.store.db());
    QTimer::singleShot(1000, context.window,
                       [context, folder, shots, saved] { runSnapshot(context, folder, shots, 0, saved); });
}

} // namespace ScreenCapture
