#pragma once

#include "ui/gui/RowListView.h"

// The rows of an Overview card: as tall as its rows, never scrolling itself (the page scrolls), on
// the card's own background, every row under the pointing hand.
class CardRowList : public RowListView {
    Q_OBJECT
public:
    explicit CardRowList(QWidget* parent = nullptr);
};
