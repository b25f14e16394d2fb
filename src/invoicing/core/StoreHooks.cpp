#include "invoicing/core/StoreHooks.h"

#include "invoicing/core/Recurring.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

void StoreHooks::attach(StoreOptions& options) {
    options.onCommit = [](const Database& before, Database& db) {
        // Every committed workspace is numbered, so only a change to the projects can need it.
        if (!before.projects.sharesStorageWith(db.projects) && Numbering::needsProjectNumbers(db))
            Numbering::numberProjects(db);
    };
    options.afterLoad = [](Store& store) {
        Numbering::numberProjects(store);
        Bin::purgeOld(store, Clock::now());
        Recurring::generateInvoices(store, Clock::now());
    };
}
