#include "app/gui/Screens.h"

#include "app/gui/RecordPageView.h"
#include "app/gui/SectionPlaceholderView.h"

#include "expenses/gui/SuppliersView.h"
#include "store/gui/RecentlyDeletedView.h"
#include "time/gui/TimeView.h"

QWidget* Screens::root(SidebarItem item, Store& store, NavModel& nav, QWidget* parent) {
    if (item == SidebarItem::bin)
        return new RecentlyDeletedView(store, parent);
    if (item == SidebarItem::time)
        return new TimeView(store, nav, parent);
    if (item == SidebarItem::suppliers)
        return new SuppliersView(store, parent);
    return new SectionPlaceholderView(SidebarItems::title(item), parent);
}

QWidget* Screens::page(const Route& route, Store& store, NavModel& nav, QWidget* parent) {
    return new RecordPageView(store, nav, route, parent);
}
