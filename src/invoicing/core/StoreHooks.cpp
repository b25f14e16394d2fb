#include "invoicing/core/StoreHooks.h"

#include "invoicing/core/Recurring.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

void StoreHooks::attach(StoreOptions& options) {
    options.onCommit = [](Database& db) {
        if (Numbering::needsProjectNumbers(db))
            Numbering::numberProjects(db);
    };
    options.afterLoad = [](Store& store) {
        Numbering::numberProjects(store);
        Bin::purgeOld(store, Clock::now());
        Recurring::generateInvoices(store, Clock::now());
    };
}
