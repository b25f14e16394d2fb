/*
 * Turns clicks on two buttons into stepped(), false for down and true for up. It holds no number:
 * the owner works out the new value and hands it back through setText() and setStepsEnabled().
 */
#include "ui/gui/Stepper.h"

#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
QToolButton* stepButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setAutoRaise(false);
    button->setFixedWidth(28);
    // A button held down keeps sending clicked, so one press can give many steps.
    button->setAutoRepeat(true);
    Ui::handCursor(button);
    return button;
}
} // namespace

Stepper::Stepper(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_label = new QLabel(this);
    // Plain text, so a "<" in the label is not read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    row->addSpacing(12);
    // U+2212 is the true minus sign, not a hyphen; the accessible name puts it in words.
    m_down = stepButton(QStringLiteral("\u2212"), QStringLiteral("Decrease"), this);
    m_up = stepButton(QStringLiteral("+"), QStringLiteral("Increase"), this);
    row->addWidget(m_down, 0, Qt::AlignVCenter);
    row->addWidget(m_up, 0, Qt::AlignVCenter);
    connect(m_down, &QAbstractButton::clicked, this, [this] { Q_EMIT stepped(false); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { Q_EMIT stepped(true); });
}

QString Stepper::text() const {
    return m_label->text();
}

void Stepper::setText(const QString& text) {
    m_label->setText(text);
    setAccessibleName(text);
}

void Stepper::setStepsEnabled(bool down, bool up) {
    m_down->setEnabled(down);
    m_up->setEnabled(up);
}
