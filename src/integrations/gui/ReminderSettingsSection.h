#pragma once

#include <QObject>

class FormSection;
class QCheckBox;
class Reminders;
class Store;
class WideFormStyle;

// The "Notifications" section of the settings: one switch for the reminders.
class ReminderSettingsSection : public QObject {
    Q_OBJECT
public:
    ReminderSettingsSection(WideFormStyle* form, Store& store, Reminders& reminders);

    FormSection* section() const { return m_section; }
    QCheckBox* enabledToggle() const { return m_enabled; }
    void refresh();

private:
    Store& m_store;
    Reminders& m_reminders;
    FormSection* m_section;
    QCheckBox* m_enabled;
};
