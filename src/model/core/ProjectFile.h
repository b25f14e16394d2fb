#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One attached file, kept as a copy in its owner's folder under "Files". Clients, projects and
// expense receipts share it.
struct ProjectFile {
    QUuid id;
    QString name;       // as the user chose it
    QString storedName; // the copy's name inside the owner's folder
    qint64 size = 0;    // bytes; 0 when the file system gave none
    QDateTime addedAt;
    std::optional<QString> category; // only client files are filed under one

    static ProjectFile create(const QString& name = {}, const QString& storedName = {}, qint64 size = 0) {
        return {QUuid::createUuid(), name, storedName, size, Clock::now(), std::nullopt};
    }

    static auto fields() {
        using F = ProjectFile;
        return fieldList(
            field("id", &F::id),     field("name", &F::name),       field("storedName", &F::storedName),
            field("size", &F::size), field("addedAt", &F::addedAt), field("category", &F::category));
    }
};
