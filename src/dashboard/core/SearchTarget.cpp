/*
 * Turns a target into the sidebar section to select and, for the kinds with a page of their own,
 * the route built from its id.
 */
#include "dashboard/core/SearchTarget.h"

RouteOpening SearchTarget::opening() const {
    switch (kind) {
    case Kind::client:
        return {SidebarItem::clients, Route::client(id)};
    case Kind::project:
        return {SidebarItem::projects, Route::project(id)};
    case Kind::task:
        // No route, so the id goes unused, as for a supplier.
        return {SidebarItem::tasks, std::nullopt};
    case Kind::invoice:
        return {SidebarItem::invoices, Route::invoice(id)};
    case Kind::quote:
        return {SidebarItem::quotes, Route::quote(id)};
    case Kind::recurring:
        return {SidebarItem::recurring, Route::recurring(id)};
    case Kind::supplier:
        break;
    }
    return {SidebarItem::suppliers, std::nullopt};
}
