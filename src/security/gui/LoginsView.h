#pragma once

#include "store/core/LoginVaultAccess.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class AdminLock;
class AdminLockBanner;
class CredentialEditor;
class EmptyHint;
class FitLabel;
class FormSection;
class LoginVault;
class QAbstractButton;
class QVBoxLayout;
class SensitiveClipboard;
class Store;
class WideFormStyle;

// The Logins tab of a client or a project page: the lock banner, a notice with "Try again"
// while the owner's keyring item can't be opened, one editor per login, an add button and where
// the passwords are kept. Coming on screen it offers the logins the owner lacks; leaving, it
// saves typed passwords, drops a project's blank logins and rewrites the owner's item.
class LoginsView : public QWidget {
    Q_OBJECT
public:
    LoginsView(Store& store, LoginOwner kind, const QUuid& owner, LoginVault& vault, AdminLock& lock,
               SensitiveClipboard& clipboard, QWidget* parent = nullptr);
    ~LoginsView() override;

    QList<CredentialEditor*> editors() const { return m_editors; }
    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* tryAgainButton() const { return m_tryAgain; }
    // Beside the line of a wait: ends the keyring call waiting on a prompt, refused.
    QAbstractButton* stopWaitingButton() const { return m_stopWaiting; }
    bool noticeShown() const;
    QString footerText() const;
    AdminLockBanner* banner() const { return m_banner; }
    // A keyring call is being waited for (its unlock prompt may be open): the logins are
    // disabled, all but one being typed in, and a line says so; the rest of the window goes on.
    bool isWaiting() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void refresh();
    void remove(const QUuid& credential);
    void leave();
    // The notice follows whether the owner's item can be read, and says why not.
    void showNotice();
    // While a keyring call waits: the logins disabled, but for the one being typed in.
    void showWaiting();

    Store& m_store;
    LoginOwner m_kind;
    QUuid m_owner;
    LoginVault& m_vault;
    AdminLock& m_lock;
    SensitiveClipboard& m_clipboard;
    WideFormStyle* m_form;
    AdminLockBanner* m_banner;
    FormSection* m_notice;
    FitLabel* m_noticeText;
    QAbstractButton* m_tryAgain;
    QList<QVBoxLayout*> m_lists; // hosting and services, or the project's one
    EmptyHint* m_empty = nullptr;
    QAbstractButton* m_add;
    FitLabel* m_footer;
    FitLabel* m_waiting;
    QAbstractButton* m_stopWaiting;
    QList<CredentialEditor*> m_editors;
    QList<QUuid> m_shownIds;
    bool m_onScreen = false;
    bool m_rebuilding = false;
    bool m_busy = false;
};

class ClientLoginsView : public LoginsView {
    Q_OBJECT
public:
    ClientLoginsView(Store& store, const QUuid& client, QWidget* parent = nullptr);
};

class ProjectLoginsView : public LoginsView {
    Q_OBJECT
public:
    ProjectLoginsView(Store& store, const QUuid& project, QWidget* parent = nullptr);
};
