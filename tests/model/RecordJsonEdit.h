#pragma once

// Small edits of a written record for reading tests: remove or replace one value addressed by a
// path such as "contacts/0/email".

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace RecordJsonEdit {

inline QJsonValue edit(const QJsonValue& node, QStringList parts, const std::optional<QJsonValue>& value) {
    const QString head = parts.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = head.toInt();
        if (!parts.isEmpty())
            array[index] = edit(array[index], parts, value);
        else if (value)
            array[index] = *value;
        else
            array.removeAt(index);
        return array;
    }
    QJsonObject object = node.toObject();
    if (!parts.isEmpty())
        object[head] = edit(object[head], parts, value);
    else if (value)
        object[head] = *value;
    else
        object.remove(head);
    return object;
}

// `value` absent removes the key.
inline QByteArray edited(const QByteArray& json, const QString& path,
                         const std::optional<QJsonValue>& value) {
    const QJsonValue root = QJsonDocument::fromJson(json).object();
    return QJsonDocument(edit(root, path.split(QLatin1Char('/')), value).toObject()).toJson();
}

inline QJsonObject object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace RecordJsonEdit
