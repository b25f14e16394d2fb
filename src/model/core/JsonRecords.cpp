// The records the program reads and writes as documents of their own: the workspace, the
// records kept in the bin, and the parts tests check one by one.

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

TAMREL_JSON_CODEC(Database)
TAMREL_JSON_CODEC(Settings)
TAMREL_JSON_CODEC(QuoteSettings)
TAMREL_JSON_CODEC(StudioSettings)
TAMREL_JSON_CODEC(RunningTimer)
TAMREL_JSON_CODEC(TeamMember)
TAMREL_JSON_CODEC(Supplier)
TAMREL_JSON_CODEC(Client)
TAMREL_JSON_CODEC(Project)
TAMREL_JSON_CODEC(TaskItem)
TAMREL_JSON_CODEC(Expense)
TAMREL_JSON_CODEC(Quote)
TAMREL_JSON_CODEC(Invoice)
TAMREL_JSON_CODEC(RecurringInvoice)
TAMREL_JSON_CODEC(SentDetails)
TAMREL_JSON_CODEC(BinItem)
