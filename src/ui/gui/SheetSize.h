#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// A sheet opens at the size it asks for where the screen's free area holds it with its window
// frame; where it doesn't (a 1280 × 800 screen less a panel), it opens only as tall and as wide as
// the free area less the frame, its form scrolling, and stands inside that area once the window
// manager has framed it. Left to Qt, a sheet taller than the free area is placed as if it had no
// frame below and a guessed one above, and the window manager pushes its title bar off the screen.
class SheetSize : public QObject {
    Q_OBJECT
public:
    // `wanted` where `available` holds it framed by `frame`; else capped to the free area less the
    // frame, never below `minimum`.
    static QSize fitting(const QSize& wanted, const QRect& available, const QMargins& frame,
                         const QSize& minimum);
    // Resizes `sheet` to `wanted` as above, on the screen of the window it opens over and with that
    // window's frame (the sheet's own is known only once shown), then fits it again with its own.
    static void resize(QDialog* sheet, const QSize& wanted);
    // The frame the window manager gave `window`: none until it has framed it.
    static QMargins frameOf(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SheetSize(QDialog* sheet);
    void fitSoon();
    void fit();

    QDialog* m_sheet;
    bool m_pending = false;
    bool m_settled = false;
    int m_framedFits = 0;
    int m_looks = 0;
};
