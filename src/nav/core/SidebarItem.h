#pragma once

#include "model/core/Labelled.h"

#include <QList>
#include <QString>

#include <optional>

struct Database;

// The screens of the sidebar, in sidebar order.
TAMREL_LABELLED(SidebarItem, dashboard, clients, projects, tasks, time, timesheets, finance, quotes, invoices,
                recurring, reports, suppliers, bin, settings)

namespace SidebarItems {

QString title(SidebarItem item);
// The symbol name shown beside the title (see Icons).
QString symbol(SidebarItem item);

// A group of rows; the first section has no title.
struct Section {
    QString title;
    QList<SidebarItem> items;
};
QList<Section> sections();

// The count of the item's badge, or nothing for items that never show one. A count below 1
// shows no badge.
std::optional<int> badge(SidebarItem item, const Database& db);
// The record kinds (StoreChange::Kind) the item's badge counts, 0 for none.
quint32 badgeReads(SidebarItem item);

} // namespace SidebarItems
