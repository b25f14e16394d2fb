#pragma once

#include "model/core/RecordListModel.h"
#include "model/core/TaskItem.h"
#include "model/core/TimeEntry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QUuid>

class Store;

// A project's time entries for its Time tab, newest first (equal dates keep their order):
// date, task, note, hours, billing and the edit button's column. A change to the project moves,
// adds or repaints rows; one to tasks or invoices repaints the columns that name them.
class ProjectTimeModel : public RecordListModel<TimeEntry, QAbstractTableModel> {
    Q_OBJECT
public:
    enum Column { date, task, note, hours, billing, edit, columnCount_ };
    enum Role { IdRole = Qt::UserRole + 1 };

    ProjectTimeModel(Store& store, const QUuid& projectId, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    static int width(Column column); // 0: flexible

    // "Logged 12h 30m · unbilled 2h 00m": every entry, and the billable ones on no invoice.
    QString totals() const;
    // The billable time on no invoice, in hours.
    double unbilledHours() const;

    // The estimates box over done tasks that have an estimate and no time: "2 completed tasks
    // have an estimate but no time logged" and "Log all estimates as time (3h 00m)".
    static QString estimatesHeadline(const QList<TaskItem>& tasks);
    static QString logAllText(const QList<TaskItem>& tasks);

Q_SIGNALS:
    void refreshed(); // the rows, their texts or the totals may have changed

private:
    void storeChanged();
    void refresh();

    Store& m_store;
    QUuid m_projectId;
};
