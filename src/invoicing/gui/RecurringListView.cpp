/*
 * Shows recurring invoices as a list and turns clicks, buttons and the row menu into navigation or
 * store changes. The view keeps no templates itself: actions pass an id to RecurringTemplates or
 * Bin, and store changes come back through ShownChanges to refresh the model. Opening a row and
 * adding a template both end in a navigation to that template's route.
 */
#include "invoicing/gui/RecurringListView.h"

#include "invoicing/core/RecurringListModel.h"
#include "invoicing/core/RecurringTemplates.h"
#include "invoicing/gui/RecurringRowDelegate.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "nav/core/NavModel.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

RecurringListView::RecurringListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    m_add = new AddButton(QStringLiteral("New recurring invoice"), this);
    connect(m_add, &QToolButton::clicked, this, &RecurringListView::addTemplate);
    ListScreenFrame frame(this, QStringLiteral("Recurring invoices"), m_add);
    auto* createDue = new QPushButton(QStringLiteral("Create due invoices"), this);
    createDue->setToolTip(QStringLiteral("Create any recurring invoices that are due"));
    Ui::handCursor(createDue);
    connect(createDue, &QPushButton::clicked, this, [this] { createDueInvoices(); });
    m_createDue = createDue;
    frame.addToBar(createDue, Qt::AlignVCenter);

    m_model = new RecurringListModel(store, this);
    m_list = frame.addList();
    m_list->setModel(m_model);
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    // The menu's actions only change the store; it is this handler that brings the change into the
    // rows.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { m_model->storeChanged(); });
    m_list->setItemDelegate(new RecurringRowDelegate(m_list));
    m_list->setEmptyState(new EmptyListState(
        QStringLiteral("No recurring invoices"), QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral(
            "Set up monthly, quarterly or yearly invoices for retainers and subscriptions. Drafts are "
            "created automatically on each date.")));
    Ui::handCursor(m_list->viewport());
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_nav.navigate(Route::recurring(index.data(RecurringListModel::IdRole).toUuid()));
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const QModelIndex index = m_list->indexAt(point);
        // A right click below the last row hits no item, so no menu opens.
        if (!index.isValid())
            return;
        QMenu* menu = menuFor(index.data(RecurringListModel::IdRole).toUuid());
        // The menu is a child of this view, so without this flag each right click would leave one
        // more menu alive until the view goes. popup returns at once, so the menu can't be deleted
        // here.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(point));
    });
}

void RecurringListView::addTemplate() {
    m_nav.navigate(Route::recurring(RecurringTemplates::addNew(m_store)));
}

QString RecurringListView::createDueInvoices() {
    // The generation has run before the box opens, so closing the box can't cancel it.
    const QString message = RecurringTemplates::createDueInvoices(m_store, Clock::now());
    QMessageBox box(this);
    // Plain text shows angle brackets in the message as they are instead of reading them as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    Ui::wholeTexts(box);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return message;
}

QMenu* RecurringListView::menuFor(const QUuid& id) {
    auto* menu = new QMenu(this);
    // An id that isn't found gives null and ends up as "Resume". The actions capture the id, not
    // this pointer, because they run later, when the store may have changed.
    const RecurringInvoice* tmpl = m_store.db().recurring.byId(id);
    const bool active = tmpl && tmpl->active;
    // The new state is fixed when the menu is built: an active template shows "Pause" and passes
    // false, a paused one shows "Resume" and passes true.
    menu->addAction(active ? QStringLiteral("Pause") : QStringLiteral("Resume"), this,
                    [this, id, active] { RecurringTemplates::setActive(m_store, id, !active); });
    menu->addAction(QStringLiteral("Delete"), this, [this, id] { Bin::binRecurring(m_store, id); });
    return menu;
}
