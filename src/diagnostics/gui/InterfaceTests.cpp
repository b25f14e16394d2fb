/*
 * Drives the main window with synthetic clicks and a shortcut, reporting through the context's
 * sink. The click test is a chain of timers: runClick finds the target, logs what lies there,
 * delivers the click and schedules report, which a second later logs the navigation state and
 * starts the next click or quits. Targets are looked up in the live widget tree, with the plan's
 * fixed points as the fallback. The context travels by value because each timer outlives the call
 * that set it.
 */
#include "diagnostics/gui/InterfaceTests.h"

#include "diagnostics/gui/LaunchRunner.h"
#include "nav/core/NavModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>

QT_BEGIN_NAMESPACE
// Qt's own way to offer a key to the shortcuts, as a key press from the system would (QtTest uses it).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace InterfaceTests {

namespace {
// The point counts from the window's top left corner and serves when no matching widget is found.
// The log flips y to count from the bottom, so 126 in a window 800 high is written as 674.0.
struct Click {
    QString label;
    double x;
    double y;
    QString sidebarTitle; // empty: the first row of the list on show
};

const QList<Click>& clickPlan() {
    static const QList<Click> plan{
        {QStringLiteral("Clients"), 70, 126, QStringLiteral("Clients")},
        {QStringLiteral("first client row"), 340, 85, {}},
        {QStringLiteral("Projects"), 70, 156, QStringLiteral("Projects")},
        {QStringLiteral("first project row"), 340, 85, {}},
        {QStringLiteral("Invoices"), 70, 302, QStringLiteral("Invoices")},
        {QStringLiteral("first invoice row"), 340, 85, {}},
    };
    return plan;
}

// Dialogs are passed over so that an open sheet is not taken for the main window.
QWidget* firstVisibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QDialog*>(widget))
            return widget;
    return nullptr;
}

QString selectionText(const NavModel& nav) {
    return nav.selection() ? rawValue(*nav.selection()) : QStringLiteral("nil");
}

// Where the click lands in this window's layout: on the same target as the plan's point, the
// sidebar row or the first row of the list in the detail column.
QPoint targetPoint(QWidget* window, const Click& click) {
    if (!click.sidebarTitle.isEmpty()) {
        // The sidebar is the leftmost column; a page may have a tab of the same name further right.
        std::optional<QPoint> best;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text() != click.sidebarTitle)
                continue;
            const QPoint point = button->mapTo(window, button->rect().center());
            if (!best || point.x() < best->x())
                best = point;
        }
        if (best)
            return *best;
    } else {
        std::optional<QPoint> best;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
                continue;
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            const QRect rect = view->visualRect(first);
            // A first row scrolled out of the viewport cannot be hit, so its view is passed over.
            if (!rect.isValid() || !view->viewport()->rect().intersects(rect))
                continue;
            const QPoint point = view->viewport()->mapTo(window, rect.center());
            // The topmost row wins, then the leftmost at the same height: (340, 85) beats (200,
            // 120), and (100, 85) beats both.
            if (!best || point.y() < best->y() || (point.y() == best->y() && point.x() < best->x()))
                best = point;
        }
        if (best)
            return *best;
    }
    return QPoint(int(click.x), int(click.y));
}

// Declared ahead because runClick and report lead to each other.
void runClick(LaunchContext context, int index);

void report(LaunchContext context, int index) {
    const Click& click = clickPlan().at(index);
    context.sink(QStringLiteral("CLICK %1: selection = %2, depth = %3")
                     .arg(click.label, selectionText(context.nav))
                     .arg(context.nav.path().size()));
    if (index + 1 < clickPlan().size())
        runClick(context, index + 1);
    else
        context.quit();
}

