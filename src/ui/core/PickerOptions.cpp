/*
 * Builds the rows of the client and project pickers: a first row without an id, then the records
 * on offer. When the current selection is not among them, a last row is added for it, so the
 * picker can still show what is selected. Project rows follow sortedProjects, which keeps its sort
 * order for each thread and works it out again when the project list or the locale changes.
 */
#include "ui/core/PickerOptions.h"

#include "model/core/Fmt.h"
#include "model/core/Json.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <vector>

QList<PickerOptions::Option> PickerOptions::clients(const Store& store, const std::optional<QUuid>& selection,
                                                    const QString& none) {
    QList<Option> result{{std::nullopt, none}};
    // True once the selection has a row; no selection is covered by the first row.
    bool offered = !selection;
    for (const Client& client : Lookups::activeClients(store.db())) {
        result.append({client.id, client.name});
        // With no selection, offered is already true here, so the empty optional is not
        // dereferenced.
        offered = offered || client.id == *selection;
    }
    if (offered)
        return result;
    if (const auto archived = Lookups::client(store.db(), selection)) {
        result.append({selection, Fmt::named(archived->name) + QStringLiteral(" (archived)")});
    } else {
        // A client that Lookups can't find is named from its deleted record, else from the name
        // the database still knows, else as plain "Client".
        const Database& db = store.db();
        QString name = QStringLiteral("Client");
        if (const auto binned = db.clientOrDeleted(selection))
            name = binned->name;
        else if (const auto known = db.knownClientName(selection))
            name = *known;
        result.append({selection, Fmt::named(name) + QStringLiteral(" (deleted)")});
    }
    return result;
}

QList<PickerOptions::Option> PickerOptions::projects(const Store& store,
                                                     const std::optional<QUuid>& selection,
                                                     const std::optional<QUuid>& clientId,
                                                     const QString& none) {
    QList<Option> result{{std::nullopt, none}};
    bool offered = !selection;
    for (const Project* project : sortedProjects(store.db())) {
        // The selected project may be skipped here too, when it belongs to another client. It then
        // gets its row after the loop, without a suffix as long as Lookups finds it.
        if (clientId && project->clientId != clientId)
            continue;
        result.append({project->id, projectText(*project)});
        offered = offered || project->id == *selection;
    }
    if (offered)
        return result;
    if (const auto other = Lookups::project(store.db(), selection))
        result.append({selection, projectText(*other)});
    else
        result.append(
            {selection, store.db().knownProjectName(*selection).value_or(QStringLiteral("Project")) +
                            QStringLiteral(" (deleted)")});
    return result;
}

QList<const Project*> PickerOptions::sortedProjects(const Database& db) {
    // Sort keys made once a name: comparing names through the collator at each step of the sort,
    // and moving whole records, took longer than a frame for a thousand projects.
    thread_local RecordList<Project> sortedFrom;
    thread_local QList<qsizetype> order;
    thread_local QString sortedIn; // the locale the names were compared in
    const QString locale = QLocale().name();
    // Storage no longer shared with the copy kept from the last sort is taken as a change to the
    // list. Equal sizes keep every cached position inside it.
    if (!sortedFrom.sharesStorageWith(db.projects) || order.size() != db.projects.size() ||
        sortedIn != locale) {
        sortedIn = locale;
        QCollator collator;
        // Set before any key is made, because a sort key carries the collator's settings with it.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(db.projects.size()));
        order.resize(db.projects.size());
        for (qsizetype i = 0; i < db.projects.size(); ++i) {
            keys.push_back(collator.sortKey(db.projects.at(i).name));
            order[i] = i;
        }
        // Only positions are moved, never records. The sort is stable, so projects whose names
        // compare equal stay in database order.
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
        });
        sortedFrom = db.projects;
    }
    // The pointers lead into db.projects, so they hold only until that list is changed or
    // destroyed. They are made anew on each call, while the cached positions are reused.
    QList<const Project*> result;
    result.reserve(order.size());
    for (const qsizetype i : std::as_const(order))
        result.append(&db.projects.at(i));
    return result;
}

QString PickerOptions::projectText(const Project& project) {
    if (project.number && !project.number->isEmpty())
        return *project.number + QLatin1Char(' ') + project.name;
    return project.name;
}
