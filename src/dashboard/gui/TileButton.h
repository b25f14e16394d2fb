#pragma once

#include <QAbstractButton>

class StatTile;

// A headline tile that is a button: the whole tile answers clicks, under the pointing hand.
class TileButton : public QAbstractButton {
    Q_OBJECT
public:
    // Takes the tile.
    explicit TileButton(StatTile* tile, QWidget* parent = nullptr);

    StatTile* tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatTile* m_tile;
};
