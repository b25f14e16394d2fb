#pragma once

#include "model/core/Database.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class Store;

// The entries the client and project choosers offer, in order. The first entry always stands
// for "none"; a selection that isn't among the offered records gets one more entry at the end,
// so the current value can always be shown.
namespace PickerOptions {

struct Option {
    std::optional<QUuid> id;
    QString text;
    friend bool operator==(const Option&, const Option&) = default;
};

QList<Option> clients(const Store& store, const std::optional<QUuid>& selection, const QString& none);
QList<Option> projects(const Store& store, const std::optional<QUuid>& selection,
                       const std::optional<QUuid>& clientId, const QString& none);

// Projects by name, case-insensitively in the user's locale; equal names keep their order. The
// records are `db`'s own; the order is kept while the workspace's project list is the same, so
// the pickers of a window sort once per change.
QList<const Project*> sortedProjects(const Database& db);
// "P-0003 Website", or the name alone without a number.
QString projectText(const Project& project);

} // namespace PickerOptions
