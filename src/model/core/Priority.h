#pragma once

#include "model/core/Labelled.h"

// Shared by projects and tasks.
TAMREL_LABELLED(Priority, low, medium, high, urgent)
