#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

// Makes Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y undo and redo the workspace in `window` even while a
// text field has the focus (text fields would otherwise take the keys for their own undo).
class UndoShortcuts : public QObject {
    Q_OBJECT
public:
    UndoShortcuts(QWidget* window, QAction* undo, QAction* redo, QObject* parent = nullptr);

    static bool isUndoKey(const QKeyEvent& event);
    static bool isRedoKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QAction> m_undo;
    QPointer<QAction> m_redo;
};
