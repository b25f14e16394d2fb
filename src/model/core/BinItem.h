#pragma once

#include "model/core/Fields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

TAMREL_LABELLED(BinKind, client, project, task, invoice, quote, recurring)

// A deleted record kept in the recently-deleted bin: its own JSON document and the texts the
// bin shows.
struct BinItem {
    QUuid id; // the bin item's own identity, not the record's
    BinKind kind = BinKind::client;
    QString title; // for invoices and quotes the document number, which stays taken
    QString subtitle;
    QDateTime deletedAt;
    QByteArray record;
    // For an invoice: the billed items unlinked when it was binned; empty for other kinds.
    QList<QUuid> links;

    // A new item with a new id, deleted now.
    static BinItem create(BinKind kind, const QString& title, const QString& subtitle,
                          const QByteArray& record, const QList<QUuid>& links = {});

    // When the item's time in the bin is over: 30 local calendar days after deletedAt, at the
    // same clock time (deletedAt itself when that gives no date).
    QDateTime expiresAt() const;

    static auto fields() {
        using B = BinItem;
        return fieldList(field("id", &B::id),
                         field("kind", &B::kind),
                         field("title", &B::title),
                         field("subtitle", &B::subtitle),
                         field("deletedAt", &B::deletedAt),
                         field("record", &B::record),
                         field("links", &B::links));
    }
};
