#include "ui/gui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {
bool turnsUnderTheWheel(QObject* object) {
    return qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QComboBox*>(object);
}
} // namespace

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && turnsUnderTheWheel(watched)) {
        // The wheel would otherwise hand such a field the focus on its way past.
        auto* field = static_cast<QWidget*>(watched);
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel || !turnsUnderTheWheel(watched) ||
        static_cast<QWidget*>(watched)->hasFocus())
        return false;
    // Not delivered, and not accepted: the application hands the wheel on to the parent.
    event->ignore();
    return true;
}
