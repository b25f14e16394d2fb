#include "ui/core/PickerOptions.h"

#include "model/core/Json.h"
#include "store/core/Store.h"

#include <QCollator>

#include <algorithm>

QList<PickerOptions::Option> PickerOptions::clients(const Store& store, const std::optional<QUuid>& selection,
                                                    const QString& none) {
    QList<Option> result{{std::nullopt, none}};
    bool offered = !selection;
    for (const Client& client : store.activeClients()) {
        result.append({client.id, client.name});
        offered = offered || client.id == *selection;
    }
    if (offered)
        return result;
    if (const auto archived = store.client(selection)) {
        result.append({selection, archived->name + QStringLiteral(" (archived)")});
    } else {
        const Database& db = store.db();
        QString name = QStringLiteral("Client");
        if (const auto binned = clientOrDeleted(db, selection))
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
    if (const auto other = store.project(selection))
        result.append({selection, projectText(*other)});
    else
        result.append(
            {selection, knownProjectName(store.db(), *selection).value_or(QStringLiteral("Project")) +
                            QStringLiteral(" (deleted)")});
    return result;
}

QList<Project> PickerOptions::sortedProjects(const Database& db) {
    QList<Project> result = db.projects;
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

std::optional<Client> PickerOptions::clientOrDeleted(const Database& db, const std::optional<QUuid>& id) {
    if (!id)
        return std::nullopt;
    for (const Client& client : db.clients)
        if (client.id == *id)
            return client;
    for (const BinItem& item : db.bin) {
        if (item.kind != BinKind::client)
            continue;
        try {
            const auto client = Json::decode<Client>(item.record);
            if (client.id == *id)
                return client;
        } catch (const DecodeError&) {
        }
    }
    return std::nullopt;
}

std::optional<QString> PickerOptions::knownProjectName(const Database& db, const QUuid& id) {
    auto frozen = [&](const auto& documents) -> std::optional<QString> {
        for (const auto& document : documents) {
            const auto& details = document.sentDetails;
            if (details && details->projectId == id && details->project) {
                const auto& job = *details->project;
                return job.number ? *job.number + QLatin1Char(' ') + job.name : job.name;
            }
        }
        return std::nullopt;
    };
    if (auto name = frozen(db.invoices))
        return name;
    return frozen(db.quotes);
}
