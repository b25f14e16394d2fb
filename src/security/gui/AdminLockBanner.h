#pragma once

#include <QWidget>

class AdminLock;
class FitLabel;
class QLabel;
class QPushButton;

// The line above a logins list: whether saved passwords are locked, unlocked or not protected yet,
// with "Lock now", "Unlock…" or "Set admin password…", or that there is no keyring at all. No
// background of its own.
class AdminLockBanner : public QWidget {
    Q_OBJECT
public:
    explicit AdminLockBanner(AdminLock& lock, QWidget* parent = nullptr);

    QString message() const;
    QPushButton* button() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AdminLock& m_lock;
    QLabel* m_icon;
    FitLabel* m_message;
    QPushButton* m_button;
};
