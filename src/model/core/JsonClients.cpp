// The reading and writing of clients, suppliers and the team.

#include "model/core/JsonCodecRecords.h"

TAMREL_JSON_INSTANTIATE(Client)
TAMREL_JSON_INSTANTIATE(Supplier)
TAMREL_JSON_INSTANTIATE(TeamMember)
