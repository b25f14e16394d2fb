#pragma once

#include "store/core/StoreOptions.h"

#include <QString>
#include <QStringList>

class Store;

// What the app decides about the workspace from its arguments and environment, before and
// after the store loads it.
namespace AppLaunch {

// BRINDLEPAD_DATA_DIR when set and not empty, else "VedoveRevuze" in the user's data folder.
QString dataFolder();

// The store's options: the data folder, and with "--demo" the sample studio for a brand-new
// workspace.
StoreOptions storeOptions(const QStringList& arguments);

// Once the workspace is loaded: whether the first-run setup sheet opens.
void loaded(Store& store, const QStringList& arguments);

} // namespace AppLaunch
