/*
 * Adds one switch for the reminders to the settings form. Reminders holds the value: a click
 * stores it there and asks for a rebuild, and refresh() reads it back into the box.
 */
#include "integrations/gui/ReminderSettingsSection.h"

#include "integrations/core/Reminders.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>

ReminderSettingsSection::ReminderSettingsSection(WideFormStyle* form, Store& store, Reminders& reminders)
    : QObject(form), m_store(store), m_reminders(reminders) {
    m_section = form->addSection(QStringLiteral("Notifications"));
    m_enabled = new QCheckBox(m_section);
    m_section->addRow(QStringLiteral("Reminders and notifications"), m_enabled);
    // Off takes every waiting dated reminder away at the next rebuild; the daily ones stop at once.
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        m_reminders.setEnabled(on);
        // The rebuild runs 2 s later and reads the stored choice, so switching on fills the dated
        // list again. Before Reminders::start() this call does nothing.
        m_reminders.schedule(m_store);
    });
    m_section->setFooter(QStringLiteral(
        "A summary once a day, the first time Tamrel Studio is open: tasks due, overdue invoices, recurring "
        "invoices to check, part payments to invoice, quotes about to expire and deadlines this week. You're "
        "also told when a recurring invoice is ready to check, and at 9am on the day a recurring invoice or "
        "part payment falls due, or, if it was closed, when you next open it that day. Nothing is sent to "
        "clients without you. If nothing appears, allow notifications in your desktop's settings."));
    refresh();
}

void ReminderSettingsSection::refresh() {
    // setChecked() doesn't emit clicked, so showing the value neither stores it again nor starts a
    // rebuild.
    m_enabled->setChecked(m_reminders.enabled());
}
