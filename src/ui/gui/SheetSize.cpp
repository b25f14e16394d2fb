#include "ui/gui/SheetSize.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

QMargins SheetSize::frameOf(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect frame = window.frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QSize SheetSize::fitting(const QSize& wanted, const QRect& available, const QMargins& frame,
                         const QSize& minimum) {
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    return {std::max(minimum.width(), std::min(wanted.width(), width)),
            std::max(minimum.height(), std::min(wanted.height(), height))};
}

void SheetSize::resize(QDialog* sheet, const QSize& wanted) {
    const QWidget* over = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    const QScreen* screen = over ? over->screen() : sheet->screen();
    if (!screen) {
        sheet->resize(wanted);
        return;
    }
    const QMargins frame = over && over->isVisible() ? frameOf(*over) : QMargins();
    sheet->resize(fitting(wanted, screen->availableGeometry(), frame, sheet->minimumSize()));
    new SheetSize(sheet);
}

SheetSize::SheetSize(QDialog* sheet) : QObject(sheet), m_sheet(sheet) {
    sheet->installEventFilter(this);
}

bool SheetSize::eventFilter(QObject* watched, QEvent* event) {
    // The window manager frames the sheet a moment after it shows, some only after a first move.
    if (watched == m_sheet && !m_settled &&
        (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_sheet->isVisible())
        fitSoon();
    return QObject::eventFilter(watched, event);
}

void SheetSize::fitSoon() {
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        fit();
    });
}

void SheetSize::fit() {
    const QScreen* screen = m_sheet->screen();
    if (!screen || !m_sheet->isVisible() || m_sheet->isMaximized() || m_sheet->isFullScreen())
        return;
    const QMargins frame = frameOf(*m_sheet);
    const QRect available = screen->availableGeometry();
    // Framed and inside, the sheet is the user's to move. Some window managers place it again
    // after framing it, so a framed sheet is put back inside a few times more.
    const bool known = !frame.isNull();
    // A window manager can frame the sheet, or change its frame, after the last move Qt hears of
    // (a busy one, fluxbox): looked at again for a second after it shows.
    if (m_looks < 10) {
        ++m_looks;
        QTimer::singleShot(100, this, [this] { fit(); });
    }
    if (available.contains(m_sheet->frameGeometry())) {
        m_settled = known;
        return;
    }
    // A window manager that keeps the sheet where it is isn't fought.
    if (known && ++m_framedFits > 4)
        return;
    const QSize fits = fitting(m_sheet->size(), available, frame, m_sheet->minimumSize());
    if (fits != m_sheet->size())
        m_sheet->resize(fits);
    const QRect framed = m_sheet->frameGeometry();
    m_sheet->move(std::clamp(framed.left(), available.left(),
                             std::max(available.left(), available.right() - framed.width() + 1)),
                  std::clamp(framed.top(), available.top(),
                             std::max(available.top(), available.bottom() - framed.height() + 1)));
}
