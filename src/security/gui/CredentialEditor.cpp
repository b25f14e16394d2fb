#include "security/gui/CredentialEditor.h"

#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/OwnerLogins.h"
#include "security/gui/LockedPasswordField.h"
#include "ui/core/StatusColors.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/GrowingTextField.h"
#include "ui/gui/Icons.h"
#include "ui/gui/SymbolView.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QToolButton* credentialEditorButton(const QString& symbol, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Icons::icon(symbol));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    Ui::handCursor(button);
    return button;
}

QString credentialEditorPrompt(CredentialKind kind) {
    switch (kind) {
    case CredentialKind::webHost:
        return QStringLiteral("e.g. Krystal, SiteGround");
    case CredentialKind::mailHost:
        return QStringLiteral("e.g. Fastmail, Google Workspace");
    case CredentialKind::ftpHost:
        return QStringLiteral("e.g. ftp.example.com");
    case CredentialKind::dnsHost:
        return QStringLiteral("e.g. Cloudflare, 123 Reg");
    case CredentialKind::service:
        return QStringLiteral("e.g. Mailchimp, Xero");
    case CredentialKind::login:
        break;
    }
    return QStringLiteral("e.g. WordPress admin, Shopify staff account");
}

const QString credentialEditorLegacy = QStringLiteral(
    "This password was saved by an earlier version and hasn't been moved to the keyring yet. Restart "
    "the app and allow keyring access, or re-enter the password.");

} // namespace

CredentialEditor::CredentialEditor(Store& store, LoginVault& vault, AdminLock& lock,
                                   SensitiveClipboard& clipboard, LoginOwner kind, const QUuid& owner,
                                   const Credential& credential, bool removable, QWidget* parent)
    : QWidget(parent), m_store(store), m_vault(vault), m_lock(lock), m_kind(kind), m_owner(owner),
      m_id(credential.id) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* title = new FitLabel(kindLabel(credential.kind), this);
    title->setTextStyle(Theme::TextStyle::headline);
    m_symbol = new SymbolView(kindSymbol(credential.kind), title->sizeHint().height(), this);
    heading->addWidget(m_symbol, 0, Qt::AlignVCenter);
    heading->addWidget(title, 1);
    if (removable) {
        m_remove =
            credentialEditorButton(QStringLiteral("minus.circle"), QStringLiteral("Remove this login"), this);
        connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_id); });
        heading->addWidget(m_remove);
    }
    column->addLayout(heading);

    m_name = field(credentialEditorPrompt(credential.kind),
                   [](Credential& c, const QString& text) { c.name = text; });
    column->addWidget(row(nameCaption(credential.kind), m_name));

    auto* address = new QWidget(this);
    auto* addressRow = new QHBoxLayout(address);
    addressRow->setContentsMargins(0, 0, 0, 0);
    addressRow->setSpacing(6);
    m_url = field(QStringLiteral("Login page or server address"),
                  [](Credential& c, const QString& text) { c.url = text; });
    addressRow->addWidget(m_url, 1);
    m_open = credentialEditorButton(QStringLiteral("arrow.up.right.square"),
                                    QStringLiteral("Open in your browser"), address);
    addressRow->addWidget(m_open);
    column->addWidget(row(QStringLiteral("Address"), address));
    m_link = new AppLink(QString(), this);
    m_linkRow = row(QString(), m_link);
    // An address typed shows its link and open button in space kept for them: the rows below
    // stay where the pointer aims while typing.
    for (QWidget* shownWithAddress : {static_cast<QWidget*>(m_linkRow), static_cast<QWidget*>(m_open)}) {
        QSizePolicy kept = shownWithAddress->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        shownWithAddress->setSizePolicy(kept);
    }
    column->addWidget(m_linkRow);
    for (QAbstractButton* opener :
         {static_cast<QAbstractButton*>(m_open), static_cast<QAbstractButton*>(m_link)})
        connect(opener, &QAbstractButton::clicked, this,
                [this] { Ui::openURLString(this, m_store, m_url->text()); });

    auto* user = new QWidget(this);
    auto* userRow = new QHBoxLayout(user);
    userRow->setContentsMargins(0, 0, 0, 0);
    userRow->setSpacing(6);
    m_username = field(QStringLiteral("Username or email"),
                       [](Credential& c, const QString& text) { c.username = text; });
    userRow->addWidget(m_username, 1);
    m_copyUsername =
        credentialEditorButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy username"), user);
    // A user name is no secret: a plain copy that stays.
    connect(m_copyUsername, &QAbstractButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_username->text(), QClipboard::Clipboard); });
    userRow->addWidget(m_copyUsername);
    column->addWidget(row(QStringLiteral("Username"), user));

    m_password = new LockedPasswordField(lock, clipboard, this);
    connect(m_password, &LockedPasswordField::passwordEdited, this, [this](const QString& text) {
        m_pending = text;
        m_typedSinceSave = true;
    });
    connect(m_password, &LockedPasswordField::editingFinished, this, &CredentialEditor::commitPassword);
    // Locked while typed in: what it shows follows the lock once the focus moved on.
    connect(m_password, &LockedPasswordField::typingEnded, this, &CredentialEditor::showPasswordFromVault);
    column->addWidget(row(QStringLiteral("Password"), m_password));
    m_message = new FitLabel(QString(), this);
    m_message->setTextStyle(Theme::TextStyle::caption);
    m_message->setColorRole(
        [](const QPalette& palette) { return StatusColors::of(StatusColor::errorText, palette); });
    column->addWidget(row(QString(), m_message));

    // Notes take a line or two more as they grow, then scroll.
    m_notes = new GrowingTextField(1, 3, this);
    m_notes->setPlaceholderText(QStringLiteral("Account number, PIN hint, who has access…"));
    m_notes->setAccessibleName(m_notes->placeholderText());
    connect(m_notes, &FormTextEditor::textEdited, this, [this](const QString& text) {
        OwnerLogins::edit(m_store, m_kind, m_owner, m_id, [&](Credential& c) { c.notes = text; });
    });
    column->addWidget(row(QStringLiteral("Notes"), m_notes));

    // The texts of saved passwords are read only while the lock is open, and only for a row in
    // sight: one on a tab left behind reads its owner's item once it is shown again.
    connect(&m_lock, &AdminLock::changed, this, [this] {
        m_readWhenShown = m_lock.isUnlocked() && !isVisible();
        if (!m_readWhenShown)
            showPasswordFromVault();
    });
    // The row follows what the vault holds of its owner as the keyring answers: the keyring
    // unlocked elsewhere (the password shows, the field opens, without Try again), the item refused
    // (the field closes), a refused password stored after all or refused again.
    m_vault.whenChanged(this, [this](const QUuid& owner) {
        if (owner != m_owner)
            return;
        showMessage();
        showPasswordFromVault();
    });
    showPasswordFromVault();
    showCredential(credential);
}

