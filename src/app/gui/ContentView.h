#pragma once

#include "nav/core/NewKind.h"
#include "nav/core/Route.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class NavModel;
class SearchService;
class SearchOverlay;
struct SearchHit;
#include <QDialog>
#include <QMessageBox>
class QStackedWidget;
class SidebarView;
class Store;

// The main view: the sidebar and the detail column, whose root is the selected screen with the
// pushed record pages on top. Shows the program's error alert and relays New commands.
class ContentView : public QWidget {
    Q_OBJECT
public:
    ContentView(Store& store, NavModel& nav, QWidget* parent = nullptr);
    ~ContentView() override;

    SidebarView* sidebar() const { return m_sidebar; }
    // The section's screen at the bottom of the detail column.
    QWidget* rootScreen() const { return m_root; }
    // The pages on the path, bottom first.
    const QList<QWidget*>& pages() const { return m_pages; }
    // What the detail column shows now.
    QWidget* currentPage() const;
    // The "Something went wrong" alert while it is shown.
    QMessageBox* errorAlert() const { return m_errorAlert; }

    // "Search Everything…".
    void openSearch();
    // A chosen search hit: its section, and 0.25 s later its record's page when it has one.
    void open(const SearchHit& hit);
    // Over the window while the search is open.
    SearchOverlay* searchOverlay() const;
    // The search index, kept for the window's life; made off the window's thread when search
    // first opens.
    SearchService& searchService() const { return *m_search; }
    // A New command: shows the kind's list screen and, once the keys read with the command are
    // held, asks it for a new record, whose sheet or page gets the keys typed after the command.
    void newItem(NewKind kind);

Q_SIGNALS:
    // Sent once the kind's screen has been asked for a new record.
    void newItemRun(NewKind kind);

private:
    void rebuildRoot();
    void syncPages();
    void showError();
    void showTestSheet();

    Store& m_store;
    NavModel& m_nav;
    SidebarView* m_sidebar;
    QStackedWidget* m_detail;
    QWidget* m_root = nullptr;
    QList<QWidget*> m_pages;
    QList<Route> m_shownPath;
    QPointer<QMessageBox> m_errorAlert;
    QPointer<QDialog> m_testSheet;
    // Kept for the program's life, so each search finds the last one's index.
    std::unique_ptr<SearchService> m_search;
    QPointer<SearchOverlay> m_searchOverlay;
};
