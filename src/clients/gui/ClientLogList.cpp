/*
 * Holds the parts shared by tabs that show a log of texts above a composer. make() builds the
 * list, layOut() places it in the tab and returns the row for the input widgets, and showMenu()
 * answers a right-click. Nothing is kept between calls: the caller owns the connections and passes
 * in the list each time.
 */
#include "clients/gui/ClientLogList.h"

#include "clients/gui/TextRowDelegate.h"
#include "clients/gui/TextRowsModel.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

RowListView* ClientLogList::make(TextRowsModel* model, const QString& emptyHint, QWidget* parent) {
    auto* list = new RowListView(parent);
    // Wrapped texts give rows of different heights, so the list must not apply one row's size to
    // all.
    list->setUniformItemSizes(false);
    // Lays the rows out again when the list is resized, as a new width changes where the texts
    // wrap.
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setContentMargins(QMargins(16, 6, 16, 6));
    list->setItemDelegate(new TextRowDelegate(list));
    list->setModel(model);
    // With this policy the list only emits a signal; no menu appears until the caller connects it
    // to showMenu().
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setEmptyState(ClientLogList::emptyHint(emptyHint));
    return list;
}

QWidget* ClientLogList::emptyHint(const QString& text) {
    // Created without a parent, so the caller must hand it to something that takes it over.
    auto* hint = new QWidget;
    auto* column = new QVBoxLayout(hint);
    column->addWidget(new EmptyHint(text));
    // Takes up the spare height and so keeps the hint at the top.
    column->addStretch(1);
    return hint;
}

TextRowDelegate* ClientLogList::delegateOf(RowListView* list) {
    // Gives null if the list has a delegate of another type.
    return qobject_cast<TextRowDelegate*>(list->itemDelegate());
}

QWidget* ClientLogList::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QHBoxLayout* ClientLogList::layOut(QWidget* tab, RowListView* list) {
    // A widget takes only one layout, so the tab must not have one yet.
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list, 1);
    column->addWidget(divider(tab));
    auto* composer = new QHBoxLayout;
    composer->setContentsMargins(16, 12, 16, 12);
    // Added while still empty; the column then owns it, and the caller only fills it and must not
    // delete it.
    column->addLayout(composer);
    return composer;
}

void ClientLogList::showMenu(RowListView* list, const QPoint& at, const QString& deleteLabel,
                             const std::function<void(const QUuid&)>& remove) {
    // The position is in viewport coordinates, both for indexAt and for the mapping to the screen
    // below. A click beside the rows gives no menu.
    const QModelIndex index = list->indexAt(at);
    if (!index.isValid())
        return;
    // The id and text are copied before the menu opens, so both actions still work if the model
    // changes meanwhile.
    const QUuid id = index.data(TextRowsModel::IdRole).toUuid();
    const QString text = index.data(TextRowsModel::BodyRole).toString();
    QMenu menu(list);
    menu.addAction(QStringLiteral("Copy"), list, [text] { QApplication::clipboard()->setText(text); });
    menu.addAction(deleteLabel, list, [remove, id] { remove(id); });
    menu.exec(list->viewport()->mapToGlobal(at));
}

QString ClientLogList::when(const QDateTime& date) {
    // Converted before the date and time are split, as the day can differ: 23:30 UTC, seen two
    // hours further east, is 01:30 on the next day.
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}
