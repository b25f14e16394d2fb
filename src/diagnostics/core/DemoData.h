#pragma once

#include "model/core/Database.h"

#include <QString>
#include <QUuid>

#include <optional>

// The sample studio a brand-new workspace gets with "--demo": clients, projects at different
// stages, time, expenses, invoices, quotes and a recurring invoice, dated from the moment it runs.
namespace DemoData {

// Turns the new workspace (only the user's own member, named by Settings.meId) into the sample
// studio. With DEMO_RICH in the environment, even empty, the richer history is added as well.
void fill(Database& db);

// A fuller history on top of the sample studio; `member` and `freelancer` are the sample people
// the fill added to the team (only their ids are used).
void enrich(Database& db, std::optional<QUuid> meId, const TeamMember& member, const TeamMember& freelancer);

// The payee typed on the first sample expense; the self-test searches for it in lower case.
QString stockLibraryName();

} // namespace DemoData
