#pragma once

#include <QAbstractItemView>
#include <QImage>
#include <QTest>

// Moving through a list with the keyboard as a user does: the focus in the list, Down pressed
// twice. Whether the first Down left a current row that looks other than the same row once the
// second Down has moved on.
inline bool downMarksTheCurrentRow(QAbstractItemView* list) {
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return false;
    const QRect rect = list->visualRect(current);
    const QImage marked = list->viewport()->grab(rect).toImage();
    QTest::keyClick(list, Qt::Key_Down);
    if (list->currentIndex().row() != current.row() + 1)
        return false;
    return list->viewport()->grab(rect).toImage() != marked;
}
