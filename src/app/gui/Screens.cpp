#include "app/gui/Screens.h"

#include "app/gui/RecordPageView.h"
#include "app/gui/SectionPlaceholderView.h"

#include "projects/gui/ProjectDetailView.h"
#include "projects/gui/ProjectsListView.h"
#include "store/gui/RecentlyDeletedView.h"
#include "time/gui/TimeView.h"

QWidget* Screens::root(SidebarItem item, Store& store, NavModel& nav, QWidget* parent) {
    if (item == SidebarItem::bin)
        return new RecentlyDeletedView(store, parent);
    if (item == SidebarItem::projects)
        return new ProjectsListView(store, nav, parent);
    if (item == SidebarItem::time)
        return new TimeView(store, nav, parent);
    return new SectionPlaceholderView(SidebarItems::title(item), parent);
}

QWidget* Screens::page(const Route& route, Store& store, NavModel& nav, QWidget* parent) {
    auto* page = new RecordPageView(store, nav, route, parent);
    if (route.kind == Route::Kind::project)
        page->setContent(new ProjectDetailView(store, nav, route.id));
    return page;
}
