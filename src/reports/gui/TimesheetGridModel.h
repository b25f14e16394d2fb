#pragma once

#include "reports/core/Timesheet.h"
#include "reports/gui/KeyedRowsModel.h"

// The Timesheets grid: a row per project, then the total row; columns "Project", one per day or
// week, and "Total". A new span or number of columns resets it (the columns themselves change);
// otherwise rows come and go as projects gain or lose time in the period.
class TimesheetGridModel : public KeyedRowsModel<TimesheetRow> {
    Q_OBJECT
public:
    enum Role { ClientRole = Qt::UserRole + 1, IsTotalRole, HoursRole };

    using KeyedRowsModel::KeyedRowsModel;

    void setSheet(const Timesheet& sheet);
    const Timesheet& sheet() const { return m_sheet; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Width of the day or week columns, of the total column; the project column takes the rest.
    static int periodColumnWidth(TimesheetSpan span) { return span == TimesheetSpan::week ? 64 : 96; }
    static constexpr int totalColumnWidth = 72;

private:
    Timesheet m_sheet;
};
