#include "settings/core/SetupSheetRules.h"

#include "model/core/Database.h"

bool SetupSheet::isNeeded(const Database& db, const QStringList& arguments) {
    if (qEnvironmentVariable("TAMREL_SETUP_SHEET") == QLatin1String("1"))
        return true;
    if (arguments.contains(QStringLiteral("--demo")) || arguments.contains(QStringLiteral("--store-shot")))
        return false;
    if (db.settings.setupDone.value_or(false) || db.settings.businessName != Settings::defaultBusinessName())
        return false;
    return db.clients.isEmpty() && db.invoices.isEmpty() && db.projects.isEmpty();
}
