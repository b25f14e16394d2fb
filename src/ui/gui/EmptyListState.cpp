/*
 * Places a ContentUnavailableView below a fixed top margin.
 */
#include "ui/gui/EmptyListState.h"

#include "ui/gui/ContentUnavailableView.h"

#include <QVBoxLayout>

EmptyListState::EmptyListState(const QString& title, const QString& systemImage, const QString& text,
                               QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 60, 0, 0);
    m_view = new ContentUnavailableView(title, systemImage, text, this);
    column->addWidget(m_view);
    // Takes the spare height below the view, which would otherwise be stretched and lose its place
    // near the top.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}
