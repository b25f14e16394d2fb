#include "app/gui/Themes.h"

#include "ui/gui/BoxFieldStyle.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

namespace {
QPalette& desktopPalette() {
    static QPalette palette;
    return palette;
}

void setAccent(QPalette& palette) {
    const QColor accent = Theme::accent();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, accent);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, Theme::withOpacity(accent, 0.5));
}

QPalette build(const QColor& window, const QColor& base, const QColor& alternate, const QColor& text,
               const QColor& button, const QColor& disabledText, const QColor& light, const QColor& dark) {
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor fore = disabled ? disabledText : text;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, fore);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, alternate);
        p.setColor(group, QPalette::Text, fore);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, fore);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, disabledText);
        p.setColor(group, QPalette::Light, light);
        p.setColor(group, QPalette::Midlight, light);
        p.setColor(group, QPalette::Mid, dark.lighter(130));
        p.setColor(group, QPalette::Dark, dark);
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    setAccent(p);
    return p;
}

// One palette per theme for the program's life, without roles of its own (so Qt neither copies it
// into each new widget nor marks it as set): widgets share it, and going back to a theme brings
// back the palette the style's pixmap cache keyed its drawings by.
const QPalette& kept(AppTheme theme) {
    static const auto make = [](AppTheme theme) {
        QPalette palette = Themes::palette(theme);
        palette.setResolveMask(0);
        return palette;
    };
    static const QPalette light = make(AppTheme::light);
    static const QPalette dark = make(AppTheme::dark);
    static const QPalette system = make(AppTheme::system);
    switch (theme) {
    case AppTheme::light:
        return light;
    case AppTheme::dark:
        return dark;
    case AppTheme::system:
        break;
    }
    return system;
}
} // namespace

void Themes::install() {
    desktopPalette() = QGuiApplication::palette();
    QApplication::setStyle(new BoxFieldStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

QPalette Themes::lightPalette() {
    return build(QColor(0xF4, 0xF5, 0xF7), Qt::white, QColor(0xF7, 0xF8, 0xFA), QColor(31, 41, 55),
                 QColor(0xFB, 0xFB, 0xFC), QColor(0x9C, 0xA3, 0xAF), Qt::white, QColor(0xB8, 0xBC, 0xC4));
}

QPalette Themes::darkPalette() {
    return build(QColor(0x1E, 0x1F, 0x23), QColor(0x2A, 0x2B, 0x30), QColor(0x26, 0x27, 0x2B),
                 QColor(0xEC, 0xEC, 0xEE), QColor(0x33, 0x34, 0x39), QColor(0x7A, 0x7D, 0x85),
                 QColor(0x45, 0x46, 0x4C), QColor(0x12, 0x12, 0x14));
}

QPalette Themes::systemPalette() {
    QPalette palette = desktopPalette();
    setAccent(palette);
    return palette;
}

QPalette Themes::palette(AppTheme theme) {
    switch (theme) {
    case AppTheme::light:
        return lightPalette();
    case AppTheme::dark:
        return darkPalette();
    case AppTheme::system:
        break;
    }
    return systemPalette();
}

void Themes::apply(AppTheme theme) {
    // Qt's style-sheet engine keeps the palette a widget had when its sheet was applied, for the
    // widget and everything inside it, so a transparent title field would keep the old theme's
    // text colour. The sheets come off while the palette changes, so the new one reaches every
    // widget (and whatever a widget sets on the change), and go back on after.
    QList<std::pair<QPointer<QWidget>, QString>> sheets;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->styleSheet().isEmpty())
            continue;
        sheets.append({widget, widget->styleSheet()});
        widget->setStyleSheet(QString());
    }
    if (auto* style = qobject_cast<BoxFieldStyle*>(QApplication::style())) {
        // The style hands the palette to Qt as the application's own: a palette set with
        // QApplication::setPalette would be copied into every widget made after it, each copy
        // a new key in the style's pixmap cache, so every page built would add drawings.
        style->setThemePalette(kept(theme));
        QApplication::setPalette(QPalette());
    } else {
        QApplication::setPalette(palette(theme));
    }
    for (const auto& [widget, sheet] : std::as_const(sheets))
        // A widget that made itself a new sheet for the new theme keeps it.
        if (widget && widget->styleSheet().isEmpty())
            widget->setStyleSheet(sheet);
}
