#pragma once

class SettingsRows;
class WideFormStyle;

// The studio-wide sections of the settings: "Projects" (project numbering, the rounding of timer
// entries, the default markup on expenses), followed by the calendar and reminder sections.
namespace StudioSettingsSections {

void add(SettingsRows& rows, WideFormStyle* form);

} // namespace StudioSettingsSections
