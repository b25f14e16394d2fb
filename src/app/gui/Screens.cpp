#include "app/gui/Screens.h"

#include "app/gui/RecordPageView.h"
#include "app/gui/SectionPlaceholderView.h"

#include "quotes/gui/QuoteDetailView.h"
#include "quotes/gui/QuotesListView.h"
#include "store/gui/RecentlyDeletedView.h"
#include "time/gui/TimeView.h"

QWidget* Screens::root(SidebarItem item, Store& store, NavModel& nav, QWidget* parent) {
    if (item == SidebarItem::bin)
        return new RecentlyDeletedView(store, parent);
    if (item == SidebarItem::quotes)
        return new QuotesListView(store, nav, parent);
    if (item == SidebarItem::time)
        return new TimeView(store, nav, parent);
    return new SectionPlaceholderView(SidebarItems::title(item), parent);
}

QWidget* Screens::page(const Route& route, Store& store, NavModel& nav, QWidget* parent) {
    if (route.kind == Route::Kind::quote)
        return new QuoteDetailView(store, nav, route.id, parent);
    return new RecordPageView(store, nav, route, parent);
}
