#include "settings/core/SetupSheetRules.h"

#include "model/core/Database.h"
#include "projects/core/ProjectWords.h"

bool SetupSheet::isNeeded(const Database& db, const QStringList& arguments) {
    if (qEnvironmentVariable("TAMREL_SETUP_SHEET") == QLatin1String("1"))
        return true;
    if (arguments.contains(QStringLiteral("--demo")) || arguments.contains(QStringLiteral("--store-shot")))
        return false;
    // A blank name is no name: a workspace left with one by an older version's crash during the
    // set-up gets the sheet again.
    const QString& name = db.settings.businessName;
    const bool named =
        !ProjectWords::trimmedBlanks(name).isEmpty() && name != Settings::defaultBusinessName();
    if (db.settings.setupDone.value_or(false) || named)
        return false;
    return db.clients.isEmpty() && db.invoices.isEmpty() && db.projects.isEmpty();
}
