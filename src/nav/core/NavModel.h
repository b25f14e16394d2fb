#pragma once

#include "nav/core/Route.h"
#include "nav/core/SidebarItem.h"

#include <QList>
#include <QObject>

#include <optional>

// The main view's navigation state: the selected sidebar screen, the record pages pushed on
// top of it, and whether the search palette is open. Nothing of it is saved.
class NavModel : public QObject {
    Q_OBJECT
public:
    static constexpr int pushDelayMs = 250;

    explicit NavModel(QObject* parent = nullptr);

    // A missing selection shows the Overview.
    std::optional<SidebarItem> selection() const { return m_selection; }
    SidebarItem shownItem() const { return m_selection.value_or(SidebarItem::dashboard); }
    // Choosing another screen empties the path.
    void setSelection(std::optional<SidebarItem> item);
    // The section of the page on screen: the top record page's, else the selected screen.
    SidebarItem shownSection() const;
    // A click on a sidebar row: its screen, or back to its list when it is already selected.
    void choose(SidebarItem item);

    const QList<Route>& path() const { return m_path; }
    void setPath(const QList<Route>& path);
    // Pushes a record page now.
    void navigate(const Route& route);
    // Pushes a record page 0.25 seconds later, on whatever path is current then.
    void go(const Route& route);
    // Back one page; nothing on the section's root.
    void pop();

    // Opens a route text carried by a notification.
    void openRoute(const QString& text, const Database& db);

    bool searching() const { return m_searching; }
    void setSearching(bool searching);

    bool testSheet() const { return m_testSheet; }
    void setTestSheet(bool shown);

Q_SIGNALS:
    void selectionChanged();
    void pathChanged();
    void searchingChanged();
    void testSheetChanged();

private:
    std::optional<SidebarItem> m_selection = SidebarItem::dashboard;
    QList<Route> m_path;
    bool m_testSheet = false;
    bool m_searching = false;
};
