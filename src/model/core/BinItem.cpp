/*
 * Creates bin items stamped with a new id and the current time, and works out when they expire.
 */
#include "model/core/BinItem.h"

#include "model/core/Clock.h"

BinItem BinItem::create(BinKind kind, const QString& title, const QString& subtitle, const QByteArray& record,
                        const QList<QUuid>& links) {
    return BinItem{QUuid::createUuid(), kind, title, subtitle, Clock::now(), record, links};
}

QDateTime BinItem::expiresAt() const {
    // A local day can last 23 or 25 hours, so the days are added before going back to UTC.
    const QDateTime expiry = deletedAt.toLocalTime().addDays(30);
    return expiry.isValid() ? expiry.toUTC() : deletedAt;
}
