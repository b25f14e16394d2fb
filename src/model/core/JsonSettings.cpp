// The reading and writing of the settings.

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_INSTANTIATE(Settings)
TAMREL_JSON_INSTANTIATE(QuoteSettings)
TAMREL_JSON_INSTANTIATE(StudioSettings)
