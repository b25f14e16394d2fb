/*
 * Builds one project's expense page from the store: a row of money tiles, a clickable list and a
 * bottom bar that turns ticked rows into an invoice. Store changes arrive in one callback, which
 * refreshes the model and then the tiles; a change of ticks takes a shorter path that redoes only
 * the tick text, the invoice button and its menu. Row actions carry an id or index and look the
 * expense up again, so a row whose expense has gone leads to no action. Edits, billing and
 * deletion go through the store and come back as a change, not straight into the widgets.
 */
#include "expenses/gui/ProjectExpensesView.h"

#include "expenses/core/ExpenseBilling.h"
#include "expenses/core/ProjectExpenses.h"
#include "expenses/core/Suppliers.h"
#include "expenses/gui/ExpenseRowDelegate.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/ProjectExpensesModel.h"
#include "expenses/gui/ReceiptActions.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Divider.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int projectExpensesMargin = 16;
} // namespace

ProjectExpensesView::ProjectExpensesView(Store& store, const QUuid& projectId, NavModel* nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId), m_nav(nav) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_tileHost = new QWidget(this);
    auto* tiles = new QVBoxLayout(m_tileHost);
    tiles->setContentsMargins(projectExpensesMargin, projectExpensesMargin, projectExpensesMargin,
                              projectExpensesMargin);
    // A fixed vertical policy holds the tiles at their own height, so the list, added with stretch
    // 1, takes all the spare space.
    m_tileHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page->addWidget(m_tileHost);

    m_model = new ProjectExpensesModel(store, projectId, this);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(projectExpensesMargin, 4, projectExpensesMargin, 8));
    auto* delegate = new ExpenseRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    auto* hint = new EmptyHint(QStringLiteral("Log what you spend on this project, such as stock images, "
                                              "printing or travel, with a photo or PDF of "
                                              "the receipt or invoice. Rechargeable expenses can be added to "
                                              "an invoice, with a markup if you like."));
    auto* hintHost = new QWidget;
    auto* hintLayout = new QVBoxLayout(hintHost);
    hintLayout->setContentsMargins(projectExpensesMargin, 8, projectExpensesMargin, 0);
    hintLayout->addWidget(hint);
    // The stretch absorbs the spare height and keeps the hint at the top of the empty list.
    hintLayout->addStretch(1);
    m_list->setEmptyState(hintHost);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    page->addWidget(m_list, 1);
    connect(m_list, &QAbstractItemView::clicked, this, &ProjectExpensesView::rowClicked);
    // Mouse events of an item view arrive at its viewport, so the filter sits there. It sees the
    // release before the view turns it into clicked(), which carries an index but no position;
    // rowClicked() relies on the point noted here.
    m_list->viewport()->installEventFilter(this);
    connect(delegate, &ExpenseRowDelegate::triggered, this, &ProjectExpensesView::actionTriggered);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The requested point is already in viewport coordinates for a scroll area, so it serves
        // indexAt() unchanged and is mapped to the screen from the viewport, not from the list.
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = contextMenu(index.data(ProjectExpensesModel::IdRole).toUuid());
        // popup() returns at once, so the menu has to outlive this handler and delete itself;
        // otherwise each right click would leave another child menu on the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });

    page->addWidget(new Divider(this));
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(projectExpensesMargin, 10, projectExpensesMargin, 10);
    row->setSpacing(10);
    m_ticked = new QLabel(bottom);
    m_ticked->setTextFormat(Qt::PlainText);
    m_ticked->setFont(Theme::font(Theme::TextStyle::callout, font()));
    m_ticked->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_ticked, 1);
    m_add = new QPushButton(QStringLiteral("Add expense"), bottom);
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 14, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    // Without this, Enter could press the button when the view sits inside a dialog.
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &ProjectExpensesView::addExpense);
    row->addWidget(m_add);
    m_invoice = new QToolButton(bottom);
    m_invoice->setText(QStringLiteral("Invoice ticked expenses"));
    // The button has no action of its own: pressing it opens the menu straight away.
    m_invoice->setPopupMode(QToolButton::InstantPopup);
    m_invoiceMenu = new QMenu(m_invoice);
    m_invoice->setMenu(m_invoiceMenu);
    // The menu is also filled in refreshTicks(), but that can wait while the view is hidden.
    // Filling it again before it opens keeps the list of drafts current.
    connect(m_invoiceMenu, &QMenu::aboutToShow, this, &ProjectExpensesView::fillInvoiceMenu);
    row->addWidget(m_invoice);
    page->addWidget(bottom);

    // Out of sight the rows and the totals wait, and catch up when shown.
    ShownChanges::takeOver(store, m_model);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) {
        // The model goes first because refresh() ends in refreshTicks(), which reads the model's
        // chosen ids.
        m_model->refresh();
        refresh();
    });
    connect(m_model, &ProjectExpensesModel::chosenChanged, this, &ProjectExpensesView::refreshTicks);
    // The connections above answer later changes only, so the first fill is made by hand.
    refresh();
}

