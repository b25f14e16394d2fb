#pragma once

#include <QString>

#include <functional>

struct Database;
class Store;

// What the app hands the store when it starts: where the workspace lives and how a brand-new
// one is filled.
struct StoreOptions {
    // The data folder; made, readable by the user only, when missing.
    QString folder;
    // Fills a brand-new workspace (holding only its owner) before its first save; the app gives
    // the sample studio here for "--demo". Nothing set: the workspace starts empty.
    std::function<void(Database&)> fillNew;
    // Upkeep that later subsystems do on the workspace, such as freezing the details printed on
    // sent documents: `upkeepNeeded` says whether any is due, `upkeep` does it. It runs on the
    // loaded workspace and before every save, never as an undo step.
    std::function<bool(const Database&)> upkeepNeeded;
    std::function<void(Database&)> upkeep;
    // What the change hook does to every workspace a change commits, before it is kept (numbering
    // new projects). It edits in place and leaves the workspace as it is when nothing is due; the
    // workspace before the change lets it pass over lists the change left alone.
    std::function<void(const Database& before, Database&)> onCommit;
    // Work on the loaded workspace once it is read and the day's backup taken (numbering projects,
    // purging the bin, making due recurring invoices). None of it can be undone.
    std::function<void(Store&)> afterLoad;
    // Runs on the writer's thread before each delayed write (tests hold the writer with it).
    std::function<void()> beforeWrite;
};
