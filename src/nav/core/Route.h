#pragma once

#include "nav/core/SidebarItem.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// A record page that can be pushed on the detail column. Carries only the record's id.
struct Route {
    enum class Kind { client, project, invoice, quote, recurring };
    Kind kind = Kind::client;
    QUuid id;

    static Route client(const QUuid& id) { return {Kind::client, id}; }
    static Route project(const QUuid& id) { return {Kind::project, id}; }
    static Route invoice(const QUuid& id) { return {Kind::invoice, id}; }
    static Route quote(const QUuid& id) { return {Kind::quote, id}; }
    static Route recurring(const QUuid& id) { return {Kind::recurring, id}; }

    friend bool operator==(const Route& a, const Route& b) { return a.kind == b.kind && a.id == b.id; }
};

size_t qHash(const Route& route, size_t seed = 0);

// What opening something from outside the views does: select a section, then maybe push a page.
struct RouteOpening {
    SidebarItem selection = SidebarItem::dashboard;
    std::optional<Route> page;

    friend bool operator==(const RouteOpening&, const RouteOpening&) = default;
};

namespace Routes {

// Whether the workspace holds the route's record (a binned or deleted one is missing).
bool exists(const Route& route, const Database& db);

// The sidebar section a record page belongs to.
SidebarItem section(Route::Kind kind);

// Reads a route text carried by a notification ("invoice:<uuid>", "projects", …). A page is
// pushed only for a record that exists; anything unknown opens the Overview.
RouteOpening open(const QString& text, const Database& db);

} // namespace Routes
