/*
 * Builds the admin lock's modal questions and its busy notice out of one dialog type. Each
 * question makes an alert on the stack, adds its masked fields and buttons, runs it, and turns the
 * index of the pressed button into an answer, reading the fields while the dialog still exists. A
 * question closed without a button counts as cancelled. The busy notice lives on the heap instead,
 * runs no event loop of its own and stays until doneWorking() closes it.
 */
#include "security/gui/AdminLockAlerts.h"

#include "security/gui/SecretLineEdit.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int adminAlertFieldWidth = 260;

QLabel* adminAlertText(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Titles and reasons come from the callers, so they are shown literally and never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // 260 + 40 makes 300 pixels: the fixed width gives the word wrap something to break lines
    // against.
    label->setFixedWidth(adminAlertFieldWidth + 40);
    return label;
}

} // namespace

// Without a parent the alert goes over the active window, or stands alone when there is none. The
// field layout is put in place empty here, so fields added later land between the texts and the
// buttons.
AdminLockAlert::AdminLockAlert(const QString& symbol, const QString& message, const QString& info,
                               QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()) {
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(message);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 20, 20, 16);
    columns->setSpacing(16);

    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::tinted(symbol, 40, Theme::accent(), devicePixelRatioF()));
    columns->addWidget(icon, 0, Qt::AlignTop);

    auto* body = new QVBoxLayout;
    m_body = body;
    body->setSpacing(8);
    columns->addLayout(body);
    m_message = adminAlertText(this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_message->setText(message);
    body->addWidget(m_message);
    m_info = adminAlertText(this);
    m_info->setText(info);
    // Hidden, an empty text takes neither a line nor its spacing.
    m_info->setVisible(!info.isEmpty());
    body->addWidget(m_info);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(6);
    body->addLayout(m_fields);
}

QLineEdit* AdminLockAlert::addSecureField(const QString& placeholder) {
    auto* field = new SecretLineEdit(this);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFixedWidth(adminAlertFieldWidth);
    m_fields->addWidget(field);
    // The count includes the field just added, so it is 1 for the first field only and a second
    // one doesn't take the focus away.
    if (m_fields->count() == 1)
        field->setFocus();
    return field;
}

// Each call appends another row and leaves earlier ones in place, so it is meant to be called once
// per alert.
void AdminLockAlert::setButtons(const QStringList& titles) {
    m_titles = titles;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Right to left: the first title sits at the trailing edge.
    for (int index = int(titles.size()) - 1; index >= 0; --index) {
        // For Unlock, Cancel, Forgot… the loop adds 2, 1, 0, which puts Unlock last in the row.
        auto* button = new QPushButton(titles.at(index), this);
        if (index == 0)
            button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, index] {
            // Every button accepts the dialog, Cancel too, so only this index tells the answers
            // apart.
            m_chosen = index;
            accept();
        });
        row->addWidget(button);
    }
    m_body->addSpacing(8);
    m_body->addLayout(row);
}

int AdminLockAlert::ask() {
    // Escape or closing the window runs no click handler; without the reset, a second ask() could
    // return the answer of the first.
    m_chosen = -1;
    exec();
    return m_chosen;
}

QString AdminLockAlert::message() const {
    return m_message->text();
}

QString AdminLockAlert::info() const {
    return m_info->text();
}

AdminLockDialogs::UnlockAnswer AdminLockAlerts::askAdminPassword(const QString& info) {
    AdminLockAlert alert(QStringLiteral("lock.fill"), QStringLiteral("Unlock passwords"), info);
    QLineEdit* field = alert.addSecureField(QStringLiteral("Admin password"));
    alert.setButtons({QStringLiteral("Unlock"), QStringLiteral("Cancel"), QStringLiteral("Forgot…")});
    // The cases are positions in the title list above and must move with it. Cancel (1) and a
    // closed alert (-1) both end in the default.
    switch (alert.ask()) {
    case 0:
        return {UnlockChoice::unlock, field->text()};
    case 2:
        return {UnlockChoice::forgot, {}};
    default:
        return {UnlockChoice::cancel, {}};
    }
}

std::optional<AdminLockDialogs::NewPassword> AdminLockAlerts::askNewPassword(const QString& title,
                                                                             const QString& message) {
    AdminLockAlert alert(QStringLiteral("lock.shield"), title, message);
    QLineEdit* first = alert.addSecureField(QStringLiteral("New admin password"));
    QLineEdit* second = alert.addSecureField(QStringLiteral("Type it again"));
    QWidget::setTabOrder(first, second);
    alert.setButtons({QStringLiteral("Save"), QStringLiteral("Cancel")});
    if (alert.ask() != 0)
        return std::nullopt;
    // Both entries go back as typed; nothing here compares them.
    return NewPassword{first->text(), second->text()};
}

std::optional<QString> AdminLockAlerts::askLoginPassword(const QString& reason) {
    AdminLockAlert alert(QStringLiteral("lock.fill"), QStringLiteral("Confirm your login password"),
                         QStringLiteral("Tamrel Studio wants to ") + reason +
                             QStringLiteral(". Enter the password you log in to this computer with."));
    QLineEdit* field = alert.addSecureField(QStringLiteral("Login password"));
    alert.setButtons({QStringLiteral("Confirm"), QStringLiteral("Cancel")});
    if (alert.ask() != 0)
        return std::nullopt;
    return field->text();
}

void AdminLockAlerts::notice(const QString& title, const QString& info) {
    AdminLockAlert alert(QStringLiteral("lock.fill"), title, info);
    alert.setButtons({QStringLiteral("OK")});
    alert.ask();
}

void AdminLockAlerts::working(const QString& title) {
    // m_busy can follow one alert only, so an earlier one is closed before its pointer is
    // overwritten.
    doneWorking();
    // No buttons and no way to close it: it goes when the hash is done, a moment later.
    m_busy = new AdminLockAlert(QStringLiteral("lock.fill"), title, QStringLiteral("Checking…"));
    // The alert deletes itself once closed and the QPointer then turns null, so doneWorking() can
    // be called with nothing showing.
    m_busy->setAttribute(Qt::WA_DeleteOnClose);
    m_busy->setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_busy->setCursor(Qt::BusyCursor);
    // show() returns at once, unlike exec(), so the caller carries on with its work; the alert is
    // painted when the event loop next runs.
    m_busy->show();
}

void AdminLockAlerts::doneWorking() {
    if (m_busy)
        m_busy->close();
}
