/*
 * Converts the layout to and from the text kept in QSettings, whose default constructor needs the
 * application's organization and name set before load() or save() runs.
 */
#include "tasks/core/TaskLayout.h"

#include <QSettings>

namespace TaskLayouts {

QString rawValue(TaskLayout layout) {
    return layout == TaskLayout::list ? QStringLiteral("List") : QStringLiteral("Board");
}

TaskLayout fromStored(const QString& stored) {
    return stored == QLatin1String("List") ? TaskLayout::list : TaskLayout::board;
}

TaskLayout load() {
    return fromStored(QSettings().value(QLatin1String(settingsKey)).toString());
}

void save(TaskLayout layout) {
    QSettings().setValue(QLatin1String(settingsKey), rawValue(layout));
}

} // namespace TaskLayouts
