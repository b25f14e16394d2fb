#include "security/gui/LoginsView.h"

#include "model/core/Fmt.h"
#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/OffThread.h"
#include "security/core/OwnerLogins.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "store/core/BinDisplay.h"
#include "store/core/LoginVaultAccess.h"
#include "store/core/Store.h"
#include "ui/core/StatusColors.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/Divider.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString loginsViewNotice(LoginOwner kind, bool keyringMissing, std::optional<Keyring::Found::Refusal> why) {
    // With no keyring at all nothing will ask: only starting one helps.
    if (keyringMissing)
        return QStringLiteral(
            "Tamrel Studio found no keyring on this computer, so passwords are hidden. Start "
            "your desktop's keyring (GNOME Keyring, KDE Wallet) and try again.");
    const QString couldnt =
        kind == LoginOwner::client
            ? QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so "
                             "passwords are hidden. ")
            : QStringLiteral("Tamrel Studio couldn't open this project's keyring item, so "
                             "passwords are hidden. ");
    // No Linux keyring offers "Always Allow": what helps follows why the keyring said no, and
    // nothing asks again until the user tries again.
    switch (why.value_or(Keyring::Found::Refusal::failed)) {
    case Keyring::Found::Refusal::locked:
        return couldnt +
               QStringLiteral("Your keyring is locked and wasn't unlocked. Choose Try again to unlock it.");
    case Keyring::Found::Refusal::denied:
        return couldnt +
               QStringLiteral("Your keyring didn't allow Tamrel Studio to read it. Choose Try again "
                              "to ask again.");
    case Keyring::Found::Refusal::nothingOpen:
        return couldnt +
               QStringLiteral("Your keyring has nothing open to keep passwords in. Open a keyring or "
                              "database and choose Try again.");
    case Keyring::Found::Refusal::unasked:
    case Keyring::Found::Refusal::failed:
    case Keyring::Found::Refusal::unsaid:
        break;
    }
    return couldnt + QStringLiteral("Try again, and unlock your keyring if your desktop asks.");
}

QVBoxLayout* loginsViewList(FormSection* section) {
    auto* holder = new QWidget;
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    section->addRow(holder);
    return list;
}

} // namespace

