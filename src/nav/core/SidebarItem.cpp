/*
 * Supplies what the sidebar shows: each screen's title and symbol, the grouping into sections and
 * the badge counts. badge() counts records in the database, and badgeReads() tells which kinds of
 * record that count depends on, so a caller can work out which store changes affect it. The two
 * have to cover the same items. Results are computed on each call and nothing is cached.
 */
#include "nav/core/SidebarItem.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "store/core/StoreChange.h"

#include <algorithm>

// With no default case, a compiler that warns about unhandled enum values can point out a new item
// without a title. The return after the switch serves values outside the enum.
QString SidebarItems::title(SidebarItem item) {
    switch (item) {
    case SidebarItem::dashboard:
        return QStringLiteral("Overview");
    case SidebarItem::clients:
        return QStringLiteral("Clients");
    case SidebarItem::projects:
        return QStringLiteral("Projects");
    case SidebarItem::tasks:
        return QStringLiteral("Tasks");
    case SidebarItem::time:
        return QStringLiteral("Time");
    case SidebarItem::timesheets:
        return QStringLiteral("Timesheets");
    case SidebarItem::finance:
        return QStringLiteral("Finance");
    case SidebarItem::quotes:
        return QStringLiteral("Quotes");
    case SidebarItem::invoices:
        return QStringLiteral("Invoices");
    case SidebarItem::recurring:
        return QStringLiteral("Recurring");
    case SidebarItem::reports:
        return QStringLiteral("Reports");
    case SidebarItem::suppliers:
        // The title differs from the case name here, so rows should be identified by their item
        // and not by their text.
        return QStringLiteral("Subcontractors");
    case SidebarItem::bin:
        return QStringLiteral("Recently deleted");
    case SidebarItem::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

QString SidebarItems::symbol(SidebarItem item) {
    switch (item) {
    case SidebarItem::dashboard:
        return QStringLiteral("square.grid.2x2");
    case SidebarItem::clients:
        return QStringLiteral("person.crop.rectangle.stack");
    case SidebarItem::projects:
        return QStringLiteral("folder");
    case SidebarItem::tasks:
        return QStringLiteral("checklist");
    case SidebarItem::time:
        return QStringLiteral("stopwatch");
    case SidebarItem::timesheets:
        return QStringLiteral("calendar.day.timeline.left");
    case SidebarItem::finance:
        return QStringLiteral("chart.bar.xaxis");
    case SidebarItem::quotes:
        return QStringLiteral("doc.plaintext");
    case SidebarItem::invoices:
        return QStringLiteral("doc.text");
    case SidebarItem::recurring:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case SidebarItem::reports:
        return QStringLiteral("chart.pie");
    case SidebarItem::suppliers:
        return QStringLiteral("shippingbox");
    case SidebarItem::bin:
        return QStringLiteral("trash");
    case SidebarItem::settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

QList<SidebarItems::Section> SidebarItems::sections() {
    using S = SidebarItem;
    // These lists are not derived from the enum, so a new item must be added here as well or it
    // belongs to no section.
    return {
        {QString(), {S::dashboard}},
        {QStringLiteral("Work"), {S::clients, S::projects, S::tasks, S::time, S::timesheets}},
        {QStringLiteral("Money"), {S::finance, S::quotes, S::invoices, S::recurring, S::reports}},
        {QStringLiteral("Workspace"), {S::suppliers, S::bin, S::settings}},
    };
}

// Keep this in step with badge(): if a count began to read another list that is not named here, a
// caller relying on this value would miss that list's changes.
quint32 SidebarItems::badgeReads(SidebarItem item) {
    switch (item) {
    case SidebarItem::tasks:
        return StoreChange::tasks;
    case SidebarItem::invoices:
        return StoreChange::invoices;
    case SidebarItem::bin:
        return StoreChange::bin;
    default:
        return 0;
    }
}

std::optional<int> SidebarItems::badge(SidebarItem item, const Database& db) {
    switch (item) {
    case SidebarItem::tasks:
        return int(std::count_if(db.tasks.begin(), db.tasks.end(),
                                 [](const TaskItem& task) { return task.status != TaskStatus::done; }));
    case SidebarItem::invoices:
        // The clock is read once, when the lambda is made, so all invoices are judged against the
        // same moment. The count can also change as time passes, with no change in the store.
        return int(std::count_if(
            db.invoices.begin(), db.invoices.end(),
            [now = Clock::now()](const Invoice& invoice) { return invoice.isOverdue(now); }));
    case SidebarItem::bin:
        return int(db.bin.size());
    default:
        // Differs from a count of 0, which belongs to an item that has a badge but nothing to
        // count at present.
        return std::nullopt;
    }
}
