#include "ui/core/PickerOptions.h"

#include "store/core/Lookups.h"
#include "model/core/Json.h"
#include "store/core/Store.h"

#include <QCollator>

#include <algorithm>

QList<PickerOptions::Option> PickerOptions::clients(const Store& store, const std::optional<QUuid>& selection,
                                                    const QString& none) {
    QList<Option> result{{std::nullopt, none}};
    bool offered = !selection;
    for (const Client& client : Lookups::activeClients(store.db())) {
        result.append({client.id, client.name});
        offered = offered || client.id == *selection;
    }
    if (offered)
        return result;
    if (const auto archived = Lookups::client(store.db(), selection)) {
        result.append({selection, archived->name + QStringLiteral(" (archived)")});
    } else {
        const Database& db = store.db();
        QString name = QStringLiteral("Client");
        if (const auto binned = db.clientOrDeleted(selection))
            name = binned->name;
        else if (const auto known = db.knownClientName(selection))
            name = *known;
        result.append({selection, name + QStringLiteral(" (deleted)")});
    }
    return result;
}

QList<PickerOptions::Option> PickerOptions::projects(const Store& store,
                                                     const std::optional<QUuid>& selection,
                                                     const std::optional<QUuid>& clientId,
                                                     const QString& none) {
    QList<Option> result{{std::nullopt, none}};
    bool offered = !selection;
    for (const Project& project : sortedProjects(store.db())) {
        if (clientId && project.clientId != clientId)
            continue;
        result.append({project.id, projectText(project)});
        offered = offered || project.id == *selection;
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

QList<Project> PickerOptions::sortedProjects(const Database& db) {
    QList<Project> result = db.projects.toList();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(), [&](const Project& a, const Project& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return result;
}

QString PickerOptions::projectText(const Project& project) {
    if (project.number && !project.number->isEmpty())
        return *project.number + QLatin1Char(' ') + project.name;
    return project.name;
}
