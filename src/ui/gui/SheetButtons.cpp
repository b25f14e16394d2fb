/*
 * Lays out a sheet's button row and enables its confirm button only while the sheet allows it and
 * the shown number fields read. A guard object, a child of the button, remembers the sheet's
 * answer and works the state out again when that answer changes, when the sheet is shown or when
 * it receives a readability event. The static functions find the guard through the button, so they
 * need no row.
 */
#include "ui/gui/SheetButtons.h"

#include "ui/gui/NumberField.h"
#include "ui/gui/SheetFocus.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

const char* const guardName = "numberGuard";

class ConfirmGuard : public QObject {
public:
    // The button's state at this moment is taken as the sheet's answer: one disabled beforehand
    // stays so until allow(true).
    ConfirmGuard(QWidget* sheet, QAbstractButton* confirm)
        : QObject(confirm), m_sheet(sheet), m_confirm(confirm), m_allowed(confirm->isEnabled()) {
        setObjectName(QLatin1String(guardName));
        sheet->installEventFilter(this);
        apply();
    }

    bool allowed() const { return m_allowed; }
    void allow(bool allowed) {
        m_allowed = allowed;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_sheet)
            return false;
        if (event->type() == NumberField::readabilityChanged() || event->type() == QEvent::Show)
            apply();
        // Returning true ends the event here, before the sheet's own handling.
        if (event->type() == NumberField::slipHeld() && m_confirm) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    bool anyUnreadable() const {
        const QList<NumberField*> fields = m_sheet->findChildren<NumberField*>();
        return std::any_of(fields.begin(), fields.end(), [this](const NumberField* f) {
            // Visibility is asked relative to the sheet, so fields count before the sheet itself
            // is shown, while those on a hidden page don't.
            return !f->isReadable() && f->isVisibleTo(m_sheet);
        });
    }
    void apply() {
        if (m_confirm && m_sheet)
            m_confirm->setEnabled(m_allowed && !anyUnreadable());
    }

    QPointer<QWidget> m_sheet;
    QPointer<QAbstractButton> m_confirm;
    bool m_allowed;
};

ConfirmGuard* guardOf(QAbstractButton* button) {
    // The guard has no Q_OBJECT, so it is looked up by name and cast unchecked: no other direct
    // child of the button may bear that name.
    return static_cast<ConfirmGuard*>(
        button->findChild<QObject*>(QLatin1String(guardName), Qt::FindDirectChildrenOnly));
}

} // namespace

void SheetButtons::guardConfirm(QWidget* sheet, QAbstractButton* confirm) {
    // A second call keeps the first guard and the answer it holds.
    if (!guardOf(confirm))
        new ConfirmGuard(sheet, confirm);
}

void SheetButtons::unguard(QAbstractButton* button) {
    if (ConfirmGuard* guard = guardOf(button)) {
        // The sheet's answer lives in the guard, so it is handed to the button before the guard
        // goes.
        button->setEnabled(guard->allowed());
        delete guard;
    }
}

void SheetButtons::allow(QAbstractButton* button, bool allowed) {
    if (ConfirmGuard* guard = guardOf(button))
        guard->allow(allowed);
    else
        button->setEnabled(allowed);
}

SheetButtons::SheetButtons(QDialog* sheet, const QString& confirmTitle) : QWidget(sheet) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(20, 12, 20, 16);
    m_row->addStretch(1);
    // Return presses the button that has the keyboard, and confirms from a field: every button
    // of the row but the confirm one is the default only while it has the keyboard.
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    m_row->addWidget(m_cancel);
    m_confirm = new QPushButton(confirmTitle, this);
    m_confirm->setDefault(true);
    m_row->addWidget(m_confirm);
    guardConfirm(sheet, m_confirm);
    SheetFocus::install(sheet);
}

QPushButton* SheetButtons::addLeading(const QString& title) {
    auto* button = new QPushButton(title, this);
    // The count is also the next free place before the stretch: the first button goes in at 0, the
    // second at 1.
    m_row->insertWidget(m_leading++, button);
    // Tab goes along the row as it reads. By way of Cancel: Qt 6.4 moves nothing behind the last
    // widget of a window's chain, which the new button is.
    setTabOrder(m_cancel, button);
    // With A already leading and B new, the chain A, Cancel, confirm, B becomes A, Cancel, B,
    // confirm, and this call makes it A, B, Cancel, confirm.
    setTabOrder(button, m_cancel);
    return button;
}
