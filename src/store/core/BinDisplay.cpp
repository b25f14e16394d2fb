/*
 * Turns binned items and pending login removals into the texts a user reads, and puts the bin in
 * display order. The functions change nothing they are given: sorting works on a copy, and the
 * current time and the locale come in as arguments, while times are converted to the local time
 * zone. detailLine combines the kind, the subtitle and the deletion time; most other functions
 * stand on their own.
 */
#include "store/core/BinDisplay.h"

#include "model/core/Fmt.h"

#include <QRegularExpression>

#include <algorithm>

QString BinDisplay::kindLabel(BinKind kind) {
    switch (kind) {
    case BinKind::client:
        return QStringLiteral("Client");
    case BinKind::project:
        return QStringLiteral("Project");
    case BinKind::task:
        return QStringLiteral("Task");
    case BinKind::invoice:
        return QStringLiteral("Invoice");
    case BinKind::quote:
        return QStringLiteral("Quote");
    case BinKind::recurring:
        return QStringLiteral("Recurring invoice");
    }
    // Reached only by a value outside the cases above; detailLine then drops the empty label.
    return {};
}

// Has the same cases as kindLabel, so a new kind needs an entry in both.
QString BinDisplay::kindSymbol(BinKind kind) {
    switch (kind) {
    case BinKind::client:
        return QStringLiteral("person.crop.rectangle");
    case BinKind::project:
        return QStringLiteral("folder");
    case BinKind::task:
        return QStringLiteral("checklist");
    case BinKind::invoice:
        return QStringLiteral("doc.text");
    case BinKind::quote:
        return QStringLiteral("doc.plaintext");
    case BinKind::recurring:
        return QStringLiteral("arrow.triangle.2.circlepath");
    }
    return {};
}

RecordList<BinItem> BinDisplay::sorted(const RecordList<BinItem>& bin) {
    RecordList<BinItem> result = bin;
    // The later deletion goes first; items deleted at the same moment compare as equal.
    result.stableSort([](const BinItem& a, const BinItem& b) { return a.deletedAt > b.deletedAt; });
    return result;
}

// Counts calendar days in local time, not spans of 24 hours. Example: on Monday at 23:00, an item
// that expires on Wednesday at 01:00 has 2 days left, though only 26 hours remain. An item that
// expires today or is overdue reads "Goes today".
QString BinDisplay::daysLeft(const BinItem& item, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    const QDate expiryDay = item.expiresAt().toLocalTime().date();
    if (!today.isValid() || !expiryDay.isValid())
        return QStringLiteral("Goes today");
    const qint64 count = today.daysTo(expiryDay);
    if (count < 1)
        return QStringLiteral("Goes today");
    return Fmt::count(count, QStringLiteral("day")) + QStringLiteral(" left");
}

QString BinDisplay::deletedAt(const QDateTime& when, const QLocale& locale) {
    const QDateTime local = when.toLocalTime();
    // The order of the date is fixed and only its month name follows the locale, while the time
    // takes the locale's short form: "5 Mar 2024, 14:05" with an English 24-hour one.
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

namespace {
// A binned client keeps its project count as "N project(s)"; it is shown as any other count.
QString subtitleText(const BinItem& item) {
    static const QRegularExpression projects(QStringLiteral("^(\\d+) project\\(s\\)$"));
    // Other kinds keep their subtitle untouched, as it can be a name the user typed, such as a
    // task's project, that happens to fit the pattern.
    if (item.kind != BinKind::client)
        return item.subtitle;
    const QRegularExpressionMatch match = projects.match(item.subtitle);
    // Stays false without a match and is set to false when the number overflows, so the stored
    // subtitle is shown instead. "1 project(s)" becomes "1 project".
    bool ok = false;
    const qint64 n = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    return ok ? Fmt::count(n, QStringLiteral("project")) : item.subtitle;
}
} // namespace

QString BinDisplay::detailLine(const BinItem& item, const QLocale& locale) {
    QStringList parts;
    // Empty parts are skipped so that no separator stands next to nothing. A full line reads
    // "Client · 3 projects · deleted 5 Mar 2024, 14:05".
    for (const QString& part :
         {kindLabel(item.kind), subtitleText(item),
          item.deletedAt.isValid() ? QStringLiteral("deleted ") + deletedAt(item.deletedAt, locale)
                                   : QString()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString BinDisplay::purgeMessage(const BinItem& item) {
    return QStringLiteral("Delete ") + Fmt::named(item.title) + QStringLiteral(" for good?");
}

QString BinDisplay::purgeInfo() {
    return QStringLiteral("This can't be undone.");
}

QString BinDisplay::emptyMessage() {
    return QStringLiteral("Delete everything here for good?");
}

QString BinDisplay::emptyInfo(int count) {
    return Fmt::count(count, QStringLiteral("item")) + QStringLiteral(". This can't be undone.");
}

namespace {

// "the saved logins of “Acme”", or of how many clients and projects.
QString binDisplayRemoved(const QList<LoginVaultAccess::Removal>& removals) {
    if (removals.size() == 1)
        return QStringLiteral("the saved logins of “") + Fmt::named(removals.first().ownerName) +
               QStringLiteral("”");
    // Only the number of projects is counted, as the rest must be clients: 0 of 3 gives "3 deleted
    // clients", 3 of 3 "3 deleted projects", and 2 of 3 "3 deleted clients and projects".
    const auto projects =
        std::count_if(removals.begin(), removals.end(),
                      [](const LoginVaultAccess::Removal& each) { return each.kind == LoginOwner::project; });
    const QString owners = projects == 0                 ? QStringLiteral("deleted clients")
                           : projects == removals.size() ? QStringLiteral("deleted projects")
                                                         : QStringLiteral("deleted clients and projects");
    return QStringLiteral("the saved logins of ") + QString::number(removals.size()) + QLatin1Char(' ') +
           owners;
}

} // namespace

QString BinDisplay::removalWait(const QList<LoginVaultAccess::Removal>& removals) {
    return QStringLiteral("Waiting for the keyring to remove ") + binDisplayRemoved(removals) +
           QStringLiteral("…");
}

// Differs from removalWait in saying that the removal is an addition to something else the keyring
// is awaited for.
QString BinDisplay::alsoRemovalWait(const QList<LoginVaultAccess::Removal>& removals) {
    return QStringLiteral("Waiting for the keyring, also to remove ") + binDisplayRemoved(removals) +
           QStringLiteral("…");
}

QString BinDisplay::emptyTitle() {
    return QStringLiteral("Nothing deleted");
}

QString BinDisplay::emptyDescription() {
    // The 30 is written out here, while the actual end comes from the item's expiresAt(), so the
    // two have to be changed together.
    return QStringLiteral("Deleted clients, projects, tasks, invoices and quotes stay here for ") +
           QString::number(30) + QStringLiteral(" days, so you can put them back.");
}

QString BinDisplay::restoreFailed() {
    return QStringLiteral("That item couldn't be read, so it wasn't restored.");
}
