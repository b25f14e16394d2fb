#pragma once

#include "nav/core/Route.h"
#include "model/core/RecordListModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <utility>

struct Database;
struct DashboardFigures;

// A row of the deadlines, overdue invoices or waiting-on-clients card: its texts and the page it
// opens. Which texts a card fills is told beside each field.
struct DashboardRow {
    QUuid id; // unique in its card: the milestone, invoice or project
    Route route;
    QString lead;      // deadline: the date ("4 Mar 2026"); invoice: its number; waiting: project name
    QString text;      // deadline: the label; invoice and waiting: the client's name or "No client"
    QString badge;     // invoice: "12d late"; waiting: "3 items"
    QString amount;    // invoice: the balance in its currency
    bool past = false; // deadline: its day is before today

    enum Role { IdRole = Qt::UserRole + 1, LeadRole, TextRole, BadgeRole, AmountRole, PastRole };
    static QVariant roleData(const DashboardRow& row, int role);

    friend bool operator==(const DashboardRow&, const DashboardRow&) = default;
};

// The rows of the three text cards, at most as many as each shows.
namespace DashboardRows {

QList<DashboardRow> deadlines(const DashboardFigures& figures, const QDateTime& now);
QList<DashboardRow> overdue(const Database& db, const DashboardFigures& figures, const QDateTime& now);
QList<DashboardRow> waiting(const Database& db, const DashboardFigures& figures);

// The interface strings with a number: "See all 9", "12d late", "3 items".
QString seeAll(qint64 count);
QString late(qint64 days);
QString items(qint64 count);

} // namespace DashboardRows

// The rows of one card, handed in at each refresh: rows that come, go or change are told as such.
// Every row is told changed too, as its texts may name records that changed (a renamed client).
template <class T> class CardRowsModel : public RecordListModel<T> {
public:
    using Roles = std::function<QVariant(const T& row, int role)>;

    using RecordListModel<T>::RecordListModel;

    void setRows(const RecordList<T>& rows, Roles roles) {
        m_roles = std::move(roles);
        this->setRecords(rows, [](const T& row) { return row.id; });
        if (this->rowCount() > 0)
            Q_EMIT this->dataChanged(this->index(0), this->index(this->rowCount() - 1));
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!m_roles || !this->checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                                     QAbstractItemModel::CheckIndexOption::ParentIsInvalid))
            return {};
        return m_roles(this->record(index.row()), role);
    }

private:
    Roles m_roles;
};
