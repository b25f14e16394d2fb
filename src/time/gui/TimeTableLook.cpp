/*
 * Sets up a table view for reading rather than for editing or selecting cells, and can wrap it in
 * a box with side margins.
 */
#include "time/gui/TimeTableLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>

void TimeTableLook::apply(QTableView* table, const QList<int>& columnWidths) {
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    // Fixed row heights: 50,000 rows never measure their contents.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Text height plus 12 pixels: a 16-pixel font gives rows of 28. It is worked out once, from
    // the font the table has now.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 12);
    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // The columns must exist by now, so the table needs its model before apply(). Widths of {90,
    // 0, 60} fix the first and last columns and let the middle one take the rest.
    for (int c = 0; c < columnWidths.size(); ++c) {
        const int width = columnWidths[c];
        header->setSectionResizeMode(c, width > 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (width > 0)
            header->resizeSection(c, width);
    }
}

QWidget* TimeTableLook::inPageMargins(QTableView* table) {
    // The box takes over the table's present parent, which must be read before addWidget() moves
    // the table into the box.
    auto* box = new QWidget(table->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(table);
    return box;
}
