/*
 * Lists the names a screen test loops over and turns each back into a page on the navigation
 * model. Both functions spell the record pages with the same strings, so a page added to one needs
 * its match in the other. A record page needs at least one record in its list of `db`.
 */
#include "EveryPage.h"

#include "model/core/Database.h"
#include "nav/core/NavModel.h"
#include "nav/core/Route.h"
#include "nav/core/SidebarItem.h"

QStringList EveryPage::names() {
    QStringList pages;
    for (const SidebarItems::Section& section : SidebarItems::sections())
        for (SidebarItem item : section.items)
            pages << rawValue(item);
    pages << QStringLiteral("client page") << QStringLiteral("project page") << QStringLiteral("invoice page")
          << QStringLiteral("quote page") << QStringLiteral("recurring page");
    return pages;
}

void EveryPage::open(NavModel& nav, const Database& db, const QString& name) {
    // A name that is neither a record page nor a sidebar item's raw value leaves `nav` as it was.
    if (name == u"client page")
        nav.navigate(Route::client(db.clients.first().id));
    else if (name == u"project page")
        nav.navigate(Route::project(db.projects.first().id));
    else if (name == u"invoice page")
        nav.navigate(Route::invoice(db.invoices.first().id));
    else if (name == u"quote page")
        nav.navigate(Route::quote(db.quotes.first().id));
    else if (name == u"recurring page")
        nav.navigate(Route::recurring(db.recurring.first().id));
    else if (const std::optional<SidebarItem> item = fromRaw<SidebarItem>(name))
        nav.setSelection(*item);
}
