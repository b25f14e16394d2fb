/*
 * Turns off the frame and both background fills, so the card shows through.
 */
#include "dashboard/gui/CardRowList.h"

CardRowList::CardRowList(QWidget* parent) : RowListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setFitsRows(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
}
