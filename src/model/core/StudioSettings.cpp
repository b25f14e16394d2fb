#include "model/core/StudioSettings.h"

#include <algorithm>
#include <cmath>

double apply(TimeRounding rounding, double hours) {
    const double minutes = hours * 60;
    switch (rounding) {
    case TimeRounding::exact:
        break;
    case TimeRounding::nearest15:
        return std::max(std::round(minutes / 15) * 15, 15.0) / 60;
    case TimeRounding::up15:
        // The hundredth of a minute keeps exactly 15 minutes at a quarter hour.
        return std::max(std::ceil((minutes - 0.01) / 15) * 15, 15.0) / 60;
    }
    return std::round(hours * 100) / 100;
}
