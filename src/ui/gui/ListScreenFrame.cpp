/*
 * Builds a screen from top to bottom in the order of the calls: the constructor places the header
 * bar, setBody or one of the list and scroll helpers adds the stretching content, and addFooter
 * appends a bar. Both layouts only append, so the footer must be added after the body to end up
 * below it. Qt parents own the widgets; the frame just keeps pointers to them.
 */
#include "ui/gui/ListScreenFrame.h"

#include "ui/gui/HeaderBar.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ListScreenFrame::ListScreenFrame(QWidget* screen, const QString& title, QWidget* addControl)
    : m_screen(screen) {
    screen->setWindowTitle(title);
    // The screen must not have a layout yet, as Qt refuses to install a second one.
    m_column = new QVBoxLayout(screen);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_header = new HeaderBar(screen);
    m_bar = new QHBoxLayout(m_header);
    // The title's own 8 pixels put it 16 in from the edge, in line with the rows below.
    m_bar->setContentsMargins(8, 6, 12, 7);
    m_bar->setSpacing(8);
    m_title = new PageTitle(title, addControl, m_header);
    // The title takes the spare width, which pushes whatever is added later to the trailing end.
    m_bar->addWidget(m_title, 1);
    m_column->addWidget(m_header);
}

void ListScreenFrame::addToBar(QWidget* widget, Qt::Alignment alignment) {
    widget->setParent(m_header);
    m_bar->addWidget(widget, 0, alignment);
}

QLabel* ListScreenFrame::addCaption(const QString& text) {
    auto* label = new QLabel(m_header);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    m_bar->addWidget(label);
    return label;
}

void ListScreenFrame::setBody(QWidget* body) {
    // Only the body stretches; a second one added this way would share the height with the first.
    m_column->addWidget(body, 1);
}

RowListView* ListScreenFrame::addList() {
    auto* list = new RowListView(m_screen);
    list->setFrameShape(QFrame::NoFrame);
    list->setContentMargins(QMargins(16, 8, 16, 8));
    setBody(list);
    return list;
}

QScrollArea* ListScreenFrame::addScrollArea() {
    auto* scroll = new QScrollArea(m_screen);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBody(scroll);
    return scroll;
}

QLabel* ListScreenFrame::addFooter() {
    auto* bar = new HeaderBar(m_screen);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 16, 6);
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(Theme::TextStyle::caption, m_screen->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(label);
    row->addStretch(1);
    m_column->addWidget(bar);
    return label;
}
