#pragma once

#include <QList>

class QTableView;

// The look of the time-entry tables (the Time screen's and a project's Time tab): no grid or
// selection, alternating rows of one fixed height, columns of fixed width (0: stretched).
namespace TimeTableLook {
void apply(QTableView* table, const QList<int>& columnWidths);
} // namespace TimeTableLook
