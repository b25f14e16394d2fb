/*
 * Turns the arguments and environment into the store's folder and callbacks before loading, then
 * decides from the loaded database whether setup shows.
 */
#include "app/gui/AppLaunch.h"

#include "diagnostics/core/DemoData.h"
#include "documents/core/SentDocuments.h"
#include "invoicing/core/StoreHooks.h"
#include "settings/core/SetupSheetRules.h"
#include "store/core/Store.h"

#include <QDir>
#include <QStandardPaths>

QString AppLaunch::dataFolder() {
    const QString fromEnvironment = qEnvironmentVariable("BRINDLEPAD_DATA_DIR");
    // Only the text is tidied: "/tmp/a/../b/" becomes "/tmp/b", and a relative path stays
    // relative.
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt gives an empty string when it finds no location; the folder would then be
    // "/VedoveRevuze", at the root.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/VedoveRevuze");
}

StoreOptions AppLaunch::storeOptions(const QStringList& arguments) {
    StoreOptions options;
    options.folder = dataFolder();
    StoreHooks::attach(options);
    // Matches the whole argument: "--demo=1" leaves fillNew as it was.
    if (arguments.contains(QStringLiteral("--demo")))
        options.fillNew = DemoData::fill;
    options.upkeepNeeded = [](const Database& db) { return SentDocuments::sentDetailsNeedUpdate(db); };
    options.upkeep = SentDocuments::keepDetailsOnSentDocuments;
    return options;
}

void AppLaunch::loaded(Store& store, const QStringList& arguments) {
    // Set either way, so a false result also replaces the earlier value.
    store.setShowSetup(SetupSheet::isNeeded(store.db(), arguments));
}
