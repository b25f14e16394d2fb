/*
 * Shows the running timer as a tinted strip with its elapsed time, its project and a stop button.
 * The store decides what is seen: refresh() runs on each store change, shows or hides the bar and
 * starts or stops a one-second ticker. Between store changes the ticker only renews the elapsed
 * text.
 */
#include "time/gui/TimerBar.h"

#include "store/core/Store.h"
#include "store/core/WorkTimer.h"
#include "time/core/TimerText.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

TimerBar::TimerBar(Store& store, QWidget* parent) : QWidget(parent), m_store(store) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    m_mark = new QLabel(this);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_elapsed = new QLabel(this);
    // Digits of equal width keep the time from shifting sideways as it counts. The system's fixed
    // font brings its own size, so the widget's size is put back.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF());
    mono.setWeight(QFont::DemiBold);
    m_elapsed->setFont(mono);
    m_elapsed->setTextFormat(Qt::PlainText);
    m_project = new FitLabel(QString(), this);
    m_project->setTextStyle(Theme::TextStyle::caption);
    m_project->setMaxLines(1);
    m_project->setColorRole([](const QPalette& palette) { return Theme::secondary(palette); });
    // The project's text has no say in the bar's width: a long name gets the room that is left
    // instead of pushing the stop button out.
    m_project->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_elapsed);
    texts->addWidget(m_project);
    row->addLayout(texts, 1);

    m_stop = new QToolButton(this);
    m_stop->setAutoRaise(true);
    m_stop->setToolTip(QStringLiteral("Stop and log time"));
    m_stop->setAccessibleName(QStringLiteral("Stop and log time"));
    Ui::handCursor(m_stop);
    row->addWidget(m_stop, 0, Qt::AlignVCenter);
    // The bar isn't hidden here. That is left to refresh(), when the store reports the change.
    connect(m_stop, &QToolButton::clicked, this, [this] { WorkTimer::stop(m_store); });

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &TimerBar::tick);
    connect(&m_store, &Store::changed, this, &TimerBar::refresh);
    applyColours();
    // A timer may already be running when the bar is made, and no change signal would announce it.
    refresh();
}

QString TimerBar::elapsedText() const {
    return m_elapsed->text();
}

QString TimerBar::projectText() const {
    return m_project->text();
}

void TimerBar::refresh() {
    const bool running = m_store.db().timer.has_value();
    setVisible(running);
    if (!running) {
        // No ticks are needed while the bar is hidden.
        m_ticker.stop();
        return;
    }
    // Starting an active timer again would restart its second, so frequent store changes could
    // keep putting off the next tick.
    if (!m_ticker.isActive())
        m_ticker.start();
    const QString project = TimerText::projectLine(*m_store.db().timer, m_store.db());
    m_project->setText(project);
    m_project->setToolTip(project);
    // Fills in the time at once instead of leaving the old or empty text for up to a second.
    tick();
}

void TimerBar::tick() {
    if (!m_store.db().timer)
        return;
    // Worked out from the start time at each tick rather than counted up, so late or missed ticks
    // add no error. A start at 10:00:00 read at 10:01:05 is 65 seconds.
    m_elapsed->setText(TimerText::elapsed(TimerText::elapsedSeconds(m_store.db().timer->start, Clock::now())));
}

void TimerBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The opacity is cut to a whole step of 255: 0.08 × 255 is 20.4, which becomes 20, or about
    // 0.078.
    Theme::paintRounded(
        painter, QRectF(rect()), 8,
        Theme::withOpacity(Theme::status(StatusColor::red, palette()), int(0.08 * 255) / 255.0));
}

void TimerBar::changeEvent(QEvent* event) {
    // The tinted icons have to be made again for the new palette. The background needs nothing
    // here, since paintEvent() reads the palette each time.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void TimerBar::applyColours() {
    m_mark->setPixmap(
        Icons::tinted(QStringLiteral("record.circle"), 16, Theme::status(StatusColor::red, palette())));
    m_stop->setIcon(QIcon(Icons::tinted(QStringLiteral("stop.fill"), 14, palette().color(QPalette::WindowText),
                                        devicePixelRatioF())));
}
