/*
 * Sorts, filters, counts and labels a client's files, and changes a file's category in the store.
 * A file holds its category as text, and that text is compared with the labels here, so label
 * serves both as what is shown and as the key for matching. Reads go through categoryOf, which
 * fills in the label for "other" when a file has no category. The last function picks the
 * attachable paths out of dropped URLs.
 */
#include "clients/core/ClientFiles.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"
#include "ui/core/FileSizeText.h"

#include <algorithm>

// A new category must be added here as well as to the enum: fromLabel finds only what this list
// holds.
QList<ClientFileCategory> ClientFiles::categories() {
    return {ClientFileCategory::contract, ClientFileCategory::nda,   ClientFileCategory::terms,
            ClientFileCategory::brief,    ClientFileCategory::brand, ClientFileCategory::invoice,
            ClientFileCategory::other};
}

// Rewording a label also changes what count and fromLabel match, so files that hold the old text
// would drop out of their category.
QString ClientFiles::label(ClientFileCategory category) {
    switch (category) {
    case ClientFileCategory::contract:
        return QStringLiteral("Contract");
    case ClientFileCategory::nda:
        return QStringLiteral("NDA");
    case ClientFileCategory::terms:
        return QStringLiteral("Terms");
    case ClientFileCategory::brief:
        return QStringLiteral("Brief");
    case ClientFileCategory::brand:
        return QStringLiteral("Brand");
    case ClientFileCategory::invoice:
        return QStringLiteral("Invoice / PO");
    case ClientFileCategory::other:
        break;
    }
    return QStringLiteral("Other");
}

QString ClientFiles::symbol(ClientFileCategory category) {
    switch (category) {
    case ClientFileCategory::contract:
        return QStringLiteral("signature");
    case ClientFileCategory::nda:
        return QStringLiteral("hand.raised");
    case ClientFileCategory::terms:
        return QStringLiteral("doc.text");
    case ClientFileCategory::brief:
        return QStringLiteral("list.bullet.clipboard");
    case ClientFileCategory::brand:
        return QStringLiteral("paintpalette");
    case ClientFileCategory::invoice:
        return QStringLiteral("sterlingsign.circle");
    case ClientFileCategory::other:
        break;
    }
    return QStringLiteral("doc");
}

// The match is exact, including case: "NDA" is found, "nda" is not.
std::optional<ClientFileCategory> ClientFiles::fromLabel(const QString& text) {
    for (ClientFileCategory category : categories())
        if (label(category) == text)
            return category;
    return std::nullopt;
}

// Text that is no known label comes back unchanged, so such a file counts in none of the
// categories, "Other" included.
QString ClientFiles::categoryOf(const ProjectFile& file) {
    return file.category.value_or(label(ClientFileCategory::other));
}

QList<ProjectFile> ClientFiles::sorted(const QList<ProjectFile>& files) {
    QList<ProjectFile> out = files;
    // Newest first; files added at the same moment keep their list order.
    std::stable_sort(out.begin(), out.end(),
                     [](const ProjectFile& a, const ProjectFile& b) { return a.addedAt > b.addedAt; });
    return out;
}

QList<ProjectFile> ClientFiles::shown(const QList<ProjectFile>& files, const std::optional<QString>& filter) {
    QList<ProjectFile> out = sorted(files);
    // Compares the filled-in category, so the filter "Other" also keeps files that have none set.
    if (filter)
        out.removeIf([&](const ProjectFile& file) { return categoryOf(file) != *filter; });
    return out;
}

int ClientFiles::count(const QList<ProjectFile>& files, ClientFileCategory category) {
    const QString wanted = label(category);
    return int(std::count_if(files.begin(), files.end(),
                             [&](const ProjectFile& file) { return categoryOf(file) == wanted; }));
}

// Two briefs give "Brief (2)"; with none the entry is plain "Brief", without a zero.
QString ClientFiles::filterEntry(const QList<ProjectFile>& files, ClientFileCategory category) {
    const int n = count(files, category);
    return n > 0 ? label(category) + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')')
                 : label(category);
}

// A negative size adds nothing to the total, but its file is still counted: sizes 300, -1 and 200
// give three files and 500 bytes.
QString ClientFiles::summary(const QList<ProjectFile>& files) {
    qint64 total = 0;
    for (const ProjectFile& file : files)
        total += std::max<qint64>(file.size, 0);
    const qsizetype n = files.size();
    return Fmt::count(n, QStringLiteral("file")) + QStringLiteral(" · ") + FileSizeText::bytes(total);
}

// Falls back to "Other" when the client or the file is no longer there.
QString ClientFiles::category(const Store& store, const QUuid& clientId, const QUuid& fileId) {
    if (const Client* client = store.db().clients.byId(clientId))
        for (const ProjectFile& file : client->fileList())
            if (file.id == fileId)
                return categoryOf(file);
    return label(ClientFileCategory::other);
}

void ClientFiles::setCategory(Store& store, const QUuid& clientId, const QUuid& fileId,
                              const QString& category) {
    store.update([&](Database& db) {
        // Looks up through a const view first and calls editById only once a change is certain, so
        // the early exits leave the clients unedited.
        const Client* current = std::as_const(db.clients).byId(clientId);
        if (!current || !current->files)
            return false;
        // The change is made on a copy of the list, which then replaces the client's whole list;
        // `current` is not used after editById.
        QList<ProjectFile> files = *current->files;
        for (ProjectFile& file : files) {
            if (file.id != fileId)
                continue;
            // An unset category differs from the text "Other", so choosing "Other" for such a file
            // is stored as a change.
            if (file.category == category)
                return false;
            file.category = category;
            db.clients.editById(clientId)->files = files;
            return true;
        }
        return false;
    });
}

QStringList ClientFiles::droppedPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        // Skips web links, and folders whose URL ends in a slash; what remains must still pass
        // isAttachable.
        if (!url.isLocalFile() || url.path().endsWith(QLatin1Char('/')))
            continue;
        const QString path = url.toLocalFile();
        if (Attachments::isAttachable(path))
            paths.append(path);
    }
    return paths;
}
