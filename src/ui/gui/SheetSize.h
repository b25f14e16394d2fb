#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Every dialog the program shows (its sheets, the alerts over them, the file dialogs) opens inside
// the screen's free area, the screen less its panels, with its window frame, title bar included:
// at the size it asks for where that area holds it framed; where it doesn't (a 1024 × 600 screen,
// a 1280 × 800 one less a panel), only as tall and as wide as the area less the frame, its form
// scrolling, never below its smallest size. It is placed so before it shows, with the frame of
// the window it opens over, and put inside again once the window manager has framed it. One
// object on the application (WidgetPolicy) sees each dialog as it shows, so none can leave it
// out. Left to Qt, a dialog taller than the free area is placed as if it had no frame, and the
// window manager pushes its title bar off the top of the screen or its buttons off the bottom.
class SheetSize : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Follows every dialog of the application from now on.
    explicit SheetSize(QObject* application);
    ~SheetSize() override;

    // `wanted` where `available` holds it framed by `frame`; else capped to the free area less the
    // frame, never below `minimum`.
    static QSize fitting(const QSize& wanted, const QRect& available, const QMargins& frame,
                         const QSize& minimum);
    // Where a window of `size` goes for its frame (`frame` round it) to lie inside `available`:
    // moved from `framePlace`, where the frame was to begin, no further than it must, the title bar
    // inside where the frame is the larger. The window's own place: the frame goes round it.
    static QRect placed(const QPoint& framePlace, const QSize& size, const QMargins& frame,
                        const QRect& available);
    // The frame the window manager gave `window`: none until it has framed it.
    static QMargins frameOf(const QWidget& window);
    // The event a window of the program's is sent once the window manager has framed it, or
    // changed its frame: a window it frames where it stands hears of no move.
    static QEvent::Type framed();

    // Sends framed(); and where the window manager tells a window of the program's it stands, has
    // Qt take where the X server has it instead.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sized and placed as it is about to show: its own frame when it has shown before, else that
    // of the window it opens over.
    static void place(QDialog* dialog);

    unsigned m_frameExtents = 0; // the X atom the window manager names a window's frame with
};
