#pragma once

#include "nav/core/SidebarItem.h"

#include "model/core/Labelled.h"

#include <QKeySequence>
#include <QString>

// The kinds of record the New menu creates; the case name travels with the new-item relay.
TAMREL_LABELLED(NewKind, task, client, project, invoice, quote)

namespace NewKinds {

// "New Task", "New Client", …
QString title(NewKind kind);
// Ctrl+N for a task; Ctrl+Alt and the kind's first letter for the others.
QKeySequence shortcut(NewKind kind);
// The list screen that creates the kind.
SidebarItem section(NewKind kind);

} // namespace NewKinds