LoginsView::LoginsView(Store& store, LoginOwner kind, const QUuid& owner, LoginVault& vault, AdminLock& lock,
                       SensitiveClipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_store(store), m_kind(kind), m_owner(owner), m_vault(vault), m_lock(lock),
      m_clipboard(clipboard) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new WideFormStyle(this);
    column->addWidget(m_form);

    m_banner = new AdminLockBanner(lock);
    FormSection* top = m_form->addSection();
    // The banner and, below it, the line of a wait with its way out, whose space is kept while
    // hidden: the form doesn't move down when a wait begins.
    auto* topRow = new QWidget;
    auto* topColumn = new QVBoxLayout(topRow);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(m_banner);
    auto* waitRow = new QHBoxLayout;
    m_waiting = new FitLabel(QStringLiteral("Waiting for the keyring…"), topRow);
    m_waiting->setColorRole(&Theme::secondary);
    auto* stopWaiting = new QPushButton(QStringLiteral("Stop waiting"), topRow);
    Ui::handCursor(stopWaiting);
    m_stopWaiting = stopWaiting;
    for (QWidget* part : {static_cast<QWidget*>(m_waiting), static_cast<QWidget*>(stopWaiting)}) {
        QSizePolicy kept = part->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        part->setSizePolicy(kept);
        part->hide();
    }
    waitRow->addWidget(m_waiting, 0, Qt::AlignVCenter);
    waitRow->addWidget(stopWaiting, 0, Qt::AlignVCenter);
    waitRow->addStretch(1);
    topColumn->addLayout(waitRow);
    top->addRow(topRow);
    // A prompt the keyring never completes (KeePassXC's dialog closed by its title bar) would
    // hold the logins disabled for ever: the call then ends refused, and the notice offers Try
    // again.
    connect(stopWaiting, &QPushButton::clicked, this, [this] { m_vault.endWait(); });

    m_notice = m_form->addSection();
    auto* notice = new QWidget;
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    auto* warning = new QLabel(notice);
    warning->setPixmap(Icons::tinted(QStringLiteral("exclamationmark.triangle"), 18,
                                     StatusColors::of(StatusColor::orange, palette()), devicePixelRatioF()));
    noticeRow->addWidget(warning, 0, Qt::AlignVCenter);
    m_noticeText = new FitLabel(loginsViewNotice(kind, false, std::nullopt), notice);
    noticeRow->addWidget(m_noticeText, 1, Qt::AlignVCenter);
    auto* tryAgain = new QPushButton(QStringLiteral("Try again"), notice);
    Ui::handCursor(tryAgain);
    m_tryAgain = tryAgain;
    noticeRow->addWidget(tryAgain, 0, Qt::AlignVCenter);
    m_notice->addRow(notice);
    connect(tryAgain, &QPushButton::clicked, this, [this, tryAgain] {
        // The notice hides while the item is read again: its button's focus would pass to the
        // next in line, the add button at the bottom, and the form scroll there.
        if (tryAgain->hasFocus())
            m_form->setFocus(Qt::OtherFocusReason);
        m_vault.forget(m_owner);
        // A keyring started or unlocked meanwhile also answers for the admin password.
        if (m_lock.isRefused())
            m_lock.refreshIsSet();
        OwnerLogins::saveRefusedAgain(m_store, m_vault, m_kind, m_owner);
        m_shownIds.clear();
        rebuild();
    });

    FormSection* last = nullptr;
    if (kind == LoginOwner::client) {
        for (const QString& title : {QStringLiteral("Hosting"), QStringLiteral("Services")}) {
            last = m_form->addSection(title);
            m_lists << loginsViewList(last);
        }
        m_add = new AddButton(QStringLiteral("Add another service"));
    } else {
        last = m_form->addSection(QStringLiteral("Logins"));
        m_empty = new EmptyHint(
            QStringLiteral("No logins yet. Add the website admin, staging site, FTP or any other "
                           "account this project needs."));
        last->addRow(m_empty);
        m_lists << loginsViewList(last);
        m_add = new AddButton(QStringLiteral("Add login"));
    }
    last->addRow(m_add);
    connect(m_add, &QAbstractButton::clicked, this, [this] { OwnerLogins::add(m_store, m_kind, m_owner); });
    m_footer = last->setFooter(QString())->findChild<FitLabel*>();

    const auto waiting = [this](bool busy) {
        m_busy = busy;
        showWaiting();
    };
    // Only a call that keeps the keyring busy a while (an unlock prompt) disables the logins: a
    // save that answers at once must not take the click that left the field (the eye, the copy).
    auto* waitDelay = new QTimer(this);
    waitDelay->setSingleShot(true);
    waitDelay->setInterval(300);
    connect(waitDelay, &QTimer::timeout, this,
            [waiting] { waiting(OffThread::shared().isBusy(OffThread::Lane::keyring)); });
    connect(&OffThread::shared(), &OffThread::busyChanged, this,
            [waiting, waitDelay](OffThread::Lane lane, bool busy) {
                if (lane != OffThread::Lane::keyring)
                    return;
                if (busy) {
                    waitDelay->start();
                } else {
                    waitDelay->stop();
                    waiting(false);
                }
            });
    // A call may be out already (another screen's).
    waiting(false);
    if (OffThread::shared().isBusy(OffThread::Lane::keyring))
        waitDelay->start();
    // Tabbing out of the field typed in during a wait leaves it with the other logins.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_busy)
            showWaiting();
    });
    // A purge's removal waiting at the keyring is ended by this tab's Stop waiting too: the line
    // says so.
    if (LoginVaultAccess* purge = store.loginVault())
        purge->whenRemovalsWait(this, [this] { showWaiting(); });
    connect(&store, &Store::changed, this, &LoginsView::refresh);
    connect(&lock, &AdminLock::changed, this, &LoginsView::showNotice);
    // The notice follows the vault as the keyring answers, whoever asked (a row read after an
    // admin unlock, a save, the keyring unlocked elsewhere).
    vault.whenChanged(this, [this](const QUuid& changed) {
        if (changed == m_owner)
            showNotice();
    });
}

LoginsView::~LoginsView() {
    disconnect(&m_store, nullptr, this, nullptr);
    // The editors go after this body, moving the focus as they do: nothing here may hear it.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&OffThread::shared(), nullptr, this, nullptr);
    m_busy = false;
    if (m_onScreen)
        leave();
}

void LoginsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || m_onScreen)
        return;
    m_onScreen = true;
    OwnerLogins::appear(m_store, m_kind, m_owner);
    rebuild();
}

void LoginsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_onScreen)
        return;
    leave();
}

void LoginsView::leave() {
    m_onScreen = false;
    for (CredentialEditor* editor : std::as_const(m_editors))
        editor->commitPassword();
    OwnerLogins::leave(m_store, m_vault, m_kind, m_owner);
}

void LoginsView::showNotice() {
    const bool denied = m_vault.isDenied(m_owner);
    if (denied)
        m_noticeText->setText(
            loginsViewNotice(m_kind, m_vault.isKeyringMissing(m_owner), m_vault.whyDenied(m_owner)));
    m_notice->setVisible(denied);
}

void LoginsView::showWaiting() {
    const LoginVaultAccess* purge = m_store.loginVault();
    const QList<LoginVaultAccess::Removal> removals =
        purge ? purge->waitingRemovals() : QList<LoginVaultAccess::Removal>();
    m_waiting->setText(removals.isEmpty() ? QStringLiteral("Waiting for the keyring…")
                                          : BinDisplay::alsoRemovalWait(removals));
    m_waiting->setVisible(m_busy);
    m_stopWaiting->setVisible(m_busy);
    // Disabling the field being typed in would take its focus, hand on what it holds so far as
    // the password and drop the keys still to come: it stays, with the wait shown beside it.
    const QWidget* focus = QApplication::focusWidget();
    for (CredentialEditor* editor : std::as_const(m_editors)) {
        const bool typing = m_busy && focus && editor->isAncestorOf(focus);
        editor->setEnabled(!m_busy || typing);
        editor->setWaiting(typing);
    }
    m_add->setEnabled(!m_busy);
    m_notice->setEnabled(!m_busy);
}

