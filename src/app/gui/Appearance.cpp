/*
 * Holds no copy of the choice: a new value is written to the settings, applied by reading it back,
 * and announced last, so listeners find it already in force.
 */
#include "app/gui/Appearance.h"

#include "app/gui/Themes.h"

#include <QSettings>

Appearance& Appearance::shared() {
    static Appearance instance;
    return instance;
}

QString Appearance::stored() const {
    return QSettings().value(QLatin1String(AppThemes::settingsKey), QStringLiteral("system")).toString();
}

void Appearance::setStored(const QString& value) {
    QSettings().setValue(QLatin1String(AppThemes::settingsKey), value);
    apply();
    Q_EMIT changed();
}

void Appearance::apply() const {
    Themes::apply(AppThemes::applied(stored()));
}
