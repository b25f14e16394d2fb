// The workspace and the small records read and written as documents of their own (the rest of
// TAMREL_JSON_RECORDS in Json.h are instantiated in their families' files beside this one).

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_CODEC(Database)
TAMREL_JSON_CODEC(RunningTimer)
TAMREL_JSON_CODEC(SentDetails)
TAMREL_JSON_CODEC(BinItem)
template bool Json::encodeTo<Database>(QIODevice&, const Database&);
template Database Json::decodeFrom<Database>(QIODevice&);
