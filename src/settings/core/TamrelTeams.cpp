/*
 * Decides from the user's settings whether the teams card shows. recordFirstLaunch has to run
 * first, because without a stored date the card stays away unless the variable forces it.
 */
#include "settings/core/TamrelTeams.h"

#include <QSettings>

void TamrelTeams::recordFirstLaunch(QSettings& settings, const QDateTime& now) {
    if (!settings.contains(QLatin1String(firstLaunchKey)))
        settings.setValue(QLatin1String(firstLaunchKey), now);
}

bool TamrelTeams::hasBeenInUseLongEnough(const QSettings& settings, const QDateTime& now,
                                         const QString& teamsCardVariable, const QStringList& arguments) {
    // Tested before the arguments, so the variable wins even over "--store-shot".
    if (teamsCardVariable == u"1")
        return true;
    if (arguments.contains(QStringLiteral("--store-shot")))
        return false;
    const QVariant stored = settings.value(QLatin1String(firstLaunchKey));
    // Only a stored date counts; a text that reads like one does not.
    if (stored.typeId() != QMetaType::QDateTime)
        return false;
    const QDateTime first = stored.toDateTime();
    // There is no waiting period: a first launch equal to now already counts. A date in the
    // future, as after the clock was set back, does not.
    return first.isValid() && first <= now;
}

bool TamrelTeams::dismissed(const QSettings& settings) {
    return settings.value(QLatin1String(dismissedKey), false).toBool();
}

void TamrelTeams::dismiss(QSettings& settings) {
    settings.setValue(QLatin1String(dismissedKey), true);
}

bool TamrelTeams::showsCard(const QSettings& settings, const QDateTime& now, const QString& teamsCardVariable,
                            const QStringList& arguments) {
    // Dismissal is outside the variable's reach: "1" does not bring back a closed card.
    return !dismissed(settings) && hasBeenInUseLongEnough(settings, now, teamsCardVariable, arguments);
}
