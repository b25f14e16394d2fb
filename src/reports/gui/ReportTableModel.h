#pragma once

#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"
#include "reports/gui/KeyedRowsModel.h"

// The rows of the Reports screen's table, in the report's order; nothing sorts or selects.
class ReportTableModel : public KeyedRowsModel<ReportRow> {
    Q_OBJECT
public:
    enum Column { name, hours, billable, expenses, invoiced, profit, margin, columnCount_ };

    using KeyedRowsModel::KeyedRowsModel;

    // Shows a new report; the first column's title follows the grouping.
    void setReport(const QList<ReportRow>& rows, ReportGrouping grouping, const QString& homeCurrency);

    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columnCount_;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Fixed widths; 0 for the column that takes the rest.
    static int width(Column column, bool otherCurrencies);

private:
    ReportGrouping m_grouping = ReportGrouping::projects;
    QString m_home;
};
