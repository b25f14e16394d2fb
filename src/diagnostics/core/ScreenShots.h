#pragma once

#include "nav/core/Route.h"
#include "nav/core/SidebarItem.h"

#include <QList>
#include <QString>

#include <optional>

struct Database;

// What the store shot and the snapshots show: worked out from the workspace alone.
namespace ScreenShots {

// A screen to show: the Tasks layout to use ("List" or "Board"), the sidebar section, and a record
// page pushed a moment after the section when there is one.
struct Shot {
    QString name; // the snapshot's file name before ".png"
    QString tasksLayout;
    SidebarItem selection = SidebarItem::dashboard;
    std::optional<Route> page;
    bool throughOverview = false; // the tasks board is selected from the Overview

    friend bool operator==(const Shot&, const Shot&) = default;
};

// STORESHOT_SCREEN's screen: "board", "project", "quote", "invoice", "client", a sidebar item's
// name, or anything else for the Overview.
Shot storeShot(const QString& screen, const Database& db);

// The snapshots in order: every sidebar screen, the first client's, first project's and last
// invoice's pages when there are such records, and the tasks board.
QList<Shot> snapshots(const Database& db);

} // namespace ScreenShots