bool LoginsView::isWaiting() const {
    return m_waiting->isVisibleTo(m_form);
}

bool LoginsView::noticeShown() const {
    return m_notice->isVisibleTo(m_form);
}

QString LoginsView::footerText() const {
    return m_footer ? m_footer->text() : QString();
}

void LoginsView::rebuild() {
    // Saving a typed password changes the workspace, which must not rebuild the rows again.
    m_rebuilding = true;
    for (CredentialEditor* editor : std::as_const(m_editors)) {
        editor->commitPassword();
        editor->deleteLater();
        editor->hide();
    }
    m_editors.clear();
    // Whether the owner's item opens shows once the keyring answered.
    m_vault.survey(m_owner, this, [this](bool) { showNotice(); });
    const QList<Credential> logins = OwnerLogins::stored(m_store.db(), m_kind, m_owner);
    m_shownIds.clear();
    for (const Credential& login : logins) {
        if (m_kind == LoginOwner::client && login.kind == CredentialKind::login)
            continue;
        QVBoxLayout* list =
            m_lists.size() == 2 && login.kind == CredentialKind::service ? m_lists.at(1) : m_lists.at(0);
        auto* editor = new CredentialEditor(m_store, m_vault, m_lock, m_clipboard, m_kind, m_owner, login,
                                            OwnerLogins::removable(m_store.db(), m_kind, m_owner, login.id));
        connect(editor, &CredentialEditor::removeRequested, this, &LoginsView::remove);
        // A save refused at its read leaves the owner's item unavailable: "Try again" shows now.
        connect(editor, &CredentialEditor::passwordSaveAnswered, this, [this] {
            showNotice();
            for (CredentialEditor* each : std::as_const(m_editors))
                each->passwordField()->setUnavailable(m_vault.isDenied(m_owner));
        });
        list->addWidget(editor);
        editor->show(); // now, not once the layout gets round to it
        m_editors << editor;
        m_shownIds << login.id;
    }
    m_rebuilding = false;
    showWaiting();
    refresh();
}

void LoginsView::refresh() {
    if (m_rebuilding)
        return;
    const QList<Credential> logins = OwnerLogins::stored(m_store.db(), m_kind, m_owner);
    QList<QUuid> ids;
    for (const Credential& login : logins)
        if (m_kind == LoginOwner::project || login.kind != CredentialKind::login)
            ids << login.id;
    // Edits in place keep the editors (and the field being typed in); other changes rebuild.
    if (ids != m_shownIds && m_onScreen) {
        rebuild();
        return;
    }
    for (CredentialEditor* editor : std::as_const(m_editors))
        for (const Credential& login : logins)
            if (login.id == editor->credentialId())
                editor->showCredential(login);
    showNotice();
    if (m_empty)
        m_empty->setVisible(logins.isEmpty());
    const QString label = Fmt::named(m_vault.label(OwnerLogins::ownerName(m_store.db(), m_kind, m_owner)));
    m_footer->setText(
        m_kind == LoginOwner::client
            ? QStringLiteral("Passwords are saved in this computer's keyring as “") + label +
                  QStringLiteral(
                      "”. Search for the client's name in your keyring app (Passwords and Keys, KDE Wallet) "
                      "to find them. They aren't included in Tamrel Studio backups. Copied passwords are "
                      "cleared from the clipboard after 90 seconds.")
            : QStringLiteral("Passwords are saved in this computer's keyring as “") + label +
                  QStringLiteral(
                      "”, not in Tamrel Studio's data or backups. Copied passwords are cleared from the "
                      "clipboard after 90 seconds."));
}

void LoginsView::remove(const QUuid& credential) {
    // Whether it has a saved password is known once the owner's item was read.
    m_vault.survey(m_owner, this, [this, credential](bool) {
        if (const std::optional<QString> question =
                OwnerLogins::removalQuestion(m_store.db(), m_vault, m_kind, m_owner, credential)) {
            // The question runs events: this tab may go while it is open.
            const QPointer<LoginsView> self(this);
            const bool confirmed =
                Ui::confirm(this, QStringLiteral("Remove this login?"), *question, QStringLiteral("Remove"));
            if (!self || !confirmed)
                return;
        }
        OwnerLogins::remove(m_store, m_vault, m_kind, m_owner, credential);
    });
}

ClientLoginsView::ClientLoginsView(Store& store, const QUuid& client, QWidget* parent)
    : LoginsView(store, LoginOwner::client, client, LoginVault::clients(), AdminLock::shared(),
                 SensitiveClipboard::shared(), parent) {}

ProjectLoginsView::ProjectLoginsView(Store& store, const QUuid& project, QWidget* parent)
    : LoginsView(store, LoginOwner::project, project, LoginVault::projects(), AdminLock::shared(),
                 SensitiveClipboard::shared(), parent) {}
