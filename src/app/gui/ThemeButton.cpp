/*
 * Paints a capsule button that flips the stored appearance between light and dark, and opens a
 * menu listing the themes on a context-menu event. Both routes write their choice to the shared
 * Appearance. The button holds no theme of its own: symbol, tooltip and click target come from its
 * current palette, so they follow a theme only once that palette has changed.
 */
#include "app/gui/ThemeButton.h"

#include "app/gui/Appearance.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPainter>

namespace {
constexpr int symbolSide = 14;
constexpr int themeButtonSpacing = 5;
} // namespace

ThemeButton::ThemeButton(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("Theme"));
    setFont(Theme::font(Theme::TextStyle::callout, font()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Ui::handCursor(this);
    // The palette on screen decides, not the stored text: with "system" stored on a dark desktop,
    // a click stores "light".
    connect(this, &QAbstractButton::clicked, this, [this] {
        Appearance::shared().setStored(showsDark() ? QStringLiteral("light") : QStringLiteral("dark"));
    });
    updateToolTip();
}

bool ThemeButton::showsDark() const {
    return Theme::isDark(palette());
}

// Adds up what paintEvent lays out: 10 + 14 + 5 + text + 10, so a text 40 wide gives 79. Change
// the margins in both places together.
QSize ThemeButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {10 + symbolSide + themeButtonSpacing + metrics.horizontalAdvance(text()) + 10,
            qMax(symbolSide, metrics.height()) + 8};
}

void ThemeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor secondary = Theme::secondary(palette());
    const QRectF capsule = QRectF(rect());
    Theme::paintRounded(painter, capsule, capsule.height() / 2,
                        Theme::withOpacity(secondary, isDown() ? 0.2 : 0.12),
                        Theme::withOpacity(secondary, 0.25));
    const QString symbol = showsDark() ? QStringLiteral("sun.max") : QStringLiteral("moon");
    const int top = (height() - symbolSide) / 2;
    painter.drawPixmap(10, top, Icons::tinted(symbol, symbolSide, secondary, devicePixelRatioF()));
    painter.setPen(secondary);
    painter.setFont(font());
    painter.drawText(QRect(10 + symbolSide + themeButtonSpacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void ThemeButton::changeEvent(QEvent* event) {
    // The tooltip is stored text, unlike the symbol, which paintEvent picks afresh on each paint.
    if (event->type() == QEvent::PaletteChange)
        updateToolTip();
    QAbstractButton::changeEvent(event);
}

void ThemeButton::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addSection(QStringLiteral("Appearance"));
    auto* group = new QActionGroup(&menu);
    const QString stored = Appearance::shared().stored();
    for (AppTheme theme : allCases<AppTheme>()) {
        QAction* action = menu.addAction(AppThemes::label(theme));
        action->setCheckable(true);
        // A stored text that matches no theme leaves every entry unchecked.
        action->setChecked(stored == rawValue(theme));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [theme] { Appearance::shared().setStored(rawValue(theme)); });
    }
    menu.exec(event->globalPos());
}

void ThemeButton::updateToolTip() {
    setToolTip(showsDark() ? QStringLiteral("Switch to light mode (right-click for more choices)")
                           : QStringLiteral("Switch to dark mode (right-click for more choices)"));
}
