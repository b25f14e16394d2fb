/*
 * Turns a theme into its label and a stored text back into a theme.
 */
#include "app/core/AppTheme.h"

QString AppThemes::label(AppTheme theme) {
    const QString& raw = rawValue(theme);
    return raw.left(1).toUpper() + raw.mid(1);
}

AppTheme AppThemes::applied(const QString& stored) {
    return fromRaw<AppTheme>(stored).value_or(AppTheme::system);
}
