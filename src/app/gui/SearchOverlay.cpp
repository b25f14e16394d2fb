#include "app/gui/SearchOverlay.h"

#include "dashboard/gui/SearchPalette.h"
#include "nav/core/NavModel.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

SearchOverlay::SearchOverlay(Store& store, NavModel& nav, SearchCache& cache,
                             std::function<void(const SearchHit&)> open, QWidget* window)
    : QWidget(window), m_store(store), m_nav(nav), m_cache(cache), m_open(std::move(open)), m_window(window) {
    hide();
    window->installEventFilter(this);
    connect(&m_nav, &NavModel::searchingChanged, this, &SearchOverlay::follow);
    follow();
}

SearchPalette* SearchOverlay::searchPalette() const {
    return m_palette;
}

void SearchOverlay::follow() {
    if (!m_nav.searching()) {
        hide();
        if (m_palette)
            m_palette->deleteLater();
        m_palette = nullptr;
        return;
    }
    if (m_palette)
        return;
    SearchPalette::Handlers handlers{m_open, [this] { m_nav.setSearching(false); }, parent()};
    m_palette = new SearchPalette(m_store, m_cache, std::move(handlers), QString(), this);
    auto* shadow = new QGraphicsDropShadowEffect(m_palette);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 64));
    m_palette->setGraphicsEffect(shadow);
    m_palette->installEventFilter(this);
    setGeometry(m_window->rect());
    place();
    raise();
    show();
    m_palette->show();
    m_palette->field()->setFocus(Qt::OtherFocusReason);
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
    if (m_palette && watched == m_palette && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SearchOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 46)); // black at 18 %
}

void SearchOverlay::mousePressEvent(QMouseEvent* event) {
    // Only the backdrop gets here: the palette takes its own clicks.
    event->accept();
    m_nav.setSearching(false);
}
