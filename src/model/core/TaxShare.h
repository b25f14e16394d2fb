#pragma once

#include "model/core/Fields.h"

// The part of a net amount charged at one tax rate.
struct TaxShare {
    double rate = 0;     // percent, such as 20
    double fraction = 0; // 0 to 1

    static auto fields() { return fieldList(field("rate", &TaxShare::rate), field("fraction", &TaxShare::fraction)); }
};