// Gives a copy of the expense as it is stored now, or nothing when it isn't found. Callers test
// the result, because an id held by a row or a menu can outlast its expense.
std::optional<Expense> ProjectExpensesView::expense(const QUuid& id) const {
    return Suppliers::expense(m_store.db(), m_projectId, id);
}

// Becomes null by itself once the sheet is destroyed, since the member is a QPointer.
ExpenseSheet* ProjectExpensesView::sheet() const {
    return m_sheet.data();
}

// Recomputes the figures from the stored expenses; a project missing from the store counts as one
// with no expenses. The middle tile is tinted amber while anything is unbilled: an unbilledCount
// of 2 gives the tint, 0 gives none. Each call replaces the tiles, so pointers taken from tiles()
// hold only until the next refresh.
void ProjectExpensesView::refresh() {
    const Database& db = m_store.db();
    const Project* project = db.projects.byId(m_projectId);
    const QList<Expense> expenses = project ? project->expenseList() : QList<Expense>();
    const ProjectExpenses::Figures figures = ProjectExpenses::figures(db, expenses);
    const QString currency = db.settings.currencyCode;

    // The tiles are made again: their subtitles and tint follow the figures.
    m_tiles = {new StatTile(QStringLiteral("Spent"), Fmt::money(figures.spent, currency), std::nullopt,
                            ProjectExpenses::spentSubtitle(db, figures)),
               new StatTile(QStringLiteral("To recharge"), Fmt::money(figures.toRecharge, currency),
                            std::nullopt, ProjectExpenses::toRechargeSubtitle(db, figures),
                            figures.unbilledCount > 0
                                ? std::optional<QColor>(Theme::status(StatusColor::amber, palette()))
                                : std::nullopt),
               new StatTile(QStringLiteral("Recharged"), Fmt::money(figures.recharged, currency))};
    QLayout* layout = m_tileHost->layout();
    // The old row has to leave before the new one is added, or tile rows would stack up in this
    // vertical layout.
    Ui::clearLayout(layout);
    QList<QWidget*> widgets(m_tiles.begin(), m_tiles.end());
    QWidget* tileRow = Ui::tileRow(widgets, m_tileHost);
    tileRow->layout()->setSpacing(12);
    layout->addWidget(tileRow);
    refreshTicks();
}

// Matches the model's chosen ids with the project's present expenses in list order, so the text
// and the button follow what is stored. With nothing ticked the button is disabled.
void ProjectExpensesView::refreshTicks() {
    const Database& db = m_store.db();
    const Project* project = db.projects.byId(m_projectId);
    const QList<Expense> ticked = ProjectExpenses::ticked(
        ProjectExpenses::listOrder(project ? project->expenseList() : QList<Expense>()), m_model->chosen());
    m_ticked->setText(ProjectExpenses::tickedText(db, ticked));
    m_invoice->setEnabled(!ticked.isEmpty());
    fillInvoiceMenu();
}

void ProjectExpensesView::fillInvoiceMenu() {
    m_invoiceMenu->clear();
    // An empty optional tells bill() to make a new invoice. This entry is present even without
    // drafts; with two drafts the menu holds it, a separator and two "Add to draft" entries.
    m_invoiceMenu->addAction(QStringLiteral("New draft invoice"), this, [this] { bill(std::nullopt); });
    const QList<Invoice> drafts = ExpenseBilling::projectDrafts(m_store.db(), m_projectId);
    if (drafts.isEmpty())
        return;
    m_invoiceMenu->addSeparator();
    for (const Invoice& draft : drafts) {
        // The id is copied because the action runs after this function has returned and the local
        // list of drafts is gone.
        const QUuid id = draft.id;
        m_invoiceMenu->addAction(QStringLiteral("Add to draft ") + draft.number, this,
                                 [this, id] { bill(id); });
    }
}

void ProjectExpensesView::addExpense() {
    edit(QUuid());
}

// A null id means a new expense, which is how addExpense() calls this. An id that is set but no
// longer found opens nothing, rather than a blank sheet that would look like a new expense.
void ProjectExpensesView::edit(const QUuid& expenseId) {
    const std::optional<Expense> stored = expenseId.isNull() ? std::nullopt : expense(expenseId);
    if (!expenseId.isNull() && !stored)
        return;
    // One sheet at a time: a sheet still open is closed before m_sheet is pointed at the next.
    if (m_sheet)
        m_sheet->close();
    m_sheet = new ExpenseSheet(m_store, m_projectId, stored.value_or(Expense::create()), window());
    m_sheet->open();
}

