#pragma once

#include "model/core/Credential.h"
#include "store/core/LoginVaultAccess.h"

#include <QWidget>

#include <optional>

class AdminLock;
class AppLink;
class FitLabel;
class GrowingTextField;
class LockedPasswordField;
class LoginVault;
class QAbstractButton;
class QLineEdit;
class SensitiveClipboard;
class Store;
class SymbolView;

// The block that edits one saved login: its kind as a heading, name, address with an open
// button and link, user name with a copy button, the password behind the admin lock, and notes.
// Record fields go to the workspace as typed; the password goes to the owner's vault when its
// field's editing finishes or the block goes.
class CredentialEditor : public QWidget {
    Q_OBJECT
public:
    CredentialEditor(Store& store, LoginVault& vault, AdminLock& lock, SensitiveClipboard& clipboard,
                     LoginOwner kind, const QUuid& owner, const Credential& credential, bool removable,
                     QWidget* parent = nullptr);

    QUuid credentialId() const { return m_id; }
    // Shows the login as the workspace holds it now, leaving a field being typed in alone.
    void showCredential(const Credential& credential);
    // Saves a typed password not saved yet.
    void commitPassword();
    // A keyring call waits while this block is typed in: the wait shows beside its password, and
    // nothing that would ask the keyring or remove the login takes a click.
    void setWaiting(bool waiting);

    // "https://" and the trimmed address, unless it names a scheme already.
    static QString displayUrl(const QString& url);
    static QString nameCaption(CredentialKind kind);
    static QString kindLabel(CredentialKind kind);
    // The symbol beside the kind's heading ("server.rack" for a web host).
    static QString kindSymbol(CredentialKind kind);

    LockedPasswordField* passwordField() const { return m_password; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* urlField() const { return m_url; }
    QLineEdit* usernameField() const { return m_username; }
    GrowingTextField* notesField() const { return m_notes; }
    SymbolView* headingSymbol() const { return m_symbol; }
    QAbstractButton* removeButton() const { return m_remove; }
    QAbstractButton* openButton() const { return m_open; }
    AppLink* link() const { return m_link; }
    QAbstractButton* copyUsernameButton() const { return m_copyUsername; }
    QString message() const;

Q_SIGNALS:
    void removeRequested(const QUuid& credential);
    // A typed password's save was answered, taken or refused.
    void passwordSaveAnswered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* row(const QString& caption, QWidget* content);
    QLineEdit* field(const QString& prompt, void (*write)(Credential&, const QString&));
    void showPasswordFromVault();
    void showPassword(const QString& shown);
    void showMessage();
    // The keyring kept the password the row cleared: its refusal stands.
    bool clearingRefused() const;

    Store& m_store;
    LoginVault& m_vault;
    AdminLock& m_lock;
    LoginOwner m_kind;
    QUuid m_owner;
    QUuid m_id;
    bool m_legacy = false;
    std::optional<QString> m_pending;
    // Typed since the last save was handed over.
    bool m_typedSinceSave = false;
    // The row shows the password a refused clearing left in the keyring: once that refusal goes
    // (the clearing carried out after all), it shows what the keyring holds, also a row opened as
    // a new one.
    bool m_showsKept = false;
    // The lock opened while this row was out of sight: its password is read once it shows.
    bool m_readWhenShown = false;
    QAbstractButton* m_remove = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QAbstractButton* m_open = nullptr;
    QWidget* m_linkRow = nullptr;
    AppLink* m_link = nullptr;
    QLineEdit* m_username = nullptr;
    QAbstractButton* m_copyUsername = nullptr;
    LockedPasswordField* m_password = nullptr;
    FitLabel* m_message = nullptr;
    GrowingTextField* m_notes = nullptr;
    SymbolView* m_symbol = nullptr;
};
