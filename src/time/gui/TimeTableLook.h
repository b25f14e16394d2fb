#pragma once

#include <QList>

class QTableView;
class QWidget;

// The look of the time-entry tables (the Time screen's and a project's Time tab): no grid or
// selection, alternating rows of one fixed height, columns of fixed width (0: stretched).
namespace TimeTableLook {
void apply(QTableView* table, const QList<int>& columnWidths);
// The table as a screen's body: in a box that keeps it the page's 16 pixels off the window's
// edges, as the other screens' lists are, so its last column doesn't touch the right edge.
QWidget* inPageMargins(QTableView* table);
} // namespace TimeTableLook
