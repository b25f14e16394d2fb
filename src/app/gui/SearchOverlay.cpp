#include "app/gui/SearchOverlay.h"

#include "dashboard/gui/SearchPalette.h"
#include "nav/core/NavModel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

SearchOverlay::SearchOverlay(Store& store, NavModel& nav, SearchService& search,
                             std::function<void(const SearchHit&)> open, QWidget* window)
    : QWidget(window), m_store(store), m_nav(nav), m_search(search), m_open(std::move(open)),
      m_window(window) {
    hide();
    m_fading = new QVariantAnimation(this);
    m_fading->setDuration(fadeMs);
    m_fading->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fading, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFade(value.toDouble()); });
    connect(m_fading, &QVariantAnimation::finished, this, &SearchOverlay::fadeEnded);
    window->installEventFilter(this);
    connect(&m_nav, &NavModel::searchingChanged, this, &SearchOverlay::follow);
    follow();
}

SearchPalette* SearchOverlay::searchPalette() const {
    return m_palette;
}

double SearchOverlay::opacity() const {
    return isVisible() ? m_opacity : 0;
}

void SearchOverlay::fadeTo(double opacity) {
    m_fading->stop();
    m_fading->setStartValue(m_opacity);
    m_fading->setEndValue(opacity);
    m_fading->start();
}

QRect SearchOverlay::shadowed() const {
    const SearchPalette* palette = m_palette ? m_palette.data() : m_closing.data();
    if (!palette)
        return {};
    return palette->geometry().adjusted(-13, -13, 13, 8 + 13);
}

void SearchOverlay::setFade(double opacity) {
    m_opacity = opacity;
    SearchPalette* shown = m_palette ? m_palette.data() : m_closing.data();
    if (!shown)
        return;
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect())) {
        fade->setOpacity(opacity);
        // Faded in, the palette paints itself straight onto the window.
        fade->setEnabled(opacity < 1);
    }
    // Only the palette's place changes while it fades, not the window under the backdrop.
    update(shadowed());
}

void SearchOverlay::fadeEnded() {
    if (m_opacity > 0)
        return;
    hide();
    if (m_closing)
        m_closing->deleteLater();
    m_closing = nullptr;
}

void SearchOverlay::follow() {
    if (!m_nav.searching()) {
        if (!m_palette)
            return;
        // The closed palette fades out with the backdrop; clicks already reach the window.
        m_closing = m_palette;
        m_palette = nullptr;
        m_closing->setEnabled(false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The backdrop goes with the overlay once the palette has faded out.
        fadeTo(0);
        return;
    }
    if (m_palette)
        return;
    // Opened again while the last one fades: that one goes now, the new one starts empty.
    if (m_closing)
        m_closing->deleteLater();
    m_closing = nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    SearchPalette::Handlers handlers{m_open, [this] { m_nav.setSearching(false); }, parent()};
    m_palette = new SearchPalette(m_store, m_search, std::move(handlers), QString(), this);
    // Its fade is the one effect in its tree (Qt paints no effect inside another); its shadow is
    // drawn here, under it.
    auto* fade = new QGraphicsOpacityEffect(m_palette);
    fade->setOpacity(m_opacity);
    m_palette->setGraphicsEffect(fade);
    m_palette->installEventFilter(this);
    setGeometry(m_window->rect());
    place();
    raise();
    show();
    update(); // the backdrop, at once
    m_palette->show();
    m_palette->field()->setFocus(Qt::OtherFocusReason);
    fadeTo(1);
}

void SearchOverlay::place() {
    if (m_palette)
        m_palette->move((width() - m_palette->width()) / 2, topGap);
}

bool SearchOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
        place();
    }
    if (m_palette && watched == m_palette &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // Its shadow where it was and where it is: the rest of the window stays as it was.
        const QRect before = shadowed();
        place();
        QRect was = before;
        if (event->type() == QEvent::Resize)
            was.setSize(was.size() - m_palette->size() + static_cast<QResizeEvent*>(event)->oldSize());
        update(QRegion(was).united(shadowed()));
    }
    return QWidget::eventFilter(watched, event);
}

void SearchOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 46)); // black at 18 %
    // The palette's soft shadow, 8 points down and blurred over 24: rings fading outwards, each
    // a little darker towards the palette.
    const SearchPalette* shadowed = m_palette ? m_palette.data() : m_closing.data();
    if (!shadowed || !shadowed->isVisible())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(6 * m_opacity)));
    const QRectF under = QRectF(shadowed->geometry()).translated(0, 8);
    for (int spread = 12; spread >= 0; spread -= 1)
        painter.drawRoundedRect(under.adjusted(-spread, -spread, spread, spread), 12 + spread, 12 + spread);
}

void SearchOverlay::mousePressEvent(QMouseEvent* event) {
    // Only the backdrop gets here: the palette takes its own clicks.
    event->accept();
    m_nav.setSearching(false);
}