void ProjectExpensesView::bill(const std::optional<QUuid>& into) {
    const auto invoice = ExpenseBilling::invoiceExpenses(m_store, m_projectId, m_model->chosen(), into);
    // On failure the ticks stay as they were, so the same choice can be billed again. Only a
    // successful billing clears them and opens the invoice.
    if (!invoice)
        return;
    m_model->setChosen({});
    openInvoice(invoice->id);
}

void ProjectExpensesView::remove(const QUuid& expenseId) {
    if (!Ui::confirm(this, QStringLiteral("Delete this expense?"),
                     QStringLiteral("Its receipt or invoice is moved to the Trash."),
                     QStringLiteral("Delete")))
        return;
    ProjectExpenses::remove(m_store, m_projectId, expenseId);
    QSet<QUuid> chosen = m_model->chosen();
    // The set is a copy, and remove() is true only if the id was in it. Deleting one of three
    // ticked expenses hands back the other two; deleting an unticked one leaves the model's choice
    // alone.
    if (chosen.remove(expenseId))
        m_model->setChosen(chosen);
}

void ProjectExpensesView::openInvoice(const QUuid& invoiceId) {
    if (m_nav)
        m_nav->navigate(Route::invoice(invoiceId));
    Q_EMIT invoiceOpened(invoiceId);
}

// Only observes: the base class returns false, so the view still gets the event. The point is kept
// in viewport coordinates, the same ones the action rectangles use.
bool ProjectExpensesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease)
        m_released = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

// A click on the tick box or receipt control also counts as a click on its row, so the release
// point decides which was meant; those two are handled in actionTriggered().
void ProjectExpensesView::rowClicked(const QModelIndex& index) {
    // A click on the tick box or the receipt control is theirs alone.
    for (const int action : {ExpenseRowDelegate::tick, ExpenseRowDelegate::receipt})
        if (m_list->action(index, action).rect.contains(m_released))
            return;
    const auto found = expense(index.data(ProjectExpensesModel::IdRole).toUuid());
    if (!found)
        return;
    // An expense that is already on an invoice leads to that invoice; only an unbilled one opens
    // for editing.
    if (found->invoiceId)
        openInvoice(*found->invoiceId);
    else
        edit(found->id);
}

void ProjectExpensesView::actionTriggered(const QModelIndex& index, int action) {
    const auto found = expense(index.data(ProjectExpensesModel::IdRole).toUuid());
    if (!found)
        return;
    if (action == ExpenseRowDelegate::tick) {
        // A tick on an expense that can't be billed is ignored. An accepted one goes to the model,
        // whose chosenChanged signal leads back to refreshTicks().
        if (ExpenseBilling::isBillable(*found))
            m_model->toggle(found->id);
    } else if (action == ExpenseRowDelegate::receipt) {
        if (found->receipt)
            ReceiptActions::open(m_store, m_projectId, *found->receipt);
        else
            ReceiptActions::attachTo(window(), m_store, m_projectId, found->id);
    }
}

// The result is never null: an expense that can't be found gives an empty menu. It belongs to the
// view, and the caller decides when it is deleted.
QMenu* ProjectExpensesView::contextMenu(const QUuid& expenseId) {
    auto* menu = new QMenu(this);
    const auto found = expense(expenseId);
    if (!found)
        return menu;
    // The actions run after this function returns, so they capture copies of the ids and the file,
    // not references into the local expense.
    const QUuid id = found->id;
    // Edit and Delete are offered only while the expense is on no invoice; after that their place
    // is taken by the way to the invoice.
    if (!found->invoiceId) {
        menu->addAction(QStringLiteral("Edit\u2026"), this, [this, id] { edit(id); });
        menu->addAction(QStringLiteral("Delete"), this, [this, id] { remove(id); });
    } else {
        const QUuid invoiceId = *found->invoiceId;
        menu->addAction(ProjectExpenses::openInvoiceText(m_store.db(), *found), this,
                        [this, invoiceId] { openInvoice(invoiceId); });
    }
    menu->addSeparator();
    if (found->receipt) {
        const ProjectFile file = *found->receipt;
        menu->addAction(QStringLiteral("Open receipt or invoice"), this,
                        [this, file] { ReceiptActions::open(m_store, m_projectId, file); });
    }
    menu->addAction(found->receipt ? QStringLiteral("Replace receipt or invoice\u2026")
                                   : QStringLiteral("Attach receipt or invoice\u2026"),
                    this, [this, id] { ReceiptActions::attachTo(window(), m_store, m_projectId, id); });
    return menu;
}
