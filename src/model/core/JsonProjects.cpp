// The reading and writing of projects, with their time entries and expenses.

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_INSTANTIATE(Project)
TAMREL_JSON_CODEC(Expense)
