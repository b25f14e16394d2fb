/*
 * Shades a window and holds back its input while the store is busy. Each busyChanged signal leads
 * to follow(), which takes over the store's text, shows or hides the cover and switches an
 * application-wide event filter along with it. That filter swallows input meant for the window or
 * the objects under it, but not for the cover or for other windows. A second filter, on the window
 * itself, stays in place so the cover follows every resize.
 */
#include "ui/gui/BusyCover.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"
#include "store/core/Store.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

namespace {

// A small turning arc.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(18, 18);
        m_timer.setInterval(80);
        // Twelve steps of 30 degrees, 80 ms apart, make one turn in 0.96 seconds.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(Theme::separator(palette()), 2.5));
        painter.drawEllipse(box);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles anticlockwise in sixteenths of a degree, so the minus sign makes
        // the arc turn clockwise.
        painter.drawArc(box, -m_angle * 16, 100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// The rounded panel on the window's own background.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Theme::paintRounded(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10,
                            Theme::withOpacity(palette().color(QPalette::Window), 0.96),
                            Theme::separator(palette()));
    }
};

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyCover::BusyCover(Store& store, QWidget* window) : QWidget(window), m_store(store), m_window(window) {
    // The filter lets the cover's own events through, so mouse events it leaves unhandled must not
    // pass on to the window.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    auto* centre = new QHBoxLayout(this);
    centre->setAlignment(Qt::AlignCenter);
    m_panel = new Panel(this);
    auto* row = new QHBoxLayout(m_panel);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(12);
    row->addWidget(new Spinner(m_panel), 0, Qt::AlignVCenter);
    m_text = new FitLabel(QString(), m_panel);
    m_text->setMaxLines(2);
    m_text->setMaximumWidth(360);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    centre->addWidget(m_panel);

    window->installEventFilter(this);
    connect(&store, &Store::busyChanged, this, &BusyCover::follow);
    // The signal tells only of changes, so a store that is already busy needs this first call.
    follow();
}

BusyCover::~BusyCover() {
    setBlocking(false);
}

QString BusyCover::text() const {
    return m_text->text();
}

void BusyCover::follow() {
    const auto& busy = m_store.busy();
    m_text->setText(busy.value_or(QString()));
    setGeometry(m_window->rect());
    setVisible(busy.has_value());
    setBlocking(busy.has_value());
    if (busy) {
        raise();
        // Takes the keyboard from the field beneath. A key the cover ignores climbs to the window,
        // where the filter stops it.
        setFocus(Qt::OtherFocusReason);
    }
}

void BusyCover::setBlocking(bool blocking) {
    if (blocking == m_blocking)
        return;
    m_blocking = blocking;
    if (blocking)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool BusyCover::beneath(QObject* object) const {
    // Menu and window shortcuts arrive at their action or shortcut object, not at a widget.
    for (QObject* o = object; o; o = o->parent()) {
        // Tested before the window: the cover is the window's child, so its own chain would reach
        // the window too.
        if (o == this)
            return false;
        if (o == m_window)
            return true;
        // A dialog may have the window as its parent; meeting the dialog first ends the climb, so
        // it stays usable.
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() && o != m_window)
            return false;
    }
    return false;
}

bool BusyCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        setGeometry(m_window->rect());
    if (m_blocking && watched != this && isInput(event->type()) && beneath(watched)) {
        // Returning true isn't enough: an accepted ShortcutOverride keeps the key from being
        // matched as a shortcut, and the key press that follows is swallowed here in turn.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BusyCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 64));
}

void BusyCover::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