QWidget* CredentialEditor::row(const QString& caption, QWidget* content) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new FitLabel(caption, line);
    label->setColorRole(&Theme::secondary);
    label->setFixedWidth(80);
    // A growing note's caption stays beside its first line: a line's box at the top of the row.
    if (content == m_notes) {
        label->setMaxLines(1);
        label->setFixedHeight(m_notes->minimumHeight());
    }
    layout->addWidget(label, 0, content == m_notes ? Qt::AlignTop : Qt::AlignVCenter);
    // The link keeps to the leading edge, like the fields above it.
    layout->addWidget(content, 1, content == m_link ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment());
    return line;
}

QLineEdit* CredentialEditor::field(const QString& prompt, void (*write)(Credential&, const QString&)) {
    auto* line = new QLineEdit(this);
    line->setPlaceholderText(prompt);
    line->setAccessibleName(prompt);
    connect(line, &QLineEdit::textEdited, this, [this, write](const QString& text) {
        OwnerLogins::edit(m_store, m_kind, m_owner, m_id, [&](Credential& c) { write(c, text); });
    });
    return line;
}

void CredentialEditor::showCredential(const Credential& credential) {
    const auto show = [](QLineEdit* line, const QString& text) {
        if (line->text() != text)
            Ui::setLineText(line, text);
    };
    show(m_name, credential.name);
    show(m_url, credential.url);
    show(m_username, credential.username);
    m_notes->setText(credential.notes);
    const bool hasAddress = !credential.url.trimmed().isEmpty();
    m_open->setVisible(hasAddress);
    m_linkRow->setVisible(hasAddress);
    const QString display = displayUrl(credential.url);
    m_link->setText(display);
    m_link->setToolTip(QStringLiteral("Open ") + display + QStringLiteral(" in your browser"));
    m_copyUsername->setEnabled(!credential.username.isEmpty());
    m_legacy = credential.encryptedPassword && !credential.encryptedPassword->isEmpty();
    showMessage();
}

void CredentialEditor::showPasswordFromVault() {
    // A row typed into (or open for typing) keeps its text: a placeholder there could be edited
    // and saved as the password.
    if (m_pending || (m_password->isAddingNew() && !clearingRefused() && !m_showsKept) ||
        m_password->isTyping())
        return;
    // A password of this login typed in the row this one replaced is on its way: shown once it
    // landed, never as an empty row open for a new one meanwhile.
    if (m_vault.isSaving(m_owner, m_id)) {
        m_vault.whenSaved(this, [this] { showPasswordFromVault(); });
        return;
    }
    // The answers come on this editor, and not at all once it is gone.
    if (m_lock.isUnlocked()) {
        m_vault.passwords(m_owner, this, [this](const std::optional<LoginVault::Passwords>& read) {
            // Locked while the keyring answered: the text isn't shown, nor kept.
            if (!m_lock.isUnlocked()) {
                showPasswordFromVault();
                return;
            }
            showPassword(read ? read->value(m_id.toString(QUuid::WithoutBraces).toUpper()) : QString());
        });
        return;
    }
    // Locked: only whether there is one, so no text is read into memory for it.
    m_vault.survey(m_owner, this, [this](bool readable) {
        showPassword(readable && m_vault.hasPassword(m_owner, m_id) ? QStringLiteral("••••••••") : QString());
    });
}

void CredentialEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(m_readWhenShown, false))
        showPasswordFromVault();
}

void CredentialEditor::showPassword(const QString& shown) {
    const bool denied = m_vault.isDenied(m_owner);
    m_password->setUnavailable(denied);
    showMessage();
    // A clearing refused shows what the keyring still holds, also on a row opened as a new one.
    const bool kept = clearingRefused();
    if (m_pending || (m_password->isAddingNew() && !kept && !m_showsKept))
        return;
    m_showsKept = kept;
    // A password the keyring refused is kept by the vault until stored or let go: the row shows
    // it, whichever row this is.
    std::optional<QString> refused = m_vault.refusedText(m_owner, m_id);
    if (kept)
        refused.reset();
    // An item that can't be read says nothing of the row: it isn't shown as a new one.
    if (denied && !refused)
        return;
    m_password->setPassword(refused.value_or(shown));
}

void CredentialEditor::commitPassword() {
    if (!m_pending)
        return;
    const QString password = *m_pending;
    m_pending.reset();
    // Typed anew: the user asks, so a keyring unlock turned down before may be asked again.
    if (m_typedSinceSave)
        m_vault.askAgain();
    m_typedSinceSave = false;
    // Saved even when this editor goes meanwhile; only the message needs it. A refusal this
    // editor can't show (its tab left) is the window's to say.
    OwnerLogins::savePassword(m_store, m_vault, m_kind, m_owner, m_id, password, this,
                              [this](std::optional<Vault::Failure> failure) {
                                  if (!failure && m_lock.isUnlocked())
                                      m_lock.scheduleLock();
                                  // What the keyring holds now, and whether it refused: a clearing
                                  // it refused shows the password it kept.
                                  showPasswordFromVault();
                                  showMessage();
                                  Q_EMIT passwordSaveAnswered();
                                  return isVisible();
                              });
}

bool CredentialEditor::clearingRefused() const {
    const std::optional<QString> refused = m_vault.refusedText(m_owner, m_id);
    return refused && refused->isEmpty();
}

void CredentialEditor::setWaiting(bool waiting) {
    m_password->setWaiting(waiting);
    if (m_remove)
        m_remove->setEnabled(!waiting);
}

QString CredentialEditor::message() const {
    return m_message->text();
}

void CredentialEditor::showMessage() {
    // The vault keeps a refused password until it is stored or let go: the row says so as long.
    // Said as the quit says it: a refusal the keyring still asks about is still out, and a
    // clearing refused leaves the password in the keyring.
    const bool refused = m_vault.refusedText(m_owner, m_id).has_value();
    const QString text =
        refused && m_vault.isAsking(m_owner)
            ? OwnerLogins::pendingMessage(QStringLiteral("The password"), clearingRefused())
        : clearingRefused() ? OwnerLogins::unremovedMessage(QStringLiteral("The password"))
        : m_vault.refusedText(m_owner, m_id)
            ? OwnerLogins::unsavedMessage(QStringLiteral("The password"), m_vault.refusedCause(m_owner, m_id))
        : m_legacy ? credentialEditorLegacy
                   : QString();
    m_message->setText(text);
    m_message->parentWidget()->setVisible(!text.isEmpty());
}

QString CredentialEditor::displayUrl(const QString& url) {
    QString trimmed = url;
    while (!trimmed.isEmpty() &&
           (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    return trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("https://") + trimmed;
}

QString CredentialEditor::nameCaption(CredentialKind kind) {
    if (kind == CredentialKind::login)
        return QStringLiteral("Name");
    if (kind == CredentialKind::service)
        return QStringLiteral("Service");
    return QStringLiteral("Provider");
}

QString CredentialEditor::kindSymbol(CredentialKind kind) {
    switch (kind) {
    case CredentialKind::webHost:
        return QStringLiteral("server.rack");
    case CredentialKind::mailHost:
        return QStringLiteral("envelope");
    case CredentialKind::ftpHost:
        return QStringLiteral("arrow.up.arrow.down.circle");
    case CredentialKind::dnsHost:
        return QStringLiteral("globe");
    case CredentialKind::service:
        return QStringLiteral("app.connected.to.app.below.fill");
    case CredentialKind::login:
        break;
    }
    return QStringLiteral("key");
}

QString CredentialEditor::kindLabel(CredentialKind kind) {
    Credential sample;
    sample.kind = kind;
    return LoginVault::loginText(sample);
}
