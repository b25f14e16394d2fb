#pragma once

#include "nav/core/Route.h"

#include <QWidget>

class FitLabel;
class MissingView;
class NavModel;
class QHBoxLayout;
class QStackedWidget;
class QToolButton;
class Store;

// The frame of a pushed record page: a back button and the page's title above its content, or
// MissingView in place of everything while the record does not exist. Until a kind has its own
// page, the content is empty.
class RecordPageView : public QWidget {
    Q_OBJECT
    // Every record page has it, whatever its own class.
    Q_PROPERTY(bool showsMissing READ showsMissing)
public:
    RecordPageView(Store& store, NavModel& nav, const Route& route, QWidget* parent = nullptr);

    // The parts every record page is framed with, also for pages of their own class: the back
    // button (pops one page), the title label, and MissingView centred on a page of its own.
    static QToolButton* backButton(NavModel& nav, QWidget* parent);
    // The title is cut with an ellipsis rather than widen the page past the window.
    static FitLabel* titleLabel(QWidget* parent);
    static QWidget* missingPage(QWidget* parent);

    const Route& route() const { return m_route; }
    // The page's own content, shown while the record exists; the page takes it.
    void setContent(QWidget* content);
    QWidget* content() const;
    bool showsMissing() const;
    QString title() const;

    // The header's row after the title, where a page puts its toolbar items.
    QHBoxLayout* toolbar() const { return m_toolbar; }

private:
    void refresh();

    Store& m_store;
    Route m_route;
    QStackedWidget* m_stack;
    FitLabel* m_title;
    QHBoxLayout* m_toolbar;
    MissingView* m_missing;
};
