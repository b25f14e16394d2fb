#pragma once

#include "model/core/Project.h"
#include "model/core/RecordList.h"

struct Database;

#include <QString>
#include <QUuid>

#include <optional>

// What the Projects screen shows: its search and filters, and the projects they keep.
struct ProjectFilter {
    QString search; // as typed, not trimmed
    std::optional<ProjectStatus> status;
    std::optional<QUuid> clientId;
    bool openOnly = true;
    // Earliest due first; else the workspace order (a client's Projects tab).
    bool dueOrder = true;

    // The status named by PROJECT_STATUS exactly as stored ("onHold"); nothing for anything else.
    static std::optional<ProjectStatus> statusFromEnvironment(const std::optional<QString>& value);

    // The "Open only" switch counts only while no status is chosen.
    bool openOnlyApplies() const { return openOnly && !status; }
    // Whether a search, status or client narrows the list.
    bool isSet() const { return !search.isEmpty() || status || clientId; }

    bool keeps(const Database& db, const Project& project) const;
    // The kept projects, earliest due first, undated last (with dueOrder); ties keep the
    // workspace order.
    RecordList<Project> apply(const Database& db) const;

    // What the empty list says.
    enum class Empty { noOpenProjects, noMatching, noneYet };
    Empty emptyState(const Database& db) const;
};
