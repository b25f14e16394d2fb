#include "ui/gui/NumberField.h"

#include "ui/core/NumberText.h"

#include <QEvent>

#include <cmath>

NumberField::NumberField(const QString& title, const QString& prompt, QWidget* parent)
    : QLineEdit(parent), m_title(title) {
    setAccessibleName(title);
    setPlaceholderText(prompt);
    showValue();
    connect(this, &QLineEdit::textEdited, this, &NumberField::userEdited);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::showValue);
}

QString NumberField::display(double value) {
    return NumberText::display(value);
}

std::optional<double> NumberField::parse(const QString& text, const QLocale& locale) {
    return NumberText::parse(text, locale);
}

void NumberField::setValue(double value) {
    const bool same = value == m_value || (std::isnan(value) && std::isnan(m_value));
    m_value = value;
    if (!same && !hasFocus())
        showValue();
}

void NumberField::showValue() {
    // Programmatic text changes emit textChanged but not textEdited, so they never write back.
    const QString shown = display(m_value);
    if (text() != shown)
        setText(shown);
}

void NumberField::userEdited(const QString& text) {
    if (NumberText::trimmed(text).isEmpty()) {
        if (m_value != 0) {
            m_value = 0;
            Q_EMIT valueEdited(0);
        }
        return;
    }
    const std::optional<double> parsed = NumberText::parse(text, QLocale());
    if (parsed && (*parsed != m_value || std::isnan(m_value))) {
        m_value = *parsed;
        Q_EMIT valueEdited(m_value);
    }
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showValue();
}

void NumberField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && !hasFocus())
        showValue();
}
