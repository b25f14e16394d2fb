/*
 * Checks record routes against the database and turns notification texts into navigation.
 * Routes::open() splits a text into a kind word and an optional id, then asks exists() before it
 * offers a page. It only describes what to open; the caller does the navigating.
 */
#include "nav/core/Route.h"

#include "model/core/Database.h"

#include <algorithm>

size_t qHash(const Route& route, size_t seed) {
    // Uses the same two members as operator==, so equal routes hash alike, as Qt's hash containers
    // require.
    return qHashMulti(seed, int(route.kind), route.id);
}

namespace {
template <class T> bool hasId(const RecordList<T>& list, const QUuid& id) {
    return std::any_of(list.begin(), list.end(), [&](const T& record) { return record.id == id; });
}
} // namespace

bool Routes::exists(const Route& route, const Database& db) {
    switch (route.kind) {
    case Route::Kind::client:
        return hasId(db.clients, route.id);
    case Route::Kind::project:
        return hasId(db.projects, route.id);
    case Route::Kind::invoice:
        return hasId(db.invoices, route.id);
    case Route::Kind::quote:
        return hasId(db.quotes, route.id);
    case Route::Kind::recurring:
        return hasId(db.recurring, route.id);
    }
    // Reached only for a value outside the enum.
    return false;
}

SidebarItem Routes::section(Route::Kind kind) {
    switch (kind) {
    case Route::Kind::client:
        return SidebarItem::clients;
    case Route::Kind::project:
        return SidebarItem::projects;
    case Route::Kind::invoice:
        return SidebarItem::invoices;
    case Route::Kind::quote:
        return SidebarItem::quotes;
    case Route::Kind::recurring:
        return SidebarItem::recurring;
    }
    return SidebarItem::dashboard;
}

RouteOpening Routes::open(const QString& text, const Database& db) {
    // Split at the first ":" only; empty pieces are dropped.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "invoice:a:b" gives "invoice" and "a:b", so a further colon stays in the id piece and makes
    // it invalid.
    QStringList pieces = colon < 0 ? QStringList{text} : QStringList{text.left(colon), text.mid(colon + 1)};
    // Dropping an empty piece moves the next one up: ":tasks" opens the tasks list, and "invoice:"
    // counts as having no id.
    pieces.removeAll(QString());
    // value() returns an empty string when no piece is left, so an empty text falls through to the
    // dashboard.
    const QString kind = pieces.value(0);
    std::optional<QUuid> id;
    if (pieces.size() > 1) {
        // The whole piece must be a UUID's standard text form, nothing before or after it.
        const QUuid parsed = QUuid::fromString(pieces[1]);
        // Printing the parsed id and comparing it with the input refuses other forms that
        // fromString() accepts, such as one in braces.
        if (!parsed.isNull() && parsed.toString(QUuid::WithoutBraces).compare(pieces[1], Qt::CaseInsensitive) == 0)
            id = parsed;
    }

    auto withPage = [&](SidebarItem section, Route::Kind pageKind) {
        RouteOpening opening{section, std::nullopt};
        // Without a usable id or an existing record the section is still selected, so a text about
        // a deleted invoice leads to the invoice list.
        if (id && exists(Route{pageKind, *id}, db))
            opening.page = Route{pageKind, *id};
        return opening;
    };
    if (kind == QLatin1String("invoice"))
        return withPage(SidebarItem::invoices, Route::Kind::invoice);
    // The plural words open just the list and ignore an id after them.
    if (kind == QLatin1String("invoices"))
        return {SidebarItem::invoices, std::nullopt};
    if (kind == QLatin1String("recurring"))
        return withPage(SidebarItem::recurring, Route::Kind::recurring);
    if (kind == QLatin1String("project"))
        return withPage(SidebarItem::projects, Route::Kind::project);
    if (kind == QLatin1String("projects"))
        return {SidebarItem::projects, std::nullopt};
    if (kind == QLatin1String("quote"))
        return withPage(SidebarItem::quotes, Route::Kind::quote);
    if (kind == QLatin1String("quotes"))
        return {SidebarItem::quotes, std::nullopt};
    if (kind == QLatin1String("tasks"))
        return {SidebarItem::tasks, std::nullopt};
    return {SidebarItem::dashboard, std::nullopt};
}
