/*
 * Builds a page from a header bar holding the title, with a stretch below that keeps the bar at
 * the top, and gives the widget the same text as its window title.
 */
#include "app/gui/SectionPlaceholderView.h"

#include "ui/gui/HeaderBar.h"
#include "ui/gui/PageTitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SectionPlaceholderView::SectionPlaceholderView(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new HeaderBar(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 7);
    row->addWidget(new PageTitle(title, nullptr, header));
    column->addWidget(header);
    column->addStretch(1);
    setWindowTitle(title);
}
