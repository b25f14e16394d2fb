#pragma once

#include "security/core/AdminLockDialogs.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// One application-modal alert of the admin lock: an icon, a bold message, the informative text,
// masked fields and a row of buttons, the first of them the default.
class AdminLockAlert : public QDialog {
    Q_OBJECT
public:
    AdminLockAlert(const QString& symbol, const QString& message, const QString& info,
                   QWidget* parent = nullptr);

    // A masked field 260 pixels wide under the texts.
    QLineEdit* addSecureField(const QString& placeholder);
    // Buttons right to left in the order given; the first is the default. exec() gives the index
    // of the button pressed, or -1 when the alert was closed another way.
    void setButtons(const QStringList& titles);
    int ask();

    QString message() const;
    QString info() const;

private:
    QVBoxLayout* m_body;
    QLabel* m_message;
    QLabel* m_info;
    QVBoxLayout* m_fields;
    QStringList m_titles;
    int m_chosen = -1;
};

// The admin lock's questions as alerts over the active window.
class AdminLockAlerts : public AdminLockDialogs {
public:
    UnlockAnswer askAdminPassword(const QString& info) override;
    std::optional<NewPassword> askNewPassword(const QString& title, const QString& message) override;
    std::optional<QString> askLoginPassword(const QString& reason) override;
    void notice(const QString& title, const QString& info) override;
    void working(const QString& title) override;
    void doneWorking() override;

private:
    QPointer<AdminLockAlert> m_busy;
};
