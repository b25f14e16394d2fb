#include "ui/gui/SheetButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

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
