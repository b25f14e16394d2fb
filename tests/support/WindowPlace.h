#pragma once

#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

// Where `window` stands, its frame included (Qt's reading of it unless `frame` is given), and the
// free area of its screen: for a failure's message.
inline QString windowPlace(const QWidget& window, QRect frame = {}) {
    if (frame.isNull())
        frame = window.frameGeometry();
    const QRect free = window.screen()->availableGeometry();
    return QStringLiteral("framed %1 × %2 at %3, %4 in %5 × %6 at %7, %8")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(free.width())
        .arg(free.height())
        .arg(free.x())
        .arg(free.y());
}
