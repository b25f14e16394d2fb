#include "clients/gui/ClientLogList.h"

#include "clients/gui/TextRowDelegate.h"
#include "clients/gui/TextRowsModel.h"
#include "ui/gui/RowListView.h"

#include <QDateTime>
#include <QLocale>

RowListView* ClientLogList::make(TextRowsModel* model, QWidget* emptyState, QWidget* parent) {
    auto* list = new RowListView(parent);
    list->setUniformItemSizes(false);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setContentMargins(QMargins(16, 6, 16, 6));
    list->setItemDelegate(new TextRowDelegate(list));
    list->setModel(model);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setEmptyState(emptyState);
    return list;
}

QString ClientLogList::when(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

TextRowDelegate* ClientLogList::delegateOf(RowListView* list) {
    return qobject_cast<TextRowDelegate*>(list->itemDelegate());
}
