// The records the program reads and writes as documents of their own (TAMREL_JSON_RECORDS in
// Json.h): the workspace, the records kept in the bin, and the parts tests check one by one.

#include "model/core/JsonCodec.h"

#include "model/core/BinItem.h"
#include "model/core/Client.h"
#include "model/core/Database.h"
#include "model/core/Expense.h"
#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/Quote.h"
#include "model/core/RecurringInvoice.h"
#include "model/core/RunningTimer.h"
#include "model/core/SentDetails.h"
#include "model/core/Settings.h"
#include "model/core/StudioSettings.h"
#include "model/core/Supplier.h"
#include "model/core/TaskItem.h"
#include "model/core/TeamMember.h"

TAMREL_JSON_RECORDS(TAMREL_JSON_CODEC)
template bool Json::encodeTo<Database>(QIODevice&, const Database&);
template Database Json::decodeFrom<Database>(QIODevice&);
