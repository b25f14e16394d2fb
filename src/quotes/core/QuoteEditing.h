#pragma once

#include "model/core/Quote.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

struct Database;
class Store;

// The rules of the quote editor: its lock, its lines and its number. Each edit is one change of
// the workspace; an edit that changes nothing, or meets a quote or line that has gone, writes
// nothing (see RecordEdit).
namespace QuoteEditing {

// Edits the quote with the id; true when something was written.
bool edit(Store& store, const QUuid& id, const std::function<void(Quote&)>& change);
// Edits one line of the quote.
bool editLine(Store& store, const QUuid& id, const QUuid& lineId,
              const std::function<void(InvoiceLine&)>& change);

// A quote that has gone out (sent or accepted) is locked until the user unlocks it (never saved).
bool isLocked(const Quote& quote, bool unlocked);

// A quote keeps at least one line.
bool canRemoveLine(const Quote& quote);
QString removeLineTip();

// Appends a blank line at the default rate.
void addLine(Store& store, const QUuid& id);
// Removes the line, unless it is the last one.
void removeLine(Store& store, const QUuid& id, const QUuid& lineId);
// Moves the lines at `offsets` as a block to before the line at `destination` (Quotes::movedLines).
void moveLines(Store& store, const QUuid& id, const QList<int>& offsets, int destination);
// Moves the line to before the line at `to` (counted before the move), as a drop does.
void moveLine(Store& store, const QUuid& id, const QUuid& lineId, int to);

// The next free number when another quote has this one (trimmed, any case); else nothing.
std::optional<QString> duplicateNumberOffer(const Database& db, const Quote& quote);
// Gives the quote the next free number and moves the counter past it, as one change.
void takeNextNumber(Store& store, const QUuid& id);

} // namespace QuoteEditing
