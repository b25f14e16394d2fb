/*
 * Lays out a page's title with an optional control beside it, a trailing stretch keeping both at
 * the leading edge.
 */
#include "ui/gui/PageTitle.h"

#include "ui/gui/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

PageTitle::PageTitle(const QString& title, QWidget* addControl, QWidget* parent)
    : QWidget(parent), m_add(addControl) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setFont(Theme::font(Theme::TextStyle::pageTitle, QApplication::font()));
    m_title->setWordWrap(false);
    // Measured once the text and font are set, since the hint depends on both; with the fixed
    // policy, the layout can't squeeze the title below its full width.
    m_title->setMinimumWidth(m_title->sizeHint().width());
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    if (addControl)
        row->addWidget(addControl, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setWindowTitle(title);
}

QString PageTitle::title() const {
    return m_title->text();
}
