/*
 * Makes a new widget on every call: a titled placeholder for a sidebar section, a RecordPageView
 * for a route.
 */
#include "Screens.h"

#include "RecordPageView.h"
#include "SectionPlaceholderView.h"

QWidget* Screens::root(SidebarItem item, Store&, NavModel&, QWidget* parent) {
    return new SectionPlaceholderView(SidebarItems::title(item), parent);
}

QWidget* Screens::page(const Route& route, Store& store, NavModel& nav, QWidget* parent) {
    return new RecordPageView(store, nav, route, parent);
}
