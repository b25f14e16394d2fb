/*
 * Answers tooltip events ahead of the widgets themselves, showing the widget's own tooltip first
 * and otherwise that of the item under the pointer. Returning true ends the event there; false
 * leaves it to Qt's usual handling.
 */
#include "ui/gui/PlainToolTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

QString PlainToolTips::asTyped(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

bool PlainToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* help = static_cast<QHelpEvent*>(event);
    if (!widget->toolTip().isEmpty()) {
        QToolTip::showText(help->globalPos(), asTyped(widget->toolTip()), widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
    // A list's row: the model's tooltip, when it has one; else the delegate's own.
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    // An item view's tooltip events arrive at its viewport, so the view is the parent, and the
    // event's position is already in the coordinates indexAt expects.
    if (!view || view->viewport() != widget)
        return false;
    const QModelIndex index = view->indexAt(help->pos());
    const QString tip = index.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), asTyped(tip), widget, view->visualRect(index));
    return true;
}
