/*
 * Wraps a single callout-style label in a widget that may grow in width, with 4 pixels of air
 * above and below; the text is set once, at construction.
 */
#include "ui/gui/EmptyHint.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"

#include <QVBoxLayout>

EmptyHint::EmptyHint(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    m_label = new FitLabel(text, this);
    m_label->setTextStyle(Theme::TextStyle::callout);
    m_label->setColorRole(&Theme::secondary);
    column->addWidget(m_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString EmptyHint::text() const {
    return m_label->text();
}
