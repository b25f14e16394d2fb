#pragma once

#include "app/core/Route.h"

#include <QWidget>

class MissingView;
class NavModel;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class Store;

// The frame of a pushed record page: a back button and the page's title above its content, or
// MissingView in place of everything while the record does not exist. Until a kind has its own
// page, the content is empty.
class RecordPageView : public QWidget {
    Q_OBJECT
public:
    RecordPageView(Store& store, NavModel& nav, const Route& route, QWidget* parent = nullptr);

    const Route& route() const { return m_route; }
    bool showsMissing() const;
    QString title() const;

    // The page's own content, in place of the empty one; the page takes it.
    void setContent(QWidget* content);
    // The header's row after the title, where a page puts its toolbar items.
    QHBoxLayout* toolbar() const { return m_toolbar; }

private:
    void refresh();

    Store& m_store;
    Route m_route;
    QStackedWidget* m_stack;
    QLabel* m_title;
    QHBoxLayout* m_toolbar;
    MissingView* m_missing;
};
