/*
 * Attaches to a table view and turns its double-clicks and right-clicks into work on the store's
 * time entries. Rows are turned into entry ids at once through the id role, and everything after
 * that works on ids, so a menu left open stays right when the rows move. Opening an entry goes
 * through edit(), which looks it up afresh and shows either the sheet or, for time locked by an
 * invoice, an alert.
 */
#include "time/gui/TimeTableActions.h"

#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "time/core/TimeEntries.h"
#include "time/core/TimeEntryDraft.h"
#include "time/gui/TimeEntrySheet.h"
#include "ui/gui/Ui.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>

TimeTableActions::TimeTableActions(Store& store, NavModel* nav, QAbstractItemView* view, int idRole)
    : QObject(view), m_store(store), m_nav(nav), m_view(view), m_idRole(idRole) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &TimeTableActions::contextMenu);
    // The double-clicked cell can be in any column, so the model has to answer the id role for
    // each of them.
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { edit(index.data(m_idRole).toUuid()); });
}

void TimeTableActions::edit(const QUuid& id) {
    const auto found = TimeEntries::timeEntry(m_store.db(), id);
    if (!found)
        return;
    if (const Invoice* invoice = TimeEntries::lockingInvoice(m_store.db(), found->entry)) {
        // Shown after the current event is handled, like any alert asked for from a click.
        const QUuid invoiceId = invoice->id;
        // Only the id is carried over to the next turn, because the invoice may be gone by then;
        // showLockedAlert() looks it up again. With this object as context, the call is dropped if
        // the table goes first.
        QTimer::singleShot(0, this, [this, invoiceId] { showLockedAlert(invoiceId); });
        return;
    }
    // One sheet at a time. m_sheet turns null by itself when the closed sheet is deleted, which
    // lets the next edit through.
    if (m_sheet)
        return;
    m_sheet = new TimeEntrySheet(m_store, TimeEntryDraft::forEdit(found->projectId, found->entry), m_view->window());
    m_sheet->open();
}

void TimeTableActions::showLockedAlert(const QUuid& invoiceId) {
    const Invoice* invoice = m_store.db().invoices.byId(invoiceId);
    if (!invoice)
        return;
    // The alert comes first in the condition, so it is shown even without a NavModel. m_nav is
    // read after the answer, when a model destroyed in the meantime is already null.
    if (Ui::confirm(m_view->window(), TimeEntries::lockedMessage(*invoice), TimeEntries::lockedInfo(),
                    QStringLiteral("Open Invoice")) &&
        m_nav)
        m_nav->navigate(Route::invoice(invoiceId));
}

QMenu* TimeTableActions::menu(const QSet<QUuid>& ids, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const TimeEntries::MenuState state = TimeEntries::menuState(m_store.db(), ids);
    if (state.edit) {
        // Takes the set's first id, so state.edit must imply a set that isn't empty. "Edit" is
        // left out when it doesn't apply, while the two actions below stay visible but disabled.
        const QUuid id = *ids.cbegin();
        menu->addAction(QStringLiteral("Edit\u2026"), this, [this, id] { edit(id); });
    }
    QAction* toggle = menu->addAction(QStringLiteral("Toggle billable"), this,
                                      [this, ids] { TimeEntries::toggleBillable(m_store, ids); });
    toggle->setEnabled(state.toggle);
    QAction* remove =
        menu->addAction(QStringLiteral("Delete"), this, [this, ids] { TimeEntries::deleteTime(m_store, ids); });
    remove->setEnabled(state.remove);
    return menu;
}

void TimeTableActions::contextMenu(const QPoint& pos) {
    const QModelIndex under = m_view->indexAt(pos);
    if (!under.isValid())
        return;
    // A table with a selection hands over the selected rows when the pointer is on one of them.
    QSet<QUuid> ids;
    const QItemSelectionModel* selection = m_view->selectionModel();
    if (m_view->selectionMode() != QAbstractItemView::NoSelection && selection &&
        selection->isRowSelected(under.row(), under.parent())) {
        for (const QModelIndex& row : selection->selectedRows())
            ids.insert(row.data(m_idRole).toUuid());
    } else {
        // With rows 2 to 4 selected, a right-click on row 7 acts on row 7 alone.
        ids.insert(under.data(m_idRole).toUuid());
    }
    QMenu* shown = menu(ids, m_view);
    // popup() returns at once, so the menu has to delete itself on closing. Otherwise each
    // right-click would leave one more menu behind as a child of the view.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(m_view->viewport()->mapToGlobal(pos));
}

TimeEntrySheet* TimeTableActions::sheet() const {
    return m_sheet;
}
