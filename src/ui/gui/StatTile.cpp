/*
 * Stacks a figure's labels in a column over a rounded panel it paints itself. The constructor
 * makes the labels, the extra line and subtitle only when they are given; a pointer left null is
 * how the getters later know to return nothing. Of the texts, only the value has a setter here.
 */
#include "ui/gui/StatTile.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

StatTile::StatTile(const QString& title, const QString& value, const std::optional<QString>& extra,
                   const std::optional<QString>& subtitle, const std::optional<QColor>& tint, QWidget* parent)
    : QWidget(parent) {
    // Holds its own copy of the tint, and without one looks the colour up in whichever palette it
    // is handed, so no theme colour is fixed here.
    const FitLabel::ColorRole tinted = [tint](const QPalette& palette) {
        return tint ? *tint : palette.color(QPalette::WindowText);
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);

    m_title = new FitLabel(title, this);
    m_title->setTextStyle(Theme::TextStyle::subheadline);
    m_title->setColorRole(&Theme::secondary);
    column->addWidget(m_title);

    m_value = new FitLabel(value, this);
    m_value->setTextStyle(Theme::TextStyle::title2, QFont::DemiBold);
    m_value->setColorRole(tinted);
    m_value->setMaxLines(1);
    m_value->setMinimumScale(0.6);
    column->addWidget(m_value);

    // An empty string still makes a label; only nullopt leaves the line out.
    if (extra) {
        m_extra = new FitLabel(*extra, this);
        m_extra->setTextStyle(Theme::TextStyle::callout, QFont::Medium);
        m_extra->setColorRole(tinted);
        m_extra->setMaxLines(2);
        m_extra->setMinimumScale(0.8);
        column->addWidget(m_extra);
    }
    if (subtitle) {
        m_subtitle = new FitLabel(*subtitle, this);
        m_subtitle->setTextStyle(Theme::TextStyle::caption);
        m_subtitle->setColorRole(&Theme::secondary);
        column->addWidget(m_subtitle);
    }
    // Takes up spare height, so the labels stay together at the top of a tile stretched taller
    // than they need.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString StatTile::title() const {
    return m_title->text();
}

QString StatTile::value() const {
    return m_value->text();
}

void StatTile::setValue(const QString& value) {
    m_value->setText(value);
}

std::optional<QString> StatTile::extra() const {
    return m_extra ? std::optional(m_extra->text()) : std::nullopt;
}

std::optional<QString> StatTile::subtitle() const {
    return m_subtitle ? std::optional(m_subtitle->text()) : std::nullopt;
}

void StatTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The palette is read at each paint, so no panel colour is kept that could go stale.
    Theme::paintRounded(painter, rect(), 10, Theme::secondaryBackground(palette()));
}
