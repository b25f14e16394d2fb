/*
 * Builds a rounded panel from a header row and a content slot. The constructor lays out the header
 * first, then passes its arguments through the same setters that later callers use, so widgets are
 * placed alike in both cases. A widget that is replaced gets deleted by the card.
 */
#include "ui/gui/Card.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

Card::Card(const QString& title, QWidget* content, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 14, 14, 14);
    m_column->setSpacing(10);

    m_header = new QHBoxLayout;
    m_header->setContentsMargins(0, 0, 0, 0);
    m_title = new FitLabel(title, this);
    m_title->setTextStyle(Theme::TextStyle::headline);
    m_title->setMaxLines(1);
    m_header->addWidget(m_title, 1);
    m_column->addLayout(m_header);
    // Takes the spare height, so the content stays directly under the header; setContent() inserts
    // at index 1, between the two.
    m_column->addStretch(1);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setTrailing(trailing);
    setContent(content);
}

QString Card::title() const {
    return m_title->text();
}

void Card::setContent(QWidget* content) {
    // deleteLater() keeps the old widget alive until control returns to the event loop, so one of
    // its own signals may trigger the swap. Null leaves the slot empty.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_column->insertWidget(1, content, 0, Qt::AlignLeft | Qt::AlignTop);
    // Content stretches across the card unless it asks not to.
    if (content && content->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed)
        m_column->setAlignment(content, Qt::AlignTop);
}

void Card::setTrailing(QWidget* trailing) {
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_header->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Theme::paintRounded(painter, rect(), 10, Theme::secondaryBackground(palette()));
}
