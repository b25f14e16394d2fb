// The reading and writing of tasks and quotes.

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_INSTANTIATE(TaskItem)
TAMREL_JSON_INSTANTIATE(Quote)
