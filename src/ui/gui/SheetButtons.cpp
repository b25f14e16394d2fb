#include "ui/gui/SheetButtons.h"

#include "ui/gui/NumberField.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

class ConfirmGuard : public QObject {
public:
    ConfirmGuard(QWidget* sheet, QAbstractButton* confirm)
        : QObject(confirm), m_sheet(sheet), m_confirm(confirm), m_wanted(confirm->isEnabled()) {
        sheet->installEventFilter(this);
        confirm->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_sheet && event->type() == NumberField::readabilityChanged())
            apply();
        else if (watched == m_confirm && event->type() == QEvent::EnabledChange && !m_applying) {
            // The sheet set the button: remember what it wants, and hold it while a field is unreadable.
            m_wanted = m_confirm->isEnabled();
            if (m_wanted && anyUnreadable())
                apply();
        }
        return false;
    }

private:
    bool anyUnreadable() const {
        const QList<NumberField*> fields = m_sheet->findChildren<NumberField*>();
        return std::any_of(fields.begin(), fields.end(), [](const NumberField* f) { return !f->isReadable(); });
    }
    void apply() {
        if (!m_confirm || !m_sheet)
            return;
        m_applying = true;
        m_confirm->setEnabled(m_wanted && !anyUnreadable());
        m_applying = false;
    }

    QPointer<QWidget> m_sheet;
    QPointer<QAbstractButton> m_confirm;
    bool m_wanted;
    bool m_applying = false;
};

} // namespace

void SheetButtons::guardConfirm(QWidget* sheet, QAbstractButton* confirm) {
    new ConfirmGuard(sheet, confirm);
}

SheetButtons::SheetButtons(QDialog* sheet, const QString& confirmTitle) : QWidget(sheet) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(20, 12, 20, 16);
    m_row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Return confirms, even while Cancel has the focus.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    m_row->addWidget(m_cancel);
    m_confirm = new QPushButton(confirmTitle, this);
    m_confirm->setDefault(true);
    m_row->addWidget(m_confirm);
    guardConfirm(sheet, m_confirm);
}

QPushButton* SheetButtons::addLeading(const QString& title) {
    auto* button = new QPushButton(title, this);
    button->setAutoDefault(false);
    m_row->insertWidget(m_leading++, button);
    // Tab goes along the row as it reads. By way of Cancel: Qt 6.4 moves nothing behind the last
    // widget of a window's chain, which the new button is.
    setTabOrder(m_cancel, button);
    setTabOrder(button, m_cancel);
    return button;
}
