#pragma once

#include "model/core/Labelled.h"

#include <QString>

// What a search hit is. Stored by name only in memory; never saved.
TAMREL_LABELLED(SearchKind, client, project, task, invoice, quote, recurring, supplier, note, login, file,
                expense)

// "Client", "Subcontractors" (the suppliers screen's own word), "Note", …
QString label(SearchKind kind);
// The symbol shown beside a hit (see Icons).
QString symbol(SearchKind kind);
