#include "security/gui/LockedPasswordField.h"

#include "security/core/AdminLock.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/SecretLineEdit.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {

QToolButton* lockedFieldButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    Ui::handCursor(button);
    return button;
}

// Symbols drawn in the button's text colour, so they follow the theme.
void lockedFieldIcon(QAbstractButton* button, const QString& symbol) {
    button->setIcon(Icons::tinted(symbol, 16, button->palette().color(QPalette::ButtonText),
                                  button->devicePixelRatioF()));
}

} // namespace

LockedPasswordField::LockedPasswordField(AdminLock& lock, SensitiveClipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_lock(lock), m_clipboard(clipboard) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_dots = new FitLabel(QStringLiteral("••••••••"), this);
    m_dots->setColorRole(&Theme::secondary);
    row->addWidget(m_dots, 1, Qt::AlignVCenter);
    auto* unlock = lockedFieldButton(this);
    unlock->setText(QStringLiteral("Unlock"));
    unlock->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    unlock->setToolTip(QStringLiteral("Enter the admin password to show, copy or change this password"));
    connect(unlock, &QToolButton::clicked, this, [this] { m_lock.requestUnlock(this); });
    m_unlock = unlock;
    row->addWidget(m_unlock, 0, Qt::AlignVCenter);

    // A click on "Stop waiting" leaves the keys with the field being typed in, rather than
    // handing the focus to the form, which would disable the row under the pointer. Made before
    // the field, it stays behind it in the focus chain, so the focus moving on never lands there
    // and comes back.
    m_stopWaiting = lockedFieldButton(this);
    m_stopWaiting->setText(QStringLiteral("Stop waiting"));
    m_stopWaiting->hide();
    connect(m_stopWaiting, &QAbstractButton::clicked, this, [this] { m_lock.endWait(); });
    m_field = new SecretLineEdit(this);
    m_stopWaiting->setFocusProxy(m_field);
    // A copy from the field in clear goes where the copy button's goes, and is cleared the same.
    m_field->setCopyHandler([this](const QString& text) {
        if (isRevealed())
            m_clipboard.copySensitive(text);
    });
    m_field->setPlaceholderText(QStringLiteral("Password"));
    m_field->setAccessibleName(QStringLiteral("Password"));
    m_field->setAlignment(Qt::AlignLeading);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_password = text;
        refresh();
        Q_EMIT passwordEdited(text);
    });
    connect(m_field, &QLineEdit::editingFinished, this, &LockedPasswordField::editingFinished);
    m_eye = lockedFieldButton(this);
    connect(m_eye, &QAbstractButton::clicked, this, &LockedPasswordField::revealClicked);
    row->addWidget(m_eye, 0, Qt::AlignVCenter);
    m_copy = lockedFieldButton(this);
    m_copy->setToolTip(QStringLiteral("Copy password (cleared after 90 seconds)"));
    connect(m_copy, &QAbstractButton::clicked, this, &LockedPasswordField::copyClicked);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    m_waiting = new FitLabel(QStringLiteral("Waiting for the keyring…"), this);
    m_waiting->setTextStyle(Theme::TextStyle::caption);
    m_waiting->setColorRole(&Theme::secondary);
    m_waiting->hide();
    row->addWidget(m_waiting, 0, Qt::AlignVCenter);
    row->addWidget(m_stopWaiting, 0, Qt::AlignVCenter);

    connect(&m_lock, &AdminLock::changed, this, [this] {
        // Any lock masks a revealed password again; unlocking doesn't reveal it.
        if (!m_lock.isUnlocked()) {
            m_reveal = false;
            // A new login's password typed while unlocked is masked like the others once the
            // lock closes (once the focus leaves it, when typed in right then).
            if (m_wasUnlocked && m_addingNew)
                m_maskOnceLeft = true;
        }
        m_wasUnlocked = m_lock.isUnlocked();
        endAddingNewWhenLocked();
        refresh();
    });
    m_wasUnlocked = m_lock.isUnlocked();
    refresh();
}

