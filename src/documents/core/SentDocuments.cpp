/*
 * Keeps the client and project details frozen on invoices and quotes in step with the documents.
 * One test decides from dates and ids whether a document's details are out of step, a second step
 * works out what they should be, and the pass writes them back to just those documents. The
 * templates serve both kinds of document, with the two overloads of `gone` supplying the
 * difference between them. Finding the recipient is a plain lookup that writes nothing.
 */
#include "documents/core/SentDocuments.h"

#include "model/core/Database.h"

#include <utility>

namespace SentDocuments {

namespace {

bool gone(const Invoice& invoice) {
    return invoice.sentAt.has_value();
}
bool gone(const Quote& quote) {
    return hasGone(quote);
}

// Compares ids and not contents, so editing a client's name or address leaves the frozen details
// of a gone document as they were.
template <class Document> bool needUpdate(const Document& document) {
    const auto& details = document.sentDetails;
    if (!gone(document))
        return details.has_value();
    return !details || details->clientId != document.clientId || details->projectId != document.projectId;
}

// An empty result is meant to be stored too: it is how a document that became a draft again loses
// its details.
template <class Document> std::optional<SentDetails> kept(const Document& document, const Database& db) {
    if (!gone(document))
        return std::nullopt;
    if (!document.sentDetails)
        return SentDetails::take(document.clientId, document.projectId, db);
    SentDetails details = *document.sentDetails;
    if (details.clientId != document.clientId)
        details.setClient(document.clientId, db);
    // With the document's project id empty and the details still holding P, P's presence in
    // `db.projects` decides: if it is there, the project was taken off the document and setProject
    // applies that; if not, only the id is cleared. Both ids are then empty, so needUpdate doesn't
    // ask again.
    if (details.projectId != document.projectId) {
        // A project purged for good leaves the document without a project id; the frozen job
        // still prints.
        if (!document.projectId && !(details.projectId && db.projects.containsId(*details.projectId)))
            details.projectId.reset();
        else
            details.setProject(document.projectId, db);
    }
    return details;
}

template <class Document> void keep(RecordList<Document>& list, const Database& db) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Read through a const list, so that looking at a record doesn't count as changing it; the
        // mutable access waits for the write below.
        const Document& document = std::as_const(list)[i];
        if (!needUpdate(document))
            continue;
        // Worked out before `list[i]`, as mutable access may detach the list and `document` would
        // then refer to the old record.
        std::optional<SentDetails> details = kept(document, db);
        list[i].sentDetails = std::move(details);
    }
}

// The live record wins, so a changed address is used even for a gone document; an id that finds no
// client falls back to the frozen one, and with neither there is no addressee.
template <class Document> std::optional<Client> addressee(const Database& db, const Document& document) {
    if (document.clientId)
        if (const Client* live = db.clients.byId(*document.clientId))
            return *live;
    if (document.sentDetails)
        return document.sentDetails->printedClient();
    return std::nullopt;
}

} // namespace

bool hasGone(const Quote& quote) {
    return quote.sentAt || quote.acceptedAt;
}

bool sentDetailsNeedUpdate(const Invoice& invoice) {
    return needUpdate(invoice);
}

bool sentDetailsNeedUpdate(const Quote& quote) {
    return needUpdate(quote);
}

bool sentDetailsNeedUpdate(const Database& db) {
    for (const Invoice& invoice : db.invoices)
        if (needUpdate(invoice))
            return true;
    for (const Quote& quote : db.quotes)
        if (needUpdate(quote))
            return true;
    return false;
}

void keepDetailsOnSentDocuments(Database& db) {
    // The snapshots read clients, projects, the bin and the settings, which the pass never writes.
    keep(db.invoices, db);
    keep(db.quotes, db);
}

std::optional<Client> recipient(const Database& db, const Invoice& invoice) {
    return addressee(db, invoice);
}

std::optional<Client> recipient(const Database& db, const Quote& quote) {
    return addressee(db, quote);
}

} // namespace SentDocuments
