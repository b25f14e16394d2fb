/*
 * Deletes records by moving them to a bin inside the database, and later restores them or removes
 * them for good. Each bin method encodes the record to JSON first, adds a bin item with texts for
 * display, and only then takes the record out of its live list. Restoring decodes the JSON by the
 * item's kind and appends the record to its list; an invoice also gets its billed items linked
 * again. Purging a client or project clears the references to it, its files and its logins, then
 * the undo history, so that undo can't bring back a record whose files are gone.
 */
#include "store/core/Store.h"

#include "model/core/Fmt.h"
#include "model/core/Json.h"
#include "model/core/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString separator = QStringLiteral(" \u00B7 ");

template <class T> qsizetype indexOfId(const QList<T>& list, const QUuid& id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

template <class T> void removeAllWithId(QList<T>& list, const QUuid& id) {
    list.removeIf([&](const T& record) { return record.id == id; });
}

// Gives nullopt for JSON that doesn't decode. In `restore` that leaves the item in the bin; in
// `purge` only the item itself is removed.
template <class T> std::optional<T> decoded(const QByteArray& record) {
    try {
        return Json::decode<T>(record);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// The record's JSON for the bin. Should it not encode, the record stays live and the reason is shown.
template <class T> std::optional<QByteArray> binRecord(Store& store, const T& record) {
    try {
        return Json::encode(record);
    } catch (const EncodeError& error) {
        store.setLastError(QStringLiteral("Couldn't delete: ") + error.reason);
        return std::nullopt;
    }
}

// "monthly" → "Monthly".
QString capitalised(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}
} // namespace

// `links` holds the ids of payments, time entries and expenses that were freed from an invoice;
// only binInvoice passes them.
void Store::addToBin(BinKind kind, const QString& title, const QString& subtitle, const QByteArray& record,
                     const QList<QUuid>& links) {
    const BinItem item = BinItem::create(kind, title, subtitle, record, links);
    update([&](Database& db) { db.bin.append(item); });
}

void Store::binClient(const QUuid& id) {
    const auto client = this->client(id);
    if (!client)
        return;
    const auto record = binRecord(*this, *client);
    if (!record)
        return;
    const QString title = client->name.isEmpty() ? QStringLiteral("Unnamed client") : client->name;
    // Counts the projects live at this moment. They keep their clientId, so a restored client has
    // them again; purge is what clears it.
    const QString subtitle = QString::number(projectsFor(id).size()) + QStringLiteral(" project(s)");
    addToBin(BinKind::client, title, subtitle, *record);
    update([&](Database& db) { removeAllWithId(db.clients, id); });
}

void Store::binProject(const QUuid& id) {
    const auto project = this->project(id);
    if (!project)
        return;
    const auto record = binRecord(*this, *project);
    if (!record)
        return;
    // The running time is dropped, not logged: the project it would go to is leaving.
    if (m_db.timer && m_db.timer->projectId == id)
        update([](Database& db) { db.timer.reset(); });
    addToBin(BinKind::project, project->numberedName(), clientName(project->clientId), *record);
    // Only the project itself goes. Its tasks and invoices keep their projectId, so they belong to
    // it again after a restore, until purge clears it.
    update([&](Database& db) { removeAllWithId(db.projects, id); });
}

void Store::binTask(const QUuid& id) {
    const auto task = this->task(id);
    if (!task)
        return;
    const auto record = binRecord(*this, *task);
    if (!record)
        return;
    const QString title = task->title.isEmpty() ? QStringLiteral("Untitled task") : task->title;
    // A task without a projectId is internal; one whose project is no longer live, for example
    // because it is in the bin, reads "No project".
    QString subtitle = QStringLiteral("Internal");
    if (task->projectId) {
        const auto project = this->project(task->projectId);
        subtitle = project ? project->name : QStringLiteral("No project");
    }
    addToBin(BinKind::task, title, subtitle, *record);
    update([&](Database& db) { removeAllWithId(db.tasks, id); });
}

void Store::binInvoice(const QUuid& id) {
    const auto invoice = this->invoice(id);
    if (!invoice)
        return;
    const auto record = binRecord(*this, *invoice);
    if (!record)
        return;
    // The invoice is encoded before its items are freed. Freeing them lets them be billed again
    // while the invoice is in the bin, and their ids go along with the bin item for `relink`.
    const QList<QUuid> links = freeBilledItems(id);
    // Without a currency of its own the invoice shows the workspace's currency. The subtitle is
    // stored as finished text, so it doesn't follow later changes to the settings or the client's
    // name.
    const QString subtitle =
        clientName(invoice->clientId) + separator +
        Fmt::money(invoice->total(), invoice->currencyCode.value_or(m_db.settings.currencyCode));
    addToBin(BinKind::invoice, invoice->number, subtitle, *record, links);
    update([&](Database& db) { removeAllWithId(db.invoices, id); });
}

void Store::binQuote(const QUuid& id) {
    const qsizetype i = indexOfId(m_db.quotes, id);
    if (i < 0)
        return;
    // A copy, because the update below removes the quote from the list it is read from.
    const Quote quote = m_db.quotes[i];
    const auto record = binRecord(*this, quote);
    if (!record)
        return;
    const QString subtitle =
        clientName(quote.clientId) + separator +
        Fmt::money(quote.total(), quote.currencyCode.value_or(m_db.settings.currencyCode));
    addToBin(BinKind::quote, quote.number, subtitle, *record);
    update([&](Database& db) { removeAllWithId(db.quotes, id); });
}

void Store::binRecurring(const QUuid& id) {
    const qsizetype i = indexOfId(m_db.recurring, id);
    if (i < 0)
        return;
    const RecurringInvoice recurring = m_db.recurring[i];
    const auto record = binRecord(*this, recurring);
    if (!record)
        return;
    const QString client = clientName(recurring.clientId);
    // A recurring invoice without a name is listed under its client's name, which then stands in
    // the title and after the frequency in the subtitle.
    const QString title = recurring.name.isEmpty() ? client : recurring.name;
    const QString subtitle = capitalised(rawValue(recurring.frequency)) + separator + client;
    addToBin(BinKind::recurring, title, subtitle, *record);
    update([&](Database& db) { removeAllWithId(db.recurring, id); });
}

namespace {
// Puts a decoded record back at the end of its list unless one with its id is live; the result
// says whether it was added.
template <class T> bool putBack(Store& store, const T& record, QList<T> Database::*list) {
    // Keeps ids unique within the list, which the lookups by id rely on.
    if (indexOfId(store.db().*list, record.id) >= 0)
        return false;
    store.update([&](Database& db) { (db.*list).append(record); });
    return true;
}

template <class T>
bool restoreRecord(Store& store, const QByteArray& bytes, QList<T> Database::*list,
                   std::optional<QUuid>* addedId = nullptr) {
    const auto record = decoded<T>(bytes);
    if (!record)
        return false;
    // The result says whether the bytes could be decoded, not whether the record was added: one
    // that is live already still counts as readable, so its bin item goes. `addedId` is set only
    // on a real addition.
    if (putBack(store, *record, list) && addedId)
        *addedId = record->id;
    return true;
}
} // namespace

// Gives false for an unknown item and for a record that doesn't decode, which then stays in the
// bin.
bool Store::restore(const QUuid& binItemId) {
    const qsizetype i = indexOfId(m_db.bin, binItemId);
    if (i < 0)
        return false;
    // A copy, as the updates below change the database that holds the item.
    const BinItem item = m_db.bin[i];
    bool readable = false;
    std::optional<QUuid> restoredInvoice;
    switch (item.kind) {
    case BinKind::client:
        readable = restoreRecord(*this, item.record, &Database::clients);
        break;
    case BinKind::project:
        readable = restoreRecord(*this, item.record, &Database::projects);
        break;
    case BinKind::task:
        readable = restoreRecord(*this, item.record, &Database::tasks);
        break;
    case BinKind::invoice:
        readable = restoreRecord(*this, item.record, &Database::invoices, &restoredInvoice);
        break;
    case BinKind::quote:
        readable = restoreRecord(*this, item.record, &Database::quotes);
        break;
    case BinKind::recurring:
        readable = restoreRecord(*this, item.record, &Database::recurring);
        break;
    }
    if (!readable)
        return false;
    // Skipped when the invoice was live already, so its links stay as they are. Otherwise `relink`
    // takes only items that no other invoice has billed in the meantime.
    if (restoredInvoice)
        relink(*restoredInvoice, item.links);
    update([&](Database& db) { removeAllWithId(db.bin, binItemId); });
    return true;
}

void Store::trashOwnerFolder(const QUuid& ownerId) const {
    const QString folder = filesFolder() + QLatin1Char('/') + StoredFile::ownerFolderName(ownerId);
    const QFileInfo info(folder);
    // exists() follows a symbolic link and is false when its target is gone, so isSymLink() is
    // needed to catch a broken link too.
    if (info.exists() || info.isSymLink())
        QFile::moveToTrash(folder);
}

void Store::purge(const QUuid& binItemId) {
    const qsizetype i = indexOfId(m_db.bin, binItemId);
    if (i < 0)
        return;
    const BinItem item = m_db.bin[i];

    // A record that is live again (brought back another way) still owns its files, logins and
    // references: only the bin item goes.
    if (item.kind == BinKind::project) {
        if (const auto project = decoded<Project>(item.record); project && !this->project(project->id)) {
            const QUuid id = project->id;
            // The test reads outside `update`, so only records that refer to the project are
            // changed. The updates only reset a field, so the indexes stay valid through the loop.
            for (qsizetype t = 0; t < m_db.tasks.size(); ++t)
                if (m_db.tasks[t].projectId == id)
                    update([&](Database& db) { db.tasks[t].projectId.reset(); });
            for (qsizetype v = 0; v < m_db.invoices.size(); ++v)
                if (m_db.invoices[v].projectId == id)
                    update([&](Database& db) { db.invoices[v].projectId.reset(); });
            trashOwnerFolder(id);
            if (m_loginVault)
                m_loginVault->deleteLogins(LoginOwner::project, id);
        }
    } else if (item.kind == BinKind::client) {
        if (const auto client = decoded<Client>(item.record); client && !this->client(client->id)) {
            const QUuid id = client->id;
            if (m_loginVault)
                m_loginVault->deleteLogins(LoginOwner::client, id);
            trashOwnerFolder(id);
            for (qsizetype p = 0; p < m_db.projects.size(); ++p)
                if (m_db.projects[p].clientId == id)
                    update([&](Database& db) { db.projects[p].clientId.reset(); });
        }
    }

    // Runs for each kind, and also when the record didn't decode, so a damaged item can still be
    // removed.
    update([&](Database& db) { removeAllWithId(db.bin, binItemId); });
    clearUndoHistory();
}

void Store::purgeOldBinItems(const QDateTime& now) {
    // Walks a copy, because `purge` takes items out of m_db.bin. An item that expires exactly at
    // `now` stays until a later call.
    const QList<BinItem> items = m_db.bin;
    for (const BinItem& item : items)
        if (item.expiresAt() < now)
            purge(item.id);
}