void LockedPasswordField::setPassword(const QString& password) {
    m_password = password;
    // The saved password comes from the keyring after the row is shown: only then is it known
    // whether the row is a new one, open for typing.
    if (!m_known) {
        m_known = true;
        if (m_shown)
            m_addingNew = password.isEmpty();
    }
    if (m_field->text() != password)
        m_field->setText(password);
    refresh();
}

void LockedPasswordField::setUnavailable(bool unavailable) {
    setEnabled(!unavailable);
    if (!unavailable)
        return;
    // What the keyring holds for the row isn't known again until it opens (unlocked elsewhere,
    // tried again): only then is the row a new one or a saved one.
    m_known = false;
    m_addingNew = false;
    // What the keyring no longer opens isn't left readable under the notice, greyed.
    if (!m_password.isEmpty()) {
        m_reveal = false;
        m_password.clear();
        m_field->clear();
    }
    refresh();
}

void LockedPasswordField::setWaiting(bool waiting) {
    if (waiting == isWaiting())
        return;
    m_waiting->setVisible(waiting);
    m_stopWaiting->setVisible(waiting);
    for (QAbstractButton* button : {m_unlock, m_eye, m_copy})
        button->setEnabled(!waiting);
}

bool LockedPasswordField::isWaiting() const {
    return m_waiting->isVisibleTo(this);
}

QLineEdit* LockedPasswordField::field() const {
    return m_field;
}

bool LockedPasswordField::isMasked() const {
    return !m_lock.isUnlocked() && !m_password.isEmpty() && !m_addingNew && !isTyping();
}

bool LockedPasswordField::isTyping() const {
    const QWidget* top = window();
    return m_field->isVisibleTo(this) && top && top->focusWidget() == m_field;
}

bool LockedPasswordField::eventFilter(QObject* watched, QEvent* event) {
    // The window losing the focus (a screen lock) leaves the field its window's focus: the keys
    // come back to it.
    if (watched == m_field && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isTyping())
                    return;
                endAddingNewWhenLocked();
                refresh();
                Q_EMIT typingEnded();
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

bool LockedPasswordField::isRevealed() const {
    return m_reveal && m_lock.isUnlocked();
}

void LockedPasswordField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        if (m_known)
            m_addingNew = m_password.isEmpty();
        refresh();
    }
}

void LockedPasswordField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
}

void LockedPasswordField::paintIcons() {
    lockedFieldIcon(m_unlock, QStringLiteral("lock.fill"));
    lockedFieldIcon(m_eye, isRevealed() ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    lockedFieldIcon(m_copy, QStringLiteral("doc.on.doc"));
}

void LockedPasswordField::refresh() {
    const bool masked = isMasked();
    m_dots->setVisible(masked);
    m_unlock->setVisible(masked);
    m_field->setVisible(!masked);
    // Until the keyring has said whether the row holds a password, an empty field may stand for a
    // saved one: typing there would replace it.
    m_field->setEnabled(m_known);
    const bool revealed = isRevealed();
    m_field->setRevealed(revealed);
    m_field->setFont(revealed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font());
    const bool buttons = !masked && !m_password.isEmpty();
    m_eye->setVisible(buttons);
    m_copy->setVisible(buttons);
    paintIcons();
    m_eye->setToolTip(m_reveal ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}

void LockedPasswordField::endAddingNewWhenLocked() {
    if (!m_maskOnceLeft || isTyping())
        return;
    m_maskOnceLeft = false;
    if (!m_lock.isUnlocked() && !m_password.isEmpty())
        m_addingNew = false;
}

void LockedPasswordField::revealClicked() {
    if (m_reveal) {
        m_reveal = false;
        refresh();
        return;
    }
    // Answered on this field, and not at all once it is gone.
    m_lock.requestUnlock(this, [this](bool unlocked) {
        if (unlocked && m_lock.isUnlocked())
            m_reveal = true;
        refresh();
    });
}

void LockedPasswordField::copyClicked() {
    m_lock.requestUnlock(this, [this](bool unlocked) {
        if (unlocked && m_lock.isUnlocked())
            m_clipboard.copySensitive(m_password);
    });
}
