#pragma once

// Test helper: change one value of a JSON document by its path ("lines[0].unitPrice", or
// "lines/0/unitPrice"), to show how a record reads when a key is missing or holds something else.

#include "model/core/Json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace JsonEditing {

namespace Detail {
inline QJsonValue edit(QJsonValue value, QStringList steps, const std::optional<QJsonValue>& replacement) {
    const QString step = steps.takeFirst();
    if (step.startsWith(QLatin1Char('[')) || value.isArray()) {
        QJsonArray array = value.toArray();
        const int index =
            step.startsWith(QLatin1Char('[')) ? step.mid(1, step.size() - 2).toInt() : step.toInt();
        if (steps.isEmpty()) {
            if (replacement)
                array[index] = *replacement;
            else
                array.removeAt(index);
        } else {
            array[index] = edit(array[index], steps, replacement);
        }
        return array;
    }
    QJsonObject object = value.toObject();
    if (steps.isEmpty()) {
        if (replacement)
            object[step] = *replacement;
        else
            object.remove(step);
    } else {
        object[step] = edit(object[step], steps, replacement);
    }
    return object;
}
} // namespace Detail

// Removes the value at `path`, or replaces it when `replacement` is given.
inline QByteArray edited(const QByteArray& json, const QString& path,
                         const std::optional<QJsonValue>& replacement = std::nullopt) {
    QStringList steps;
    static const QRegularExpression part(QStringLiteral("[^./\\[]+|\\[\\d+\\]"));
    for (auto it = part.globalMatch(path); it.hasNext();)
        steps.append(it.next().captured());
    const QJsonValue root = Detail::edit(QJsonDocument::fromJson(json).object(), steps, replacement);
    return QJsonDocument(root.toObject()).toJson(QJsonDocument::Compact);
}

inline QJsonObject object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// Where reading `json` as a T fails: the path its DecodeError names, or "(read)" when it reads.
template <class T> QString failurePath(const QByteArray& json) {
    try {
        Json::decode<T>(json);
    } catch (const DecodeError& e) {
        return e.path;
    }
    return QStringLiteral("(read)");
}

} // namespace JsonEditing
