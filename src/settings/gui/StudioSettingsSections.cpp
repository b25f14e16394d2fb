/*
 * Adds the studio's part of the settings form: a "Projects" section whose rows are bound through
 * SettingsRows to fields of Database::studio, then the calendar and reminder sections, which are
 * handed the form, the store behind the rows and their shared service.
 */
#include "settings/gui/StudioSettingsSections.h"

#include "integrations/core/CalendarSync.h"
#include "integrations/core/Reminders.h"
#include "integrations/gui/CalendarSettingsSection.h"
#include "integrations/gui/ReminderSettingsSection.h"
#include "settings/core/SettingChoices.h"
#include "settings/gui/SettingsRows.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

namespace {

// The picker is bound through caseIndex, so these labels must stay in the order of allCases: a
// label's position stands for the rounding stored.
QStringList roundingLabels() {
    QStringList labels;
    for (TimeRounding value : allCases<TimeRounding>())
        labels << SettingChoices::roundingLabel(value);
    return labels;
}

} // namespace

void StudioSettingsSections::add(SettingsRows& rows, WideFormStyle* form) {
    using SettingsEdit::field;
    FormSection* section = form->addSection(QStringLiteral("Projects"));
    rows.text(section, QStringLiteral("Project number prefix"),
              field(&Database::studio, &StudioSettings::projectPrefix));
    // The label is a function of the database, not a fixed text, because it is worked out from the
    // studio settings by nextProjectLabel; the stepper itself writes nextProjectNumber.
    rows.stepper(
        section, [](const Database& db) { return SettingSteppers::nextProjectLabel(db.studio); },
        field(&Database::studio, &StudioSettings::nextProjectNumber), SettingSteppers::projectNumber);
    rows.picker(section, QStringLiteral("Round timer entries to"), roundingLabels(),
                caseIndex(&Database::studio, &StudioSettings::timeRounding));
    rows.number(section, QStringLiteral("Default markup on expenses (%)"),
                field(&Database::studio, &StudioSettings::expenseMarkup));
    section->setFooter(QStringLiteral("Each new project gets the next number (P-0001…), printed on its "
                                      "invoices as “Job ref”; invoices keep their "
                                      "own continuous numbers. Rounding applies when a timer is stopped; "
                                      "time you type in yourself is kept as "
                                      "entered. The markup is added to rechargeable expenses (not "
                                      "disbursements) when they're put on an invoice."));
    // These two build their own rows, so they take the store directly instead of the row helper.
    new CalendarSettingsSection(form, rows.store(), CalendarSync::shared());
    new ReminderSettingsSection(form, rows.store(), Reminders::shared());
}
