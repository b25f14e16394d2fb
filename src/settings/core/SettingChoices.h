#pragma once

#include "model/core/Settings.h"
#include "model/core/StudioSettings.h"

#include <QString>

// The labels of the settings' pickers, and the size a chosen logo is reduced to.
namespace SettingChoices {

// "Classic", "Modern", "Minimal", "Bold".
QString templateLabel(InvoiceTemplate value);
// "Sans-serif", "Serif", "Rounded", "Monospaced".
QString fontLabel(DocumentFont value);
// "Exact", "Nearest 15 minutes", "Up to the next 15 minutes".
QString roundingLabel(TimeRounding value);

// A chosen logo is stored as PNG with its longer side at most this many pixels.
inline constexpr double logoMaxSide = 800;

} // namespace SettingChoices
