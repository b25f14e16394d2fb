#include "model/core/Database.h"

#include "model/core/Json.h"

#include "model/core/StoredFile.h"
#include "model/core/TaxName.h"

#include <QFileInfo>
#include <QHash>

std::optional<QString> Database::knownClientName(const std::optional<QUuid>& clientId) const {
    if (!clientId)
        return std::nullopt;
    for (const Client& client : clients)
        if (client.id == *clientId)
            return client.name;
    for (const Invoice& invoice : invoices)
        if (invoice.sentDetails && invoice.sentDetails->clientId == *clientId && invoice.sentDetails->client)
            return invoice.sentDetails->client->name;
    for (const Quote& quote : quotes)
        if (quote.sentDetails && quote.sentDetails->clientId == *clientId && quote.sentDetails->client)
            return quote.sentDetails->client->name;
    return std::nullopt;
}

std::optional<QString> Database::knownProjectName(const QUuid& projectId) const {
    auto frozen = [&](const auto& documents) -> std::optional<QString> {
        for (const auto& document : documents) {
            const auto& details = document.sentDetails;
            if (details && details->projectId == projectId && details->project) {
                const auto& job = *details->project;
                return job.number ? *job.number + QLatin1Char(' ') + job.name : job.name;
            }
        }
        return std::nullopt;
    };
    if (auto name = frozen(invoices))
        return name;
    return frozen(quotes);
}

std::optional<Client> Database::clientOrDeleted(const std::optional<QUuid>& clientId) const {
    if (!clientId)
        return std::nullopt;
    if (const Client* client = clients.byId(*clientId))
        return *client;
    // No cache: this runs once per snapshot taken, and the bin is small.
    for (const BinItem& item : bin) {
        if (item.kind != BinKind::client)
            continue;
        try {
            const auto client = Json::decode<Client>(item.record);
            if (client.id == *clientId)
                return client;
        } catch (const DecodeError&) {
        }
    }
    return std::nullopt;
}

CurrencyTotals Database::totals(const QList<Invoice>& list,
                                const std::function<double(const Invoice&)>& amount) const {
    QList<CurrencyTotals::Amount> amounts;
    amounts.reserve(list.size());
    for (const Invoice& invoice : list)
        amounts.append({amount(invoice), invoice.currency(settings)});
    return CurrencyTotals(settings.currencyCode, amounts);
}

void Database::fixTaxNamesOnSentDocuments() {
    const QString tax = TaxName::tax(settings);
    const QString currency = settings.currencyCode;
    // Only the documents that need it are written, so the rest stay shared with earlier snapshots.
    auto fix = [&](auto& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto& document = std::as_const(list)[i];
            if (!document.sentAt || (document.taxName && document.currencyCode))
                continue;
            auto& changed = list[i];
            if (!changed.taxName)
                changed.taxName = tax;
            if (!changed.currencyCode)
                changed.currencyCode = currency;
        }
    };
    fix(invoices);
    fix(quotes);
}

namespace {
// A folder that can be listed and entered: only inside one is a missing file known to be gone.
bool isSearchableFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
} // namespace

void Database::dropMissingFiles(const QString& filesFolder) {
    // A Files folder that isn't there (a bare db.json, a folder moved without it, a sync not yet
    // done) or an owner's folder that isn't says nothing about the files: every record stays.
    if (!isSearchableFolder(filesFolder))
        return;
    QHash<QUuid, bool> ownerFolders;
    auto exists = [&](const QUuid& owner, const ProjectFile& file) {
        auto known = ownerFolders.constFind(owner);
        if (known == ownerFolders.constEnd())
            known = ownerFolders.insert(owner, isSearchableFolder(filesFolder + QLatin1Char('/') +
                                                                  StoredFile::ownerFolderName(owner)));
        if (!*known)
            return true;
        // A stored name that can't be a file in the folder counts as gone, as everywhere else.
        const auto path = StoredFile::path(filesFolder, owner, file.storedName);
        return path && QFileInfo::exists(*path);
    };
    auto prune = [&](const QUuid& owner, const QList<ProjectFile>& files, auto assign) {
        for (const ProjectFile& file : files) {
            if (!exists(owner, file)) {
                QList<ProjectFile> kept;
                for (const ProjectFile& f : files)
                    if (exists(owner, f))
                        kept.append(f);
                assign(kept);
                return;
            }
        }
    };
    // Reads go through const access so lists with nothing to drop stay shared with the snapshot.
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const Project& project = std::as_const(projects)[i];
        prune(project.id, project.files, [&](const QList<ProjectFile>& kept) { projects[i].files = kept; });
    }
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const Client& client = std::as_const(clients)[i];
        if (client.files)
            prune(client.id, *client.files, [&](const QList<ProjectFile>& kept) {
                // A client without files keeps no "files" key, as a new client has none.
                clients[i].files = kept.isEmpty() ? std::nullopt : std::optional(kept);
            });
    }
}
