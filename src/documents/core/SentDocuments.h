#pragma once

#include <QUuid>

#include <optional>

struct Client;
struct Database;
struct Invoice;
struct Quote;

// Which invoices and quotes carry frozen details, and keeping those details in step with the
// document: taken when it has gone to the client, dropped when it is a draft again, partly
// re-taken when it is pointed at another client or project.
namespace SentDocuments {

// A quote has gone to the client once it was sent or accepted.
bool hasGone(const Quote& quote);

// Whether the pass would change this document: a draft with details, a gone one without, or
// details taken for another client or project.
bool sentDetailsNeedUpdate(const Invoice& invoice);
bool sentDetailsNeedUpdate(const Quote& quote);
// Whether any invoice or quote of the workspace needs the pass. Compares dates and ids only.
bool sentDetailsNeedUpdate(const Database& db);

// The pass over every invoice, then every quote. Only the documents that need it are written, so
// the others stay shared with earlier snapshots. The business part of existing details is kept.
void keepDetailsOnSentDocuments(Database& db);

// The client a document is addressed to: the live client, else the one frozen on the document.
std::optional<Client> recipient(const Database& db, const Invoice& invoice);
std::optional<Client> recipient(const Database& db, const Quote& quote);

} // namespace SentDocuments
