/*
 * Converts report choices to a string-keyed map and back, and builds the key they are stored
 * under. The entry names written by toMap() are the ones fromStored() looks up, so a name changed
 * in one must change in the other.
 */
#include "reports/core/ReportOptions.h"

namespace {

bool storedFlag(const QVariantMap& map, const QString& name, bool fallback) {
    const QVariant value = map.value(name);
    // The type must match exactly because toBool() would also convert numbers and text: a stored 1
    // gives the fallback here, not true. A missing name yields an invalid QVariant and takes the
    // same path.
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

} // namespace

QVariantMap ReportOptions::toMap() const {
    return {{QStringLiteral("intro"), intro},
            {QStringLiteral("timeByPerson"), timeByPerson},
            {QStringLiteral("taskHours"), taskHours},
            {QStringLiteral("milestones"), milestones},
            {QStringLiteral("requirements"), requirements},
            {QStringLiteral("openTasks"), openTasks}};
}

ReportOptions ReportOptions::fromStored(const QVariant& stored) {
    ReportOptions out;
    if (stored.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap map = stored.toMap();
    const QVariant intro = map.value(QStringLiteral("intro"));
    if (intro.typeId() == QMetaType::QString)
        out.intro = intro.toString();
    // The fallback is the field's own initial value, so the defaults live in the struct alone.
    out.timeByPerson = storedFlag(map, QStringLiteral("timeByPerson"), out.timeByPerson);
    out.taskHours = storedFlag(map, QStringLiteral("taskHours"), out.taskHours);
    out.milestones = storedFlag(map, QStringLiteral("milestones"), out.milestones);
    out.requirements = storedFlag(map, QStringLiteral("requirements"), out.requirements);
    out.openTasks = storedFlag(map, QStringLiteral("openTasks"), out.openTasks);
    return out;
}

QString ReportOptions::key(const QUuid& projectId) {
    return QStringLiteral("reportOptions.") + projectId.toString(QUuid::WithoutBraces).toUpper();
}
