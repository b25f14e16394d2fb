#pragma once

// Record types that test tables carry, declared once: test files compile together in one unit.
#include "model/core/Project.h"

#include <QMetaType>

Q_DECLARE_METATYPE(BudgetType)