void runClick(LaunchContext context, int index) {
    QWidget* window = firstVisibleWindow();
    if (!window)
        return;
    const Click& click = clickPlan().at(index);
    const QPoint point = targetPoint(window, click);
    QWidget* hit = window->childAt(point);
    context.sink(QStringLiteral("HIT %1 at %2: %3")
                     .arg(click.label, pointText(click.x, window->height() - click.y),
                          classChain(hit).join(QStringLiteral(" < "))));
    // childAt gives the innermost widget, often a view's viewport, so the walk goes up to the
    // nearest item view. The values are read before the click is delivered: the selected row is
    // the one left from before, or -1 for none.
    for (QWidget* up = hit; up; up = up->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(up);
        if (!view)
            continue;
        const QPoint inView = view->viewport()->mapFrom(window, point);
        const QModelIndexList selected =
            view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
        context.sink(QStringLiteral("  table row %1 of %2, selected %3")
                         .arg(view->indexAt(inView).row())
                         .arg(view->model() ? view->model()->rowCount(view->rootIndex()) : 0)
                         .arg(selected.isEmpty() ? -1 : selected.first().row()));
        break;
    }
    QWidget* target = hit ? hit : window;
    const QPointF local = target->mapFrom(window, point);
    const QPointF global = window->mapToGlobal(point);
    // The release waits in the queue behind the press, which is handled at once.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, point, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMouseEvent press(QEvent::MouseButtonPress, local, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent leaves ownership here, so the press can live on the stack; the posted release has
    // to be on the heap because the queue deletes it. Posting it first also lets it arrive if the
    // press handler runs an event loop of its own.
    QCoreApplication::sendEvent(target, &press);
    // The wait lets the posted release and other queued work run before the state is read. The
    // timer is dropped if the window is destroyed first.
    QTimer::singleShot(1000, context.window, [context, index] { report(context, index); });
}
} // namespace

QString pointText(double x, double y) {
    const auto number = [](double value) {
        // Seventeen significant digits let a double be read back unchanged. Whole numbers gain
        // ".0", so 70 becomes "70.0"; text with a point or an exponent stays as it is.
        QString text = QString::number(value, 'g', 17);
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += QStringLiteral(".0");
        return text;
    };
    return QStringLiteral("(") + number(x) + QStringLiteral(", ") + number(y) + QStringLiteral(")");
}

QStringList classChain(const QWidget* widget) {
    QStringList names;
    for (const QWidget* up = widget; up && names.size() < 6; up = up->parentWidget())
        names.append(QString::fromLatin1(up->metaObject()->className()));
    return names;
}

void startClickTest(const LaunchContext& context) {
    QTimer::singleShot(1500, context.window, [context] {
        context.sink(QStringLiteral("START: selection = ") + selectionText(context.nav));
        runClick(context, 0);
    });
}

void quitCheck(const LaunchContext& context) {
    // Windows with a sheet on them, however many sheets are stacked there.
    QSet<QWidget*> withSheets;
    // Two modal dialogs parented to one window put it in the set once; modeless dialogs and those
    // without a parent don't count. The count is logged before the key is offered, since a
    // shortcut may close dialogs.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() &&
                                                           dialog->windowModality() != Qt::NonModal &&
                                                           dialog->parentWidget())
            withSheets.insert(dialog->parentWidget()->window());
    context.sink(QStringLiteral("QUIT: sheets open = %1").arg(withSheets.size()));
    QWidget* key = QApplication::activeWindow();
    // Focus widget, then active window, then the context's window: the key has a receiver even
    // when the program has no focus.
    QObject* receiver = QApplication::focusWidget();
    if (!receiver)
        receiver = key ? key : context.window;
    // This tries the shortcut stage alone; no key press event is sent afterwards, whatever the
    // result.
    const bool handled = qt_sendShortcutOverrideEvent(receiver, 0, Qt::Key_Q, Qt::ControlModifier,
                                                      QStringLiteral("q"), false, 1);
    context.sink(QStringLiteral("QUIT: \u2318Q handled = ") +
                 (handled ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace InterfaceTests
