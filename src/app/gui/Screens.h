#pragma once

#include "nav/core/Route.h"
#include "nav/core/SidebarItem.h"

class NavModel;
class QWidget;
class Store;

// The screens behind the sidebar items and the pages behind routes. A screen not built yet is
// an empty page with its title.
namespace Screens {

QWidget* root(SidebarItem item, Store& store, NavModel& nav, QWidget* parent);
QWidget* page(const Route& route, Store& store, NavModel& nav, QWidget* parent);

} // namespace Screens
