#pragma once

#include <QObject>

class AdminLock;
class FitLabel;
class FormSection;
class QComboBox;
class QPushButton;
class WideFormStyle;

// "Password protection" in the settings: the admin password's status with set or change, forgot
// and lock buttons (or why it can't be read, with the keyring's unlock, or a wait with its way
// out), and how long saved passwords stay unlocked ("adminAutoLockMinutes").
class AdminPasswordSettingsSection : public QObject {
    Q_OBJECT
public:
    AdminPasswordSettingsSection(AdminLock& lock, WideFormStyle* form);

    FormSection* section() const { return m_section; }
    FitLabel* status() const { return m_status; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* forgotButton() const { return m_forgot; }
    QPushButton* lockButton() const { return m_lockNow; }
    QPushButton* stopWaitingButton() const { return m_stopWaiting; }
    QComboBox* minutesPicker() const { return m_minutes; }

    // "1 minute", "5 minutes", …, "1 hour".
    static QString choiceLabel(int minutes);

private:
    void refresh();
    void showStoredMinutes();

    AdminLock& m_lock;
    FormSection* m_section;
    FitLabel* m_status;
    QPushButton* m_change;
    QPushButton* m_forgot;
    QPushButton* m_lockNow;
    QPushButton* m_stopWaiting;
    QComboBox* m_minutes;
};
