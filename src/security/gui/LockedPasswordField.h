#pragma once

#include <QWidget>

class AdminLock;
class FitLabel;
class QAbstractButton;
class QLineEdit;
class SecretLineEdit;
class SensitiveClipboard;

// The password row of a saved login. While the lock is locked a saved password shows as eight
// dots and "Unlock" (its length is never hinted); otherwise a masked field with reveal and copy,
// both asking the lock first. A row first shown empty stays open, so a new login's password can
// be typed without unlocking, until a lock closes over it. The field takes no typing before the
// first setPassword(). An unavailable row shows no password.
class LockedPasswordField : public QWidget {
    Q_OBJECT
public:
    LockedPasswordField(AdminLock& lock, SensitiveClipboard& clipboard, QWidget* parent = nullptr);

    QString password() const { return m_password; }
    // The saved password, as the owner's vault gives it; typing doesn't go through here.
    void setPassword(const QString& password);
    // The owner's saved passwords can't be read: the whole row is disabled, and what it holds
    // is known again at the next setPassword().
    void setUnavailable(bool unavailable);
    // A keyring call waits: "Waiting for the keyring…" and "Stop waiting" beside the field, which
    // still takes typing, and the buttons that would ask the lock or the keyring take no click.
    void setWaiting(bool waiting);
    bool isWaiting() const;

    bool isMasked() const;
    // The field has its window's focus: a lock closing meanwhile leaves it in place (masked as
    // typed) until the focus moves on, so no key meant for it lands elsewhere.
    bool isTyping() const;
    bool isRevealed() const;
    // The row was first shown empty and stays open for typing.
    bool isAddingNew() const { return m_addingNew; }
    FitLabel* dots() const { return m_dots; }
    QLineEdit* field() const;
    QAbstractButton* unlockButton() const { return m_unlock; }
    QAbstractButton* revealButton() const { return m_eye; }
    QAbstractButton* copyButton() const { return m_copy; }
    QAbstractButton* stopWaitingButton() const { return m_stopWaiting; }

Q_SIGNALS:
    void passwordEdited(const QString& password);
    void editingFinished();
    // The focus left the field for another one of its window.
    void typingEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // A lock closed over a new login's typed password: from now (the focus gone) it is a saved one.
    void endAddingNewWhenLocked();
    void paintIcons();
    void revealClicked();
    void copyClicked();

    AdminLock& m_lock;
    SensitiveClipboard& m_clipboard;
    QString m_password;
    bool m_reveal = false;
    bool m_addingNew = false;
    bool m_shown = false;
    bool m_known = false;
    bool m_wasUnlocked = false;
    bool m_maskOnceLeft = false;
    FitLabel* m_dots;
    QAbstractButton* m_unlock;
    SecretLineEdit* m_field;
    QAbstractButton* m_eye;
    QAbstractButton* m_copy;
    FitLabel* m_waiting;
    QAbstractButton* m_stopWaiting;
};
