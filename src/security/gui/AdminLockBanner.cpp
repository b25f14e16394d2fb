/*
 * Shows the lock's state as one line: an icon, a message and at most one button. refresh() derives
 * all three from AdminLock at construction, on AdminLock::changed and on a palette change, so the
 * widget keeps no copy of the state. The button has a single click handler that asks the lock
 * again when pressed, and its branches have to agree with the captions refresh() hands out.
 */
#include "security/gui/AdminLockBanner.h"

#include "security/core/AdminLock.h"
#include "ui/core/StatusColors.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

AdminLockBanner::AdminLockBanner(AdminLock& lock, QWidget* parent) : QWidget(parent), m_lock(lock) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_message = new FitLabel(QString(), this);
    m_message->setTextStyle(Theme::TextStyle::callout);
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    m_button = new QPushButton(this);
    Ui::handCursor(m_button);
    // Hidden while the record is read, without the line changing height when it comes back.
    QSizePolicy keepsRoom = m_button->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_button->setSizePolicy(keepsRoom);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Status::set covers both locked and unlocked, so being unlocked is tested first. The last
        // branch serves "Unlock…" and "Set admin password…" alike.
        if (m_lock.isUnlocked())
            m_lock.lock();
        else if (m_lock.status() == AdminLock::Status::unreadable)
            m_lock.unlockKeyring();
        else
            m_lock.requestUnlock();
    });
    // The lock is held by reference and has to outlive the banner; the connection itself ends with
    // the banner.
    connect(&m_lock, &AdminLock::changed, this, &AdminLockBanner::refresh);
    refresh();
}

QString AdminLockBanner::message() const {
    return m_message->text();
}

void AdminLockBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon's tint is baked into its pixmap, so new palette colours reach it only by drawing it
    // again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void AdminLockBanner::refresh() {
    const bool unlocked = m_lock.isUnlocked();
    const QColor tint = unlocked ? StatusColors::of(StatusColor::orange, palette()) : Theme::accent();
    m_icon->setPixmap(Icons::tinted(unlocked ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill"),
                                    16, tint, devicePixelRatioF()));
    // Until the keyring says whether a record is stored, neither offer: "Set admin password…"
    // would be wrong when one is, "Unlock…" when none is. Nothing to unlock or set without a
    // keyring: no admin password can be read or kept.
    const AdminLock::Status status = m_lock.status();
    // That leaves the button visible for unreadable, set and notSet, the statuses given a caption
    // below.
    m_button->setVisible(status != AdminLock::Status::unknown && status != AdminLock::Status::missing);
    // There is no default: a status added to the enum needs a case here, or the previous message
    // and caption would stay.
    switch (status) {
    case AdminLock::Status::missing:
        m_message->setText(QStringLiteral("No keyring is running on this computer, so passwords can't be "
                                          "shown or saved."));
        // The hidden button keeps its room, and an old caption would still decide how wide that
        // room is.
        m_button->setText(QString());
        break;
    case AdminLock::Status::unknown:
        m_message->setText(QStringLiteral("Passwords are locked."));
        m_button->setText(QString());
        break;
    case AdminLock::Status::unreadable: {
        // Not "locked behind an admin password": whether one is set can't be known until the
        // keyring gives the record, and unlocking it is the way.
        const Keyring::Found::Refusal why = m_lock.unreadableBecause();
        // The sentence is joined from a fixed opening, the reason and an ending. A locked keyring
        // gets "Unlock it", other refusals "Request access" if the lock offers that, and the rest
        // "Try again".
        m_message->setText(
            QStringLiteral("The admin password can't be read because ") + AdminLock::unreadableReason(why) +
            (why == Keyring::Found::Refusal::locked ? QStringLiteral(". Unlock it to show or copy passwords.")
             : m_lock.offersAccessRequest() ? QStringLiteral(". Request access to show or copy passwords.")
                                            : QStringLiteral(". Try again to show or copy passwords.")));
        // The caption goes by what the lock offers, not by the reason: the keyring's unlock first,
        // then the access request, then a plain retry. All three lead to the same unlockKeyring()
        // call.
        m_button->setText(m_lock.offersKeyringUnlock()   ? QStringLiteral("Unlock keyring…")
                          : m_lock.offersAccessRequest() ? QStringLiteral("Request access…")
                                                         : QStringLiteral("Try again"));
        break;
    }
    case AdminLock::Status::set:
        if (unlocked) {
            // The period is read when the text is made, so it shows the setting as of the latest
            // refresh.
            m_message->setText(QStringLiteral("Passwords are unlocked. They lock again after ") +
                               AdminLock::minutesText(AdminLock::autoLockMinutes()) + QLatin1Char('.'));
            m_button->setText(QStringLiteral("Lock now"));
        } else {
            m_message->setText(
                QStringLiteral("Passwords are locked. Enter the admin password to show or copy them."));
            m_button->setText(QStringLiteral("Unlock…"));
        }
        break;
    case AdminLock::Status::notSet:
        m_message->setText(
            QStringLiteral("Passwords will be locked behind an admin password. You'll be asked to set "
                           "one the first time you show or copy a password."));
        m_button->setText(QStringLiteral("Set admin password…"));
        break;
    }
}
