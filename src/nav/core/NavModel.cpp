/*
 * Keeps the sidebar selection and the stack of pages above it, and signals each change; setters
 * given the current value return without a signal.
 */
#include "nav/core/NavModel.h"

#include <QTimer>

NavModel::NavModel(QObject* parent) : QObject(parent) {}

void NavModel::setSelection(std::optional<SidebarItem> item) {
    if (item == m_selection)
        return;
    m_selection = item;
    // Listeners to this signal still see the old path, which is emptied just after.
    Q_EMIT selectionChanged();
    setPath({});
}

SidebarItem NavModel::shownSection() const {
    return m_path.isEmpty() ? shownItem() : Routes::section(m_path.last().kind);
}

void NavModel::choose(SidebarItem item) {
    if (item == m_selection)
        setPath({});
    else
        setSelection(item);
}

void NavModel::setPath(const QList<Route>& path) {
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void NavModel::navigate(const Route& route) {
    m_path.append(route);
    Q_EMIT pathChanged();
}

void NavModel::go(const Route& route) {
    // Passing this as context cancels the push if the model is destroyed first; the route is
    // copied because the reference may not last.
    QTimer::singleShot(pushDelayMs, this, [this, route] { navigate(route); });
}

void NavModel::pop() {
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    Q_EMIT pathChanged();
}

void NavModel::openRoute(const QString& text, const Database& db) {
    const RouteOpening opening = Routes::open(text, db);
    // Selecting comes first, since a changed selection empties the path.
    setSelection(opening.selection);
    if (opening.page)
        go(*opening.page);
}

void NavModel::setSearching(bool searching) {
    if (searching == m_searching)
        return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

void NavModel::setTestSheet(bool shown) {
    if (shown == m_testSheet)
        return;
    m_testSheet = shown;
    Q_EMIT testSheetChanged();
}
