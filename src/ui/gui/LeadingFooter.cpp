/*
 * Stacks a form section's footer lines in one column, new ones going below earlier ones.
 */
#include "ui/gui/LeadingFooter.h"

#include "ui/gui/FitLabel.h"

#include <QVBoxLayout>

LeadingFooter::LeadingFooter(QWidget* parent) : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

FitLabel* LeadingFooter::addText(const QString& text) {
    auto* label = new FitLabel(text, this);
    label->setAlignment(Qt::AlignLeft);
    m_column->addWidget(label);
    return label;
}

void LeadingFooter::addWidget(QWidget* widget) {
    // The alignment keeps the widget at its preferred width; without it the column would stretch
    // it.
    m_column->addWidget(widget, 0, Qt::AlignLeft);
}
