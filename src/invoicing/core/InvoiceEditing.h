#pragma once

#include "model/core/Invoice.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

struct Database;
class Store;

// The rules of the invoice editor: its lock, its lines, its footer and history texts, and the
// edits that are more than one field. Each edit is one change of the workspace.
namespace InvoiceEditing {

// Edits the invoice with the id as one change; false (nothing written) when it is gone or
// `change` declines.
bool edit(Store& store, const QUuid& id, const std::function<bool(Database&, Invoice&)>& change);
bool edit(Store& store, const QUuid& id, const std::function<void(Invoice&)>& change);

// A sent invoice is locked against editing until the user unlocks it (never saved).
bool isLocked(const Invoice& invoice, bool unlocked);

// No text and no price.
bool isBlank(const InvoiceLine& line);
// A lone blank line can't be removed; any other line can.
bool canRemoveLine(const Invoice& invoice, const InvoiceLine& line);
QString removeLineTip(const InvoiceLine& line);
// Quantity × unit price as money, not rounded first.
QString lineAmountText(const InvoiceLine& line, const QString& currency);
// "Subtotal £250.00 · VAT £40.00 · Total £290.00"
QString footerText(const Invoice& invoice, const Settings& settings);
// The payment terms offered: 7, 14, 30 and the studio's own.
QList<int> termsChoices(const Settings& settings);

// History: "4 Mar 2026, 14:05", or "Not sent".
QString sentText(const Invoice& invoice);
std::optional<QString> lastReminderText(const Invoice& invoice);

// The next free number when another invoice has this one (trimmed, any case); else nothing.
std::optional<QString> duplicateNumberOffer(const Database& db, const Invoice& invoice);
// Gives the invoice the next free number and moves the counter past it.
void takeNextNumber(Store& store, const QUuid& id);

// Appends a blank line at the default rate.
void addLine(Store& store, const QUuid& id);
// Moves the line to position `to` (in the list as it is before the move).
void moveLine(Store& store, const QUuid& id, const QUuid& lineId, int to);
// Removes the line and frees what it alone billed.
void removeLine(Store& store, const QUuid& id, const QUuid& lineId);

// Fresh frozen details when names, addresses or bank details changed since it was sent.
std::optional<SentDetails> currentDetails(const Database& db, const Invoice& invoice);
void useCurrentDetails(Store& store, const QUuid& id);

} // namespace InvoiceEditing
