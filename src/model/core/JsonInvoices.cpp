// The reading and writing of invoices and recurring templates.

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_INSTANTIATE(Invoice)
TAMREL_JSON_INSTANTIATE(RecurringInvoice)
