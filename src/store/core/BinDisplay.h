#pragma once

#include "model/core/BinItem.h"
#include "model/core/RecordList.h"
#include "store/core/LoginVaultAccess.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// What the recently-deleted screen shows and asks, worked out from the bin items alone.
namespace BinDisplay {

// "Client", "Project", "Task", "Invoice", "Quote", "Recurring invoice".
QString kindLabel(BinKind kind);
// The symbol name of the kind's icon.
QString kindSymbol(BinKind kind);

// The items newest first; items deleted at the same instant keep their bin order.
RecordList<BinItem> sorted(const RecordList<BinItem>& bin);

// Whole local days from the start of `now`'s day to the start of the expiry's day: "12 days
// left", "1 day left", or "Goes today" when none are left.
QString daysLeft(const BinItem& item, const QDateTime& now);

// The kind's label, the subtitle and "deleted " with the date and time, empty parts left out,
// joined with " · ".
QString detailLine(const BinItem& item, const QLocale& locale = QLocale());
// The deletion time as day, short month, year and short time in the local time zone.
QString deletedAt(const QDateTime& when, const QLocale& locale = QLocale());

// The confirmation of deleting one item for good.
QString purgeMessage(const BinItem& item);
QString purgeInfo();
// The confirmation of emptying the bin of `count` items.
QString emptyMessage();
QString emptyInfo(int count);

// The wait for the keyring while it removes purged owners' logins: "Waiting for the keyring to
// remove the saved logins of “Acme”…" where the purge was asked, and, on a screen whose own
// Stop waiting ends it too, "Waiting for the keyring, also to remove the saved logins of “Acme”…".
QString removalWait(const QList<LoginVaultAccess::Removal>& removals);
QString alsoRemovalWait(const QList<LoginVaultAccess::Removal>& removals);

QString emptyTitle();
QString emptyDescription();
QString restoreFailed();

} // namespace BinDisplay
