#pragma once

#include "app/core/Route.h"

#include <QWidget>

class MissingView;
class NavModel;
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
    // The record's own page below the title; the page takes it.
    void setContent(QWidget* content);

private:
    void refresh();

    Store& m_store;
    Route m_route;
    QStackedWidget* m_stack;
    QLabel* m_title;
    MissingView* m_missing;
};
