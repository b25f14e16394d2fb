/*
 * Turns a sidebar item or a route into a newly built widget. Nothing is cached: each call makes a
 * fresh view, wires in what that view needs from other modules (an export sheet, a theme picker, a
 * logins section) and returns it to the caller. The callbacks set up here hold the store by
 * reference, so the store has to outlive the views.
 */
#include "app/gui/Screens.h"

#include "app/gui/SectionPlaceholderView.h"
#include "app/gui/ThemePicker.h"
#include "nav/gui/RecordPageView.h"

#include "clients/gui/ClientDetailView.h"
#include "clients/gui/ClientsListView.h"
#include "dashboard/gui/DashboardView.h"
#include "expenses/gui/SuppliersView.h"
#include "invoicing/gui/FinanceView.h"
#include "invoicing/gui/InvoiceDetailView.h"
#include "invoicing/gui/InvoicesListView.h"
#include "invoicing/gui/RecurringDetailView.h"
#include "invoicing/gui/RecurringListView.h"
#include "projects/gui/ProjectDetailView.h"
#include "projects/gui/ProjectsListView.h"
#include "quotes/gui/QuoteDetailView.h"
#include "quotes/gui/QuotesListView.h"
#include "reports/gui/AccountingExportSheet.h"
#include "reports/gui/ReportsView.h"
#include "reports/gui/TimesheetView.h"
#include "security/gui/LoginsView.h"
#include "settings/gui/FirstStepsCard.h"
#include "settings/gui/SettingsView.h"
#include "store/core/Store.h"
#include "store/gui/RecentlyDeletedView.h"
#include "tasks/gui/TasksView.h"
#include "time/gui/TimeView.h"

namespace {
// The Finance screen's "Accounting export" opens a new export sheet each time.
QWidget* screensFinanceView(Store& store, NavModel& nav, QWidget* parent) {
    // The view is both the connection's context and the sheet's parent, so destroying the view
    // ends the connection and takes any open sheet with it.
    auto* view = new FinanceView(store, nav, parent);
    QObject::connect(view, &FinanceView::accountingExportRequested, view, [&store, view] {
        auto* sheet = new AccountingExportSheet(store, view);
        // open() returns at once, so the sheet lives on the heap and frees itself on closing.
        // Without this attribute, closed sheets would pile up as children of the view until the
        // view itself went.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    return view;
}

QWidget* screensSettingsView(Store& store, QWidget* parent) {
    auto* view = new SettingsView(store, parent);
    view->setThemePicker(new ThemePicker);
    // The window presents the setup sheet while the flag is set (and clears it when it has none).
    QObject::connect(view, &SettingsView::setupRequested, &store, [&store] { store.setShowSetup(true); });
    return view;
}
} // namespace

// Each test compares the same item with a different value, so the order of the tests does not
// matter. An item that matches none of them falls through to the placeholder, which shows just its
// title.
QWidget* Screens::root(SidebarItem item, Store& store, NavModel& nav, QWidget* parent) {
    if (item == SidebarItem::dashboard) {
        auto* view = new DashboardView(store, nav, parent);
        view->setFirstStepsCard(new FirstStepsCard(store, nav));
        return view;
    }
    if (item == SidebarItem::bin)
        return new RecentlyDeletedView(store, parent);
    if (item == SidebarItem::finance)
        return screensFinanceView(store, nav, parent);
    if (item == SidebarItem::recurring)
        return new RecurringListView(store, nav, parent);
    if (item == SidebarItem::invoices)
        return new InvoicesListView(store, nav, parent);
    if (item == SidebarItem::tasks)
        return new TasksView(store, parent);
    if (item == SidebarItem::clients)
        return new ClientsListView(store, nav, parent);
    if (item == SidebarItem::quotes)
        return new QuotesListView(store, nav, parent);
    if (item == SidebarItem::projects)
        return new ProjectsListView(store, nav, parent);
    if (item == SidebarItem::time)
        return new TimeView(store, nav, parent);
    if (item == SidebarItem::suppliers)
        return new SuppliersView(store, parent);
    if (item == SidebarItem::settings)
        return screensSettingsView(store, parent);
    if (item == SidebarItem::reports)
        return new ReportsView(store, parent);
    if (item == SidebarItem::timesheets)
        return new TimesheetView(store, parent);
    return new SectionPlaceholderView(SidebarItems::title(item), parent);
}

// Invoice and quote views are returned as they are, without the record frame. Other kinds get a
// RecordPageView: a project route, for example, passes the first two tests, gets the frame, skips
// the recurring and client blocks, and has a ProjectDetailView set as its content. A kind with no
// block here returns the frame with no content set.
QWidget* Screens::page(const Route& route, Store& store, NavModel& nav, QWidget* parent) {
    if (route.kind == Route::Kind::invoice)
        return new InvoiceDetailView(store, nav, route.id, parent);
    if (route.kind == Route::Kind::quote)
        return new QuoteDetailView(store, nav, route.id, parent);
    auto* page = new RecordPageView(store, nav, route, parent);
    // The content is made without a parent because setContent hands it over to the page.
    if (route.kind == Route::Kind::recurring)
        page->setContent(new RecurringDetailView(store, nav, route.id));
    if (route.kind == Route::Kind::client) {
        auto* client = new ClientDetailView(store, nav, route.id);
        // The id is copied into the factory because the route is only a reference and may be gone
        // by the time the factory runs. The factory's own parent argument hides the outer one, so
        // the logins view goes under whatever widget the caller of the factory passes.
        client->setLoginsFactory(
            [&store, id = route.id](QWidget* parent) { return new ClientLoginsView(store, id, parent); });
        page->setContent(client);
    }
    if (route.kind == Route::Kind::project) {
        auto* project = new ProjectDetailView(store, nav, route.id);
        project->setLoginsFactory(
            [&store, id = route.id](QWidget* parent) { return new ProjectLoginsView(store, id, parent); });
        page->setContent(project);
    }
    return page;
}
