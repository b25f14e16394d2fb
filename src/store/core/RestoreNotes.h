#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class Store;

// What a restore from the bin has to tell on the restored invoice's page: the items its lines
// still charge that stay billed on another invoice. The bin's restore opens no page, so the page says it when
// it next shows, this run only.
class RestoreNotes : public QObject {
    Q_OBJECT
public:
    // The store's notes, made with it on first use.
    static RestoreNotes& of(Store& store);

    // Replaces what is kept for the invoice; no items drop it.
    void keep(const QUuid& invoiceId, const QSet<QUuid>& itemIds);
    // The sentence for the invoice's page, once: about the kept items that are still billed on
    // another invoice while this one is live, so nothing stale is said. Nothing while the invoice
    // is gone (its page tells nothing then, and a redo may bring it back).
    std::optional<QString> take(const QUuid& invoiceId);

private:
    explicit RestoreNotes(Store& store);

    Store& m_store;
    QHash<QUuid, QSet<QUuid>> m_kept;
};
