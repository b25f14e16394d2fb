#include "dashboard/gui/CardRowList.h"

CardRowList::CardRowList(QWidget* parent) : RowListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CardRowList::setModel(QAbstractItemModel* model) {
    RowListView::setModel(model);
    if (!model)
        return;
    const auto resized = [this] { updateGeometry(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, resized);
    connect(model, &QAbstractItemModel::rowsRemoved, this, resized);
    connect(model, &QAbstractItemModel::modelReset, this, resized);
}

QSize CardRowList::sizeHint() const {
    int height = 0;
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        height += sizeHintForRow(row);
    return {RowListView::sizeHint().width(), height + 2 * frameWidth()};
}

QSize CardRowList::minimumSizeHint() const {
    return {0, sizeHint().height()};
}
