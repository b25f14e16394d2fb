#pragma once

#include <Qt>

class HeaderBar;
class PageTitle;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RowListView;
class QWidget;

// The frame every list screen is built in, with one set of margins: a header bar holding the
// title and its round add button, then the screen's filters and actions at the trailing end; the
// list under it taking the room left; and, where the screen has one, a footer line of text.
class ListScreenFrame {
public:
    // Lays out `screen` (which becomes the parent of everything added) under `title`.
    ListScreenFrame(QWidget* screen, const QString& title, QWidget* addControl = nullptr);

    HeaderBar* header() const { return m_header; }
    PageTitle* title() const { return m_title; }
    // The page's column, for a screen that stacks more than one list or a banner.
    QVBoxLayout* column() const { return m_column; }

    // A filter or an action at the bar's trailing end, after those added before.
    void addToBar(QWidget* widget, Qt::Alignment alignment = {});
    // A caption before the next filter ("Status", "Client").
    QLabel* addCaption(const QString& text);
    // The screen's content under the bar, taking the room left.
    void setBody(QWidget* body);
    // The same for a list of rows, edge to edge with its rows 16 pixels in.
    RowListView* addList();
    // The same for a page that scrolls up and down: edge to edge, never sideways.
    QScrollArea* addScrollArea();
    // A footer bar under the body with one caption line; returns its label.
    QLabel* addFooter();

private:
    QWidget* m_screen;
    QVBoxLayout* m_column;
    HeaderBar* m_header;
    QHBoxLayout* m_bar;
    PageTitle* m_title;
};
