/*
 * Filters events for the whole application and acts on undo and redo keys sent to widgets of one
 * window. Each key is handled in two steps: its ShortcutOverride is accepted first, then the key
 * press that follows triggers the matching action. Other events and other windows pass through
 * untouched.
 */
#include "app/gui/UndoShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
// Drops flags such as the keypad's, so the exact comparisons below still match; Ctrl+Alt+Z matches
// neither test.
Qt::KeyboardModifiers plain(const QKeyEvent& event) {
    return event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}
} // namespace

UndoShortcuts::UndoShortcuts(QWidget* window, QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent), m_window(window), m_undo(undo), m_redo(redo) {
    qApp->installEventFilter(this);
}

bool UndoShortcuts::isUndoKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Z && plain(event) == Qt::ControlModifier;
}

bool UndoShortcuts::isRedoKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Z && plain(event) == (Qt::ControlModifier | Qt::ShiftModifier)) ||
           (event.key() == Qt::Key_Y && plain(event) == Qt::ControlModifier);
}

bool UndoShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_window || widget->window() != m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = isUndoKey(*key);
    if (!undo && !isRedoKey(*key))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key for the focused widget, so it arrives below as a key press whatever
        // the widget would have done with it.
        event->accept();
        return true;
    }
    // The press is consumed even when the action is gone or disabled, so a focused text field
    // never runs its own undo instead.
    QAction* action = undo ? m_undo.data() : m_redo.data();
    if (action && action->isEnabled())
        action->trigger();
    else
        QApplication::beep();
    return true;
}
