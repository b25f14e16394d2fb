/*
 * Supplies the expense row's texts, flags and ticks from the store. Each change of the store makes
 * refresh() reread the project and put its expenses into the base list, while data() computes
 * every role on request from the record and the current database. The ticks live apart from the
 * records as a set of ids, which setChosen() and toggle() change and announce.
 */
#include "expenses/gui/ProjectExpensesModel.h"

#include "expenses/core/ExpenseBilling.h"
#include "expenses/core/ProjectExpenses.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"

ProjectExpensesModel::ProjectExpensesModel(Store& store, const QUuid& projectId, QObject* parent)
    : RecordListModel(parent), m_store(store), m_projectId(projectId) {
    connect(&store, &Store::changed, this, &ProjectExpensesModel::refresh);
    refresh();
}

void ProjectExpensesModel::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    // A project that is no longer in the store gives an empty list. The chosen ids are left alone,
    // so ticks survive a reread and may name expenses that have no row.
    const QList<Expense> list =
        project ? ProjectExpenses::listOrder(project->expenseList()) : QList<Expense>();
    setRecords(RecordList<Expense>(list), [](const Expense& e) { return e.id; });
    // Invoice numbers, supplier names and the markup live outside the rows.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void ProjectExpensesModel::setChosen(const QSet<QUuid>& chosen) {
    m_chosen = chosen;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    Q_EMIT chosenChanged();
}

void ProjectExpensesModel::toggle(const QUuid& id) {
    // remove() reports whether the id was there, so one call unticks a chosen id and otherwise the
    // id is added.
    if (!m_chosen.remove(id))
        m_chosen.insert(id);
    // An id without a row still changes the set and is announced; only the repaint is skipped.
    if (const int row = rowOf(id); row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT chosenChanged();
}

int ProjectExpensesModel::rowOf(const QUuid& id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (record(row).id == id)
            return row;
    return -1;
}

QVariant ProjectExpensesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Database& db = m_store.db();
    const Expense& expense = record(index.row());
    // An invoice outranks the recharge flag: an expense with an invoice id is billed even when
    // rechargeable is false.
    const Status status = expense.invoiceId ? billed : expense.rechargeable ? toRecharge : notRecharged;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole:
        return ProjectExpenses::title(expense);
    case DetailRole:
        return ProjectExpenses::detailLine(db, expense);
    case CostRole:
        return Fmt::money(expense.cost, db.settings.currencyCode);
    case VatPaidRole:
        return ProjectExpenses::vatPaidText(db, expense);
    case StatusRole:
        return int(status);
    case StatusTextRole:
        if (status == billed)
            return ProjectExpenses::invoiceLinkText(db, expense);
        if (status == notRecharged)
            return QStringLiteral("Not recharged");
        return expense.treatment == ExpenseVATTreatment::disbursement ? QStringLiteral("Disbursement")
                                                                      : QStringLiteral("To recharge");
    case ChargeRole:
        // Empty for billed and not recharged expenses, so a charge appears only while it is still
        // to be made.
        return status == toRecharge
                   ? QStringLiteral("Charge ") +
                         Fmt::money(expense.chargeNet(db.studio.expenseMarkup), db.settings.currencyCode)
                   : QString();
    case ReceiptRole:
        return expense.receipt ? expense.receipt->name : QString();
    case ShowsReceiptRole:
        // An invoiced expense shows the control even without a receipt; ReceiptRole is then empty,
        // which the row delegate turns into the attach link.
        return expense.receipt.has_value() || expense.invoiceId.has_value();
    case TickableRole:
        return ExpenseBilling::isBillable(expense);
    case Qt::CheckStateRole:
        return m_chosen.contains(expense.id) ? Qt::Checked : Qt::Unchecked;
    case TickHelpRole:
        return ProjectExpenses::tickHelp(expense);
    case IdRole:
        return expense.id;
    default:
        return {};
    }
}
