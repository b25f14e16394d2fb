/*
 * Fills the "Password protection" section of a settings form with a status line, four buttons and
 * an auto-lock picker. The buttons only hand the click to AdminLock; the outcome comes back
 * through AdminLock::changed, on which refresh() redoes the status text, the first button's
 * caption and the visibility of all four. The picker works apart from that: it writes to QSettings
 * directly and is filled from there once, at construction.
 */
#include "security/gui/AdminPasswordSettingsSection.h"

#include "security/core/AdminLock.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>

namespace {

QPushButton* passwordSectionButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    Ui::handCursor(button);
    return button;
}

} // namespace

// The form is both parent and host of the section, so it can't be null and this object goes when
// it does. The lock is held by reference and has to live longer.
AdminPasswordSettingsSection::AdminPasswordSettingsSection(AdminLock& lock, WideFormStyle* form)
    : QObject(form), m_lock(lock), m_section(form->addSection(QStringLiteral("Password protection"))) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    m_status = new FitLabel(QString(), content);
    m_status->setColorRole(&Theme::secondary);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    m_change = passwordSectionButton(QString(), content);
    connect(m_change, &QPushButton::clicked, this, [this] {
        // Unreadable, the button asks the keyring for the record and no more: what it finds
        // then shows here.
        const AdminLock::Status status = m_lock.status();
        // The status is asked at the click, as it may have changed since the caption was set.
        // "Set…" and "Change…" both go on to change(); for an unknown status the button is hidden.
        if (status == AdminLock::Status::unreadable || status == AdminLock::Status::missing)
            m_lock.unlockKeyring();
        else
            m_lock.change();
    });
    m_forgot = passwordSectionButton(QStringLiteral("Forgot…"), content);
    connect(m_forgot, &QPushButton::clicked, this, [this] { m_lock.resetWithLoginPassword(); });
    m_lockNow = passwordSectionButton(QStringLiteral("Lock now"), content);
    connect(m_lockNow, &QPushButton::clicked, this, [this] { m_lock.lock(); });
    m_stopWaiting = passwordSectionButton(QStringLiteral("Stop waiting"), content);
    connect(m_stopWaiting, &QPushButton::clicked, this, [this] { m_lock.endWait(); });
    // This is the order from left to right. Hidden buttons give up their room here, so the visible
    // ones close up beside the status.
    for (QPushButton* button : {m_change, m_forgot, m_lockNow, m_stopWaiting})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_section->addRow(QStringLiteral("Admin password"), content);

    auto* picker = new QWidget;
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    m_minutes = new QComboBox(picker);
    m_minutes->setAccessibleName(QStringLiteral("Lock again after"));
    // The number travels as item data beside its label: saving and finding the stored choice both
    // go by it, never by the wording.
    for (int minutes : AdminLock::minuteChoices)
        m_minutes->addItem(choiceLabel(minutes), minutes);
    m_minutes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pickerRow->addWidget(m_minutes);
    pickerRow->addStretch(1);
    m_section->addRow(QStringLiteral("Lock again after"), picker);
    // activated comes only from the user's choice. currentIndexChanged would also fire when
    // showStoredMinutes() sets the index, and write a mere default into the settings.
    connect(m_minutes, &QComboBox::activated, this, [this](int index) {
        // An armed auto-lock keeps its deadline; the new period starts at the next unlock.
        QSettings().setValue(QLatin1String(AdminLock::minutesKey), m_minutes->itemData(index).toInt());
    });

    m_section->setFooter(QStringLiteral("Client and project login passwords stay hidden until the admin "
                                        "password is entered. Only a scrambled "
                                        "(hashed) copy of the admin password is kept, in this computer's "
                                        "keyring. They also lock when the computer "
                                        "sleeps or the screen locks. If you forget it, “Forgot…” lets you "
                                        "set a new one after confirming your "
                                        "login password."));

    connect(&m_lock, &AdminLock::changed, this, &AdminPasswordSettingsSection::refresh);
    refresh();
    showStoredMinutes();
}

// Only 60 is worded as an hour; a choice of 120 would still go through minutesText().
QString AdminPasswordSettingsSection::choiceLabel(int minutes) {
    if (minutes == 60)
        return QStringLiteral("1 hour");
    return AdminLock::minutesText(minutes);
}

void AdminPasswordSettingsSection::refresh() {
    const bool unlocked = m_lock.isUnlocked();
    const AdminLock::Status status = m_lock.status();
    // A read that waits on the keyring (its prompt open) says so, with its way out; until the
    // keyring says whether a record is stored, "Not set" and "Set…" could be wrong.
    const bool waiting = m_lock.isWaiting() && !unlocked;
    const bool set = status == AdminLock::Status::set;
    QString text;
    // An empty caption hides the button further down. For an unknown status both texts stay empty,
    // so the line is blank and offers no action.
    QString action;
    switch (status) {
    case AdminLock::Status::unknown:
        break;
    case AdminLock::Status::missing:
        text = QStringLiteral("Can't be read · no keyring is running");
        action = QStringLiteral("Try again");
        break;
    case AdminLock::Status::unreadable:
        text = QStringLiteral("Can't be read · ") + AdminLock::unreadableReason(m_lock.unreadableBecause());
        // The order matters where more than one is offered: the keyring's unlock wins over the
        // access request, and a retry is what remains.
        action = m_lock.offersKeyringUnlock()   ? QStringLiteral("Unlock keyring…")
                 : m_lock.offersAccessRequest() ? QStringLiteral("Request access…")
                                                : QStringLiteral("Try again");
        break;
    case AdminLock::Status::notSet:
        text = QStringLiteral("Not set");
        action = QStringLiteral("Set…");
        break;
    case AdminLock::Status::set:
        text = unlocked ? QStringLiteral("Set · unlocked") : QStringLiteral("Set · locked");
        action = QStringLiteral("Change…");
        break;
    }
    // Waiting outranks whatever the switch chose. With a password set, locked and a read pending,
    // "Set · locked" gives way to the waiting text, "Change…" and "Forgot…" hide, and "Stop
    // waiting" is the only button left.
    m_status->setText(waiting ? QStringLiteral("Waiting for the keyring…") : text);
    m_change->setText(action);
    m_change->setVisible(!waiting && !action.isEmpty());
    m_forgot->setVisible(!waiting && set);
    // This needs no test for waiting, since an unlocked lock never counts as waiting here.
    m_lockNow->setVisible(unlocked);
    m_stopWaiting->setVisible(waiting);
}

void AdminPasswordSettingsSection::showStoredMinutes() {
    const QVariant stored = QSettings().value(QLatin1String(AdminLock::minutesKey));
    // With nothing stored the picker looks for 5. A stored value that is no choice, such as text
    // that toInt() turns into 0, makes findData() return -1 if 0 isn't listed, and the picker then
    // shows no selection.
    m_minutes->setCurrentIndex(m_minutes->findData(stored.isValid() ? stored.toInt() : 5));
}
