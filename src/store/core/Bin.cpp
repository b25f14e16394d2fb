#include "store/core/Bin.h"

#include "model/core/Json.h"

#include "store/core/Attachments.h"
#include "store/core/BillingLinks.h"
#include "store/core/LoginVaultAccess.h"
#include "store/core/Lookups.h"
#include "store/core/RestoreNotes.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"

#include "model/core/Fmt.h"
#include "model/core/StoredFile.h"

#include <QSet>

#include <algorithm>

namespace {
const QString separator = QStringLiteral(" \u00B7 ");

// "monthly" → "Monthly".
QString capitalised(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

template <class T> std::optional<T> decoded(const QByteArray& record) {
    try {
        return Json::decode<T>(record);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

template <class T> void removeAllWithId(RecordList<T>& list, const QUuid& id) {
    list.removeIf([&](const T& record) { return record.id == id; });
}

struct Texts {
    QString title;
    QString subtitle;
};

// Moves the record with the id from its list into the bin as one change. `prepare` edits the
// workspace first in the same change (what it changes goes into the bin with the record) and
// gives the item's links. Should the record not encode, nothing changes and the reason is shown.
template <class T, class Describe>
void moveToBin(Store& store, RecordList<T> Database::*list, BinKind kind, const QUuid& id, Describe describe,
               const std::function<QList<QUuid>(Database&)>& prepare = {}) {
    std::optional<QString> failure;
    store.update([&](Database& db) {
        if (!(std::as_const(db).*list).containsId(id))
            return false;
        const QList<QUuid> links = prepare ? prepare(db) : QList<QUuid>();
        const T& record = *(std::as_const(db).*list).byId(id);
        QByteArray bytes;
        try {
            bytes = Json::encode(record);
        } catch (const EncodeError& error) {
            failure = error.reason;
            return false;
        }
        const Texts texts = describe(std::as_const(db), record);
        db.bin.append(BinItem::create(kind, texts.title, texts.subtitle, bytes, links));
        removeAllWithId(db.*list, id);
        return true;
    });
    if (failure)
        store.setLastError(QStringLiteral("Couldn't delete: ") + *failure);
}

QString moneyText(const Database& db, double amount, const std::optional<QString>& currencyCode) {
    return Fmt::money(amount, currencyCode.value_or(db.settings.currencyCode));
}
} // namespace

void Bin::binClient(Store& store, const QUuid& id) {
    moveToBin(store, &Database::clients, BinKind::client, id, [&](const Database& db, const Client& client) {
        const auto projects = std::count_if(db.projects.begin(), db.projects.end(),
                                            [&](const Project& project) { return project.clientId == id; });
        return Texts{client.name.isEmpty() ? QStringLiteral("Unnamed client") : client.name,
                     QString::number(projects) + QStringLiteral(" project(s)")};
    });
}

void Bin::binProject(Store& store, const QUuid& id) {
    if (!store.db().projects.containsId(id))
        return;
    // The running time goes into the project before it leaves, so restoring brings it back.
    WorkTimer::Stopping timer;
    if (store.db().timer && store.db().timer->projectId == id) {
        timer = WorkTimer::stopping(store);
        if (timer.kind == WorkTimer::Stopping::Kind::keepRunning)
            return;
    }
    moveToBin(
        store, &Database::projects, BinKind::project, id,
        [](const Database& db, const Project& project) {
            return Texts{project.numberedName(), Lookups::clientName(db, project.clientId)};
        },
        [&](Database& db) {
            WorkTimer::stop(db, timer);
            return QList<QUuid>();
        });
}

void Bin::binTask(Store& store, const QUuid& id) {
    moveToBin(store, &Database::tasks, BinKind::task, id, [](const Database& db, const TaskItem& task) {
        QString subtitle = QStringLiteral("Internal");
        if (task.projectId) {
            const Project* project = db.projects.byId(*task.projectId);
            subtitle = project ? project->name : QStringLiteral("No project");
        }
        return Texts{task.title.isEmpty() ? QStringLiteral("Untitled task") : task.title, subtitle};
    });
}

void Bin::binInvoice(Store& store, const QUuid& id) {
    moveToBin(
        store, &Database::invoices, BinKind::invoice, id,
        [](const Database& db, const Invoice& invoice) {
            return Texts{invoice.number, Lookups::clientName(db, invoice.clientId) + separator +
                                             moneyText(db, invoice.total(), invoice.currencyCode)};
        },
        [&](Database& db) { return BillingLinks::freeBilledItems(db, id); });
}

void Bin::binQuote(Store& store, const QUuid& id) {
    moveToBin(store, &Database::quotes, BinKind::quote, id, [](const Database& db, const Quote& quote) {
        return Texts{quote.number, Lookups::clientName(db, quote.clientId) + separator +
                                       moneyText(db, quote.total(), quote.currencyCode)};
    });
}

void Bin::binRecurring(Store& store, const QUuid& id) {
    moveToBin(store, &Database::recurring, BinKind::recurring, id,
              [](const Database& db, const RecurringInvoice& recurring) {
                  const QString client = Lookups::clientName(db, recurring.clientId);
                  return Texts{recurring.name.isEmpty() ? client : recurring.name,
                               capitalised(rawValue(recurring.frequency)) + separator + client};
              });
}

namespace {
// Puts a decoded record back at the end of its list unless one with its id is live; false when
// the record can't be read. `added` gets the id when it went back.
template <class T>
bool putBack(Database& db, RecordList<T> Database::*list, const QByteArray& bytes,
             std::optional<QUuid>& added) {
    const auto record = decoded<T>(bytes);
    if (!record)
        return false;
    if (!(std::as_const(db).*list).containsId(record->id)) {
        (db.*list).append(*record);
        added = record->id;
    }
    return true;
}

bool putBack(Database& db, const BinItem& item, std::optional<QUuid>& added) {
    switch (item.kind) {
    case BinKind::client:
        return putBack(db, &Database::clients, item.record, added);
    case BinKind::project:
        return putBack(db, &Database::projects, item.record, added);
    case BinKind::task:
        return putBack(db, &Database::tasks, item.record, added);
    case BinKind::invoice:
        return putBack(db, &Database::invoices, item.record, added);
    case BinKind::quote:
        return putBack(db, &Database::quotes, item.record, added);
    case BinKind::recurring:
        return putBack(db, &Database::recurring, item.record, added);
    }
    return false;
}
} // namespace

bool Bin::restore(Store& store, const QUuid& binItemId) {
    std::optional<QUuid> invoiceId;
    QList<BillingLinks::BilledElsewhere> elsewhere;
    const bool restored = store.update([&](Database& db) {
        const BinItem* found = std::as_const(db.bin).byId(binItemId);
        if (!found)
            return false;
        const BinItem item = *found;
        std::optional<QUuid> added;
        if (!putBack(db, item, added))
            return false;
        if (item.kind == BinKind::invoice && added) {
            invoiceId = added;
            BillingLinks::relink(db, *added, item.links, &elsewhere);
        }
        removeAllWithId(db.bin, binItemId);
        return true;
    });
    // What stays on another invoice is said on the invoice's page, as an un-void restore says it.
    if (restored && invoiceId) {
        QSet<QUuid> items;
        for (const BillingLinks::BilledElsewhere& item : elsewhere)
            items.insert(item.itemId);
        RestoreNotes::of(store).keep(*invoiceId, items);
    }
    return restored;
}

namespace {
// A project or client purged for good: its attachment folder and saved logins go as well.
struct GoneOwner {
    LoginOwner kind;
    QUuid id;
    QString name;
};

// The project or client a purge of `item` makes gone: none when the record can't be read, or is
// live again (brought back another way: it still owns its references, files and logins).
std::optional<GoneOwner> goneOwner(const Database& db, const BinItem& item) {
    if (item.kind == BinKind::project) {
        const auto project = decoded<Project>(item.record);
        if (project && !db.projects.containsId(project->id))
            return GoneOwner{LoginOwner::project, project->id, project->numberedName()};
    } else if (item.kind == BinKind::client) {
        const auto client = decoded<Client>(item.record);
        if (client && !db.clients.containsId(client->id))
            return GoneOwner{LoginOwner::client, client->id, client->name};
    }
    return std::nullopt;
}

// Clears the references to the item's gone project or client, which is noted in `gone`.
void forget(Database& db, const BinItem& item, QList<GoneOwner>& gone) {
    const auto owner = goneOwner(db, item);
    if (!owner)
        return;
    const QUuid id = owner->id;
    if (owner->kind == LoginOwner::project) {
        for (qsizetype t = 0; t < db.tasks.size(); ++t)
            if (std::as_const(db.tasks)[t].projectId == id)
                db.tasks[t].projectId.reset();
        for (qsizetype v = 0; v < db.invoices.size(); ++v)
            if (std::as_const(db.invoices)[v].projectId == id)
                db.invoices[v].projectId.reset();
    } else {
        for (qsizetype p = 0; p < db.projects.size(); ++p)
            if (std::as_const(db.projects)[p].clientId == id)
                db.projects[p].clientId.reset();
    }
    gone.append(*owner);
}

// Purges the items `which` picks as one change, then removes their saved logins. The owners' files
// go to the Trash first: an item whose files can't go stays in the bin with them, and the user is
// told, as a removed attachment that can't go keeps its record.
template <class Which> void purgeItems(Store& store, Which which) {
    QSet<QUuid> kept;
    QStringList notTrashed;
    for (const BinItem& item : store.db().bin) {
        if (!which(item))
            continue;
        const auto owner = goneOwner(store.db(), item);
        if (!owner)
            continue;
        if (const auto problem = Attachments::trashOwnerFolder(store.filesFolder(), owner->id)) {
            kept.insert(item.id);
            notTrashed.append(Fmt::named(owner->name) +
                              QStringLiteral(" stays in Recently deleted: its files couldn't be moved "
                                             "to the Trash. ") +
                              *problem);
        }
    }
    const auto purging = [&](const BinItem& item) { return which(item) && !kept.contains(item.id); };
    QList<GoneOwner> gone;
    const bool purged = store.update([&](Database& db) {
        const RecordList<BinItem> items = db.bin;
        bool any = false;
        for (const BinItem& item : items)
            if (purging(item)) {
                forget(db, item, gone);
                any = true;
            }
        db.bin.removeIf(purging);
        return any;
    });
    if (purged) {
        for (const GoneOwner& owner : gone)
            if (LoginVaultAccess* vault = store.loginVault())
                vault->deleteLogins(owner.kind, owner.id, owner.name);
        // A purged record can't come back, so no step may lead back to it.
        store.clearUndoHistory();
    }
    if (!notTrashed.isEmpty())
        store.setLastError(notTrashed.join(QLatin1Char('\n')));
}
} // namespace

void Bin::purge(Store& store, const QUuid& binItemId) {
    purgeItems(store, [&](const BinItem& item) { return item.id == binItemId; });
}

void Bin::emptyBin(Store& store) {
    purgeItems(store, [](const BinItem&) { return true; });
}

void Bin::purgeOld(Store& store, const QDateTime& now) {
    purgeItems(store, [&](const BinItem& item) { return item.expiresAt() < now; });
}
