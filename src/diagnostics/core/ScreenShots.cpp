/*
 * Works out which section, layout and record page each picture shows, by reading the database and
 * changing nothing. The store shot resolves one name to one shot, while the snapshots build a
 * whole list. Both leave the page empty when there is no record to show, so an empty workspace
 * still gives usable shots.
 */
#include "diagnostics/core/ScreenShots.h"

#include "model/core/Database.h"

namespace ScreenShots {

namespace {
const QString listLayout = QStringLiteral("List");
const QString boardLayout = QStringLiteral("Board");

template <class Record> std::optional<QUuid> firstId(const RecordList<Record>& records) {
    if (records.isEmpty())
        return std::nullopt;
    return records.first().id;
}

// With two records of the same number, the first in stored order is taken.
template <class Record>
std::optional<QUuid> idNumbered(const RecordList<Record>& records, const QString& number) {
    for (const Record& record : records)
        if (record.number == number)
            return record.id;
    return std::nullopt;
}

// Takes one of Route's factory functions, so a missing id becomes a missing page and not a route
// to a record that isn't there.
std::optional<Route> pageOf(Route (*make)(const QUuid&), const std::optional<QUuid>& id) {
    if (!id)
        return std::nullopt;
    return make(*id);
}
} // namespace

Shot storeShot(const QString& screen, const Database& db) {
    // These defaults are also the answer for a name that nothing below recognises, which keeps
    // that name but shows the dashboard.
    Shot shot{screen, listLayout, SidebarItem::dashboard, std::nullopt, false};
    if (screen == QLatin1String("board")) {
        shot.tasksLayout = boardLayout;
        shot.selection = SidebarItem::tasks;
    } else if (screen == QLatin1String("project")) {
        shot.selection = SidebarItem::projects;
        shot.page = pageOf(&Route::project, firstId(db.projects));
    } else if (screen == QLatin1String("quote")) {
        shot.selection = SidebarItem::quotes;
        // Prefers this one quote and falls back to the first. With no quotes at all, the section
        // is shown without a page. The invoice branch has no such fallback.
        std::optional<QUuid> quote = idNumbered(db.quotes, QStringLiteral("Q-0002"));
        shot.page = pageOf(&Route::quote, quote ? quote : firstId(db.quotes));
    } else if (screen == QLatin1String("invoice")) {
        shot.selection = SidebarItem::invoices;
        shot.page = pageOf(&Route::invoice, idNumbered(db.invoices, QStringLiteral("INV-0001")));
    } else if (screen == QLatin1String("client")) {
        shot.selection = SidebarItem::clients;
        shot.page = pageOf(&Route::client, firstId(db.clients));
    } else if (const std::optional<SidebarItem> item = fromRaw<SidebarItem>(screen)) {
        // Reached only when none of the names above matched, so those names win over a sidebar
        // item of the same name.
        shot.selection = *item;
    }
    return shot;
}

QList<Shot> snapshots(const Database& db) {
    QList<Shot> shots;
    for (SidebarItem item : allCases<SidebarItem>())
        shots.append({rawValue(item), listLayout, item, std::nullopt, false});
    if (!db.clients.isEmpty())
        shots.append({QStringLiteral("client-detail"), listLayout, SidebarItem::clients,
                      Route::client(db.clients.first().id), false});
    if (!db.projects.isEmpty())
        shots.append({QStringLiteral("project-detail"), listLayout, SidebarItem::projects,
                      Route::project(db.projects.first().id), false});
    if (!db.invoices.isEmpty())
        shots.append({QStringLiteral("invoice-detail"), listLayout, SidebarItem::invoices,
                      Route::invoice(db.invoices.last().id), false});
    // Added whatever the database holds, and the only shot here that goes through the Overview.
    shots.append({QStringLiteral("tasks-board"), boardLayout, SidebarItem::tasks, std::nullopt, true});
    return shots;
}

} // namespace ScreenShots
