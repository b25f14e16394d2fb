#pragma once

#include <QObject>

class CalendarSync;
class FitLabel;
class FormSection;
class QCheckBox;
class QPushButton;
class QWidget;
class Store;
class WideFormStyle;

// The "Calendar" section of the settings: turns the calendar mirror on and off and chooses what
// goes into it. All it shows is the sync's preferences and status.
class CalendarSettingsSection : public QObject {
    Q_OBJECT
public:
    CalendarSettingsSection(WideFormStyle* form, Store& store, CalendarSync& sync);

    FormSection* section() const { return m_section; }
    QCheckBox* enabledToggle() const { return m_enabled; }
    QCheckBox* tasksToggle() const { return m_tasks; }
    QCheckBox* invoicesToggle() const { return m_invoices; }
    FitLabel* statusLabel() const { return m_status; }
    QPushButton* updateButton() const { return m_update; }

    // Shows the preferences and status as they are now.
    void refresh();

private:
    void turn(bool on);
    QWidget* makeStatusRow();

    Store& m_store;
    CalendarSync& m_sync;
    FormSection* m_section;
    QCheckBox* m_enabled;
    QCheckBox* m_tasks;
    QCheckBox* m_invoices;
    FitLabel* m_status = nullptr;
    QPushButton* m_update = nullptr;
    QWidget* m_tasksRow;
    QWidget* m_invoicesRow;
    QWidget* m_statusRow;
};
