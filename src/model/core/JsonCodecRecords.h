#pragma once

// For the codec's own source files: every record type, and the records whose reading and writing
// are compiled apart (TAMREL_JSON_APART) declared as compiled elsewhere.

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

TAMREL_JSON_APART(TAMREL_JSON_EXTERN)
