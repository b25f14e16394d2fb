/*
 * Decides which projects a list shows, in what order, and which message fits when it shows none. A
 * project has to pass every test in keeps(); apply() runs them over a copy of the workspace's
 * projects and then sorts it if asked.
 */
#include "projects/core/ProjectFilter.h"

#include "model/core/Database.h"
#include "store/core/Lookups.h"


std::optional<ProjectStatus> ProjectFilter::statusFromEnvironment(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    for (ProjectStatus status : allCases<ProjectStatus>())
        if (rawValue(status) == *value)
            return status;
    return std::nullopt;
}

bool ProjectFilter::keeps(const Database& db, const Project& project) const {
    if (openOnlyApplies() && !isOpen(project.status))
        return false;
    if (status && project.status != *status)
        return false;
    // With a client chosen, a project without a client is dropped too.
    if (clientId && project.clientId != clientId)
        return false;
    if (search.isEmpty())
        return true;
    const auto has = [&](const QString& text) { return text.contains(search, Qt::CaseInsensitive); };
    return has(project.name) || has(project.number.value_or(QString())) ||
           has(Lookups::clientName(db, project.clientId));
}

RecordList<Project> ProjectFilter::apply(const Database& db) const {
    RecordList<Project> kept = db.projects;
    kept.removeIf([&](const Project& project) { return !keeps(db, project); });
    if (!dueOrder)
        return kept;
    kept.stableSort([](const Project& a, const Project& b) {
        // Only a dated project against an undated one comes first here; two undated ones compare
        // equal, so the stable sort keeps their order.
        if (!a.dueDate || !b.dueDate)
            return a.dueDate.has_value() && !b.dueDate.has_value();
        return *a.dueDate < *b.dueDate;
    });
    return kept;
}

ProjectFilter::Empty ProjectFilter::emptyState(const Database& db) const {
    // Assumes that the list came out empty. A search, status or client takes precedence over the
    // open-only message, and a workspace without projects is "none yet" whatever the filter.
    if (openOnly && !isSet() && !db.projects.isEmpty())
        return Empty::noOpenProjects;
    return isSet() && !db.projects.isEmpty() ? Empty::noMatching : Empty::noneYet;
}
